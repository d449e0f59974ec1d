/*
 * Checks how runProcedure turns an exception into one log line plus a failure value, and how SQL
 * text is masked on its way into that log. The fixture points the settings at its own program
 * folder and fixes the clock, so a test can run a failing body and then compare the error file
 * byte for byte. maskSqlLiterals also has a table of its own, which needs neither folder nor
 * clock.
 */
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "platform/clock.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vxt;

namespace {

class BoundaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSettingsRecords();
        resetLogBinding();
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        // The fixed date decides the path that errorFile() opens: 7 March 2024 gives folder 202403
        // and errlog_20240307.txt. Change one and the other must follow.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    }
    void TearDown() override
    {
        Clock::reset();
        resetSettingsRecords();
    }
    QByteArray errorFile() const
    {
        // A missing file reads as empty, so a test that expects no log passes whether or not the
        // file was created. Without text mode the \r\n line ends reach the comparison unchanged.
        QFile f(folder.path() + "Error/202403/errlog_20240307.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    test::ProgramFolder folder;
};

TEST_F(BoundaryTest, SuccessReturnsTheBodysResultAndLogsNothing)
{
    const int result = runProcedure(procedureSource(u"Sum"), -1, [](qint16 &step) {
        step = 3;
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(errorFile().isEmpty());
}

TEST_F(BoundaryTest, FailureLogsNameAndStepReachedAndGivesTheFailureValue)
{
    const bool result
        = runProcedure(procedureSource(u"ToEnableIPDGroup"), false, [](qint16 &step) -> bool {
              // Two assignments show that the log takes the last step reached, 4, and not the
              // first.
              step = 1;
              step = 4;
              throw IndexOutOfRange();
          });
    EXPECT_FALSE(result);

    runProcedure(databaseSource(u"toOpenConn"), [](qint16 &step) {
        step = 2;
        throw Failure(QStringLiteral("-2147467259"), QStringLiteral("could not connect"));
    });
    // The body never touches its step, so the log shows the starting value 0. A standard exception
    // carries no number and is logged as 0 with its what() text.
    const QString text
        = runProcedure(mailSource(u"toSendMail"), QStringLiteral("-"),
                       [](qint16 &) -> QString { throw std::runtime_error("boom"); });
    EXPECT_EQ(text, QStringLiteral("-"));
    // A plain string is logged as the source just as given, without an ERROR_ prefix, and even a
    // thrown int is caught.
    runProcedure(QStringLiteral("myDBTestError"), [](qint16 &step) {
        step = -7;
        throw 5;
    });

    EXPECT_EQ(
        errorFile(),
        QByteArray("2024/03/07 14:05:09=ERROR_ToEnableIPDGroup erro_code(4) : 9, Subscript out of "
                   "range\r\n"
                   "2024/03/07 14:05:09=U_DatabaseERROR_toOpenConn erro_code(2) : -2147467259, "
                   "could not connect\r\n"
                   "2024/03/07 14:05:09=UMailERROR_toSendMail erro_code(0) : 0, boom\r\n"
                   "2024/03/07 14:05:09=myDBTestError erro_code(-7) : 0, Unknown failure\r\n"));
}

TEST_F(BoundaryTest, StatementRunnerLineMasksLiterals)
{
    logStatementFailure(
        Failure(QStringLiteral("1"), QStringLiteral("syntax error")),
        QStringLiteral(
            "UPDATE \"tb_SystemUser\" SET \"Password\"='ABCDEF' WHERE \"UserID\"='ad''min'"));
    // The doubled quote in 'ad''min' belongs to the literal, so one mask replaces all of it, while
    // names in double quotes stay readable.
    EXPECT_EQ(
        errorFile(),
        QByteArray(
            "2024/03/07 14:05:09=ERROR_myEXECUTE_SQL erro_code(0) : myEXECUTE_SQL, error_code=1, "
            "syntax error, SQL=UPDATE \"tb_SystemUser\" SET \"Password\"='***' WHERE "
            "\"UserID\"='***'\r\n"));
}

TEST(MaskSqlLiterals, Table)
{
    // Each mask is three asterisks whatever the literal's length. The rows cover doubled quotes, a
    // backslash escape after E, and dollar quotes with and without a tag; $1 and a$b open no
    // literal, and an unterminated literal is masked to the end without gaining a closing quote.
    const std::pair<const char *, const char *> cases[] = {
        {"SELECT 1", "SELECT 1"},
        {"ALTER ROLE \"VXT_03\" PASSWORD 'pw;x'", "ALTER ROLE \"VXT_03\" PASSWORD '***'"},
        {"INSERT INTO t VALUES ('a','b''c', 5)", "INSERT INTO t VALUES ('***','***', 5)"},
        {"SELECT E'a\\'b', 'x'", "SELECT E'***', '***'"},
        {"SELECT $$sec'ret$$, $q$in$$side$q$", "SELECT $$***$$, $q$***$q$"},
        {"SELECT \"it's\" FROM t", "SELECT \"it's\" FROM t"},
        {"SELECT 'unterminated", "SELECT '***"},
        {"SELECT $1, a$b", "SELECT $1, a$b"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(maskSqlLiterals(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

} // namespace
