/*
 * Checks how the request timer takes rows of tb_Request into the queue lbx_Request and passes
 * their records to handlers by a five-character code. A test inserts rows or queue items, calls
 * tmr_RequestHandler_Timer itself, and then compares the recorded calls, the tables, the busy flag
 * and the error lines. Queue items carry id, user and input joined by character 29; the input
 * holds records ended by character 30, whose arguments are joined by character 31. The second half
 * runs the store's connection through a relay, cuts it between fetching and handling, and checks
 * that each held change is made once after the return.
 */
#include "foundation/encryption.h"
#include "tests/core/core_fixture.h"
#include "tests/support/database_relay.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <vector>

using namespace vxt;
using namespace vxt::test;

namespace {

// Ends a record inside a request's input. It is an end mark and not a separator: the text after
// the last mark is not handled as a record.
const QChar RS(30);

// The four arguments of one handler call, kept so that a test can check them after the tick. The
// handler fills it by position, so the order of the fields must stay that of the handler's
// parameters.
struct Call
{
    QString requestId, userId, record, code;
};

// Starts each test with an open store, no waiting requests and no process rows, and records the
// calls of the handlers that handle() registers. The handlers append in the order they run, so
// calls also shows the order of handling.
class RequestIntake : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip in the base SetUp leaves only that function, so the derived one must look for it
        // before it touches a store that may not be there.
        if (IsSkipped())
            return;
        openStore();
        // Rows left in these tables would be fetched by the first tick and would upset the counts
        // and the order of handling.
        sql(QStringLiteral("DELETE FROM \"tb_Request\""));
        sql(QStringLiteral("DELETE FROM \"tb_Process\""));
    }

    // Registers a handler that only records its arguments. It captures this, so it may run only
    // while the fixture lives. The check inside makes every test that uses it also prove that
    // RequestBusy is -1 during the call, for a nested tick as well.
    void handle(const QString &code)
    {
        vxt->requestHandlers().add(code,
                                   [this](const QString &id, const QString &user,
                                          const QString &record, const QString &c) {
                                       EXPECT_EQ(vxt->RequestBusy, -1)
                                           << "the busy flag is set while a handler runs";
                                       calls.append({id, user, record, c});
                                   });
    }

    // Inserts a request with Status '1', the state the tick fetches; a fetched row reads '0'
    // afterwards. The stamp decides which request goes first, and its fixed-width form from year
    // to second makes text order and time order the same.
    void waiting(const QString &id, const QString &input, const QString &stamp)
    {
        sql(QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Input\", \"Status\", "
                           "\"Timeout\", \"UserID\", \"LastDateModified\") "
                           "VALUES (?, ?, '1', '0', 'u7', ?)"),
            {id, input, stamp});
    }
    // Adds the row that a completed request removes. The tests use it to tell completion from
    // failure: it is gone after a handled item and stays after one that stopped with an error.
    void processRow(const QString &id)
    {
        sql(QStringLiteral("INSERT INTO \"tb_Process\" VALUES (?, '01', '01', '-')"), {id});
    }

    QList<Call> calls;
};

// One request carries three records: a known code with its end mark, an unknown code with its end
// mark, and a known code without one. Only the first may reach the handler. The unknown one must
// not count as a failure, so the process row still goes.
TEST_F(RequestIntake, EachRecordWithAnEndMarkGoesToItsHandlerAndTheProcessRowIsDeleted)
{
    handle(QStringLiteral("PPS01"));
    // The request log is the only trace an unknown code leaves here, so it is switched on to show
    // that the second record was read at all.
    currentSettings().Debug.request_debug_log_tofile = QStringLiteral("1");
    const QString first = QStringLiteral("0001PPS01") + QChar(31) + QStringLiteral("00");
    const QString unknown = QStringLiteral("0002ZZZ99") + QChar(31) + QStringLiteral("x");
    const QString unended = QStringLiteral("0003PPS01") + QChar(31) + QStringLiteral("01");
    waiting(QStringLiteral("R1"), first + RS + unknown + RS + unended,
            QStringLiteral("2024/03/07 14:00:00"));
    processRow(QStringLiteral("R1"));
    // R2 has a process row but no request. It must survive the tick, which shows that the delete
    // goes by the id of the handled item.
    processRow(QStringLiteral("R2"));

    vxt->tmr_RequestHandler_Timer();

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].requestId, "R1");
    EXPECT_EQ(calls[0].userId, "u7");
    // The handler gets the whole record, with its number and code but without the end mark.
    EXPECT_EQ(calls[0].record, first);
    EXPECT_EQ(calls[0].code, "PPS01");
    EXPECT_EQ(cell("tb_Process", "Idx", "R1", "Idx"), "<no row>");
    EXPECT_EQ(cell("tb_Process", "Idx", "R2", "Idx"), "R2");
    EXPECT_EQ(cell("tb_Request", "RequestID", "R1", "Status"), "0");
    EXPECT_EQ(vxt->RequestBusy, 0);
    EXPECT_TRUE(vxt->lbx_Request.isEmpty());

    // The unknown code reached the request log before it was passed over.
    QStringList logged;
    QDirIterator files(folder.path() + QStringLiteral("Debug"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            logged << QString::fromLatin1(file.readAll());
    }
    const QString all = logged.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("RequestCode=ZZZ99, RequestID=R1, UserID=u7")))
        << all.toStdString();
    // The record without an end mark has a registered code, yet it is not logged either: it is
    // left out before the code is looked at.
    EXPECT_FALSE(all.contains(QStringLiteral("0003PPS01")));
}

// The newer request is inserted first, so handling in the order of insertion would fail. The first
// tick fetches both rows and handles one, which leaves one in the queue; the second tick handles
// that one.
TEST_F(RequestIntake, TheOlderRequestIsHandledFirstAndOnePerTick)
{
    handle(QStringLiteral("SET05"));
    waiting(QStringLiteral("newer"), QStringLiteral("0001SET05") + RS,
            QStringLiteral("2024/03/07 14:00:02"));
    waiting(QStringLiteral("older"), QStringLiteral("0001SET05") + RS,
            QStringLiteral("2024/03/07 14:00:01"));

    vxt->tmr_RequestHandler_Timer();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].requestId, "older");
    EXPECT_EQ(vxt->lbx_Request.size(), 1);

    vxt->tmr_RequestHandler_Timer();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].requestId, "newer");
}

// The limit is tested from both sides, and the fetch comes before the handling within a tick. With
// 101 and 100 items nothing is fetched and one item goes each time, giving 100 and 99. With 99 the
// 30 rows are added and one item is handled: 99 + 30 - 1 = 128.
TEST_F(RequestIntake, TheQueueIsRefilledOnlyWhileItHoldsAtMost99Items)
{
    handle(QStringLiteral("SET05"));
    for (int i = 0; i < 30; ++i)
        waiting(QStringLiteral("W%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("0001SET05") + RS,
                QStringLiteral("2024/03/07 14:00:%1").arg(i, 2, 10, QChar(u'0')));
    // Two marks make three parts, the last one empty. Such an item is complete but has no record,
    // so a tick removes it without calling a handler or failing.
    const QString queued = QStringLiteral("Q") + QChar(29) + QStringLiteral("u") + QChar(29);

    for (int i = 0; i < 101; ++i)
        vxt->lbx_Request << queued;
    vxt->tmr_RequestHandler_Timer();
    EXPECT_EQ(vxt->lbx_Request.size(), 100) << "101 queued: no fetch, one item handled";
    // All 30 rows still wait, so the tick did not mark rows that it left in the table.
    EXPECT_EQ(countOf("tb_Request", "WHERE \"Status\" = '1'"), 30);

    vxt->tmr_RequestHandler_Timer();
    EXPECT_EQ(vxt->lbx_Request.size(), 99) << "100 queued: still no fetch";

    vxt->tmr_RequestHandler_Timer();
    EXPECT_EQ(vxt->lbx_Request.size(), 99 + 30 - 1) << "99 queued: all 30 waiting rows fetched";
    EXPECT_EQ(countOf("tb_Request", "WHERE \"Status\" = '1'"), 0);
}

// An input without records counts as handled, unlike an item with too few parts: the process row
// goes although no handler ran.
TEST_F(RequestIntake, AnEmptyInputCallsNothingButStillDeletesTheProcessRow)
{
    handle(QStringLiteral("SET05"));
    waiting(QStringLiteral("E1"), QString(), QStringLiteral("2024/03/07 14:00:00"));
    processRow(QStringLiteral("E1"));
    vxt->tmr_RequestHandler_Timer();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(cell("tb_Process", "Idx", "E1", "Idx"), "<no row>");
}

TEST_F(RequestIntake, AnItemOfFewerThanThreePartsIsDroppedWithAnErrorLine)
{
    handle(QStringLiteral("SET05"));
    // One mark gives only two parts, id and user. The item is put straight into the queue because
    // a fetched row gives all three.
    vxt->lbx_Request << QStringLiteral("X1") + QChar(29) + QStringLiteral("u");
    processRow(QStringLiteral("X1"));
    vxt->tmr_RequestHandler_Timer();
    // The item leaves the queue although it failed, and the flag below is cleared, so a bad item
    // cannot block those behind it.
    EXPECT_TRUE(vxt->lbx_Request.isEmpty());
    EXPECT_EQ(cell("tb_Process", "Idx", "X1", "Idx"), "X1") << "not deleted after a failure";
    EXPECT_EQ(vxt->RequestBusy, 0);
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].startsWith(
        QStringLiteral("ERROR_tmr_RequestHandler_Timer erro_code(3) : 9, ")));
}

// The item holds GEN01, which throws, and then GEN02, which records. GEN02 must not run, because
// the failure ends the whole item and not just its record. The process row stays, and the one
// error line names the code that was being handled.
TEST_F(RequestIntake, AHandlerFailureDropsTheRestOfTheItemAndNamesTheCode)
{
    vxt->requestHandlers().add(QStringLiteral("GEN01"),
                               [](const QString &, const QString &, const QString &,
                                  const QString &) { throw Failure("5", "Invalid call"); });
    handle(QStringLiteral("GEN02"));
    vxt->lbx_Request << QStringLiteral("F1") + QChar(29) + QStringLiteral("u") + QChar(29)
            + QStringLiteral("0001GEN01") + RS + QStringLiteral("0001GEN02") + RS;
    processRow(QStringLiteral("F1"));
    vxt->tmr_RequestHandler_Timer();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(cell("tb_Process", "Idx", "F1", "Idx"), "F1");
    EXPECT_EQ(vxt->RequestBusy, 0);
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_EQ(errorLines()[0],
              "ERROR_tmr_RequestHandler_Timer erro_code(4) : T_EventNumber=GEN01, Err=5, "
              "Invalid call");
}

// The outer tick takes A, whose handler runs a second tick; that one takes B and returns. The
// inner tick must put the flag back to the -1 it found and not to 0, or the outer tick would look
// finished while A's handler still runs.
TEST_F(RequestIntake, ATickNestedInAHandlerTakesTheNextItemAndLeavesTheOuterTickBusy)
{
    handle(QStringLiteral("GEN02"));
    // Starts at 0, so the check for -1 also fails if the GEN01 handler never ran.
    qint16 busyAfterNested = 0;
    vxt->requestHandlers().add(
        QStringLiteral("GEN01"),
        [&](const QString &, const QString &, const QString &, const QString &) {
            vxt->tmr_RequestHandler_Timer();
            busyAfterNested = vxt->RequestBusy;
        });
    const QString gs(QChar(29));
    vxt->lbx_Request << QStringLiteral("A") + gs + QStringLiteral("u") + gs
            + QStringLiteral("0001GEN01") + RS
                     << QStringLiteral("B") + gs + QStringLiteral("u") + gs
            + QStringLiteral("0001GEN02") + RS;
    vxt->tmr_RequestHandler_Timer();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].requestId, "B");
    EXPECT_EQ(busyAfterNested, -1) << "the outer tick is still running";
    EXPECT_EQ(vxt->RequestBusy, 0);
}

// Needs no store, so it is a plain test. Short records give what there is and not an error: six
// characters leave the two-character code PP, and three leave an empty code.
TEST(RequestDispatch, CodesAreTheFifthToNinthCharacters)
{
    EXPECT_EQ(requestCodeOf(QStringLiteral("0001PPS01xyz")), "PPS01");
    EXPECT_EQ(requestCodeOf(QStringLiteral("0001PP")), "PP");
    EXPECT_EQ(requestCodeOf(QStringLiteral("abc")), "");

    RequestDispatchTable table;
    int called = 0;
    table.add(
        QStringLiteral("USE01"),
        [&](const QString &, const QString &, const QString &, const QString &) { ++called; });
    // The result tells whether a handler was found. A code that was never added and one that was
    // removed both give false, and the counter shows that neither reached the handler.
    EXPECT_TRUE(table.dispatch("1", "2", "0001USE01", "USE01"));
    EXPECT_FALSE(table.dispatch("1", "2", "0001USE02", "USE02"));
    table.remove(QStringLiteral("USE01"));
    EXPECT_FALSE(table.dispatch("1", "2", "0001USE01", "USE01"));
    EXPECT_EQ(called, 1);
}

// Requests handled while the database connection is gone: the intake took them before the
// relay cut the link. Each change is held and made once on the return, the rest of the
// request is handled, and one line of the handler's names what it left for the return.
struct OutageCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char *name;
    QString record;
    // The name that follows ERROR_ in the line; the test filters the error lines by it, so it need
    // not be the request code.
    const char *handler;
    QString held; // what the handler's line names
    struct Cell
    {
        const char *table, *keyColumn, *key, *column;
        // The value expected during the outage and the one after the return. The text <no row>
        // stands for a missing row, so a held delete is checked the same way as a held update.
        QString before, after;
    };
    std::vector<Cell> cells;
    // Must be empty during the outage and hold exactly the number of rows in events after the
    // return; a change made twice would show here.
    const char *eventTable;
    qint64 events;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the structure.
void PrintTo(const OutageCase &c, std::ostream *os)
{
    *os << c.name;
}

// Builds a record without its end mark, which the test adds. For GEN02 with the argument 30 the
// parts are 0001GEN02, web and 30, joined by character 31.
QString requestRecord(const char *code, const QStringList &arguments)
{
    return (QStringList {QStringLiteral("0001") + QLatin1String(code), QStringLiteral("web")}
            + arguments)
        .join(QChar(31));
}

// Sends only the store's connection through the relay. The helpers sql, cell and countOf still
// reach the server while the link is cut, which is how a test can see that nothing changed in the
// meantime.
class RequestsInAnOutage : public RequestIntake, public ::testing::WithParamInterface<OutageCase>
{
protected:
    void SetUp() override
    {
        RequestIntake::SetUp();
        // A failed ASSERT in the base SetUp, like a skip, returns only from that function, so both
        // are looked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString serverPort = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
        relay = std::make_unique<DatabaseRelay>(serverPort.toUShort());
        ASSERT_TRUE(relay->isListening());
        sql(QStringLiteral("DELETE FROM \"tb_SystemEvent\""));
        clearDeviceTables();
        U_Database &store = vxt->database();
        store.toCloseConn();
        // The port in the connection string is swapped for the relay's. The text replaced must
        // match the string exactly; otherwise the store would connect directly and cutting the
        // relay would have no effect.
        store.toOpenConn(
            db.connectionString().replace(QStringLiteral("Port=") + serverPort + u';',
                                          QStringLiteral("Port=%1;").arg(relay->port())),
            QStringLiteral("P"));
        store.ToGET_SystemSetup();
        store.ToGET_BackupSetting();
        store.ToGET_SystemUser();
        // A login of user 00, which the password case expects to disappear.
        sql(QStringLiteral("INSERT INTO \"tb_SystemUserLoggedin\" VALUES ('P1', '00', '1', "
                           "'2024/03/07 14:00:00')"));

        // Group 1: box level 1 on with a TH sensor, box level 3 off, the rest off.
        ipdGroupRecord(0).GroupID = QStringLiteral("01");
        store.ToInitial_MF(QStringLiteral("01"));
        sql(QStringLiteral("UPDATE \"tb_MF\" SET \"Enable\" = '1' WHERE \"MFID\" = '0101'"));
        sql(QStringLiteral("INSERT INTO \"tb_MFISensor\" (\"ISensorID\", \"MFID\", \"Alert01\", "
                           "\"Alert02\") VALUES ('010101', '0101', '0030', '060')"));
        store.ToGET_MF(0);
        ASSERT_EQ(mfRecord(0, 0).Enable, u"1");
        // Box level 4's row was not read: no row can change for it.
        mfRecord(0, 3).MFID = QStringLiteral("-");
        // The record in memory is given the alert values of the row just inserted, so a handler
        // that compares new values with the record finds only the real differences.
        MFISensorRecord &th = mfISensorRecord(0, 0, 0);
        th.ISensorID = QStringLiteral("010101");
        th.MFID = QStringLiteral("0101");
        th.Alarm01 = QStringLiteral("0040");
        th.Alarm02 = QStringLiteral("070");
        th.Alert01 = QStringLiteral("0030");
        th.Alert02 = QStringLiteral("060");
        vxt->createLink(0);
    }

    std::unique_ptr<DatabaseRelay> relay;
};

TEST_P(RequestsInAnOutage, TheChangeIsHeldNamedInOneLineAndMadeOnceOnTheReturn)
{
    const OutageCase &c = GetParam();
    // Taken into the queue while the server answers; handled once the link is cut.
    waiting(QStringLiteral("R1"), QStringLiteral("0001ZZZ99") + RS,
            QStringLiteral("2024/03/07 14:00:00"));
    // R1 is older and has an unknown code: the first tick fetches both rows and spends itself on
    // R1, which leaves R2 in the queue.
    waiting(QStringLiteral("R2"), c.record + RS, QStringLiteral("2024/03/07 14:00:01"));
    processRow(QStringLiteral("R2"));
    vxt->tmr_RequestHandler_Timer();
    ASSERT_EQ(vxt->lbx_Request.size(), 1);
    // Must come after the fetch. Cut earlier, the link would keep R2 from reaching the queue and
    // no handler would run.
    ASSERT_TRUE(relay->refuse());

    vxt->tmr_RequestHandler_Timer();
    EXPECT_TRUE(vxt->lbx_Request.isEmpty());
    const QStringList lines = errorLines().filter(QStringLiteral("ERROR_") + c.handler);
    EXPECT_TRUE(lines.size() == 1
                && lines[0].endsWith(QStringLiteral("held for its return: ") + c.held))
        << errorLines().join(u'\n').toStdString();
    for (const OutageCase::Cell &at : c.cells)
        EXPECT_EQ(cell(at.table, at.keyColumn, at.key, at.column), at.before)
            << at.table << " " << at.key << " changed in the outage";
    EXPECT_EQ(countOf(c.eventTable), 0);

    relay->accept();
    // Moves the clock past the longest pause between connection attempts, so the next tick may try
    // again at once and the test need not wait.
    Clock::advance(DbConnection::longestPauseMs + 1000);
    vxt->tmr_RequestHandler_Timer();
    EXPECT_EQ(vxt->database().pendingWriteCount(), 0);
    EXPECT_EQ(vxt->database().keptRowCount(), 0);
    for (const OutageCase::Cell &at : c.cells)
        EXPECT_EQ(cell(at.table, at.keyColumn, at.key, at.column), at.after)
            << at.table << " " << at.key;
    EXPECT_EQ(countOf(c.eventTable), c.events);
    EXPECT_EQ(cell("tb_Process", "Idx", "R2", "Idx"), "<no row>");
    // Still one line: making the held changes adds no second line for the handler.
    EXPECT_EQ(errorLines().filter(QStringLiteral("ERROR_") + c.handler).size(), 1);
}

// In the mask case, box 1 goes from on to off, box 2 stays off, box 3 goes on, and box 4 is asked
// on but its record holds no id, so two boxes change and two events follow. In the sensor case 40,
// 70 and 60 equal the stored 0040, 070 and 060; only 28 differs from 0030, so one field is
// written, padded to 0028, with one event.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestsInAnOutage,
    ::testing::Values(
        // The box switched off loses its sensor row; the box after it in the mask is switched
        // on as well, and a box without its row is passed over.
        OutageCase {"EcBoxEnableMask",
                    requestRecord("SET08", {"1", "0011000000000000"}),
                    "PSET08",
                    "box level 01 Enable 0, box level 03 Enable 1",
                    {{"tb_MF", "MFID", "0101", "Enable", "1", "0"},
                     {"tb_MF", "MFID", "0103", "Enable", "0", "1"},
                     {"tb_MF", "MFID", "0104", "Enable", "0", "0"},
                     {"tb_MF", "MFID", "-", "Enable", "<no row>", "<no row>"},
                     {"tb_MFISensor", "ISensorID", "010101", "MFID", "0101", "<no row>"}},
                    "tb_EventIPDGroup01",
                    2},
        OutageCase {"ScanInterval",
                    requestRecord("GEN02", {"30"}),
                    "PGEN02",
                    "AutoScan 30",
                    {{"tb_GeneralSetting", "Idx", "AutoScan", "Value", "5", "30"}},
                    "tb_SystemEvent",
                    1},
        OutageCase {"BackupSwitch",
                    requestRecord("BAC01", {"0"}),
                    "PBAC01",
                    "DataControl",
                    {{"tb_BackupSetting", "Idx", "SystemIndex", "DataControl", "1", "0"}},
                    "tb_SystemEvent",
                    1},
        // The new password ends the user's logins.
        OutageCase {"AdministratorPassword",
                    requestRecord("USE02", {"00", "another secret"}),
                    "PUSE02",
                    "user 00 Password, the end of its logins",
                    {{"tb_SystemUser", "SystemUserID", "00", "Password",
                      "3BC582DCB5F25DDCF96851C1A601C12F", DoubleMD5Hex("another secret")},
                     {"tb_SystemUserLoggedin", "Passport", "P1", "SystemUserID", "00", "<no row>"}},
                    "tb_SystemEvent",
                    1},
        OutageCase {"SensorAlert",
                    requestRecord("SSS03", {"1", "01", "01", "40", "70", "28", "60", "0", "0"}),
                    "ToChange_STempAlert",
                    "Alert01 of TH 1, box 0101",
                    {{"tb_MFISensor", "ISensorID", "010101", "Alert01", "0030", "0028"}},
                    "tb_EventIPDGroup01",
                    1}),
    [](const ::testing::TestParamInfo<OutageCase> &info) { return info.param.name; });

} // namespace
