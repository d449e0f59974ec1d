#include "tests/core/core_fixture.h"

#include <QDirIterator>

using namespace vxt;
using namespace vxt::test;

namespace {

const QChar RS(30);

struct Call
{
    QString requestId, userId, record, code;
};

class RequestIntake : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped())
            return;
        openStore();
        sql(QStringLiteral("DELETE FROM \"tb_Request\""));
        sql(QStringLiteral("DELETE FROM \"tb_Process\""));
    }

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

    void waiting(const QString &id, const QString &input, const QString &stamp)
    {
        sql(QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Input\", \"Status\", "
                           "\"Timeout\", \"UserID\", \"LastDateModified\") "
                           "VALUES (?, ?, '1', '0', 'u7', ?)"),
            {id, input, stamp});
    }
    void processRow(const QString &id)
    {
        sql(QStringLiteral("INSERT INTO \"tb_Process\" VALUES (?, '01', '01', '-')"), {id});
    }

    QList<Call> calls;
};

TEST_F(RequestIntake, EachRecordWithAnEndMarkGoesToItsHandlerAndTheProcessRowIsDeleted)
{
    handle(QStringLiteral("PPS01"));
    currentSettings().Debug.request_debug_log_tofile = QStringLiteral("1");
    const QString first = QStringLiteral("0001PPS01") + QChar(31) + QStringLiteral("00");
    const QString unknown = QStringLiteral("0002ZZZ99") + QChar(31) + QStringLiteral("x");
    const QString unended = QStringLiteral("0003PPS01") + QChar(31) + QStringLiteral("01");
    waiting(QStringLiteral("R1"), first + RS + unknown + RS + unended,
            QStringLiteral("2024/03/07 14:00:00"));
    processRow(QStringLiteral("R1"));
    processRow(QStringLiteral("R2"));

    vxt->tmr_RequestHandler_Timer();

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].requestId, "R1");
    EXPECT_EQ(calls[0].userId, "u7");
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
    EXPECT_FALSE(all.contains(QStringLiteral("0003PPS01")));
}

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

TEST_F(RequestIntake, TheQueueIsRefilledOnlyWhileItHoldsAtMost99Items)
{
    handle(QStringLiteral("SET05"));
    for (int i = 0; i < 30; ++i)
        waiting(QStringLiteral("W%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("0001SET05") + RS,
                QStringLiteral("2024/03/07 14:00:%1").arg(i, 2, 10, QChar(u'0')));
    const QString queued = QStringLiteral("Q") + QChar(29) + QStringLiteral("u") + QChar(29);

    for (int i = 0; i < 101; ++i)
        vxt->lbx_Request << queued;
    vxt->tmr_RequestHandler_Timer();
    EXPECT_EQ(vxt->lbx_Request.size(), 100) << "101 queued: no fetch, one item handled";
    EXPECT_EQ(countOf("tb_Request", "WHERE \"Status\" = '1'"), 30);

    vxt->tmr_RequestHandler_Timer();
    EXPECT_EQ(vxt->lbx_Request.size(), 99) << "100 queued: still no fetch";

    vxt->tmr_RequestHandler_Timer();
    EXPECT_EQ(vxt->lbx_Request.size(), 99 + 30 - 1) << "99 queued: all 30 waiting rows fetched";
    EXPECT_EQ(countOf("tb_Request", "WHERE \"Status\" = '1'"), 0);
}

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
    vxt->lbx_Request << QStringLiteral("X1") + QChar(29) + QStringLiteral("u");
    processRow(QStringLiteral("X1"));
    vxt->tmr_RequestHandler_Timer();
    EXPECT_TRUE(vxt->lbx_Request.isEmpty());
    EXPECT_EQ(cell("tb_Process", "Idx", "X1", "Idx"), "X1") << "not deleted after a failure";
    EXPECT_EQ(vxt->RequestBusy, 0);
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].startsWith(
        QStringLiteral("ERROR_tmr_RequestHandler_Timer erro_code(3) : 9, ")));
}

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

TEST_F(RequestIntake, ATickNestedInAHandlerTakesTheNextItemAndLeavesTheOuterTickBusy)
{
    handle(QStringLiteral("GEN02"));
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
    EXPECT_TRUE(table.dispatch("1", "2", "0001USE01", "USE01"));
    EXPECT_FALSE(table.dispatch("1", "2", "0001USE02", "USE02"));
    table.remove(QStringLiteral("USE01"));
    EXPECT_FALSE(table.dispatch("1", "2", "0001USE01", "USE01"));
    EXPECT_EQ(called, 1);
}

} // namespace
