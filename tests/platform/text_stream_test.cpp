/*
 * Exercises text streams and whole-file replacement on real files in a temporary folder. A stream
 * is opened in one mode, used and closed, and the same object can then be opened again in another
 * mode. Text is held on disk as one byte per character, and written text reaches the target only
 * at close. The replacement tests look at the file system afterwards, for mode, owner and links as
 * well as content.
 */
#include "platform/failure.h"
#include "platform/file_replacement.h"
#include "platform/text_stream.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vxt;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one when contents are
    // compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    // A failed stat gives 0, which matches none of the modes expected below.
    return info.st_mode & 07777;
}

} // namespace

TEST(TextStream, ReadsLinesAndCountsThem)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("a.txt"));
    // Mixes both kinds of line end and finishes with a byte that is not valid UTF-8 but is U+00FF
    // in Latin-1.
    writeBytes(path, "one\r\ntwo\nthree\r\n\xFF");
    TextStream stream;
    stream.open(path, TextStream::ForReading);
    EXPECT_EQ(stream.line(), 1);
    EXPECT_EQ(stream.readLine(), QLatin1String("one"));
    EXPECT_EQ(stream.line(), 2);
    EXPECT_EQ(stream.readLine(), QLatin1String("two"));
    EXPECT_EQ(stream.readAll(), QStringLiteral("three\r\n\u00FF"));
    // The count starts at 1 and grows by one for each line break passed, three in all, although
    // the last line has no break.
    EXPECT_EQ(stream.line(), 4);
    EXPECT_TRUE(stream.atEndOfStream());
    // At the end, reading throws and does not give an empty string, so a loop has to ask
    // atEndOfStream first.
    EXPECT_THROW(stream.readLine(), Failure);
    EXPECT_THROW(stream.readAll(), Failure);
    EXPECT_THROW(stream.write(QStringLiteral("x")), Failure); // bad file mode
    stream.close();
    EXPECT_FALSE(stream.isOpen());
}

TEST(TextStream, OpenFailures)
{
    test::ProgramFolder folder;
    TextStream stream;
    EXPECT_THROW(stream.open(folder.file(QStringLiteral("missing.txt")), TextStream::ForReading),
                 Failure);
    // A failed open for reading must not create the file.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("missing.txt"))));
    EXPECT_THROW(stream.open(folder.path(), TextStream::ForReading), Failure);
    EXPECT_THROW(stream.open(folder.path(), TextStream::ForAppending), Failure);
    EXPECT_THROW(stream.open(folder.path(), TextStream::ForWriting), Failure);
    EXPECT_THROW(stream.open(folder.file(QStringLiteral("no/x.txt")), TextStream::ForWriting),
                 Failure);
    EXPECT_THROW(stream.open(folder.file(QStringLiteral("x.txt")), 3), Failure);

    const QString empty = folder.file(QStringLiteral("empty.txt"));
    writeBytes(empty, QByteArray());
    stream.open(empty, TextStream::ForReading);
    EXPECT_TRUE(stream.atEndOfStream());
    // An empty file is at its end from the start, so even readAll throws.
    EXPECT_THROW(stream.readAll(), Failure);
}

TEST(TextStream, WritingReplacesOnlyAtClose)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("w.txt"));
    writeBytes(path, "old content");
    {
        TextStream stream;
        stream.open(path, TextStream::ForWriting);
        stream.write(QStringLiteral("half"));
        // U+4E2D has no one-byte form, so the write throws. "half" was accepted before it, which
        // makes the drop below a real test of unfinished output.
        EXPECT_THROW(stream.write(QStringLiteral("\u4E2D")), Failure);
        // Dropped without close: the old file stays, no temporary file is left.
    }
    EXPECT_EQ(readBytes(path), QByteArray("old content"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("w.txt")});

    TextStream stream;
    stream.open(path, TextStream::ForWriting);
    stream.write(QStringLiteral("new\r\n"));
    stream.write(QStringLiteral("caf\u00E9"));
    stream.close();
    EXPECT_EQ(readBytes(path), QByteArray("new\r\ncaf\xE9"));

    // The stream object is reused after close; appending keeps the existing bytes, \xE9 included.
    stream.open(path, TextStream::ForAppending);
    stream.write(QStringLiteral("+more"));
    stream.close();
    EXPECT_EQ(readBytes(path), QByteArray("new\r\ncaf\xE9+more"));
}

TEST(FileReplacement, KeepsModeOwnerAndLinks)
{
    test::ProgramFolder folder;
    const QString target = folder.file(QStringLiteral("real.ini"));
    const QString link = folder.file(QStringLiteral("link.ini"));
    writeBytes(target, "old");
    const QByteArray targetName = QFile::encodeName(target);
    // 0604 is an unlikely default, so finding it afterwards means that the mode was carried over.
    ASSERT_EQ(::chmod(targetName.constData(), 0604), 0);
    const bool root = ::geteuid() == 0;
    // Changing a file's owner takes root, so ownership is checked only when running as root.
    if (root) {
        ASSERT_EQ(::chown(targetName.constData(), 65534, 65534), 0);
    }
    ASSERT_TRUE(QFile::link(target, link));

    // Goes in through the link: the link has to stay a link while its target gets the content.
    replaceFileContent(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("new"));
    EXPECT_EQ(modeOf(target), 0604u);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(targetName.constData(), &info), 0);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }

    // New files: the mode asked for, else 0666 less the umask.
    replaceFileContent(folder.file(QStringLiteral("secret.ini")), "s", 0600);
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("secret.ini"))), 0600u);
    // The mask can only be read by setting one, so it is put back at once. With a mask of 022 the
    // new file below has 0666 & ~022 = 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    replaceFileContent(folder.file(QStringLiteral("plain.txt")), "p");
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("plain.txt"))), 0666u & ~mask);

    // A folder in the file's place is refused and left alone.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    EXPECT_THROW(replaceFileContent(folder.file(QStringLiteral("sub")), "x"), Failure);
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("sub"))).isDir());
}
