/*
 * Runs the report export handlers against a real request table and checks the path they leave in
 * its Output column, the report files and the error log. A test joins a record, passes it to a
 * handler under request R1, reads the row back and may open the file that the path names below the
 * web root. Handlers reach the table through the store set in objects, while the checks read
 * through the connection of the test database. The tests work on the single row R1, so a later
 * request replaces the Output of an earlier one.
 */
#include "reports/report_requests.h"
#include "store/u_database.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/test_database.h"

namespace vxt {
namespace {

const QString US = QString(QChar(31));

class ReportRequestsTest : public test::ReportsTest
{
protected:
    // The base goes first because it resets the process state and sets the folders and the clock.
    // The store has to be open before a handler runs, since handlers are given it through
    // objects.Database.
    void SetUp() override
    {
        test::ReportsTest::SetUp();
        VXT_REQUIRE_DATABASE(db);
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        objects.Database = &store;
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_Request\""));
        // The third value is Output. Its mark 'before' is neither a path nor empty, so a test can
        // tell an untouched row from one that a handler cleared.
        db.connection().execute(
            QStringLiteral("INSERT INTO \"tb_Request\" VALUES ('R1', 'in', 'before', '0', '0', "
                           "'u', '2024/03/07 14:00:00')"));
    }
    void TearDown() override
    {
        // SetUp opens the store after the database check, so without a database there is no
        // connection to close here.
        if (db.available())
            store.toCloseConn();
        test::ReportsTest::TearDown();
    }
    QString output()
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT \"Output\" FROM \"tb_Request\" WHERE \"RequestID\" = 'R1'"));
        // A missing row gives a text that no test expects, so it cannot pass for an empty Output.
        return rows.atEnd() ? QStringLiteral("<no row>") : rows.value(QStringLiteral("Output"));
    }
    // A record of the code with the twelve fields (more when given).
    static QString record(const QString &code, const QStringList &fields)
    {
        // Positions count from the code: the code is 0, the dash is 1 and fields[0] is 2. Ten
        // fields therefore make the full record of twelve.
        return (QStringList {"xxxx" + code, "-"} + fields).join(US);
    }

    test::TestDatabase db;
    U_Database store;
};

TEST_F(ReportRequestsTest, ReportPathGoesToTheRequestsOutputWithSlashes)
{
    // The file lies under group 01, Box_03 and January 2024, so the record below has to ask for
    // exactly that group, level and month to find it.
    writeFile(dayFolder(2024, 1, 2) + "Box_03/PDUSensorLog/PDU_level_01.csv",
              {test::fieldsOf(62).join(',')});
    ToExport_Log_PDUSensor(
        objects, "R1", "admin",
        record("REP04", {"01", "03", "1000", "-", "-", "-", "2024", "1", "2024", "1"}), "REP04");
    EXPECT_EQ(output(), "Temp/20240307/PDUSensorLog_MasterIPGroup01_BoxLevel03.csv");
    // The title line, the one backup line and the empty element after the closing CR LF make
    // three.
    EXPECT_EQ(linesOf(reportFile(output())).size(), 3);

    // The event report reads the group and the range only; a range without files gives the
    // title line alone.
    ToExport_Event_Device(
        objects, "R1", "admin",
        record("REP09", {"02", "..", "\\", "x", "y", "z", "2023", "1", "2023", "12"}), "REP09");
    EXPECT_EQ(output(), "Temp/20240307/DeviceEvent_MasterIPGroup02.csv");
    EXPECT_EQ(linesOf(reportFile(output())), QStringList({"Date,Time,Event,Description", ""}));
    EXPECT_TRUE(errorLogLines().isEmpty());
}

TEST_F(ReportRequestsTest, EveryCodeReachesItsReport)
{
    using Handler = void (*)(ManagerObjects &, const QString &, const QString &, const QString &,
                             const QString &);
    struct Case
    {
        Handler handler;
        const char *code, *file;
    };
    const Case cases[] = {
        {ToExport_Log_MF, "REP01", "ECBoxLog_MasterIPGroup05.csv"},
        {ToExport_Log_PDU, "REP02", "PDULog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_PDUOutlet, "REP03", "PDUOutletLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {ToExport_Log_PDUSensor, "REP04", "PDUSensorLog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_PDUkWh, "REP05", "PDUkWhLog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_PDUOutletkWh, "REP06",
         "PDUOutletkWhLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {ToExport_Log_FanUnit, "REP07", "FanUnitLog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_FanUnitFan, "REP08", "FanUnitFanLog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Event_Device, "REP09", "DeviceEvent_MasterIPGroup05.csv"},
        {ToExport_Log_Door, "REP10", "DoorLog_MasterIPGroup05.csv"},
        {ToExport_Log_3PHPDU, "REP11", "3PHPDULog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_3PHPDUkWh, "REP12", "3PHPDUkWhLog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_3PHPDUOutlet, "REP13",
         "3PHPDUOutletLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {ToExport_Log_3PHPDUOutletkWh, "REP14",
         "3PHPDUOutletkWhLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {ToExport_Log_63APDU, "REP15", "63APDULog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_63APDUkWh, "REP16", "63APDUkWhLog_MasterIPGroup05_BoxLevel03.csv"},
        {ToExport_Log_63APDUOutlet, "REP17",
         "63APDUOutletLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {ToExport_Log_63APDUOutletkWh, "REP18",
         "63APDUOutletkWhLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {ToExport_Log_MFTH, "REP19", "ECBoxTHLog_MasterIPGroup05.csv"},
    };
    // The fields 05, 03 and 12 give the group, box level and outlet in the expected names. The
    // names all differ, so a handler that wrote nothing would leave the name of the case before it
    // and fail here.
    for (const Case &c : cases) {
        c.handler(objects, "R1", "u",
                  record(c.code, {"05", "03", "1111", "12", "1111", "4", "2024", "1", "2024", "2"}),
                  c.code);
        EXPECT_EQ(output(), "Temp/20240307/" + QString(c.file)) << c.code;
    }
    EXPECT_TRUE(errorLogLines().isEmpty());
}

TEST_F(ReportRequestsTest, LevelsThatAreNotDigitsBuildNoReport)
{
    const QStringList good {"01", "03", "1", "12", "1", "4", "2024", "1", "2024", "1"};
    struct Case
    {
        void (*handler)(ManagerObjects &, const QString &, const QString &, const QString &,
                        const QString &);
        const char *code;
        // Counted in the whole record, code and dash included.
        int field;
        const char *value;
    };
    const Case cases[] = {
        {ToExport_Log_MF, "REP01", 2, "0.1"},       {ToExport_Log_PDU, "REP02", 3, "..\\.."},
        {ToExport_Log_PDUOutlet, "REP03", 5, "1/"}, {ToExport_Log_FanUnitFan, "REP08", 7, "-3"},
        {ToExport_Log_FanUnit, "REP07", 3, ""},
    };
    for (const Case &c : cases) {
        // The mark is put back for each case, so the empty Output checked below must have been
        // written by this handler and not by the previous one.
        db.connection().execute(QStringLiteral("UPDATE \"tb_Request\" SET \"Output\" = 'before'"));
        QStringList fields = good;
        // Takes off the code and the dash: position 5 of REP03 is fields[3], so outlet "12"
        // becomes "1/".
        fields[c.field - 2] = c.value;
        c.handler(objects, "R1", "u", record(c.code, fields), c.code);
        EXPECT_EQ(output(), "") << c.code;
    }
    // A refused level has to end the request before even the Temp folder is made.
    EXPECT_FALSE(QFileInfo::exists(reportFile("Temp")));
}

TEST_F(ReportRequestsTest, ShortRecordsWriteNoOutputAndOnlyTwoHandlersSaySo)
{
    // Nine fields with the code and the dash make eleven, so position 11, the last month, is
    // missing.
    const QStringList eleven {"01", "03", "1", "12", "1", "4", "2024", "1", "2024"};
    ToExport_Log_MF(objects, "R1", "u", record("REP01", eleven), "REP01");
    EXPECT_EQ(output(), "before");
    EXPECT_TRUE(errorLogLines().isEmpty());
    ToExport_Event_Device(objects, "R1", "u", record("REP09", eleven), "REP09");
    ToExport_Log_3PHPDU(objects, "R1", "u", record("REP11", eleven), "REP11");
    EXPECT_EQ(output(), "before");
    const QStringList errors = errorLogLines();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].endsWith("=ERROR_ToExport_Event_Device erro_code(2) : 9, Subscript out "
                                   "of range"))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains("=ERROR_ToExport_Log_3PHPDU erro_code(2) : "));

    // A store that fails the output write.
    store.toCloseConn();
    // The record is now complete, so any error from here on comes from the closed store. The door
    // handler stays silent and the count remains 2, while the event handler logs step 3 where the
    // short record gave step 2.
    const QStringList twelve = eleven + QStringList {"1"};
    ToExport_Log_Door(objects, "R1", "u", record("REP10", twelve), "REP10");
    EXPECT_EQ(errorLogLines().size(), 2);
    ToExport_Event_Device(objects, "R1", "u", record("REP09", twelve), "REP09");
    ASSERT_EQ(errorLogLines().size(), 3);
    EXPECT_TRUE(errorLogLines()[2].contains("=ERROR_ToExport_Event_Device erro_code(3) : "));
}

} // namespace
} // namespace vxt
