#include "platform/console_lines.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vxt;

namespace {

QByteArray streamOf(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return {};
    return QByteArray::number(qulonglong(status.st_dev)) + ':'
        + QByteArray::number(qulonglong(status.st_ino));
}

} // namespace

// Only the device and inode of the very file count; anything else is not the journal.
TEST(ConsoleLines, JournalStreamNamesTheFileItself)
{
    QTemporaryFile file;
    QTemporaryFile other;
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(other.open());
    const int fd = int(file.handle());
    const QByteArray own = streamOf(fd);
    ASSERT_FALSE(own.isEmpty());
    const struct
    {
        QByteArray value;
        bool journal;
    } cases[] = {
        {own, true},
        {own + "\n", true},
        {streamOf(int(other.handle())), false},
        {"1:1", false},
        {"", false},
        {own.left(own.indexOf(':')), false},
        {own + ":7", false},
        {"x:" + own.mid(own.indexOf(':') + 1), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isJournalStream(fd, c.value), c.journal) << c.value.constData();
    EXPECT_FALSE(isJournalStream(-1, own));
}
