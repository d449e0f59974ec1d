#include "platform/instance_lock.h"
#include "tests/support/program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt::test {
namespace {

constexpr uid_t Nobody = 65534;

// Runs as another user for as long as it lives; the saved root uid takes the test back.
class RunAs
{
public:
    explicit RunAs(uid_t uid) : ok_(::seteuid(uid) == 0) { }
    ~RunAs()
    {
        if (ok_)
            (void)::seteuid(0);
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// A pid that no process holds any more.
qint64 endedProcess()
{
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    if (!ended.waitForStarted(30000))
        return 0;
    const qint64 pid = ended.processId();
    ended.waitForFinished(30000);
    return pid;
}

} // namespace

// A stale lock left by a run as another user cannot be taken over, not even by a run as root:
// the failure names its owner, by name or by uid, and the way out. One of the running user's
// own gives way, and a lock of a running process stays another instance's whoever owns it.
TEST(InstanceLock, AStaleLockOfAnotherUserNamesItsOwnerAndTheWayOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a lock of another user needs root";
    uid_t unnamed = 54321;
    while (::getpwuid(unnamed) != nullptr)
        ++unnamed;
    const qint64 stale = endedProcess();
    ASSERT_GT(stale, 0);

    struct Case
    {
        const char *what;
        uid_t runner;
        uid_t owner;
        qint64 pid;
        bool acquired;
        bool heldByOther;
        QString says; // in the failure; empty: no owner named
    };
    const QString unnamedText = QStringLiteral("uid ") + QString::number(unnamed);
    const Case cases[] = {
        {"stale, of root", Nobody, 0, stale, false, false,
         QStringLiteral("it belongs to root, and a stale lock gives way only to a run of the "
                        "user that owns it; remove it as root (sudo rm -- '")},
        {"stale, of a uid without a name", Nobody, unnamed, stale, false, false,
         QStringLiteral("it belongs to ") + unnamedText + QStringLiteral(", and a stale lock")
             + QStringLiteral(" gives way only to a run of the user that owns it; remove it as ")
             + unnamedText + QStringLiteral(" or as root (sudo rm -- '")},
        {"stale, of the running user", Nobody, Nobody, stale, true, false, {}},
        {"stale, of another user, for a run as root", 0, Nobody, stale, false, false,
         QStringLiteral("it belongs to nobody, and a stale lock gives way only to a run of the "
                        "user that owns it; remove it as nobody or as root (sudo rm -- '")},
        {"held by a running process of root",
         Nobody,
         0,
         QCoreApplication::applicationPid(),
         false,
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        // The folder is the running user's to write, as a program folder is.
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        const QString path = folder.file(QStringLiteral("it's.lock"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(c.pid) + "\nVXT\n" + QSysInfo::machineHostName().toUtf8()
                       + "\n");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.owner, gid_t(-1)), 0);

        bool acquired = false;
        bool heldByOther = false;
        QString failure;
        {
            RunAs runner(c.runner);
            ASSERT_TRUE(runner.ok());
            if (::access(QFile::encodeName(folder.path()).constData(), W_OK | X_OK) != 0)
                GTEST_SKIP() << "the temporary folder is closed to the user nobody";
            InstanceLock lock(path);
            acquired = lock.acquire();
            heldByOther = lock.heldByOther();
            failure = lock.failure();
            lock.release();
        }
        EXPECT_EQ(acquired, c.acquired) << failure.toStdString();
        EXPECT_EQ(heldByOther, c.heldByOther) << failure.toStdString();
        if (c.says.isEmpty()) {
            EXPECT_FALSE(failure.contains(QLatin1String("belongs to"))) << failure.toStdString();
        } else {
            // The path is quoted for the shell, its own quote too.
            EXPECT_EQ(failure,
                      QStringLiteral("the lock ") + path
                          + QStringLiteral(" is in the way: it is no lock of a running process: ")
                          + c.says + folder.path() + QStringLiteral("it'\\''s.lock')"));
            EXPECT_TRUE(QFile::exists(path));
        }
    }
}

} // namespace vxt::test
