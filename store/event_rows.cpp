// Event rows: the device events of a group and the user and settings events of the system.
// An event table is kept to its limit as a whole. These writers catch nothing but the loss
// of the connection, which keeps the row for its return.
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "store/log_rows.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Key, date, time and the first four parts of the event text. A text of fewer parts fails.
QStringList eventRow(const QDateTime &moment, const QString &key, const QString &eventText)
{
    const QStringList parts = eventText.split(systemState().RS);
    if (parts.size() < 4)
        throw IndexOutOfRange();
    QStringList values = logRowStart(moment, key);
    values << parts.mid(0, 4);
    return values;
}

} // namespace

void U_Database::ToSET_DeviceEvent(qint16 M_GroupLevel, const QString &M_EventText)
{
    const QDateTime moment = Clock::now();
    const QString table = logTableName("tb_EventIPDGroup"_L1, M_GroupLevel);
    qint16 step = 0;
    writeLogRow({u"ToSET_DeviceEvent"_s, moment, table, {}, eventRow(moment, {}, M_EventText), {}},
                step, {});
}

void U_Database::ToSET_SystemEvent(const QString &M_EventText)
{
    const QDateTime moment = Clock::now();
    const QString table = u"tb_SystemEvent"_s;
    qint16 step = 0;
    writeLogRow({u"ToSET_SystemEvent"_s, moment, table, {}, eventRow(moment, {}, M_EventText), {}},
                step, {});
}

} // namespace vxt
