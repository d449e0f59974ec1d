#include "platform/failure.h"
#include "platform/profile_string.h"
#include "tests/support/program_folder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
