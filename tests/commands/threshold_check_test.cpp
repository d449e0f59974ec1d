/*
 * Pins down how ToCHECK_Threshold judges an alarm, alert and low triple against a maximum: which
 * lists it rewrites, which it refuses quietly and which add an error line. Each test runs a table
 * of cases through the call, which edits the list it is given, then compares that list and the
 * log. The log is a file under the fixture's program folder, found by date, so the fixture sets
 * folder, log flag and clock before a case runs.
 */
#include "commands/threshold_check.h"
#include "foundation/logs.h"
#include "foundation/settings_record.h"
#include "platform/clock.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vxt;

namespace {

class ThresholdCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resets come first, so that the folder and the log flag set below stand for the whole
        // test.
        resetSettingsRecords();
        resetLogBinding();
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        // The date picks the log's folder and file, 202403 and errlog_20240307.txt, and the time
        // opens each line; with a running clock neither could be compared as fixed text.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    }
    void TearDown() override
    {
        Clock::reset();
        resetSettingsRecords();
    }
    QStringList errorLines() const
    {
        QFile file(folder.path() + QStringLiteral("Error/202403/errlog_20240307.txt"));
        // A log that was never written reads as no lines, which is what the tests expecting
        // silence compare with.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        // The split leaves an empty text after a closing line end; without this it would count as
        // a line.
        lines.removeAll(QString());
        return lines;
    }
    test::ProgramFolder folder;
};

TEST_F(ThresholdCheck, PassingTriplesAreZeroFilledToTheWidth)
{
    struct Case
    {
        // Digits each text is filled to: 450 becomes 0450 at width 4, while 016 at width 3 stays
        // as it is.
        qint16 width;
        const char *maximum;
        QStringList triple;
        QStringList padded;
    };
    const Case cases[] = {
        {3, "016", {"16", "0", "0"}, {"016", "000", "000"}},
        {3, "032", {"20", "19", "0"}, {"020", "019", "000"}},
        // The low is held against the alarm while the alert is off.
        {3, "032", {"20", "0", "19"}, {"020", "000", "019"}},
        {3, "032", {"20", "10", "9"}, {"020", "010", "009"}},
        {4, "0999", {"450", "400", "0"}, {"0450", "0400", "0000"}},
        {4, "0999", {"999", "0", "0"}, {"0999", "0000", "0000"}},
        // A fraction is read as its nearest whole number, a half to the even one.
        {3, "999", {"12.5", "3.5", " 2 "}, {"012", "004", "002"}},
        {3, "016", {"016", "012", "000"}, {"016", "012", "000"}},
    };
    for (const Case &c : cases) {
        // The call writes into its list, so it gets a copy and the table keeps the input for the
        // comparison.
        QStringList triple = c.triple;
        SCOPED_TRACE(c.triple.join(',').toStdString() + " max " + c.maximum);
        EXPECT_TRUE(ToCHECK_Threshold(c.width, QString::fromLatin1(c.maximum), triple));
        EXPECT_EQ(triple, c.padded);
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ThresholdCheck, RejectedTriplesStayAsTheyWereWithoutALogLine)
{
    struct Case
    {
        const char *maximum;
        QStringList triple;
    };
    // The order of the checks shows in the last row: an alarm of 0 is refused before the maximum
    // "-" is read, while the next test has the same maximum with alarm 16 and gets a type
    // mismatch.
    const Case cases[] = {
        {"016", {"17", "0", "0"}}, // above the maximum
        {"016", {"0", "0", "0"}}, // the alarm has no off value
        {"016", {"-3", "0", "0"}},
        {"032", {"20", "20", "0"}}, // the alert must be below the alarm
        {"032", {"20", "-3", "0"}},
        {"032", {"20", "10", "10"}}, // the low must be below the alert
        {"032", {"20", "0", "20"}}, // ... or the alarm when the alert is off
        {"032", {"20", "10", "-1"}},
        {"0999", {"1000", "0", "0"}},
        // Rejected before the later texts are read: no conversion error for them.
        {"032", {"40", "abc", "abc"}},
        {"-", {"0", "0", "0"}},
    };
    for (const Case &c : cases) {
        QStringList triple = c.triple;
        SCOPED_TRACE(c.triple.join(',').toStdString() + " max " + c.maximum);
        EXPECT_FALSE(ToCHECK_Threshold(3, QString::fromLatin1(c.maximum), triple));
        // Refused texts must not come back padded: 20, 20, 0 stays so and does not turn into 020,
        // 020, 000.
        EXPECT_EQ(triple, c.triple);
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ThresholdCheck, TextsThatAreNoNumberLogTheStepReached)
{
    struct Case
    {
        const char *maximum;
        QStringList triple;
        const char *line;
    };
    // Step 99 covers the alarm and the maximum, 1 the alert and 4 the low, so 20, 10, x passes two
    // parts and logs 4. An absent entry gives error 9 at the step that needs it. 40000 is beyond a
    // signed 16-bit number and overflows before it can be compared with 999.
    const Case cases[] = {
        {"-", {"16", "0", "0"}, "erro_code(99) : 13, Type mismatch"},
        {"", {"16", "0", "0"}, "erro_code(99) : 13, Type mismatch"},
        {"016", {"-", "0", "0"}, "erro_code(99) : 13, Type mismatch"},
        {"999", {"40000", "0", "0"}, "erro_code(99) : 6, Overflow"},
        {"032", {"20", "abc", "0"}, "erro_code(1) : 13, Type mismatch"},
        {"032", {"20", "10", "x"}, "erro_code(4) : 13, Type mismatch"},
        {"032", {"20", "10"}, "erro_code(4) : 9, Subscript out of range"},
        {"032", {}, "erro_code(99) : 9, Subscript out of range"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        QStringList triple = c.triple;
        EXPECT_FALSE(ToCHECK_Threshold(3, QString::fromLatin1(c.maximum), triple));
        EXPECT_EQ(triple, c.triple);
        expected << QStringLiteral("2024/03/07 14:05:09=ERROR_ToCHECK_Threshold ")
                + QString::fromLatin1(c.line);
    }
    // The cases share one log, so this one comparison checks text, order and that each call added
    // exactly one line.
    EXPECT_EQ(errorLines(), expected);
}

} // namespace
