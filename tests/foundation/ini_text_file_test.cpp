#include "foundation/ini_text_file.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

const QByteArray sampleIni = "[Control]\r\n"
                             "MaxLinks=3\r\n"
                             "\r\n"
                             "[DB]\r\n"
                             "  Host  =  db.local  \r\n"
                             "UserName=VXT_03\r\n"
                             "Empty=\r\n"
                             "Sql=INSERT INTO \"t\" VALUES ('a=b', 'c')\r\n"
                             "Double=\"  spaced  \"\r\n"
                             "Single='quoted'\r\n"
                             "Unmatched=\"half\r\n"
                             "Lone=\"\r\n"
                             "Host=second\r\n"
                             "Latin=caf\xE9\r\n"
                             "\r\n"
                             "[db]\r\n"
                             "Extra=ignored\r\n"
                             "[Mail]\r\n"
                             "Body="
    + QByteArray(300, 'm') + "\r\n";

} // namespace

TEST(toGETIniFile, ProfileRules)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Config.ini"));
    writeBytes(path, sampleIni);

    const struct
    {
        const char *section;
        const char *key;
        qint32 size;
        QString value;
    } cases[] = {
        {"Control", "MaxLinks", 256, QStringLiteral("3")},
        {"CONTROL", "maxlinks", 256, QStringLiteral("3")}, // letter case of names
        {"DB", "Host", 256, QStringLiteral("db.local")}, // blanks around, first key wins
        {"DB", "Empty", 256, QString()}, // nothing after "="
        {"DB", "Sql", 9000, QStringLiteral("INSERT INTO \"t\" VALUES ('a=b', 'c')")},
        {"DB", "Double", 256, QStringLiteral("  spaced  ")}, // quotes removed, blanks kept
        {"DB", "Single", 256, QStringLiteral("quoted")},
        {"DB", "Unmatched", 256, QStringLiteral("\"half")},
        {"DB", "Lone", 256, QStringLiteral("\"")},
        {"DB", "Latin", 256, QStringLiteral("caf\u00E9")}, // single-byte text
        {"DB", "Extra", 256, QStringLiteral("#NULL")}, // first section of a name wins
        {"DB", "MaxLinks", 256, QStringLiteral("#NULL")}, // keys of other sections
        {"DB", "Missing", 256, QStringLiteral("#NULL")},
        {"Nowhere", "Host", 256, QStringLiteral("#NULL")},
        {"Mail", "Body", 256, QString(255, QLatin1Char('m'))}, // cut at size less one
        {"Mail", "Body", 10000, QString(300, QLatin1Char('m'))},
        {"DB", "Host", 4, QStringLiteral("db.")},
        {"DB", "Missing", 3, QStringLiteral("#N")},
        {"DB", "Host", 1, QString()},
        {"DB", "Host", 0, QString()},
    };
    for (const auto &c : cases) {
        QString value = QStringLiteral("before");
        EXPECT_EQ(toGETIniFile(QString::fromLatin1(c.section), QString::fromLatin1(c.key), value,
                               path, c.size),
                  path)
            << c.section << "/" << c.key;
        EXPECT_EQ(value, c.value) << c.section << "/" << c.key << " size " << c.size;
    }
}

TEST(toGETIniFile, MissingFileAndFailures)
{
    test::ProgramFolder folder;
    QString value;
    const QString missing = folder.file(QStringLiteral("none.ini"));
    EXPECT_EQ(toGETIniFile(QStringLiteral("DB"), QStringLiteral("Host"), value, missing, 256),
              missing);
    EXPECT_EQ(value, QLatin1String("#NULL"));

    // A folder where the file should be, and a negative buffer size, are failures.
    value.clear();
    EXPECT_EQ(toGETIniFile(QStringLiteral("DB"), QStringLiteral("Host"), value, folder.path(), 256),
              QString());
    EXPECT_EQ(value, QLatin1String("#NULL"));
    const QString path = folder.file(QStringLiteral("Config.ini"));
    writeBytes(path, "[DB]\r\nHost=h\r\n");
    value.clear();
    EXPECT_EQ(toGETIniFile(QStringLiteral("DB"), QStringLiteral("Host"), value, path, -1),
              QString());
    EXPECT_EQ(value, QLatin1String("#NULL"));
}

TEST(toSETIniFile, WritesByTheProfileRules)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Config.ini"));

    // A new file gets the section and the key, and mode 0600.
    EXPECT_EQ(
        toSETIniFile(QStringLiteral("DB"), QStringLiteral("Host"), QStringLiteral("h1"), path),
        path);
    EXPECT_EQ(readBytes(path), QByteArray("[DB]\r\nHost=h1\r\n"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    writeBytes(path,
               "; kept\r\n[Product]\r\nVersion=old\r\nName = x \r\n\r\n[DEBUG_CFG]\n"
               "close_app_now=0\n");
    // An existing key is replaced in its line, whatever the case of the names.
    EXPECT_EQ(toSETIniFile(QStringLiteral("product"), QStringLiteral("VERSION"),
                           QStringLiteral("K817T2"), path),
              path);
    // A new key goes after the section's last line, before the blank line.
    EXPECT_EQ(toSETIniFile(QStringLiteral("Product"), QStringLiteral("Model"),
                           QStringLiteral("a=b"), path),
              path);
    EXPECT_EQ(toSETIniFile(QStringLiteral("DEBUG_CFG"), QStringLiteral("close_app_now"),
                           QStringLiteral("1"), path),
              path);
    // A missing section is added at the end.
    EXPECT_EQ(
        toSETIniFile(QStringLiteral("Mail"), QStringLiteral("To"), QStringLiteral("x@y"), path),
        path);
    EXPECT_EQ(readBytes(path),
              QByteArray("; kept\r\n[Product]\r\nVersion=K817T2\r\nName = x \r\n"
                         "Model=a=b\r\n\r\n[DEBUG_CFG]\nclose_app_now=1\n"
                         "[Mail]\r\nTo=x@y\r\n"));
    QString value;
    toGETIniFile(QStringLiteral("Product"), QStringLiteral("Model"), value, path, 256);
    EXPECT_EQ(value, QLatin1String("a=b"));

    // A last line without a line end gets one before the added lines.
    writeBytes(path, "[A]\r\nk=v");
    EXPECT_EQ(toSETIniFile(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("v2"), path),
              path);
    EXPECT_EQ(readBytes(path), QByteArray("[A]\r\nk=v\r\nk2=v2\r\n"));
}

TEST(toSETIniFile, KeepsOwnerAndModeOfARewrittenFile)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Config.ini"));
    writeBytes(path, "[DB]\r\nHost=h\r\n");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    }

    EXPECT_EQ(
        toSETIniFile(QStringLiteral("DB"), QStringLiteral("Host"), QStringLiteral("h2"), path),
        path);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList {QStringLiteral("Config.ini")});
}

TEST(toSETIniFile, Refusals)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Config.ini"));
    writeBytes(path, "[DB]\r\nHost=h\r\n");
    const struct
    {
        QString section, key, value;
    } refused[] = {
        {QStringLiteral("DB"), QStringLiteral("Host"), QStringLiteral("h\r\nUid=x")},
        {QStringLiteral("DB"), QStringLiteral("Ho=st"), QStringLiteral("v")},
        {QStringLiteral("D]B"), QStringLiteral("Host"), QStringLiteral("v")},
        {QString(), QStringLiteral("Host"), QStringLiteral("v")},
        {QStringLiteral("DB"), QString(), QStringLiteral("v")},
        {QStringLiteral("DB"), QStringLiteral("Host"), QStringLiteral("\u20AC")},
    };
    for (const auto &r : refused) {
        EXPECT_EQ(toSETIniFile(r.section, r.key, r.value, path), QString())
            << r.value.toStdString();
    }
    EXPECT_EQ(readBytes(path), QByteArray("[DB]\r\nHost=h\r\n"));

    // A missing folder, and a folder in the file's place.
    EXPECT_EQ(toSETIniFile(QStringLiteral("DB"), QStringLiteral("Host"), QStringLiteral("v"),
                           folder.file(QStringLiteral("no/Config.ini"))),
              QString());
    EXPECT_EQ(toSETIniFile(QStringLiteral("DB"), QStringLiteral("Host"), QStringLiteral("v"),
                           folder.path()),
              QString());
}

TEST(TextFiles, toSETTextFileModes)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("report.csv"));
    EXPECT_EQ(toSETTextFile(path, {QStringLiteral("a")}, 8), path);
    EXPECT_EQ(toSETTextFile(path, {QStringLiteral("a")}, 8), path);
    EXPECT_EQ(readBytes(path), QByteArray("aa"));
    EXPECT_EQ(toSETTextFile(path, {QStringLiteral("one"), QStringLiteral("tw\u00F6")}, 2), path);
    EXPECT_EQ(readBytes(path), QByteArray("one\r\ntw\xF6"));
    EXPECT_EQ(toSETTextFile(path, {}, 2), path);
    EXPECT_EQ(readBytes(path), QByteArray());

    // Failures: another mode, a missing folder, a character one byte cannot hold (the old
    // content stays).
    writeBytes(path, "old");
    EXPECT_EQ(toSETTextFile(path, {QStringLiteral("x")}, 1), QString());
    EXPECT_EQ(toSETTextFile(folder.file(QStringLiteral("no/r.csv")), {QStringLiteral("x")}, 2),
              QString());
    EXPECT_EQ(toSETTextFile(folder.file(QStringLiteral("no/r.csv")), {QStringLiteral("x")}, 8),
              QString());
    EXPECT_EQ(toSETTextFile(path, {QStringLiteral("\u4E2D")}, 2), QString());
    EXPECT_EQ(readBytes(path), QByteArray("old"));
}

TEST(TextFiles, toWriteTextFileString)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("backup.txt"));
    EXPECT_EQ(toWriteTextFileString(path, QStringLiteral("first\r\n"), 8), path);
    EXPECT_EQ(toWriteTextFileString(path, QStringLiteral("second"), 8), path);
    EXPECT_EQ(readBytes(path), QByteArray("first\r\nsecond"));
    EXPECT_EQ(toWriteTextFileString(path, QStringLiteral("new"), 2), path);
    EXPECT_EQ(readBytes(path), QByteArray("new"));

    EXPECT_EQ(toWriteTextFileString(folder.path(), QStringLiteral("x"), 8), QString());
    EXPECT_EQ(toWriteTextFileString(folder.path(), QStringLiteral("x"), 2), QString());
    EXPECT_EQ(toWriteTextFileString(path, QStringLiteral("x"), 0), QString());
    EXPECT_EQ(toWriteTextFileString(path, QStringLiteral("\u4E2D"), 8), QString());
    EXPECT_EQ(readBytes(path), QByteArray("new"));
}

TEST(TextFiles, toGETTextFile)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("web.cfg"));
    const struct
    {
        QByteArray content;
        QStringList lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {QStringLiteral("one"), QStringLiteral("two"), QString()}},
        {"one\r\ntwo", {QStringLiteral("one"), QStringLiteral("two")}},
        {"single", {QStringLiteral("single")}},
        {"\r\n", {QString(), QString()}},
        {"a\r\n\r\nb\xE9", {QStringLiteral("a"), QString(), QStringLiteral("b\u00E9")}},
    };
    for (const auto &c : cases) {
        writeBytes(path, c.content);
        QStringList lines {QStringLiteral("stale")};
        EXPECT_EQ(toGETTextFile(path, lines), path) << c.content.toStdString();
        EXPECT_EQ(lines, c.lines) << c.content.toStdString();
    }

    // An empty file, a missing one and a folder give the empty result and no elements.
    writeBytes(path, QByteArray());
    for (const QString &failing :
         {path, folder.file(QStringLiteral("missing.cfg")), folder.path()}) {
        QStringList lines {QStringLiteral("stale")};
        EXPECT_EQ(toGETTextFile(failing, lines), QString()) << failing.toStdString();
        EXPECT_TRUE(lines.isEmpty());
    }
}
