/*
 * Runs the built loader and manager as child processes and judges them by exit code, standard
 * error and, for runs that reach a server, the service status stored in the database. One fixture
 * gives each test a program folder of its own, in which the test lays an obstacle or a Config.ini
 * before it starts the manager. The derived fixture adds a private server; there the loader has to
 * set up folder and database first, and the manager then runs without the PG* values the loader
 * was given. Message checks centre on the last line of standard error, where the reason for a
 * failed start is expected. Helpers that use ASSERT end only themselves, so tests wrap such calls
 * in ASSERT_NO_FATAL_FAILURE where going on would make no sense.
 */
#include "foundation/settings_record.h"
#include "platform/db_connection.h"
#include "tests/programs/program_run.h"
#include "tests/support/private_server.h"
#include "tests/support/program_folder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt::test {
namespace {

// The build has to define both macros as string literals, since QStringLiteral accepts nothing
// else.
const QString Loader = QStringLiteral(VXT_LOADER_PROGRAM);
const QString Manager = QStringLiteral(VXT_MANAGER_PROGRAM);

// Runs the program with JOURNAL_STREAM naming its own stderr, as systemd sets it.
const QString AsJournal = QStringLiteral(
    "export JOURNAL_STREAM=$(stat -L -c %d:%i /proc/self/fd/2); exec \"$0\" \"$@\"");

// Splits at newlines and drops the empty entries at the end, so "a\nb\n" gives two lines and "" or
// "\n" gives none. Empty lines in the middle stay and count.
QStringList linesOf(const QString &text)
{
    // A text that ends in a newline splits into one entry too many: "a\n" becomes "a" and "". The
    // loop below takes that off.
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An empty text gives an empty string, so a check on the last line of a silent program fails as a
// comparison and does not read past the list.
QString lastLine(const QString &text)
{
    const QStringList lines = linesOf(text);
    return lines.isEmpty() ? QString() : lines.last();
}

// Every line carries a journal priority prefix, "<0>" to "<7>".
void expectEveryLinePrefixed(const QString &err)
{
    const QStringList lines = linesOf(err);
    // Without this, a run that wrote nothing would pass, as the loop would have no line to look
    // at.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        // The size comes first, because at() must not be called beyond the end of a short line.
        // "<4>VXT: ..." passes; "<8>x", "<4" and an empty line inside the text do not.
        const bool prefixed = line.size() >= 3 && line.at(0) == QLatin1Char('<')
            && line.at(1) >= QLatin1Char('0') && line.at(1) <= QLatin1Char('7')
            && line.at(2) == QLatin1Char('>');
        EXPECT_TRUE(prefixed) << "line without priority: " << line.toStdString();
    }
}

// Google Test builds a new fixture object for each test, so no program folder is shared between
// tests. The members are public because the case tables hold lambdas that take the fixture as an
// argument.
class ManagerStart : public ::testing::Test
{
public:
    // Takes the last character off the folder's path. Callers append "/missing/dir" or "/plain"
    // and compare the result with the manager's messages, so the value must not end in a slash.
    QString home() const { return folder.path().chopped(1); }
    // Replaces the whole file if it exists. The file is closed when the method returns, so the
    // bytes are in place before a manager started afterwards reads them.
    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QFile file(folder.file(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Port 0 leaves the PG* variables out of the environment, so a server known to the test's own
    // shell cannot change the result. A run that exceeds the bound is killed and comes back with
    // finished false.
    ProgramRun runManager(const QStringList &arguments, int boundMs = 120000)
    {
        return runProgram(Manager, arguments, programEnvironment({}, 0), boundMs);
    }
    // After "-c" and the script, the shell takes the next argument as $0, here the manager's path,
    // and the rest as "$@". The script works out the device and inode of the standard error pipe
    // and then becomes the manager.
    ProgramRun runManagerAsJournal(const QStringList &arguments, int boundMs = 180000)
    {
        return runProgram(QStringLiteral("/bin/sh"),
                          QStringList {QStringLiteral("-c"), AsJournal, Manager} + arguments,
                          programEnvironment({}, 0), boundMs);
    }

    // A test changes its content freely; the obstacle test even deletes and recreates the folder
    // between cases.
    ProgramFolder folder;
};

TEST(ManagerVersion, BothProgramsTellProductModelVersionAndBuild)
{
    // Has to come before the record is read: the expected text is taken from record 0 in the
    // test's own process, so a new version needs no change here.
    SetAppVersionInfo(0);
    const VersionRecord &version = settingsRecords()[0].Version;
    for (const QString &program : {Manager, Loader}) {
        SCOPED_TRACE(program.toStdString());
        const ProgramRun run
            = runProgram(program, {QStringLiteral("--version")}, programEnvironment({}, 0), 60000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        // Gives "<ProductName> ( <ModelCode>)", a newline, and "Ver. <BuildCode> ( build
        // <ProgramVersion> )". The spacing is uneven on purpose of the comparison: it must match
        // the programs' output to the character.
        const QString expected = version.ProductName + QStringLiteral(" ( ") + version.ModelCode
            + QStringLiteral(")\nVer. ") + version.BuildCode + QStringLiteral(" ( build ")
            + version.ProgramVersion + QStringLiteral(" )\n");
        // The end is compared exactly, while the line count below keeps anything extra from taking
        // a line of its own. Two newlines in the expected text make two lines, as the empty entry
        // after the last one is dropped.
        EXPECT_TRUE(run.out.endsWith(expected)) << run.out.toStdString();
        EXPECT_EQ(linesOf(run.out).size(), 2) << run.out.toStdString();

        const ProgramRun help
            = runProgram(program, {QStringLiteral("--help")}, programEnvironment({}, 0), 60000);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains(QLatin1String("--version"))) << help.out.toStdString();

        // An answer that cannot be written is no success.
        for (const QString &option : {QStringLiteral("--version"), QStringLiteral("--help")}) {
            SCOPED_TRACE(option.toStdString());
            // Every write to /dev/full fails with "No space left on device". Only standard output
            // is redirected, so the message still arrives on the standard error pipe, and exec
            // makes the exit code the program's own.
            const ProgramRun full
                = runProgram(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"),
                              QStringLiteral("exec \"$0\" \"$1\" > /dev/full"), program, option},
                             programEnvironment({}, 0), 60000);
            ASSERT_TRUE(full.finished);
            EXPECT_EQ(full.exitCode, 1) << full.err.toStdString();
            // The message begins with the file name of the program that was run, so the expected
            // text differs between loader and manager.
            EXPECT_EQ(lastLine(full.err).toStdString(),
                      (QFileInfo(program).fileName()
                       + QStringLiteral(": cannot write to standard output: No space left on "
                                        "device"))
                          .toStdString());
        }
    }
}

// Each obstacle of the start, made real (no permission tricks: the tests may run as root), ends
// with its own code and its own reason as the last line.
TEST_F(ManagerStart, EachObstacleSaysItsOwnReasonLast)
{
    // One obstacle: how to make it, which folder to pass as --home, and the expected end. The
    // reason is compared as the beginning of the last line, so a message may go on after it.
    struct Case
    {
        const char *name;
        std::function<void(ManagerStart &)> make;
        QString homeArgument; // empty: the test's folder
        int exitCode;
        QString reason;
    };
    // These two paths are only names at this point. The first is never created, and the second
    // becomes a file when its case runs.
    const QString missing = home() + QStringLiteral("/missing/dir");
    const QString file = home() + QStringLiteral("/plain");
    // A real process is started and ended to get a process id that belonged to something and is
    // free again.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(ended.waitForStarted(30000));
    // Must be read while QProcess still holds the process: after the end is noticed, processId()
    // returns 0.
    const QByteArray stalePid = QByteArray::number(ended.processId());
    // Waiting also collects the ended child. Uncollected, it would stay as a zombie whose id still
    // exists, and the lock would seem to have a living holder.
    ASSERT_TRUE(ended.waitForFinished(30000));
    const Case cases[] = {
        {"missing folder", [](ManagerStart &) {}, missing, 6,
         QStringLiteral("VXT: the program folder ") + missing + QStringLiteral(" does not exist")},
        {"a file for the folder",
         [](ManagerStart &t) { t.writeFile(QStringLiteral("plain"), "x"); }, file, 6,
         QStringLiteral("VXT: the program folder ") + file + QStringLiteral(" is not a folder")},
        {"a folder for Config.ini",
         [](ManagerStart &t) { QDir().mkpath(t.folder.file(QStringLiteral("Config.ini"))); },
         {},
         7,
         QStringLiteral("VXT: ") + folder.file(QStringLiteral("Config.ini"))
             + QStringLiteral(" is a folder, not a regular file")},
        // Neither waits for a writer nor reads without end.
        {"a FIFO for Config.ini",
         [](ManagerStart &t) {
             // ASSERT returns from the lambda only; the loop below notices the failure and ends
             // the test.
             ASSERT_EQ(
                 ::mkfifo(QFile::encodeName(t.folder.file(QStringLiteral("Config.ini"))), 0600), 0);
         },
         {},
         7,
         QStringLiteral("VXT: ") + folder.file(QStringLiteral("Config.ini"))
             + QStringLiteral(" is a FIFO, not a regular file")},
        {"Config.ini a link to /dev/zero",
         [](ManagerStart &t) {
             // The first argument is what the link points to, the second is the link itself.
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"),
                                     t.folder.file(QStringLiteral("Config.ini"))));
         },
         {},
         7,
         QStringLiteral("VXT: ") + folder.file(QStringLiteral("Config.ini"))
             + QStringLiteral(" is a character device, not a regular file")},
        {"a Config.ini of 300 MB",
         [](ManagerStart &t) {
             QFile file(t.folder.file(QStringLiteral("Config.ini")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The file starts with a proper section and key, so its size is the obstacle and not
             // its content.
             file.write("[VXT]\r\nSetup=1\r\n");
             // 300 * 1024 * 1024 is 314572800, which still fits an int; from 2048 MiB on the
             // product would overflow.
             ASSERT_TRUE(file.resize(300 * 1024 * 1024)); // sparse: no disk taken
         },
         {},
         7,
         QStringLiteral("VXT: ") + folder.file(QStringLiteral("Config.ini"))
             + QStringLiteral(" is larger than 1 MiB")},
        {"empty Config.ini",
         [](ManagerStart &t) { t.writeFile(QStringLiteral("Config.ini"), " \r\n"); },
         {},
         7,
         QStringLiteral("VXT: ") + folder.file(QStringLiteral("Config.ini"))
             + QStringLiteral(" is empty")},
        {"UTF-16 Config.ini",
         [](ManagerStart &t) {
             // The length is given because the bytes hold NULs: without it QByteArray would stop
             // after "[" and store one byte. "[VXT]" is five characters of two bytes each, hence
             // 10.
             t.writeFile(QStringLiteral("Config.ini"), QByteArray("[\0V\0X\0T\0]\0", 10));
         },
         {},
         7,
         QStringLiteral("VXT: cannot parse ") + folder.file(QStringLiteral("Config.ini"))
             + QStringLiteral(": it holds NUL bytes (binary data, or UTF-16 text)")},
        {"Config.ini without a section",
         [](ManagerStart &t) { t.writeFile(QStringLiteral("Config.ini"), "Setup=1\r\n"); },
         {},
         7,
         QStringLiteral("VXT: cannot parse ") + folder.file(QStringLiteral("Config.ini"))
             + QStringLiteral(": it has no [section] line")},
        {"a folder for the lock",
         [](ManagerStart &t) { QDir().mkpath(t.folder.file(QStringLiteral(".VXT.lock"))); },
         {},
         6,
         QStringLiteral("VXT: the program folder cannot be used: the lock ")
             + folder.file(QStringLiteral(".VXT.lock")) + QStringLiteral(" is in the way: ")
             + folder.file(QStringLiteral(".VXT.lock"))
             + QStringLiteral(" is a folder, not a regular file")},
        // Only a running holder is another instance: a lock of an ended process gives way.
        {"a lock left by an ended process",
         [&stalePid](ManagerStart &t) {
             // Process id, name and host stand on a line each. The host is this machine's, so the
             // id is one that can be looked up here.
             t.writeFile(QStringLiteral(".VXT.lock"),
                         stalePid + "\nVXT\n" + QSysInfo::machineHostName().toUtf8() + "\n");
             // Setup=0 gives the run a later place to stop. Exit code 3 with the set-up message
             // shows that the start got past the lock; a refused lock would have ended it earlier.
             t.writeFile(QStringLiteral("Config.ini"), "[VXT]\r\nSetup=0\r\n");
         },
         {},
         3,
         QStringLiteral("VXT: set-up is not complete in ") + home()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. Otherwise the Config.ini folder, FIFO or link of
        // one case would still be in the way of the next.
        QDir(home()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home()));
        // If the obstacle could not be made, the run would be judged against the wrong state, so
        // the test ends here.
        ASSERT_NO_FATAL_FAILURE(c.make(*this));
        const QString at = c.homeArgument.isEmpty() ? home() : c.homeArgument;
        const ProgramRun run = runManager({QStringLiteral("--home"), at});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(lastLine(run.err).startsWith(c.reason)) << run.err.toStdString();
        // An obstacle at the lock or folder must not be mistaken for a second instance, in any
        // line of the output.
        EXPECT_FALSE(run.err.contains(QLatin1String("another VXT runs"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QLatin1String("XDG_RUNTIME_DIR"))) << run.err.toStdString();
    }
}

// A read-only mount and a full file system, each in a mount namespace of the run's own; where
// none can be made the test cannot make the obstacle and skips.
TEST_F(ManagerStart, ReadOnlyAndFullFoldersSayWhy)
{
    // The path goes into shell commands between single quotes, which holds for spaces but not for
    // a path that itself contains a single quote.
    const QString target = home();
    const QString quoted = QStringLiteral("'") + target + QStringLiteral("'");
    // Tries the same kind of mount the cases need. It lives in the namespace of that one shell and
    // vanishes with it, so the test's folder is untouched. If unshare cannot be started at all,
    // finished stays false and the test skips too.
    const ProgramRun probe
        = runProgram(QStringLiteral("unshare"),
                     {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs tmpfs ") + quoted},
                     programEnvironment({}, 0), 60000);
    if (!probe.finished || probe.exitCode != 0)
        GTEST_SKIP() << "no mount namespace here: " << probe.err.toStdString();
    // The bind mount of the folder onto itself comes first because a remount needs a mount point,
    // which a plain folder is not. In the full case dd writes 4k blocks into a 16k file system
    // until one fails; the closing "true" hides that failure, as the manager is started with "&&".
    const struct
    {
        const char *name;
        QString mount;
        QString reason;
    } cases[] = {
        {"read-only",
         QStringLiteral("mount --bind ") + quoted + QLatin1Char(' ') + quoted
             + QStringLiteral(" && mount -o remount,bind,ro ") + quoted,
         QStringLiteral(" is not writable: Read-only file system")},
        {"full",
         QStringLiteral("mount -t tmpfs -o size=16k tmpfs ") + quoted + QStringLiteral(" && { dd ")
             + QStringLiteral("if=/dev/zero of=") + quoted
             + QStringLiteral("/fill bs=4k 2>/dev/null; true; }"),
         QStringLiteral(" is full: No space left on device")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Mount and manager have to share one shell, since the mount is visible only inside its
        // namespace. In the script, $0 is the manager and $1 the folder.
        const ProgramRun run = runProgram(
            QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
             c.mount + QStringLiteral(" && exec \"$0\" --home \"$1\""), Manager, target},
            programEnvironment({}, 0), 60000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 6) << run.err.toStdString();
        // The whole line is compared here, not just its beginning, so the system's own error text
        // must end it.
        EXPECT_EQ(lastLine(run.err), QStringLiteral("VXT: the program folder ") + target + c.reason)
            << run.err.toStdString();
    }
}

// A Config.ini cut short still connects with the defaults, and one warning names the keys that
// took them; in the journal every line has its weight, and the connection's failure is the
// last line.
TEST_F(ManagerStart, DatabaseDefaultsAreNamedAndTheJournalWeighsEveryLine)
{
    // The port was free a moment ago and has been released again, so a connection to it is
    // refused. A 0 means that no port could be had.
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    // DatabaseName is present but empty, while UserName, UserPassword and ConnectionString are
    // absent. The warning expected below names all four, so an empty value counts like a missing
    // key; Host and Port are given and not named.
    writeFile(QStringLiteral("Config.ini"),
              "[VXT]\r\nSetup=1\r\n[DB]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(port)
                  + "\r\nDatabaseName=\r\n");
    const ProgramRun run = runManagerAsJournal({QStringLiteral("--home"), home()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 5) << run.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectEveryLinePrefixed(run.err));
    const QStringList warnings = linesOf(run.err).filter(QLatin1String("Config.ini has no [DB]"));
    // One warning has to cover all the keys; a line per key would give four matches.
    ASSERT_EQ(warnings.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(warnings.first().startsWith(QLatin1String("<4>")));
    EXPECT_TRUE(warnings.first().endsWith(QLatin1String(
        "Config.ini has no [DB] DatabaseName, UserName, UserPassword, ConnectionString: the "
        "defaults apply (DatabaseName=db_VXT_03, UserName=VXT_03, UserPassword built in, "
        "ConnectionString built in)")))
        << warnings.first().toStdString();
    // In the journal's scale 3 is an error, 4 a warning and 6 information. At least one
    // informational line must be there, which shows that the prefix follows the weight of the
    // message.
    EXPECT_TRUE(run.err.contains(QLatin1String("<6>")));
    const QString last = lastLine(run.err);
    EXPECT_TRUE(last.startsWith(QLatin1String("<3>VXT: the database cannot be used: ")))
        << last.toStdString();
    // The port in the message shows that the value from Config.ini was used and not a default.
    EXPECT_TRUE(last.contains(QString::number(port))) << last.toStdString();
}

// A JOURNAL_STREAM that names another file is not the journal: no prefixes.
TEST_F(ManagerStart, AJournalStreamOfAnotherFileAddsNoPrefix)
{
    // The value has the right form, device and inode, but does not describe the pipe that is this
    // run's standard error. The manager has to compare the numbers, not just see that the variable
    // is set.
    QProcessEnvironment env = programEnvironment({}, 0);
    env.insert(QStringLiteral("JOURNAL_STREAM"), QStringLiteral("1:1"));
    const ProgramRun run = runProgram(
        Manager, {QStringLiteral("--home"), home() + QStringLiteral("/none")}, env, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 6);
    // The entire output is compared, so a prefix or an additional line would fail.
    EXPECT_EQ(run.err,
              QStringLiteral("VXT: the program folder ") + home()
                  + QStringLiteral("/none does not exist\n"));
}

// A test here calls setUpOnServer() first and then starts the manager in the folder the loader has
// prepared.
class ManagerOnServer : public ManagerStart
{
protected:
    void setUpOnServer()
    {
        // A server that cannot be had fails the test with the reason; it does not skip it.
        ASSERT_TRUE(server.available()) << server.reason().toStdString();
        // The loader alone gets host, port and superuser through the PG* variables. The manager's
        // later runs drop them and depend on what the set-up left in the folder.
        const ProgramRun run
            = runProgram(Loader, {QStringLiteral("--unattended"), QStringLiteral("--home"), home()},
                         programEnvironment(QStringLiteral("127.0.0.1"), server.port()), 300000);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // Empty while the value cannot be read, so a wait for "1" simply looks again, and a check for
    // "0" fails if the server is gone.
    QString serviceValue() { return serviceValueOn(server); }

    PrivateServer server;
};

// A login the server refuses is the reason, the last line, not one among the closing's lines.
TEST_F(ManagerOnServer, ARefusedLoginIsTheLastLine)
{
    ASSERT_NO_FATAL_FAILURE(setUpOnServer());
    // The test's server trusts every role it knows: a role it does not know is refused.
    QFile config(folder.file(QStringLiteral("Config.ini")));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    QByteArray text = config.readAll();
    config.close();
    // A replace that finds nothing changes nothing. The login would then succeed and the failure
    // would show up far from its cause.
    ASSERT_TRUE(text.contains("UserName=vxt-03"));
    text.replace("UserName=vxt-03", "UserName=vxt-nobody");
    writeFile(QStringLiteral("Config.ini"), text);
    const ProgramRun run = runManager({QStringLiteral("--home"), home()}, 180000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 5) << run.err.toStdString();
    const QString last = lastLine(run.err);
    EXPECT_TRUE(last.startsWith(QLatin1String("VXT: the database cannot be used: ")))
        << run.err.toStdString();
    // This is PostgreSQL's own wording, so the server's reason must reach the last line intact.
    EXPECT_TRUE(last.contains(QLatin1String("role \"vxt-nobody\" does not exist")))
        << last.toStdString();
}

// A schema template in the way ends the start with the database unusable, and the last line
// names the template and the reader's reason.
TEST_F(ManagerOnServer, ASchemaTemplateInTheWayIsNamedLast)
{
    // Once for all the cases: each of them changes only the template, and the database stays as
    // set up.
    ASSERT_NO_FATAL_FAILURE(setUpOnServer());
    const QString schema = folder.file(QStringLiteral("VXT-03_DBSchema.ini"));
    // The lambdas capture by reference and use the path declared above, so they are valid only
    // within this test.
    const struct
    {
        const char *name;
        std::function<void()> make;
        QString reason;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(schema).constData(), 0600), 0); },
         QStringLiteral(" is a FIFO, not a regular file")},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(schema)); },
         QStringLiteral(" is a folder, not a regular file")},
        {"a file of 300 MB",
         [&] {
             QFile file(schema);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(300 * 1024 * 1024)); // sparse: no disk taken
         },
         QStringLiteral(" is larger than 1 MiB")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The set-up may have linked the shipped template: only the link goes.
        QFile::remove(schema);
        // The call above removes a link, a FIFO or a file but fails on a folder; this one clears
        // the folder the second case leaves. Without both, the next obstacle could not be made.
        QDir(schema).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(c.make());
        const ProgramRun run = runManager({QStringLiteral("--home"), home()}, 180000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 5) << run.err.toStdString();
        const QString last = lastLine(run.err);
        EXPECT_TRUE(last.startsWith(QLatin1String("VXT: the database cannot be used: ")))
            << run.err.toStdString();
        EXPECT_TRUE(last.endsWith(schema + c.reason)) << run.err.toStdString();
        // Where the shipped template could not be put, the line before says what is there.
        for (const QString &line : run.err.split(QLatin1Char('\n'))) {
            // Such a line need not appear; if it does, it has to give the same path and reason as
            // the last line.
            if (line.contains(QLatin1String("cannot put "))) {
                EXPECT_TRUE(line.endsWith(schema + c.reason)) << line.toStdString();
            }
        }
    }
}

// SIGHUP (a closed terminal, systemctl kill -s HUP) runs the orderly closing: the service
// status goes back to 0 and the lock is gone. The journal weighs every line of the run.
TEST_F(ManagerOnServer, SighupClosesInOrder)
{
    ASSERT_NO_FATAL_FAILURE(setUpOnServer());
    QProcess manager;
    manager.setProcessEnvironment(programEnvironment({}, 0));
    // The script ends in exec, so the shell's process id becomes the manager's. The signal sent
    // below therefore reaches the manager itself and not a shell around it.
    manager.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), AsJournal, Manager, QStringLiteral("--home"), home()});
    ASSERT_TRUE(manager.waitForStarted(30000));
    // The signal must wait until the service is reported running, or the closing would have no
    // status to set back. On a timeout the process is killed and collected first, so that its
    // output can be shown.
    if (!waitFor([&] { return serviceValue() == QLatin1String("1"); }, 180000)) {
        manager.kill();
        manager.waitForFinished(30000);
        FAIL() << "the manager did not report its service running: "
               << manager.readAllStandardError().toStdString();
    }
    // Seen while the manager runs, the lock makes its absence at the end meaningful.
    ASSERT_TRUE(QFile::exists(folder.file(QStringLiteral(".VXT.lock"))));
    ::kill(static_cast<pid_t>(manager.processId()), SIGHUP);
    ASSERT_TRUE(manager.waitForFinished(120000)) << "no end within 120 s of SIGHUP";
    // A process that SIGHUP simply kills ends as CrashExit, so this tells a handled signal from
    // the default action.
    EXPECT_EQ(manager.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(manager.exitCode(), 0);
    EXPECT_EQ(serviceValue(), u"0");
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral(".VXT.lock"))));
    const QString err = QString::fromLocal8Bit(manager.readAllStandardError());
    // SIGHUP has the number 1, and "<5>" is the journal's notice level.
    EXPECT_TRUE(err.contains(QLatin1String("<5>VXT: signal 1: closing"))) << err.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectEveryLinePrefixed(err));
    // The child runs as the same user as the test, so the warning is expected, exactly once, when
    // the test itself is root.
    if (::geteuid() == 0) {
        EXPECT_EQ(err.count(QLatin1String("<4>VXT: runs as root")), 1) << err.toStdString();
    }
    EXPECT_FALSE(err.contains(QLatin1String("XDG_RUNTIME_DIR"))) << err.toStdString();
}

// A role made a member of a superuser after the set-up: the manager changes no role, names the
// right and the statement once, and goes on monitoring.
TEST_F(ManagerOnServer, ARoleGivenMoreSinceTheSetUpIsNamedOnceAndMonitoringGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(setUpOnServer());
    DbConnection admin;
    // The grant is made between set-up and start, so the manager meets a role that differs from
    // what the loader left.
    admin.open(server.connectionString());
    admin.execute(QStringLiteral("GRANT postgres TO \"vxt-03\""));
    QProcess manager;
    manager.setProcessEnvironment(programEnvironment({}, 0));
    manager.start(Manager, {QStringLiteral("--home"), home()});
    ASSERT_TRUE(manager.waitForStarted(30000));
    // The result is kept and checked later. The manager is ended and its output read in either
    // case, so a failure can show what it said.
    const bool monitoring = waitFor([&] { return serviceValue() == QLatin1String("1"); }, 180000);
    ::kill(static_cast<pid_t>(manager.processId()), SIGTERM);
    ASSERT_TRUE(manager.waitForFinished(120000)) << "no end within 120 s of SIGTERM";
    const QString err = QString::fromLocal8Bit(manager.readAllStandardError());
    EXPECT_TRUE(monitoring) << err.toStdString();
    EXPECT_EQ(manager.exitCode(), 0) << err.toStdString();
    const QStringList warnings = linesOf(err).filter(
        QLatin1String("the role vxt-03 is a member of \"postgres\" (a superuser)"));
    // Exactly one match: the right is named, and not repeated while the manager goes on
    // monitoring.
    ASSERT_EQ(warnings.size(), 1) << err.toStdString();
    EXPECT_TRUE(warnings.first().contains(QLatin1String(
        "take the right away as the database superuser: REVOKE \"postgres\" FROM \"vxt-03\";")))
        << warnings.first().toStdString();
    // The grant is still there: the manager changed no role.
    DbRowSet rows = admin.query(
        QStringLiteral("SELECT pg_has_role('vxt-03', 'postgres', 'MEMBER')::text AS m"));
    // The cast to text makes PostgreSQL spell the boolean out as "true" rather than "t".
    EXPECT_EQ(rows.value(QStringLiteral("m")), QStringLiteral("true"));
    rows.close();
}

} // namespace
} // namespace vxt::test
