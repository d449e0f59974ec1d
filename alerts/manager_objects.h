#pragma once

#include "alerts/u_mail.h"
#include "foundation/model_array.h"
#include "link/u_ipd.h"
#include "store/u_database.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt {

// What the main window owns for the whole run and hands to the decoders and the request
// handlers: the link object of each group, the store, the mail queue and the circuit labels.
struct ManagerObjects
{
    std::array<U_IPD *, GroupCount> IPD {};
    U_Database *Database = nullptr;
    U_Mail *Mail = nullptr;
    // Six sets of six circuit labels, filled before any link starts.
    std::array<std::array<QString, 6>, 6> CircuitLabelSets;

    // IndexOutOfRange for a group outside 0..49; a Failure when the object is not loaded.
    U_IPD &link(qint16 group) const;
    U_Database &database() const;
    U_Mail &mail() const;
};

} // namespace vxt
