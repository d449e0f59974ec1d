#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vxt {

struct CheckedReply
{
    bool accepted = false;
    QString reply; // the accepted reply, rewritten into the standard layout where needed
    std::optional<qint16> fanVariant; // set by the fan unit replies that tell the layout
};

// Whether a reply (pure frame notation) fits the request with the command key that is out:
// kind, reply code and length. A refused reply (byte 2 NAK) is never accepted.
CheckedReply checkDeviceReply(const QString &key, const QString &reply);

} // namespace vxt
