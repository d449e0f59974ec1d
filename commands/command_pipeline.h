#pragma once

#include "alerts/manager_objects.h"
#include "foundation/request_record.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <initializer_list>

namespace vxt {

// A device command handler as the request timer calls it: the request id and user id of the
// request row, one request record (without its ending character 30) and its five-letter code.
// It returns nothing and reports its own failures.
using DeviceCommandHandler
    = void (*)(ManagerObjects &objects, const QString &requestId, const QString &userId,
               const QString &record, const QString &requestCode);

// Argument n, a 1-based level, as the 0-based level: read as a 16-bit whole number (a fraction
// rounds half to even) less one. Throws Type mismatch for a text that is no number, Overflow
// beyond 16 bits, IndexOutOfRange for a missing argument.
qint16 recordLevel(const QStringList &fields, int n);

// Throws IndexOutOfRange unless 0 <= level < bound.
void checkLevelBound(qint16 level, int bound);

// The request code followed by each 0-based level as two digits.
QString completionKey(const QString &code, std::initializer_list<qint16> levels);

// A text from the request row as an entry field: the separators of request lines, entries and
// arguments (characters 29, 30 and 31) are left out, so that it stays one field.
QString entryFieldText(const QString &text);

// A fresh process id for the request (its id as an entry field, then the random digits);
// throws when every draw was taken (the database fails).
QString newProcessId(U_Database &store, const QString &requestId);

// Non-zero protocol flag: the PDU answers in the older protocol.
bool isOlderProtocolPDU(qint16 group, qint16 box, qint16 pdu);

// False while the PDU has given neither a status nor a model reply since its record was
// reset: its protocol flag is not known yet, so no command may be built for it.
bool hasPDUAnsweredSinceReset(qint16 group, qint16 box, qint16 pdu);

// The nine fields of a queued command: process id, requester (as an entry field), key, box,
// unit, item ("-" for a command on the unit itself), value ("-" for none), scan flag "-",
// completion key.
QString commandEntry(const QString &processId, const QString &userId, const QString &key,
                     qint16 box, qint16 unit, const QString &item, const QString &value,
                     const QString &completion);

// Adds the entry at the end of the box's request list on the group's link object, so that the
// box's commands leave in the order they were handled.
void queueCommandEntry(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry);

// A pending-setting mark for the command under way. While the command has not been queued, an
// end of the handler frees the slot again: no reply and no drop would ever come to free it.
class PendingMark
{
public:
    PendingMark(ModelText &slot, const QString &value);
    ~PendingMark();
    PendingMark(const PendingMark &) = delete;
    PendingMark &operator=(const PendingMark &) = delete;

    // The entry is on the link object's list: the mark now lives until its reply or drop.
    void keep() { kept_ = true; }

private:
    ModelText &slot_;
    bool kept_ = false;
};

} // namespace vxt
