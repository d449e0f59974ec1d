/*
 * Shared steps of the command handlers: request texts become checked indices, a process id is
 * drawn, the fields are joined into an entry, and the entry goes to the group's link object.
 * PendingMark guards a model slot across these steps, as some of them throw.
 */
#include "commands/command_pipeline.h"

#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/system_state.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"
#include "store/process_id.h"

#include <limits>

namespace vxt {

qint16 recordLevel(const QStringList &fields, int n)
{
    const qint16 level = levelToInt16(requestField(fields, n));
    // The subtraction is 16-bit as well.
    if (level == std::numeric_limits<qint16>::min())
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    // "1" gives 0 and "0" gives -1; a negative result passes here and is left to checkLevelBound.
    return qint16(level - 1);
}

void checkLevelBound(qint16 level, int bound)
{
    // Called only for its exception; the result is not needed.
    checkedIndex(level, bound);
}

QString completionKey(const QString &code, std::initializer_list<qint16> levels)
{
    QString key = code;
    for (const qint16 level : levels)
        key += levelText(level);
    return key;
}

QString entryFieldText(const QString &text)
{
    QString kept = text;
    kept.remove(QChar(29));
    kept.remove(QChar(30));
    kept.remove(QChar(31));
    return kept;
}

QString newProcessId(U_Database &store, const QString &requestId)
{
    const QString processId = drawProcessId(store, entryFieldText(requestId));
    if (processId.isEmpty())
        throw Failure(QStringLiteral("No free process id"));
    return processId;
}

bool isOlderProtocolPDU(qint16 group, qint16 box, qint16 pdu)
{
    return pduRecord(group, box, pdu).OlderProtocol != 0;
}

bool hasPDUAnsweredSinceReset(qint16 group, qint16 box, qint16 pdu)
{
    const PDURecord &record = pduRecord(group, box, pdu);
    return record.ReplySeen[0] != 0 || record.ReplySeen[1] != 0;
}

QString commandEntry(const QString &processId, const QString &userId, const QString &key,
                     qint16 box, qint16 unit, const QString &item, const QString &value,
                     const QString &completion)
{
    // Only the user id is stripped of separators here, so item, value and completion must come
    // without them.
    return joinRequestEntry({processId, entryFieldText(userId), key, levelText(box),
                             levelText(unit), item, value, noValueText(), completion});
}

void queueCommandEntry(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry)
{
    objects.link(group).ToSETRequestList(box, entry, true);
}

PendingMark::PendingMark(ModelText &slot, const QString &value) : slot_(slot)
{
    slot_ = value;
}

PendingMark::~PendingMark()
{
    // Resets to no value, not to the earlier content, so a mark may only be made on a free slot.
    if (!kept_)
        slot_ = noValueText();
}

} // namespace vxt
