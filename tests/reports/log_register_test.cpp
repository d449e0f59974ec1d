/*
 * Checks how the log register learns which groups, boxes and units have log rows. A test names
 * levels in the device model, lets the store write rows that carry them, and has
 * update_log_register read one table of one group back into flags, or RebuildLogRegister walk the
 * groups and tables. The register is global and keeps its flags between calls, so it is cleared
 * before and after a test. The failure tests drop tables or break the connection text and then
 * read the error log or the captions.
 */
#include "foundation/device_model.h"
#include "reports/log_register.h"
#include "store/u_database.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/test_database.h"

namespace vxt {
namespace {

// The base fixture's clock stands on this day, so rows written without Clock::setFixed match it.
const QString Day = QStringLiteral("2024/03/07");

// The store writes the rows over its own connection, while the register reads them over one made
// from the connection template. That split lets a test break the reading side alone.
class LogRegisterTest : public test::ReportsTest
{
protected:
    void SetUp() override
    {
        test::ReportsTest::SetUp();
        // Comes before anything that needs the database, so the connection and the store are not
        // touched without one.
        VXT_REQUIRE_DATABASE(db);
        resetDeviceModel();
        ClearLogRegister();
        // A template without placeholders is the connection string itself.
        currentSettings().DB.ConnectionTemplate = db.connectionString();
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
    }
    void TearDown() override
    {
        store.toCloseConn();
        ClearLogRegister();
        test::ReportsTest::TearDown();
    }
    // Names the levels of a box and a unit in the model, as the decoders would.
    void name(int group, int box, int unit)
    {
        // Levels are two digits counted from 1: box 4 becomes "05", box 15 becomes "16". The
        // register works back from this text to the position, so a box or unit that is not named
        // has no level that could set its flag.
        mfRecord(group, box).MFLevel = QStringLiteral("%1").arg(box + 1, 2, 10, QLatin1Char('0'));
        pduRecord(group, box, unit).PDULevel
            = QStringLiteral("%1").arg(unit + 1, 2, 10, QLatin1Char('0'));
        fanUnitRecord(group, box, unit).FanUnitLevel = pduRecord(group, box, unit).PDULevel;
    }
    // Counts of set flags of a family: groups, boxes, units.
    std::array<int, 3> counts(const QString &table)
    {
        // Adds up the flags over the whole family, so an expected {1, 1, 1} shows not just that
        // the right flag is set but also that no other one is.
        const LogRegisterFlags &f = logRegister().of(table);
        std::array<int, 3> n {};
        for (int g = 0; g < GroupCount; ++g) {
            n[0] += f.group[g];
            for (int b = 0; b < BoxCount; ++b) {
                n[1] += f.box[g][b];
                for (int u = 0; u < UnitCount; ++u)
                    n[2] += f.unit[g][b][u];
            }
        }
        return n;
    }

    test::TestDatabase db;
    U_Database store;
};

TEST_F(LogRegisterTest, ThreePhaseRowsOfOneUnitFlagThatGroupBoxAndUnitOnly)
{
    name(1, 2, 0);
    // The family text "4" sends the row to the three-phase table. "1" stands for the older family
    // and "2" for the 63 A one in the tests below.
    store.ToSET_PDULog(1, 2, 0, QStringLiteral("4"));
    ASSERT_TRUE(update_log_register(1, QStringLiteral("tb_3PHPDULogGroup"), Day));
    const LogRegisterFlags &f = logRegister().of(QStringLiteral("tb_3PHPDULogGroup"));
    EXPECT_TRUE(f.group[1]);
    EXPECT_TRUE(f.box[1][2]);
    EXPECT_TRUE(f.unit[1][2][0]);
    EXPECT_EQ(counts(QStringLiteral("tb_3PHPDULogGroup")), (std::array<int, 3> {1, 1, 1}));
    // Another family of the same group has no rows.
    ASSERT_TRUE(update_log_register(1, QStringLiteral("tb_63APDULogGroup"), Day));
    // A table without matching rows is no failure: the call returns true and leaves the flags
    // alone.
    EXPECT_EQ(counts(QStringLiteral("tb_63APDULogGroup")), (std::array<int, 3> {0, 0, 0}));
}

TEST_F(LogRegisterTest, OlderPDUFamilyFlagsItsKWhAndOutletTablesFromItsPDULogRows)
{
    name(0, 4, 3);
    // Nothing is stored through a kWh or outlet call. The three tables are flagged all the same,
    // since for this family the PDU log rows answer for the other two.
    store.ToSET_PDULog(0, 4, 3, QStringLiteral("1"));
    for (const char *table : {"tb_PDULogGroup", "tb_PDUkWhLogGroup", "tb_PDUOutletLogGroup"}) {
        ASSERT_TRUE(update_log_register(0, QString::fromLatin1(table), Day)) << table;
        EXPECT_EQ(counts(QString::fromLatin1(table)), (std::array<int, 3> {1, 1, 1})) << table;
        EXPECT_TRUE(logRegister().of(QString::fromLatin1(table)).unit[0][4][3]) << table;
    }
}

TEST_F(LogRegisterTest, BoxAndFanFamiliesAndLevelsOutOfRange)
{
    // Box 5 with a proper level, and boxes whose level column says "-" or "17".
    name(3, 5, 1);
    store.ToSET_MFLog(3, 5);
    // The row still counts for its group, but "-" names no box.
    mfRecord(3, 6).MFLevel = QStringLiteral("-");
    store.ToSET_MFLog(3, 6);
    mfRecord(3, 7).MFLevel = QStringLiteral("17");
    store.ToSET_DoorLog(3, 7);
    store.ToSET_FanUnitFanLog(3, 5, 1, 8);
    // A fan unit level of "5" flags the box only.
    fanUnitRecord(3, 5, 2).FanUnitLevel = QStringLiteral("5");
    store.ToSET_FanUnitLog(3, 5, 2);

    ASSERT_TRUE(update_log_register(3, QStringLiteral("tb_MFLogGroup"), Day));
    ASSERT_TRUE(update_log_register(3, QStringLiteral("tb_DoorLogGroup"), Day));
    ASSERT_TRUE(update_log_register(3, QStringLiteral("tb_FanUnitFanLogGroup"), Day));
    ASSERT_TRUE(update_log_register(3, QStringLiteral("tb_FanUnitLogGroup"), Day));
    // Two rows, one usable level: the group and box 5 are flagged. A box log has no unit, so the
    // last count stays 0.
    EXPECT_EQ(counts(QStringLiteral("tb_MFLogGroup")), (std::array<int, 3> {1, 1, 0}));
    EXPECT_TRUE(logRegister().of(QStringLiteral("tb_MFLogGroup")).box[3][5]);
    // The only door row has level "17", beyond the 16 boxes. The group is flagged because a row
    // exists, the box is not.
    EXPECT_EQ(counts(QStringLiteral("tb_DoorLogGroup")), (std::array<int, 3> {1, 0, 0}));
    EXPECT_TRUE(logRegister().of(QStringLiteral("tb_FanUnitFanLogGroup")).unit[3][5][1]);
    EXPECT_EQ(counts(QStringLiteral("tb_FanUnitFanLogGroup")), (std::array<int, 3> {1, 1, 1}));
    EXPECT_EQ(counts(QStringLiteral("tb_FanUnitLogGroup")), (std::array<int, 3> {1, 1, 0}));
}

TEST_F(LogRegisterTest, DayFilterAndAllDays)
{
    name(2, 0, 0);
    // One hour before the day asked for, so the filter for 7 March must pass the row over.
    Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(23, 0)));
    store.ToSET_PDUSensorLog(2, 0, 0);
    const QString table = QStringLiteral("tb_PDUSensorLogGroup");
    ASSERT_TRUE(update_log_register(2, table, Day));
    EXPECT_EQ(counts(table), (std::array<int, 3> {0, 0, 0}));
    // An empty day drops the filter, and the same row now sets its flags.
    ASSERT_TRUE(update_log_register(2, table, QString()));
    EXPECT_EQ(counts(table), (std::array<int, 3> {1, 1, 1}));
    // A day text cannot change the statement.
    ClearLogRegister();
    // The text reaches the database as the value of a parameter, as the "Date" = ? in the logged
    // statement further down shows. The call succeeds and finds no row with such a day.
    EXPECT_TRUE(update_log_register(2, table, QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(counts(table), (std::array<int, 3> {0, 0, 0}));
}

TEST_F(LogRegisterTest, FailuresAreLoggedWithTheirStepAndKeepEarlierFlags)
{
    // The four failures come in the order in which their log lines are checked. This one fails
    // before a statement exists, so its line ends with an empty SQL part.
    EXPECT_FALSE(update_log_register(0, QStringLiteral("tb_Nothing"), Day));
    name(0, 1, 0);
    store.ToSET_MFLog(0, 1);
    // Table names carry the group as two digits counted from 1, so 01 belongs to group 0 in the
    // calls.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_DoorLogGroup01\""));
    EXPECT_FALSE(update_log_register(0, QStringLiteral("tb_DoorLogGroup"), Day));
    // Groups run from 0 to 49, so 50 is the first one out of range.
    EXPECT_FALSE(update_log_register(50, QStringLiteral("tb_MFLogGroup"), Day));
    // Comes last, because after this no update can connect any more. The store's open connection
    // is not affected.
    currentSettings().DB.ConnectionTemplate = QStringLiteral("Driver={No such driver};");
    EXPECT_FALSE(update_log_register(0, QStringLiteral("tb_MFLogGroup"), Day));

    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral("=ERROR_update_log_register erro_code(0) : error_code=11, , SQL=")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("erro_code(0) : error_code=12, ")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(
        ", SQL=SELECT DISTINCT ON( \"MFLevel\") \"Idx\", \"MFLevel\" FROM \"tb_DoorLogGroup01\" "
        "WHERE \"Date\" = ? ")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("error_code=8, Subscript out of range")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("error_code=1, "))) << lines[3].toStdString();
}

TEST_F(LogRegisterTest, RebuildWalksEveryGroupAndReportsFailedTables)
{
    // The last group and the last box, so the flags checked below also show that the walk reaches
    // its end.
    name(49, 15, 3);
    store.ToSET_FanUnitLog(49, 15, 3);
    store.ToSET_PDULog(49, 15, 3, QStringLiteral("2"));
    // A table early in the walk. Its failure is reported by a caption, and the groups after it
    // must still be read.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_3PHPDULogGroup02\""));
    QStringList captions;
    RebuildLogRegister(Day, [&](const QString &c) { captions << c; });
    // The spelling of these captions is part of what is compared. The group number in the middle
    // one counts from 1, like the table name.
    EXPECT_EQ(captions,
              QStringList({"optimizing log indexing  ... Begine",
                           "optimizing log indexing (2.tb_3PHPDULogGroup) ... Failed",
                           "optimizing log indexing  ... End"}));
    EXPECT_TRUE(logRegister().of(QStringLiteral("tb_FanUnitLogGroup")).unit[49][15][3]);
    EXPECT_TRUE(logRegister().of(QStringLiteral("tb_63APDULogGroup")).unit[49][15][3]);
    EXPECT_EQ(counts(QStringLiteral("tb_63APDULogGroup")), (std::array<int, 3> {1, 1, 1}));
}

TEST_F(LogRegisterTest, RebuildStopsAtOnceWhenTheProgramIsToEnd)
{
    name(11, 0, 0);
    store.ToSET_MFLog(11, 0);
    // The eleventh group, index 10, is the last one the walk gets to.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_FanUnitLogGroup11\""));
    QStringList captions;
    RebuildLogRegister(Day, [&](const QString &c) {
        captions << c;
        // The flag is raised from within the caption call, so the walk has to look at it again
        // before it goes on to the next table.
        if (c.endsWith(QStringLiteral("Failed")))
            systemState().UnloadAllFlag = -1;
    });
    // A stopped rebuild gives no closing caption; that is how it differs from one that ran to its
    // end.
    EXPECT_EQ(captions,
              QStringList({"optimizing log indexing  ... Begine",
                           "optimizing log indexing (11.tb_FanUnitLogGroup) ... Failed"}));
    // Group 11 (0-based) came after the stop.
    EXPECT_FALSE(logRegister().of(QStringLiteral("tb_MFLogGroup")).group[11]);
}

} // namespace
} // namespace vxt
