// The six outlet schedules of every box position. Rows are never deleted: a reset rewrites a
// row with the default schedule.
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "foundation/two_digits.h"
#include "platform/clock.h"
#include "store/u_database.h"

#include <vector>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

constexpr DeviceColumn<MFOutletScheduleRecord> scheduleColumns[] = {
    {"ScheduleID"_L1, &MFOutletScheduleRecord::ScheduleID},
    {"MFID"_L1, &MFOutletScheduleRecord::MFID},
    {"ScheduleLevel"_L1, &MFOutletScheduleRecord::ScheduleLevel},
    {"Name"_L1, &MFOutletScheduleRecord::Name},
    {"Enable"_L1, &MFOutletScheduleRecord::Enable},
    {"OutletControl"_L1, &MFOutletScheduleRecord::OutletControl},
    {"Action"_L1, &MFOutletScheduleRecord::Action},
    {"Year"_L1, &MFOutletScheduleRecord::Year},
    {"Month"_L1, &MFOutletScheduleRecord::Month},
    {"Date"_L1, &MFOutletScheduleRecord::Date},
    {"Hour"_L1, &MFOutletScheduleRecord::Hour},
    {"Minute"_L1, &MFOutletScheduleRecord::Minute},
    {"Weekday"_L1, &MFOutletScheduleRecord::Weekday},
    {"P1"_L1, &MFOutletScheduleRecord::P1},
    {"P2"_L1, &MFOutletScheduleRecord::P2},
    {"P3"_L1, &MFOutletScheduleRecord::P3},
    {"P4"_L1, &MFOutletScheduleRecord::P4},
    {"ScheduleStatus"_L1, &MFOutletScheduleRecord::ScheduleStatus},
    {"LastDateModified"_L1, &MFOutletScheduleRecord::LastDateModified},
};
constexpr DeviceTable<MFOutletScheduleRecord> tb_MFOutletSchedule {
    "tb_MFOutletSchedule"_L1, "ScheduleID"_L1, scheduleColumns};

// What a write may name and what its insert writes: every column but LastDateModified, which
// an inserted row takes from the column's default.
constexpr DeviceTable<MFOutletScheduleRecord> writtenColumns {
    tb_MFOutletSchedule.name, tb_MFOutletSchedule.keyColumn,
    std::span<const DeviceColumn<MFOutletScheduleRecord>>(scheduleColumns).first(18)};

// The schedule a reset writes; the model's own reset holds the same values.
MFOutletScheduleRecord defaultSchedule(qint16 group, qint16 box, qint16 schedule,
                                       const QString &stamp)
{
    static const QString noSlots(48, QLatin1Char('0'));
    MFOutletScheduleRecord r;
    r.MFID = twoDigits(group + 1) + twoDigits(box + 1);
    r.ScheduleLevel = twoDigits(schedule + 1);
    r.ScheduleID = r.MFID + r.ScheduleLevel;
    r.Name = QStringLiteral("OutletSchedule_") + QString::number(schedule + 1);
    r.Enable = QStringLiteral("0");
    r.OutletControl = QStringLiteral("0");
    r.Action = QStringLiteral("0");
    r.Year = QStringLiteral("-");
    r.Month = QStringLiteral("01");
    r.Date = QStringLiteral("01");
    r.Hour = QStringLiteral("00");
    r.Minute = QStringLiteral("00");
    r.Weekday = QStringLiteral("0");
    r.P1 = noSlots;
    r.P2 = noSlots;
    r.P3 = noSlots;
    r.P4 = noSlots;
    r.ScheduleStatus = QStringLiteral("0000");
    r.LastDateModified = stamp;
    return r;
}

// The number written by the two ASCII digits at `at`; -1 when they are not both digits.
int twoDigitNumber(const QString &text, qsizetype at)
{
    const char16_t high = text.at(at).unicode();
    const char16_t low = text.at(at + 1).unicode();
    if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
        return -1;
    return (high - u'0') * 10 + (low - u'0');
}

} // namespace

void U_Database::ToGET_MFOutletSchedule(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    quietly([&] {
        // The box id comes from the levels, not from a model record; they are checked
        // before the query.
        mfOutletScheduleRecord(M_GroupLevel, M_MFLevel, 0);
        const QString mfId = twoDigits(M_GroupLevel + 1) + twoDigits(M_MFLevel + 1);
        openRowSet(selectStatement(tb_MFOutletSchedule.name, "MFID"_L1, "ScheduleLevel"_L1),
                   {bindable(mfId)});
        readRows(tb_MFOutletSchedule, "ScheduleLevel"_L1, MFOutletScheduleCount,
                 [&](int schedule) -> MFOutletScheduleRecord & {
                     return mfOutletScheduleRecord(M_GroupLevel, M_MFLevel, schedule);
                 });
    });
}

void U_Database::readAllOutletSchedules()
{
    quietly([&] {
        // One scan of the table: within a box the rows come in the order of the box's own read.
        DbRowSet &rows
            = openRowSet("SELECT * FROM "_L1 + quoted(tb_MFOutletSchedule.name) + " ORDER BY "_L1
                         + quoted(u"MFID") + " ASC, "_L1 + quoted(u"ScheduleLevel") + " ASC "_L1);
        std::vector<int> places;
        for (const DeviceColumn<MFOutletScheduleRecord> &column : tb_MFOutletSchedule.columns)
            places.push_back(rows.columnAt(column.name));
        const int levelPlace = rows.columnAt("ScheduleLevel"_L1);
        const int boxPlace = rows.columnAt("MFID"_L1);
        if (boxPlace < 0)
            throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: MFID"));
        // A box whose read stopped takes no further row, as its own read would end there.
        std::vector<bool> stopped(std::size_t(GroupCount * BoxCount), false);
        for (; !rows.atEnd(); rows.moveNext()) {
            if (rows.isNullAt(boxPlace))
                continue;
            // Only the ids a box's own read asks for: the group and box levels as two digits.
            const QString mfId = rows.valueAt(boxPlace);
            if (mfId.size() != 4)
                continue;
            const int groupLevel = twoDigitNumber(mfId, 0);
            const int boxLevel = twoDigitNumber(mfId, 2);
            if (groupLevel < 1 || groupLevel > GroupCount || boxLevel < 1 || boxLevel > BoxCount)
                continue;
            const qint16 g = qint16(groupLevel - 1);
            const qint16 b = qint16(boxLevel - 1);
            const std::size_t box = std::size_t(g * BoxCount + b);
            if (stopped[box])
                continue;
            try {
                const int index
                    = int(levelToInt16(rows.presentValueAt(levelPlace, "ScheduleLevel"_L1))) - 1;
                if (index < 0 || index >= MFOutletScheduleCount)
                    throw IndexOutOfRange();
                MFOutletScheduleRecord &element = mfOutletScheduleRecord(g, b, qint16(index));
                for (std::size_t i = 0; i < places.size(); ++i) {
                    const DeviceColumn<MFOutletScheduleRecord> &column
                        = tb_MFOutletSchedule.columns[i];
                    element.*(column.field) = rows.presentValueAt(places[i], column.name);
                }
            } catch (const std::exception &) {
                stopped[box] = true;
            }
        }
        closeRowSet();
    });
}

bool U_Database::ToSET_MFOutletSchedule(qint16 M_GroupLevel, qint16 M_MFLevel,
                                        qint16 M_ScheduleLevel, const QStringList &M_FieldChanged,
                                        qint16 M_FieldNum)
{
    if (M_FieldNum < 1)
        return true;
    bool result = false;
    quietly([&] {
        const MFOutletScheduleRecord &record
            = mfOutletScheduleRecord(M_GroupLevel, M_MFLevel, M_ScheduleLevel);
        QString sql = "UPDATE "_L1 + quoted(writtenColumns.name) + " SET "_L1;
        QVariantList values;
        for (int i = 0; i < M_FieldNum; ++i) {
            if (i >= M_FieldChanged.size())
                throw IndexOutOfRange();
            const QString &name = M_FieldChanged.at(i);
            const DeviceColumn<MFOutletScheduleRecord> *column = writtenColumns.find(name);
            // The statement would name no column the write may set: the server would refuse
            // it, so it is not sent at all.
            if (!column)
                throw Failure(QStringLiteral("-2147217900"),
                              QStringLiteral("column \"%1\" cannot be set").arg(name));
            sql += quoted(column->name) + " = ? , "_L1;
            values << bindable(record.*(column->field));
        }
        sql += quoted(u"LastDateModified") + " = ? WHERE "_L1 + quoted(writtenColumns.keyColumn)
            + " = ? "_L1;
        values << bindable(record.LastDateModified) << bindable(record.ScheduleID);
        qint64 count = execute(sql, values);

        if (count == 0) {
            QString insert = "INSERT INTO "_L1 + quoted(writtenColumns.name) + " VALUES( "_L1;
            QVariantList row;
            for (const DeviceColumn<MFOutletScheduleRecord> &column : writtenColumns.columns) {
                insert += row.isEmpty() ? "?"_L1 : ", ?"_L1;
                row << bindable(record.*(column.field));
            }
            count = execute(insert + ") "_L1, row);
        }
        result = count == 1;
    });
    return result;
}

void U_Database::ToDEL_MFOutletSchedule(qint16 M_GroupLevel, qint16 M_MFLevel,
                                        qint16 M_ScheduleLevel)
{
    quietly([&] {
        const MFOutletScheduleRecord defaults = defaultSchedule(
            M_GroupLevel, M_MFLevel, M_ScheduleLevel, DateToText(Clock::now(), 0));
        QString sql = "UPDATE "_L1 + quoted(tb_MFOutletSchedule.name) + " SET "_L1;
        QVariantList values;
        for (const DeviceColumn<MFOutletScheduleRecord> &column : writtenColumns.columns) {
            sql += quoted(column.name) + " = ? , "_L1;
            values << bindable(defaults.*(column.field));
        }
        sql += quoted(u"LastDateModified") + " = ? WHERE "_L1
            + quoted(tb_MFOutletSchedule.keyColumn) + " = ? "_L1;
        values << bindable(defaults.LastDateModified) << bindable(defaults.ScheduleID);
        // A missing row stays missing.
        changeDeviceRows(tb_MFOutletSchedule.name, tb_MFOutletSchedule.keyColumn,
                         bindable(defaults.ScheduleID).toString(), sql, values);
    });
}

} // namespace vxt
