/*
 * Compares the store's count of held changes from one note to the next and logs the changes named
 * in between once, on destruction.
 */
#include "store/held_changes.h"

#include "foundation/procedure_boundary.h"
#include "store/u_database.h"

#include <utility>

namespace vxt {

using namespace Qt::StringLiterals;

// Starting from the store's present count keeps changes held before this object existed out of its
// line.
HeldChanges::HeldChanges(const U_Database &store, QString source)
    : store_(store), source_(std::move(source)), seen_(store.heldChangeCount())
{ }

HeldChanges::~HeldChanges()
{
    if (!changes_.isEmpty())
        logFailureMessage(source_, step_,
                          u"0, the database connection is gone, held for its return: "_s
                              + changes_.join(u", "_s));
}

void HeldChanges::note(qint16 step, const QString &change)
{
    const quint64 now = store_.heldChangeCount();
    if (now == seen_)
        return;
    seen_ = now;
    if (changes_.isEmpty())
        step_ = step;
    changes_ << change;
}

} // namespace vxt
