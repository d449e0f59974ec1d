// The EC box table: one row per box position, 16 per dongle group.
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "platform/clock.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// LastLogTime follows LogInterval in the record but is no column.
constexpr DeviceColumn<MFRecord> mfColumns[] = {
    {"MFID"_L1, &MFRecord::MFID},
    {"GroupID"_L1, &MFRecord::GroupID},
    {"MFLevel"_L1, &MFRecord::MFLevel},
    {"ManufacturingCode"_L1, &MFRecord::ManufacturingCode},
    {"Enable"_L1, &MFRecord::Enable},
    {"Name"_L1, &MFRecord::Name},
    {"Location"_L1, &MFRecord::Location},
    {"LogInterval"_L1, &MFRecord::LogInterval},
    {"MFStatus"_L1, &MFRecord::MFStatus},
    {"SearchStatus"_L1, &MFRecord::SearchStatus},
    {"MaintenanceStatus"_L1, &MFRecord::MaintenanceStatus},
    {"LastDateModified"_L1, &MFRecord::LastDateModified},
    {"OverdueData"_L1, &MFRecord::OverdueData},
    {"OverdueSetting"_L1, &MFRecord::OverdueSetting},
};
constexpr DeviceTable<MFRecord> tb_MF {"tb_MF"_L1, "MFID"_L1, mfColumns};

} // namespace

// Fills the box records with the MFID that the sensor and fan unit reads search by, so it goes
// before them. It depends in turn on the GroupID in the group's record.
void U_Database::ToGET_MF(qint16 M_GroupLevel)
{
    quietly([&] {
        const QString &groupId = ipdGroupRecord(M_GroupLevel).GroupID;
        openRowSet(selectStatement(tb_MF.name, "GroupID"_L1, "MFLevel"_L1), {bindable(groupId)});
        readRows(tb_MF, "MFLevel"_L1, BoxCount,
                 [&](int box) -> MFRecord & { return mfRecord(M_GroupLevel, box); });
    });
}

bool U_Database::ToSET_MF(qint16 M_GroupLevel, qint16 M_MFLevel, const QStringList &M_FieldChanged,
                          qint16 M_FieldNum)
{
    return writeRowQuietly(
        tb_MF, [&]() -> MFRecord & { return mfRecord(M_GroupLevel, M_MFLevel); }, M_FieldChanged,
        M_FieldNum);
}

// The box's fan units are not part of this; their rows go through ToDEL_FanUnit. All three deletes
// here read MFID from the same record, so it must keep its value until the last one.
void U_Database::ToDEL_MF(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    // Each sensor delete fails on its own; the box row goes in any case.
    ToDEL_MFISensor(M_GroupLevel, M_MFLevel);
    ToDEL_MFOSensor(M_GroupLevel, M_MFLevel);
    quietly(
        [&] { deleteDeviceRows(tb_MF.name, "MFID"_L1, mfRecord(M_GroupLevel, M_MFLevel).MFID); });
}

// Takes no group or box: the statements are built from table and column names alone, points and
// sensors first, the boxes last.
void U_Database::ToSET_MFDisconnected()
{
    // A failing statement leaves the later tables unmarked.
    quietly([&] {
        execute(markingStatement("tb_MFOSensor"_L1, {"Status"_L1}));
        execute(
            markingStatement("tb_MFISensor"_L1, {"Status"_L1, "SubStatus01"_L1, "SubStatus02"_L1}));
        execute(markingStatement(tb_MF.name, {"MFStatus"_L1, "SearchStatus"_L1}));
    });
}

bool U_Database::ToSendCmd_EnableDisableMF(qint16 M_GroupLevel, qint16 M_MFLevel,
                                           const QString &M_Enable)
{
    return sendOneColumn(tb_MF, mfRecord(M_GroupLevel, M_MFLevel), "Enable"_L1, M_Enable,
                         u"ToSendCmd_EnableDisableMF");
}

// M_GroupLevel is text here, not a number: it is stored as GroupID and also begins the MFID of
// each box inserted.
void U_Database::ToInitial_MF(const QString &M_GroupLevel)
{
    // Each step stands alone: a count that cannot be read counts as no rows.
    QString stamp;
    quietly([&] { stamp = DateToText(Clock::now(), 0); });

    qint64 count = 0;
    quietly([&] {
        DbRowSet &rows
            = openRowSet("SELECT COUNT(*) AS "_L1 + quoted(u"Num") + " FROM "_L1
                             + quoted(tb_MF.name) + " WHERE "_L1 + quoted(u"GroupID") + " = ? "_L1,
                         {bindable(M_GroupLevel)});
        bool ok = false;
        count = columnText(rows, "Num"_L1).toLongLong(&ok);
        if (!ok)
            count = 0;
        closeRowSet();
    });
    // A single row is enough to stop here, so a group that has only some of its boxes is not
    // filled up, and stored settings are not replaced by the starting values.
    if (count != 0)
        return;

    quietly([&] {
        // With no column list, the values have to follow the table's own column order. There are
        // 14 per row, in the order of mfColumns; a new table column needs its value here too.
        QString sql = "INSERT INTO "_L1 + quoted(tb_MF.name) + " VALUES "_L1;
        QVariantList values;
        for (int box = 1; box <= BoxCount; ++box) {
            // Padded to two digits: with group text "03", box 5 gets level "05" and MFID "0305",
            // box 12 gets "12" and "0312".
            const QString level = QStringLiteral("%1").arg(box, 2, 10, QLatin1Char('0'));
            if (box > 1)
                sql += ", "_L1;
            // The four marks take MFID, GroupID, MFLevel and LastDateModified, and the values
            // appended next must keep that order. With 16 boxes, 64 values are bound.
            sql += "(?, ?, ?, '-', '0', '-', '-', '600', '0', '0', '-', ?, '-', '-')"_L1;
            values << bindable(M_GroupLevel + level) << bindable(M_GroupLevel) << bindable(level)
                   << bindable(stamp);
        }
        execute(sql + " "_L1, values);
    });
}

} // namespace vxt
