#include "platform/failure.h"
#include "platform/profile_string.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vxt;

// The rules of the INI files are tested through the foundation's INI operations; here only
// what those do not show: the count given back and the names written.

TEST(ProfileString, GivesTheCountCopied)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("p.ini"));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral(" Sec "), QStringLiteral(" Key "),
                                          QStringLiteral("value"), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Sec]\r\nKey=value\r\n"));

    QString value;
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("sec"), QStringLiteral("key"),
                                      QStringLiteral("dflt"), value, 256, path),
              5);
    EXPECT_EQ(value, QLatin1String("value"));
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("sec"), QStringLiteral("other"),
                                      QStringLiteral("dflt"), value, 3, path),
              2);
    EXPECT_EQ(value, QLatin1String("df"));
    EXPECT_THROW(getPrivateProfileString(QStringLiteral("sec"), QStringLiteral("key"),
                                         QStringLiteral("dflt"), value, -5, path),
                 Failure);
}

namespace {

QString readKey(const QString &path)
{
    QString value;
    getPrivateProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("#NULL"),
                            value, 256, path);
    return value;
}

void writeInPlace(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // the same inode, not truncated first
    ASSERT_EQ(file.write(content), content.size());
}

timespec modifiedTime(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

void setModifiedTime(const QString &path, const timespec &time)
{
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Reads until a read no longer goes to the disk: the file's content is kept once it is a
// little older than its read. False when it never comes within the bound.
bool readsFromMemory(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        const quint64 before = profileFileReads();
        readKey(path);
        if (profileFileReads() == before)
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

TEST(ProfileString, AFileIsReadAgainOnlyWhenItChanged)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Config.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[S]\r\nk=1\r\n");
    }
    EXPECT_EQ(readKey(path), QLatin1String("1"));
    ASSERT_TRUE(readsFromMemory(path));
    const quint64 reads = profileFileReads();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readKey(path), QLatin1String("1"));
    EXPECT_EQ(profileFileReads(), reads) << "an unchanged file is not read again";

    // Another writer rewrites it in place, same size, and sets its modification time back:
    // only the change time tells.
    const timespec modified = modifiedTime(path);
    writeInPlace(path, "[S]\r\nk=2\r\n");
    setModifiedTime(path, modified);
    EXPECT_EQ(readKey(path), QLatin1String("2"));

    // A same-size file put in its place by a rename, with the same modification time.
    ASSERT_TRUE(readsFromMemory(path));
    const QString other = folder.file(QStringLiteral("Config.new"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[S]\r\nk=3\r\n");
    }
    setModifiedTime(other, modifiedTime(path));
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
              0);
    EXPECT_EQ(readKey(path), QLatin1String("3"));

    // The reader's own write, within the same second as the last read.
    ASSERT_TRUE(readsFromMemory(path));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                          QStringLiteral("4"), path));
    EXPECT_EQ(readKey(path), QLatin1String("4"));

    // Rewritten in place within the step of the file clock: the same size and, where the
    // clock has not moved, the same times; the content is not kept until it is older.
    for (const char *value : {"5", "6", "7"}) {
        writeInPlace(path, QByteArray("[S]\r\nk=") + value + "\r\n");
        EXPECT_EQ(readKey(path), QLatin1String(value));
    }

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(readKey(path), QLatin1String("#NULL"));
}

namespace {

void writeWhole(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// An INI file of exactly `size` bytes whose key k of section S holds "v".
QByteArray iniOfSize(qint64 size)
{
    QByteArray content("[S]\r\nk=v\r\n;");
    content.append(QByteArray(size - content.size(), 'x'));
    return content;
}

// Should a read open a FIFO and wait for a writer, this opens and closes the writing end every
// second once the bound has passed, so the test ends and tells it instead of hanging.
class FifoRescue
{
public:
    explicit FifoRescue(const QString &path) : path_(QFile::encodeName(path))
    {
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            auto bound = std::chrono::seconds(30);
            while (!done_.wait_for(lock, bound, [this] { return finished_; })) {
                rescued_ = true;
                bound = std::chrono::seconds(1);
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    // True when the read needed the rescue.
    bool finish()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
        return rescued_;
    }

private:
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool rescued_ = false;
    std::thread thread_;
};

} // namespace

// Only a regular file within the bound is read; anything else is refused at once with a
// failure naming the file and what it is, and a write to it is refused as well.
TEST(ProfileString, OnlyARegularFileWithinTheBoundIsRead)
{
    test::ProgramFolder folder;
    const QString target = folder.file(QStringLiteral("target.ini"));
    writeWhole(target, "[S]\r\nk=linked\r\n");
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
        QString value; // the value read; empty: refused
        QString reason; // what the failure says after the file's name
    };
    const Case cases[] = {
        {"a FIFO",
         [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p), 0600), 0); },
         {},
         QStringLiteral(" is a FIFO, not a regular file")},
        {"a link to /dev/zero",
         [](const QString &p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); },
         {},
         QStringLiteral(" is a character device, not a regular file")},
        {"a folder",
         [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p)); },
         {},
         QStringLiteral(" is a folder, not a regular file")},
        {"a byte over the bound",
         [](const QString &p) { writeWhole(p, iniOfSize(ProfileFileLimit + 1)); },
         {},
         QStringLiteral(" is larger than 1 MiB")},
        {"at the bound",
         [](const QString &p) { writeWhole(p, iniOfSize(ProfileFileLimit)); },
         QStringLiteral("v"),
         {}},
        {"a link to a regular file",
         [&target](const QString &p) { ASSERT_TRUE(QFile::link(target, p)); },
         QStringLiteral("linked"),
         {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QStringLiteral("c%1.ini").arg(n++));
        ASSERT_NO_FATAL_FAILURE(c.make(path));
        QString value;
        FifoRescue rescue(path);
        QElapsedTimer clock;
        clock.start();
        try {
            getPrivateProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                    QStringLiteral("#NULL"), value, 256, path);
            EXPECT_EQ(value.toStdString(), c.value.toStdString());
        } catch (const Failure &failure) {
            EXPECT_TRUE(c.value.isEmpty()) << failure.description().toStdString();
            EXPECT_EQ(failure.description().toStdString(), (path + c.reason).toStdString());
        }
        if (c.value.isEmpty()) {
            struct stat before = {};
            struct stat after = {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
            EXPECT_FALSE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                                   QStringLiteral("w"), path));
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the refused file was replaced";
            EXPECT_EQ(after.st_size, before.st_size);
        }
        EXPECT_FALSE(rescue.finish()) << "a read waited on the file";
        EXPECT_LT(clock.elapsed(), 20000);
    }
}

// A write never takes a file over the bound, where the next read would refuse it: one that
// would grow the file past it leaves the file as it was; one that keeps it within goes in.
TEST(ProfileString, AWriteNeverTakesTheFileOverTheBound)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("full.ini"));
    writeWhole(path, iniOfSize(ProfileFileLimit));
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QString grows[][2]
        = {{QStringLiteral("S"), QStringLiteral("k2")}, {QStringLiteral("T"), QStringLiteral("k")}};
    for (const auto &[section, key] : grows) {
        SCOPED_TRACE((section + QLatin1Char('/') + key).toStdString());
        EXPECT_FALSE(writePrivateProfileString(section, key, QStringLiteral("w"), path));
        struct stat after = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_size, ProfileFileLimit);
    }
    EXPECT_EQ(readKey(path), QLatin1String("v"));
    // The same size: the value of k in its place.
    EXPECT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                          QStringLiteral("w"), path));
    EXPECT_EQ(readKey(path), QLatin1String("w"));
    EXPECT_EQ(QFileInfo(path).size(), ProfileFileLimit);
}

// Where the file times step coarsely, a same-size rewrite just after a read keeps every
// time the change check sees: only the settle window, which keeps a content only once its
// file is older than it, lets the next read see the rewrite.
TEST(ProfileString, ARewriteWithinTheSettleWindowIsSeenOnCoarseFileTimes)
{
    struct CoarseTimes
    {
        CoarseTimes() { setProfileFileTimeStep(500000000); }
        ~CoarseTimes() { setProfileFileTimeStep(0); }
    } coarse;
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Config.ini"));
    writeWhole(path, "[S]\r\nk=0\r\n");
    EXPECT_EQ(readKey(path), QLatin1String("0"));
    for (const char *value : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        writeInPlace(path, QByteArray("[S]\r\nk=") + value + "\r\n");
        EXPECT_EQ(readKey(path), QLatin1String(value));
    }
}
