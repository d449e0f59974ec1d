#include "tests/programs/program_run.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vxt::test {
namespace {

// Each program with its own lock and the way it ends on each state of it.
struct Program
{
    const char *name;
    QString path;
    QString lockName;
    QStringList arguments; // before "--home DIR"
    int inTheWayCode;
    QString inTheWayPrefix; // of the line that says why, before "the lock ..."
    int heldCode;
    QString heldSays;
    int staleCode; // where the start goes on to fail past its lock
};

const Program Programs[] = {
    {"VXT",
     QStringLiteral(VXT_MANAGER_PROGRAM),
     QStringLiteral(".VXT.lock"),
     {},
     6,
     QStringLiteral("VXT: the program folder cannot be used: "),
     4,
     QStringLiteral("VXT: another VXT runs with the program folder "),
     3},
    {"Hoistar_VXT",
     QStringLiteral(VXT_LOADER_PROGRAM),
     QStringLiteral(".Hoistar_VXT.lock"),
     {QStringLiteral("--unattended")},
     1,
     QString(),
     1,
     QStringLiteral("System is already opened."),
     1},
};

// The pid of a process that has ended.
QByteArray endedPid()
{
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    if (!ended.waitForStarted(30000))
        return {};
    const qint64 pid = ended.processId();
    if (!ended.waitForFinished(30000))
        return {};
    return QByteArray::number(pid);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class LockFile : public ::testing::Test
{
protected:
    ProgramRun run(const Program &program, int boundMs = 120000)
    {
        const quint16 port = closedPort();
        return runProgram(program.path,
                          program.arguments
                              + QStringList {QStringLiteral("--home"), folder.path().chopped(1)},
                          programEnvironment(QStringLiteral("127.0.0.1"), port), boundMs);
    }

    ProgramFolder folder;
};

// A lock that is no regular file within the bound of the settings files, or the file that
// guards a stale lock's removal in that state, is in the way at once with what it is: the
// program neither waits for a writer nor reads without end.
TEST_F(LockFile, ALockFileThatCannotBeReadIsInTheWayAtOnce)
{
    const QByteArray stalePid = endedPid();
    ASSERT_FALSE(stalePid.isEmpty());
    const QByteArray staleLock = stalePid + "\nVXT\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    struct Case
    {
        const char *name;
        std::function<void(const QString &lock)> make;
        QString blocker; // after the lock's path
        QString says;
    };
    const Case cases[] = {
        {"a FIFO",
         [](const QString &lock) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
         },
         {},
         QStringLiteral(" is a FIFO, not a regular file")},
        {"a link to /dev/zero",
         [](const QString &lock) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), lock)); },
         {},
         QStringLiteral(" is a character device, not a regular file")},
        {"a file of 300 MB",
         [](const QString &lock) {
             QFile file(lock);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(300 * 1024 * 1024)); // sparse: no disk taken
         },
         {},
         QStringLiteral(" is larger than 1 MiB")},
        {"a folder",
         [](const QString &lock) {
             ASSERT_EQ(::mkdir(QFile::encodeName(lock).constData(), 0700), 0);
         },
         {},
         QStringLiteral(" is a folder, not a regular file")},
        {"a stale lock whose removal guard is a FIFO",
         [&staleLock](const QString &lock) {
             writeFile(lock, staleLock);
             ASSERT_EQ(
                 ::mkfifo(QFile::encodeName(lock + QStringLiteral(".rmlock")).constData(), 0600),
                 0);
         },
         QStringLiteral(".rmlock"), QStringLiteral(" is a FIFO, not a regular file")},
    };
    for (const Program &program : Programs) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + c.name);
            const QString lock = folder.file(program.lockName);
            QFile::remove(lock + QStringLiteral(".rmlock"));
            QFile::remove(lock);
            ::rmdir(QFile::encodeName(lock).constData());
            ASSERT_NO_FATAL_FAILURE(c.make(lock));
            // A run that waits on the lock is ended at the bound and fails here.
            const ProgramRun ran = run(program, 30000);
            if (!ran.finished) {
                ADD_FAILURE() << "still running after 30 s: " << ran.err.toStdString();
                continue;
            }
            EXPECT_EQ(ran.exitCode, program.inTheWayCode) << ran.err.toStdString();
            const QString line = program.inTheWayPrefix + QStringLiteral("the lock ") + lock
                + QStringLiteral(" is in the way: ") + lock + c.blocker + c.says;
            EXPECT_TRUE(ran.err.split(QLatin1Char('\n')).contains(line))
                << "no line " << line.toStdString() << " in:\n"
                << ran.err.toStdString();
        }
    }
}

// The lock keeps its form: one held by a running process (written as every build of the
// programs writes it) is another instance's, one of an ended process gives way.
TEST_F(LockFile, AHeldLockIsAnotherInstanceAndAStaleOneGivesWay)
{
    const QByteArray stalePid = endedPid();
    ASSERT_FALSE(stalePid.isEmpty());
    // Past its lock the manager ends at the set-up that is not complete, the loader at the
    // server that does not answer.
    writeFile(folder.file(QStringLiteral("Config.ini")), "[VXT]\r\nSetup=0\r\n");
    for (const Program &program : Programs) {
        SCOPED_TRACE(program.name);
        const QString lock = folder.file(program.lockName);
        {
            QLockFile held(lock);
            ASSERT_TRUE(held.tryLock(0));
            const ProgramRun ran = run(program);
            ASSERT_TRUE(ran.finished);
            EXPECT_EQ(ran.exitCode, program.heldCode) << ran.err.toStdString();
            EXPECT_TRUE(ran.err.contains(program.heldSays)) << ran.err.toStdString();
            EXPECT_TRUE(QFile::exists(lock));
        }
        writeFile(lock, stalePid + "\nVXT\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        const ProgramRun ran = run(program);
        ASSERT_TRUE(ran.finished);
        EXPECT_EQ(ran.exitCode, program.staleCode) << ran.err.toStdString();
        EXPECT_FALSE(ran.err.contains(QLatin1String("the lock "))) << ran.err.toStdString();
        EXPECT_FALSE(ran.err.contains(program.heldSays)) << ran.err.toStdString();
        // Taken over and given back at the end.
        EXPECT_FALSE(QFile::exists(lock)) << ran.err.toStdString();
    }
}

// A run as root over a folder of another user with that user's stale lock does not take the
// lock over, and the manager leaves nothing of root's behind: the lock names its owner.
TEST_F(LockFile, ARootRunLeavesAnotherUsersStaleLockAndFolderAsTheyWere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a run as root over another user's folder needs root";
    constexpr uid_t Nobody = 65534;
    const QByteArray stalePid = endedPid();
    ASSERT_FALSE(stalePid.isEmpty());
    const QByteArray home = QFile::encodeName(folder.path().chopped(1));
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const Program &program : Programs) {
        SCOPED_TRACE(program.name);
        const QString lock = folder.file(program.lockName);
        writeFile(lock, stalePid + "\nVXT\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        // The folder and all in it are that user's, as the set-up leaves the unit's folder.
        QFile::copy(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE),
                    folder.file(QStringLiteral("VXT-03_DBSchema.ini")));
        for (const QString &name : QDir(folder.path()).entryList(everything))
            ASSERT_EQ(::lchown(QFile::encodeName(folder.file(name)).constData(), Nobody, Nobody),
                      0);
        ASSERT_EQ(::chown(home.constData(), Nobody, Nobody), 0);
        const ProgramRun ran = run(program);
        ASSERT_TRUE(ran.finished);
        EXPECT_EQ(ran.exitCode, program.inTheWayCode) << ran.err.toStdString();
        EXPECT_TRUE(ran.err.contains(QStringLiteral("the lock ") + lock
                                     + QStringLiteral(" is in the way: it is no lock of a "
                                                      "running process: it belongs to nobody")))
            << ran.err.toStdString();
        EXPECT_TRUE(QFile::exists(lock));
        // The manager makes nothing before its lock on a folder set up (the loader puts its
        // templates first).
        if (program.path == QLatin1String(VXT_MANAGER_PROGRAM))
            for (const QString &name : QDir(folder.path()).entryList(everything)) {
                struct stat status
                {
                };
                ASSERT_EQ(::lstat(QFile::encodeName(folder.file(name)).constData(), &status), 0);
                EXPECT_EQ(status.st_uid, Nobody) << name.toStdString() << " belongs to root";
            }
        QFile::remove(lock);
        ASSERT_EQ(::chown(home.constData(), 0, 0), 0);
    }
}

} // namespace
} // namespace vxt::test
