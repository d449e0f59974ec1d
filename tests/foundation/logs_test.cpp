#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vxt;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &root)
{
    QStringList found;
    QDir dir(root);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            for (const QString &inner : filesBelow(info.filePath() + QLatin1Char('/')))
                found << info.fileName() + QLatin1Char('/') + inner;
        } else {
            found << info.fileName();
        }
    }
    return found;
}

class LogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSettingsRecords();
        resetLogBinding();
        currentSettings().ProgramFolder = folder.path();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        setPrompt(&box);
    }
    void TearDown() override
    {
        setPrompt(nullptr);
        Clock::reset();
        resetSettingsRecords();
        resetLogBinding();
    }
    DebugSettings &debug() { return currentSettings().Debug; }
    void allOn()
    {
        for (QString *s : {&debug().show_error_popmsg, &debug().log_error_tofile,
                           &debug().show_track_popmsg, &debug().log_track_tofile,
                           &debug().wsk_debug_log_tofile, &debug().request_debug_log_tofile,
                           &debug().smtp_debug_log_tofile, &debug().disconnect_debug_log_tofile})
            *s = QStringLiteral("1");
    }
    void logOneOfEach()
    {
        LogError(QStringLiteral("ERROR_ToEnableIPDGroup"), 4,
                 QStringLiteral("9, Subscript out of range"), true, true);
        LogTrack(QStringLiteral("F_VXT"), 1, QStringLiteral("Form.Load"), true, true);
        LogRequest(QStringLiteral("GEN01"), QStringLiteral("R1"), QStringLiteral("admin"),
                   QStringLiteral("x"), true, true);
        LogSocketDebug(QStringLiteral("192.168.1.20"), QStringLiteral("s"), true, true, 2);
        LogSmtpDebug(QStringLiteral("m"), true, true);
        LogDisconnectDebug(QStringLiteral("G1_M2"), QStringLiteral("d"), true, true);
    }

    test::ProgramFolder folder;
    ScriptedPrompt box;
};

TEST_F(LogsTest, EachKindWritesItsExactLineToItsDatedFile)
{
    allOn();
    debug().show_error_popmsg = debug().show_track_popmsg = QStringLiteral("0");
    logOneOfEach();

    const QString root = folder.path();
    EXPECT_EQ(readBytes(root + "Error/202403/errlog_20240307.txt"),
              QByteArray("2024/03/07 14:05:09=ERROR_ToEnableIPDGroup erro_code(4) : 9, Subscript "
                         "out of range\r\n"));
    EXPECT_EQ(readBytes(root + "Track/202403/tracklog_20240307.txt"),
              QByteArray("2024/03/07 14:05:09=F_VXT track_code(1) : Form.Load\r\n"));
    EXPECT_EQ(readBytes(root + "Debug/202403/Request__T20240307.txt"),
              QByteArray("2024/03/07 14:05:09=Request(RequestCode=GEN01, RequestID=R1, "
                         "UserID=admin, requestContent=x)\r\n"));
    EXPECT_EQ(readBytes(root + "Debug/202403/wsk_IP_192_168_1_20Ch2_T20240307.txt"),
              QByteArray("s\r\n"));
    EXPECT_EQ(readBytes(root + "Debug/SMTP_202403/smtp_alarm__T20240307140509.txt"),
              QByteArray("m\r\n"));
    EXPECT_EQ(readBytes(root + "Debug/202403/disconnect_IP_G1_M2_T20240307.txt"),
              QByteArray("d\r\n"));
    EXPECT_EQ(filesBelow(root).size(), 6);
}

TEST_F(LogsTest, WritersReturnThePathAndAppend)
{
    const QString expected = folder.path() + "Error/202404/errlog_20240401.txt";
    Clock::setFixed(QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1)));
    EXPECT_EQ(WriteErrorLogFile(QStringLiteral("a")), expected);
    EXPECT_EQ(WriteErrorLogFile(QStringLiteral("b")), expected);
    EXPECT_EQ(readBytes(expected), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(WriteSocketDebugFile(QStringLiteral("10.0.0.7"), QStringLiteral("x"), 3),
              folder.path() + "Debug/202404/wsk_IP_10_0_0_7Ch3_T20240401.txt");
    // Two SMTP lines of one second share a file; the next second starts another.
    const QString smtp = WriteSmtpDebugFile(QStringLiteral("1"));
    EXPECT_EQ(WriteSmtpDebugFile(QStringLiteral("2")), smtp);
    Clock::advance(1000);
    EXPECT_EQ(WriteSmtpDebugFile(QStringLiteral("3")),
              folder.path() + "Debug/SMTP_202404/smtp_alarm__T20240401000002.txt");
    EXPECT_EQ(readBytes(smtp), QByteArray("1\r\n2\r\n"));
}

TEST_F(LogsTest, LineFormsOfStepsAndEmptyMessage)
{
    EXPECT_EQ(errorLogLine(QStringLiteral("S"), 0, QString()),
              QStringLiteral("2024/03/07 14:05:09=S erro_code(0) : "));
    EXPECT_EQ(errorLogLine(QStringLiteral("S"), -32768, QStringLiteral("m")),
              QStringLiteral("2024/03/07 14:05:09=S erro_code(-32768) : m"));
    EXPECT_EQ(trackLogLine(QStringLiteral("S"), 32767, QStringLiteral("m")),
              QStringLiteral("2024/03/07 14:05:09=S track_code(32767) : m"));
}

TEST_F(LogsTest, SwitchesOffOrNotExactlyOneWriteAndShowNothing)
{
    // Settings not read yet: every switch empty.
    logOneOfEach();
    EXPECT_TRUE(box.shown.isEmpty());
    EXPECT_TRUE(filesBelow(folder.path()).isEmpty());

    for (const char *value : {"0", " 1", "true", "01", "1 "}) {
        allOn();
        for (QString *s : {&debug().show_error_popmsg, &debug().log_error_tofile,
                           &debug().show_track_popmsg, &debug().log_track_tofile,
                           &debug().wsk_debug_log_tofile, &debug().request_debug_log_tofile,
                           &debug().smtp_debug_log_tofile, &debug().disconnect_debug_log_tofile})
            *s = QString::fromLatin1(value);
        logOneOfEach();
        EXPECT_TRUE(box.shown.isEmpty()) << value;
        EXPECT_TRUE(filesBelow(folder.path()).isEmpty()) << value;
    }
}

TEST_F(LogsTest, FileFlagAndPopupFlagAreHonoured)
{
    allOn();
    LogError(QStringLiteral("S"), 1, QStringLiteral("m"), false, false);
    LogRequest(QStringLiteral("GEN01"), "1", "u", "c", true, false);
    EXPECT_TRUE(box.shown.isEmpty());
    EXPECT_TRUE(filesBelow(folder.path()).isEmpty());
}

TEST_F(LogsTest, BoxComesFirstAndTheLineReachesTheFileOnlyAfterItCloses)
{
    allOn();
    bool fileExistedWhileShown = true;
    box.onShow = [&](const ScriptedPrompt::Shown &) {
        fileExistedWhileShown = QFile::exists(folder.path() + "Error/202403/errlog_20240307.txt");
    };
    LogError(QStringLiteral("ERROR_X"), 2, QStringLiteral("m"), true, true);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].caption, QStringLiteral("VXT"));
    EXPECT_EQ(box.shown[0].text, QStringLiteral("2024/03/07 14:05:09=ERROR_X erro_code(2) : m"));
    EXPECT_FALSE(fileExistedWhileShown);
    EXPECT_TRUE(QFile::exists(folder.path() + "Error/202403/errlog_20240307.txt"));

    // A box that cannot be shown: the file step does not run for that call.
    box.canShow = false;
    LogTrack(QStringLiteral("F_VXT"), 1, QStringLiteral("Form.Load"), true, true);
    EXPECT_FALSE(QFile::exists(folder.path() + "Track/202403/tracklog_20240307.txt"));
}

TEST_F(LogsTest, WriterTakesTheDateAgain)
{
    allOn();
    debug().show_error_popmsg = QStringLiteral("0");
    Clock::setFixed(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    const QString line = errorLogLine(QStringLiteral("S"), 1, QStringLiteral("m"));
    Clock::advance(1000);
    EXPECT_EQ(WriteErrorLogFile(line), folder.path() + "Error/202404/errlog_20240401.txt");
    EXPECT_EQ(readBytes(folder.path() + "Error/202404/errlog_20240401.txt"),
              QByteArray("2024/03/31 23:59:59=S erro_code(1) : m\r\n"));
}

TEST_F(LogsTest, FolderThatCannotBeCreatedLosesTheLineQuietly)
{
    allOn();
    debug().show_error_popmsg = QStringLiteral("0");
    // A regular file where the Error folder must be.
    QFile blocker(folder.path() + "Error");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(WriteErrorLogFile(QStringLiteral("x")), QString());
    LogError(QStringLiteral("S"), 1, QStringLiteral("m"), true, true);
    EXPECT_TRUE(QFileInfo(folder.path() + "Error").isFile());

    // A missing program folder, and none at all.
    currentSettings().ProgramFolder = folder.path() + "Error/below";
    EXPECT_EQ(WriteTrackLogFile(QStringLiteral("x")), QString());
    currentSettings().ProgramFolder.clear();
    EXPECT_EQ(WriteTrackLogFile(QStringLiteral("x")), QString());
}

TEST_F(LogsTest, CharactersBeyondOneByteBecomeQuestionMarks)
{
    const QString path = WriteErrorLogFile(QStringLiteral("caf\u00e9 \u4e2d"));
    EXPECT_EQ(readBytes(path), QByteArray("caf\xe9 ?\r\n"));
}

// A record or a failure's description cannot forge a line: its control characters are kept
// as tokens and the file holds exactly one line per call.
TEST_F(LogsTest, ControlCharactersInALoggedTextStayInItsLine)
{
    allOn();
    debug().show_error_popmsg = debug().show_track_popmsg = QStringLiteral("0");
    const QString forged = QStringLiteral(
        "x)\r\n2024/03/07 14:05:09=ERROR_ToEnableIPDGroup erro_code(4) : 9, forged\t\x01\x7F");
    LogRequest(QStringLiteral("GEN01"), QStringLiteral("R\n1"), QStringLiteral("ad\rmin"), forged,
               true, true);
    LogError(QStringLiteral("ERROR_S"), 2, QStringLiteral("0, first\nsecond\r\n"), true, true);

    const QByteArray tail = "2024/03/07 14:05:09=ERROR_ToEnableIPDGroup erro_code(4) : 9, "
                            "forged<09><01><7F>";
    EXPECT_EQ(readBytes(folder.path() + "Debug/202403/Request__T20240307.txt"),
              "2024/03/07 14:05:09=Request(RequestCode=GEN01, RequestID=R<0A>1, UserID=ad<0D>min, "
              "requestContent=x)<0D><0A>"
                  + tail + ")\r\n");
    EXPECT_EQ(
        readBytes(folder.path() + "Error/202403/errlog_20240307.txt"),
        QByteArray("2024/03/07 14:05:09=ERROR_S erro_code(2) : 0, first<0A>second<0D><0A>\r\n"));
}

// Every control becomes its token, the C1 range as the C0 one; what is printable stays.
TEST(LogTokens, ControlCharactersBecomeTokens)
{
    const struct
    {
        const char16_t *text;
        const char *tokened;
    } cases[] = {
        {u"plain text", "plain text"},
        {u"a\r\nb", "a<0D><0A>b"},
        {u"\x01\x1f\x7f", "<01><1F><7F>"},
        {u"next\u0085line", "next<85>line"},
        {u"\u0080\u0090\u009b\u009f", "<80><90><9B><9F>"},
        {u"\u00a0\u00e9\u00ff", "\u00a0\u00e9\u00ff"},
        {u"~\u00a1", "~\u00a1"},
        {u"<85>", "<85>"},
        {u"", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(tokenedControls(text), QString::fromUtf8(c.tokened))
            << text.toUtf8().toHex().constData();
    }
}

// A C1 control reaches neither the Latin-1 request log nor the error log raw.
TEST_F(LogsTest, C1ControlsAreTokensInTheFiles)
{
    debug().request_debug_log_tofile = QStringLiteral("1");
    debug().log_error_tofile = QStringLiteral("1");
    LogRequest(QStringLiteral("GEN01"), QStringLiteral("7"), QStringLiteral("admin"),
               QStringLiteral("a\u0085b\u009bc"), true, true);
    LogError(QStringLiteral("ERROR_S"), 1, QStringLiteral("0, x\u0085y"), true, true);
    EXPECT_EQ(readBytes(folder.path() + "Debug/202403/Request__T20240307.txt"),
              QByteArray("2024/03/07 14:05:09=Request(RequestCode=GEN01, RequestID=7, "
                         "UserID=admin, requestContent=a<85>b<9B>c)\r\n"));
    EXPECT_EQ(readBytes(folder.path() + "Error/202403/errlog_20240307.txt"),
              QByteArray("2024/03/07 14:05:09=ERROR_S erro_code(1) : 0, x<85>y\r\n"));
}

// The console hears every error and track line with its weight; the file line is the same
// whatever the weight.
TEST_F(LogsTest, EchoCarriesEachLinesWeight)
{
    debug().log_error_tofile = QStringLiteral("1");
    QList<std::pair<LinePriority, QString>> heard;
    setLogEcho([&heard](LinePriority weight, const QString &line) {
        heard.append({weight, line});
    });
    LogError(QStringLiteral("ERROR_A"), 1, QStringLiteral("0, failed"));
    LogError(QStringLiteral("U_DatabaseERROR_Connection"), 0, QStringLiteral("connection lost"),
             true, true, LinePriority::Warning);
    LogError(QStringLiteral("U_DatabaseERROR_Connection"), 0, QStringLiteral("connection back"),
             true, true, LinePriority::Notice);
    LogTrack(QStringLiteral("F_VXT"), 1, QStringLiteral("Form.Load"));
    setLogEcho({});
    ASSERT_EQ(heard.size(), 4);
    EXPECT_EQ(heard[0].first, LinePriority::Error);
    EXPECT_EQ(heard[1].first, LinePriority::Warning);
    EXPECT_EQ(heard[2].first, LinePriority::Notice);
    EXPECT_EQ(heard[3].first, LinePriority::Info);
    EXPECT_EQ(heard[2].second,
              "2024/03/07 14:05:09=U_DatabaseERROR_Connection erro_code(0) : connection back");
    EXPECT_EQ(readBytes(folder.path() + "Error/202403/errlog_20240307.txt"),
              QByteArray("2024/03/07 14:05:09=ERROR_A erro_code(1) : 0, failed\r\n"
                         "2024/03/07 14:05:09=U_DatabaseERROR_Connection erro_code(0) : "
                         "connection lost\r\n"
                         "2024/03/07 14:05:09=U_DatabaseERROR_Connection erro_code(0) : "
                         "connection back\r\n"));
}

TEST_F(LogsTest, BindingGivesTheLoaderItsOwnSwitchesFolderAndCaption)
{
    DebugSettings loaderSwitches;
    loaderSwitches.show_error_popmsg = QStringLiteral("1");
    loaderSwitches.log_error_tofile = QStringLiteral("1");
    test::ProgramFolder other;
    bindLogs({[&]() -> const DebugSettings & { return loaderSwitches; },
              [&] { return other.path(); }, QStringLiteral("Hoistar_VXT")});
    LogError(QStringLiteral("ERROR_Main"), 1, QStringLiteral("m"), true, true);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].caption, QStringLiteral("Hoistar_VXT"));
    EXPECT_TRUE(QFile::exists(other.path() + "Error/202403/errlog_20240307.txt"));
    EXPECT_TRUE(filesBelow(folder.path()).isEmpty());
}

// Request masking: the records that carry a password, a digest or a passport.
TEST_F(LogsTest, RequestMaskingTable)
{
    struct Case
    {
        const char *code;
        bool masked;
    };
    const Case cases[] = {
        {"SYS01", false}, {"SYS02", true},  {"SYS03", true},  {"USE01", true},  {"USE02", true},
        {"USE03", true},  {"USE04", false}, {"USE05", true},  {"USE06", true},  {"SET01", false},
        {"SET02", true},  {"SET03", false}, {"SET04", true},  {"SET05", false}, {"SET06", true},
        {"SET07", true},  {"SET08", false}, {"ALA08", false}, {"ALA09", true},  {"GEN01", false},
        {"BAC03", false}, {"MSS02", false}, {"use02", true},  {" ALA09", true},
    };
    const QString record = QStringLiteral("0\x1f") + QStringLiteral("secret\x1fpw");
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        const QString line
            = requestDebugLine(code, QStringLiteral("7"), QStringLiteral("admin"), record);
        const QString expected = QStringLiteral("2024/03/07 14:05:09=Request(RequestCode=") + code
            + QStringLiteral(", RequestID=7, UserID=admin, requestContent=")
            + (c.masked ? QString() : record) + QStringLiteral(")");
        EXPECT_EQ(line, expected) << c.code;
    }

    debug().request_debug_log_tofile = QStringLiteral("1");
    LogRequest(QStringLiteral("USE02"), QStringLiteral("9"), QStringLiteral("admin"),
               QStringLiteral("x\x1f"
                              "00\x1fnewpass"),
               true, true);
    EXPECT_EQ(readBytes(folder.path() + "Debug/202403/Request__T20240307.txt"),
              QByteArray("2024/03/07 14:05:09=Request(RequestCode=USE02, RequestID=9, "
                         "UserID=admin, requestContent=)\r\n"));
}

} // namespace
