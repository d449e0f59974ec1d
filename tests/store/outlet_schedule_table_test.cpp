#include "tests/store/store_fixture.h"

#include <QRegularExpression>

namespace vxt {
namespace {

using test::ColumnField;
using test::fillDistinct;

using test::Stamp;
const QString NoSlots(48, QLatin1Char('0'));

using Schedule = MFOutletScheduleRecord;
#define COLUMN(name) ColumnField<Schedule>(#name, &Schedule::name)

// The columns in table order.
const std::vector<ColumnField<MFOutletScheduleRecord>> scheduleColumns = {
    COLUMN(ScheduleID),
    COLUMN(MFID),
    COLUMN(ScheduleLevel),
    COLUMN(Name),
    COLUMN(Enable),
    COLUMN(OutletControl),
    COLUMN(Action),
    COLUMN(Year),
    COLUMN(Month),
    COLUMN(Date),
    COLUMN(Hour),
    COLUMN(Minute),
    COLUMN(Weekday),
    COLUMN(P1),
    COLUMN(P2),
    COLUMN(P3),
    COLUMN(P4),
    COLUMN(ScheduleStatus),
    COLUMN(LastDateModified),
};

class OutletScheduleTable : public test::StoreTest
{
protected:
    // Schedule s + 1 of box b + 1 of group g + 1 with every column a text of its own.
    MFOutletScheduleRecord &distinctSchedule(int group, int box, int schedule)
    {
        MFOutletScheduleRecord &r = mfOutletScheduleRecord(group, box, schedule);
        ResetMFOutletSchedule(group, box, schedule);
        const MFOutletScheduleRecord ids = r;
        fillDistinct(r, scheduleColumns, QStringLiteral("s"));
        r.ScheduleID = ids.ScheduleID;
        r.MFID = ids.MFID;
        r.ScheduleLevel = ids.ScheduleLevel;
        r.LastDateModified = Stamp;
        return r;
    }
    void insertDefaultRow(const QString &scheduleId, const QString &level)
    {
        insertRow("tb_MFOutletSchedule",
                  {{"ScheduleID", scheduleId},
                   {"MFID", scheduleId.left(4)},
                   {"ScheduleLevel", level},
                   {"Name", "n" + level}});
    }
};

// The insert writes 18 values; LastDateModified of the new row is the column's default, the
// server's own time, not the record's.
TEST_F(OutletScheduleTable, MissingRowIsInsertedWithTheColumnDefaultForLastDateModified)
{
    MFOutletScheduleRecord &r = distinctSchedule(49, 15, 5);
    r.Name = test::awkwardText();
    ASSERT_TRUE(store.ToSET_MFOutletSchedule(49, 15, 5, {QStringLiteral("ScheduleStatus")}, 1));
    EXPECT_EQ(countOf("tb_MFOutletSchedule"), 1);
    EXPECT_EQ(r.ScheduleID, "501606");
    for (const ColumnField<MFOutletScheduleRecord> &c : scheduleColumns) {
        const QString stored
            = cell("tb_MFOutletSchedule", "ScheduleID", "501606", QString::fromLatin1(c.name));
        if (c.field == &MFOutletScheduleRecord::LastDateModified) {
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                    .match(stored)
                    .hasMatch())
                << stored.toStdString();
            EXPECT_NE(stored, Stamp);
        } else {
            EXPECT_EQ(stored, r.*(c.field)) << c.name;
        }
    }
    QStringList names;
    for (const ColumnField<MFOutletScheduleRecord> &c : scheduleColumns)
        names << QString::fromLatin1(c.name);
    EXPECT_EQ(columnsOf("tb_MFOutletSchedule"), names);

    // The read brings all 19 columns back.
    const MFOutletScheduleRecord written = r;
    db.connection().execute(
        QStringLiteral("UPDATE \"tb_MFOutletSchedule\" SET \"LastDateModified\" = 'stored'"));
    ResetMFOutletSchedule(49, 15, 5);
    store.ToGET_MFOutletSchedule(49, 15);
    for (const ColumnField<MFOutletScheduleRecord> &c : scheduleColumns) {
        if (c.field == &MFOutletScheduleRecord::LastDateModified)
            EXPECT_EQ(r.LastDateModified, "stored");
        else
            EXPECT_EQ(r.*(c.field), written.*(c.field)) << c.name;
    }
    EXPECT_EQ(mfOutletScheduleRecord(49, 15, 4).Name, "OutletSchedule_5"); // no row
}

TEST_F(OutletScheduleTable, UpdateSetsTheNamedColumnsAndTheRecordsLastDateModified)
{
    MFOutletScheduleRecord &r = distinctSchedule(0, 0, 0);
    ASSERT_TRUE(store.ToSET_MFOutletSchedule(0, 0, 0, {QStringLiteral("Name")}, 1));
    r.Year = QStringLiteral("2025");
    r.P2 = QString(48, QLatin1Char('1'));
    r.Hour = QStringLiteral("not written");
    r.LastDateModified = QStringLiteral("2024/03/07 15:00:00");
    ASSERT_TRUE(store.ToSET_MFOutletSchedule(0, 0, 0, {"Year", "P2", "Hour"}, 2));
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010101", "Year"), "2025");
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010101", "P2"), r.P2);
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010101", "Hour"), "s:Hour");
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010101", "LastDateModified"),
              "2024/03/07 15:00:00");

    struct Case
    {
        const char *what;
        QStringList names;
        qint16 count;
        qint16 schedule;
    };
    const Case cases[] = {
        {"LastDateModified named", {"Name", "LastDateModified"}, 2, 0},
        {"a name that is no column", {"Name", "Schedule"}, 2, 0},
        {"a name in another letter case", {"name"}, 1, 0},
        {"more entries than the list", {"Name"}, 2, 0},
        {"a schedule level out of range", {"Name"}, 1, 6},
    };
    r.Name = QStringLiteral("changed");
    for (const Case &c : cases) {
        EXPECT_FALSE(store.ToSET_MFOutletSchedule(0, 0, c.schedule, c.names, c.count)) << c.what;
        EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010101", "Name"), "s:Name") << c.what;
    }
    EXPECT_TRUE(store.ToSET_MFOutletSchedule(0, 0, 9, {QStringLiteral("Name")}, 0));
    EXPECT_EQ(countOf("tb_MFOutletSchedule"), 1);

    // Two rows with one key: both change, nothing is inserted, the result is false.
    db.connection().execute(QStringLiteral(
        "ALTER TABLE \"tb_MFOutletSchedule\" DROP CONSTRAINT \"tb_MFOutletSchedule_pkey\""));
    insertDefaultRow("010101", "01");
    EXPECT_FALSE(store.ToSET_MFOutletSchedule(0, 0, 0, {QStringLiteral("Name")}, 1));
    EXPECT_EQ(rowsOf("tb_MFOutletSchedule", "Name", "Name"), QStringList({"changed", "changed"}));
}

// The reset rewrites the row in place with the default schedule and the clock's time; a
// missing row stays missing.
TEST_F(OutletScheduleTable, ResetRewritesTheRowInPlaceWithTheDefaults)
{
    insertDefaultRow("040103", "x");
    db.connection().execute(QStringLiteral(
        "UPDATE \"tb_MFOutletSchedule\" SET \"Enable\" = '1', \"Year\" = '2024', \"P4\" = '1', "
        "\"ScheduleStatus\" = '1111', \"MFID\" = 'moved'"));
    insertDefaultRow("040102", "02");
    mfOutletScheduleRecord(3, 0, 2).Name = QStringLiteral("model untouched");

    store.ToDEL_MFOutletSchedule(3, 0, 2);
    const QMap<QString, QString> expected {
        {"ScheduleID", "040103"},
        {"MFID", "0401"},
        {"ScheduleLevel", "03"},
        {"Name", "OutletSchedule_3"},
        {"Enable", "0"},
        {"OutletControl", "0"},
        {"Action", "0"},
        {"Year", "-"},
        {"Month", "01"},
        {"Date", "01"},
        {"Hour", "00"},
        {"Minute", "00"},
        {"Weekday", "0"},
        {"P1", NoSlots},
        {"P2", NoSlots},
        {"P3", NoSlots},
        {"P4", NoSlots},
        {"ScheduleStatus", "0000"},
        {"LastDateModified", Stamp},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "040103", it.key()), it.value())
            << it.key().toStdString();
    EXPECT_EQ(countOf("tb_MFOutletSchedule"), 2);
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "040102", "Name"), "n02");
    EXPECT_EQ(mfOutletScheduleRecord(3, 0, 2).Name, "model untouched");

    // Schedule 6 of the same box has no row: nothing is inserted.
    store.ToDEL_MFOutletSchedule(3, 0, 5);
    EXPECT_EQ(countOf("tb_MFOutletSchedule"), 2);

    // The row read back equals the model's own reset, but for the time.
    ResetMFOutletSchedule(3, 0, 2);
    const MFOutletScheduleRecord reset = mfOutletScheduleRecord(3, 0, 2);
    Clock::advance(60 * 1000);
    store.ToGET_MFOutletSchedule(3, 0);
    for (const ColumnField<MFOutletScheduleRecord> &c : scheduleColumns)
        EXPECT_EQ(mfOutletScheduleRecord(3, 0, 2).*(c.field), reset.*(c.field)) << c.name;
}

TEST_F(OutletScheduleTable, ReadFormsTheBoxIdFromTheLevelsAndStopsAtABadLevel)
{
    // No model record is needed: the box id comes from the levels.
    insertDefaultRow("120701", "01");
    insertDefaultRow("120702", "02");
    insertDefaultRow("120799", "07");
    insertDefaultRow("120601", "01");
    store.ToGET_MFOutletSchedule(11, 6);
    EXPECT_EQ(mfOutletScheduleRecord(11, 6, 0).Name, "n01");
    EXPECT_EQ(mfOutletScheduleRecord(11, 6, 1).Name, "n02");
    EXPECT_EQ(mfOutletScheduleRecord(11, 5, 0).Name, "OutletSchedule_1"); // another box

    for (const char *bad : {"00", "x"}) {
        test::prepareDeviceTables(db.connection());
        resetDeviceModel();
        insertDefaultRow("120701", "01");
        insertDefaultRow("120703", "03");
        insertDefaultRow("1207zz", bad);
        store.ToGET_MFOutletSchedule(11, 6);
        const bool sortsFirst = QLatin1StringView(bad) == QLatin1StringView("00");
        EXPECT_EQ(mfOutletScheduleRecord(11, 6, 0).Name, sortsFirst ? "OutletSchedule_1" : "n01")
            << bad;
        EXPECT_EQ(mfOutletScheduleRecord(11, 6, 2).Name, sortsFirst ? "OutletSchedule_3" : "n03")
            << bad;
    }

    // Levels out of range read nothing; a box without rows keeps its records.
    insertDefaultRow("510101", "01");
    store.ToGET_MFOutletSchedule(50, 0);
    store.ToGET_MFOutletSchedule(11, 16);
    store.ToGET_MFOutletSchedule(2, 2);
    EXPECT_EQ(mfOutletScheduleRecord(2, 2, 0).Name, "OutletSchedule_1");

    // The next member finds the shared row set closed.
    mfOutletScheduleRecord(2, 2, 0).LastDateModified = Stamp;
    EXPECT_TRUE(store.ToSET_MFOutletSchedule(2, 2, 0, {QStringLiteral("Enable")}, 1));
}

// The one read of the whole table must leave the model exactly as one read per box of every
// group: a row that stops one box (a level that is no number or out of range, a NULL column)
// stops only that box, and rows whose MFID names no box are passed over.
TEST_F(OutletScheduleTable, TableReadFillsTheSameRecordsAsOneReadPerBox)
{
    const auto row = [&](const QString &mfId, const QString &level) {
        insertRow("tb_MFOutletSchedule",
                  {{"ScheduleID", mfId + level},
                   {"MFID", mfId},
                   {"ScheduleLevel", level},
                   {"Name", "n" + mfId + level},
                   {"Hour", level},
                   {"LastDateModified", Stamp}});
    };
    for (const char *level : {"06", "01", "02", "03", "04", "05"})
        row("0301", level); // box 1 of group 3: all six, stored out of order
    row("0302", "01");
    row("0302", "03");
    row("0302", "x"); // stops after 01 and 03
    row("0303", "00");
    row("0303", "02"); // stops at once
    row("0304", "01");
    row("0304", "02");
    row("0304", "07"); // stops after 01 and 02
    row("0305", "01");
    row("0305", "02");
    db.connection().execute(QStringLiteral("UPDATE \"tb_MFOutletSchedule\" SET \"Weekday\" = NULL "
                                           "WHERE \"ScheduleID\" = '030501'"));
    row("0316", "06");
    row("0401", "01");
    row("5016", "03");
    for (const char *noBox : {"0317", "5101", "0001", "030", "03011", " 0301", "0a01"})
        row(noBox, "02");

    const auto prepare = [] {
        resetDeviceModel();
        mfOutletScheduleRecord(2, 6, 0).Name = QStringLiteral("kept");
    };
    using Records = std::vector<MFOutletScheduleRecord>;
    const auto snapshot = [] {
        Records records;
        for (int g = 0; g < GroupCount; ++g)
            for (int b = 0; b < BoxCount; ++b)
                for (int s = 0; s < MFOutletScheduleCount; ++s)
                    records.push_back(mfOutletScheduleRecord(g, b, s));
        return records;
    };
    prepare();
    for (qint16 g = 0; g < GroupCount; ++g)
        for (qint16 b = 0; b < BoxCount; ++b)
            store.ToGET_MFOutletSchedule(g, b);
    const Records perBox = snapshot();
    prepare();
    store.readAllOutletSchedules();
    const Records whole = snapshot();
    ASSERT_EQ(whole.size(), perBox.size());
    for (std::size_t i = 0; i < perBox.size(); ++i)
        for (const ColumnField<MFOutletScheduleRecord> &c : scheduleColumns)
            EXPECT_EQ(whole[i].*(c.field), perBox[i].*(c.field)) << "record " << i << " " << c.name;

    // What both reads gave, spelled out.
    const auto name = [](int g, int b, int s) {
        return mfOutletScheduleRecord(g, b, s).Name;
    };
    for (int s = 0; s < MFOutletScheduleCount; ++s)
        EXPECT_EQ(name(2, 0, s), "n03010" + QString::number(s + 1));
    EXPECT_EQ(name(2, 1, 0), "n030201");
    EXPECT_EQ(name(2, 1, 1), "OutletSchedule_2");
    EXPECT_EQ(name(2, 1, 2), "n030203");
    EXPECT_EQ(name(2, 2, 1), "OutletSchedule_2");
    EXPECT_EQ(name(2, 3, 1), "n030402");
    EXPECT_EQ(name(2, 4, 0), "n030501"); // copied up to the NULL column
    EXPECT_EQ(mfOutletScheduleRecord(2, 4, 0).Hour, "01");
    EXPECT_EQ(mfOutletScheduleRecord(2, 4, 0).Weekday, "0");
    EXPECT_EQ(name(2, 4, 1), "OutletSchedule_2");
    EXPECT_EQ(name(2, 6, 0), "kept");
    EXPECT_EQ(mfOutletScheduleRecord(2, 15, 5).ScheduleID.left(6), "031606");
    EXPECT_EQ(name(3, 0, 0), "n040101");
    EXPECT_EQ(name(49, 15, 2), "n501603");
    EXPECT_EQ(name(2, 0, 1), "n030102"); // not overwritten by " 0301" or "03011"
    EXPECT_EQ(name(2, 16 - 1, 1), "OutletSchedule_2");

    // The next member finds the shared row set closed.
    mfOutletScheduleRecord(2, 2, 0).LastDateModified = Stamp;
    EXPECT_TRUE(store.ToSET_MFOutletSchedule(2, 2, 0, {QStringLiteral("Enable")}, 1));
}

} // namespace
} // namespace vxt
