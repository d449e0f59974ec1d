#include "loader/loader_paths.h"
#include "setup/loader_files.h"
#include "tests/loader/loader_fixture.h"

#include <QStringEncoder>

using namespace vxt;
using namespace vxt::loader;

namespace {

class LoaderFiles : public test::LoaderTest
{
};

} // namespace

TEST_F(LoaderFiles, IniReadsGiveNullForMissingKeysAndCutLongValues)
{
    write(config(), "[S]\r\nempty=\r\nlong=abcdefgh\r\n");
    QString value;
    EXPECT_EQ(
        loader::toGETIniFile(QStringLiteral("S"), QStringLiteral("gone"), value, config(), 256),
        config());
    EXPECT_EQ(value, QLatin1String("#NULL"));
    EXPECT_EQ(
        loader::toGETIniFile(QStringLiteral("S"), QStringLiteral("empty"), value, config(), 256),
        config());
    EXPECT_EQ(value, QString());
    loader::toGETIniFile(QStringLiteral("S"), QStringLiteral("long"), value, config(), 5);
    EXPECT_EQ(value, QLatin1String("abcd"));

    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("gone"), config()), QString());
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("long"), config()),
              QLatin1String("abcdefgh"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("long"), config(), 4),
              QLatin1String("abc"));
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(LoaderFiles, UnexpectedIniAndTextFailuresAppendTheirLineWithoutTimeStamp)
{
    QDir().mkpath(at(QStringLiteral("folder.ini")));
    QString value = QStringLiteral("old");
    EXPECT_TRUE(loader::toGETIniFile(QStringLiteral("S"), QStringLiteral("k"), value,
                                     at(QStringLiteral("folder.ini")), 256)
                    .isEmpty());
    EXPECT_EQ(value, QLatin1String("#NULL"));

    QStringList lines {QStringLiteral("kept")};
    EXPECT_TRUE(loader::toGETTextFile(at(QStringLiteral("missing.txt")), lines).isEmpty());

    const QList<QByteArray> log = errorLog().split('\n');
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith("toGETIniFile, 70, ")) << log[0].constData();
    EXPECT_TRUE(log[1].startsWith("toGETTextFile, ")) << log[1].constData();
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoaderFiles, TextFilesJoinAndSplitAtCrLf)
{
    const QString path = at(QStringLiteral("two.txt"));
    EXPECT_EQ(loader::toSETTextFile(path, {QStringLiteral("first"), QStringLiteral("second")}, 2),
              path);
    EXPECT_EQ(read(path), QByteArray("first\r\nsecond"));

    write(path, "first\r\nsecond\r\n");
    QStringList lines;
    EXPECT_EQ(loader::toGETTextFile(path, lines), path);
    EXPECT_EQ(lines, (QStringList {QStringLiteral("first"), QStringLiteral("second"), QString()}));
}

TEST_F(LoaderFiles, DeletingASectionKeepsTheOthers)
{
    write(config(), "[A]\r\nx=1\r\n[Enviroment]\r\ny=2\r\nz=3\r\n[B]\r\nw=4\r\n");
    EXPECT_EQ(toDELIniSection(QStringLiteral("Enviroment"), config()), config());
    EXPECT_EQ(read(config()), QByteArray("[A]\r\nx=1\r\n[B]\r\nw=4\r\n"));
    EXPECT_EQ(toDELIniSection(QStringLiteral("Enviroment"), config()), config());
    QDir().mkpath(at(QStringLiteral("dir.ini")));
    EXPECT_TRUE(toDELIniSection(QStringLiteral("A"), at(QStringLiteral("dir.ini"))).isEmpty());
}

TEST_F(LoaderFiles, WholeTextReadsEndEveryLineWithCrLf)
{
    const QString path = at(QStringLiteral("wide.txt"));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    write(path, utf16.encode(QStringLiteral("Name=\u00c4x\r\n\r\nOther=2")));
    EXPECT_EQ(ReadText_TXT_File(path, true), QStringLiteral("Name=\u00c4x\r\n\r\nOther=2\r\n"));

    write(path, "one\ntwo\n");
    EXPECT_EQ(ReadText_TXT_File(path, false), QStringLiteral("one\r\ntwo\r\n"));

    EXPECT_TRUE(WriteText_TXT_File(path, QStringLiteral("[OS]\r\nx=\u00e9"), true));
    EXPECT_EQ(ReadText_TXT_File(path, true), QStringLiteral("[OS]\r\nx=\u00e9\r\n"));
    EXPECT_TRUE(prompt.shown.isEmpty());

    EXPECT_EQ(ReadText_TXT_File(at(QStringLiteral("none.txt")), true), QString());
    QDir().mkpath(at(QStringLiteral("blocked")));
    EXPECT_FALSE(WriteText_TXT_File(at(QStringLiteral("blocked")), QStringLiteral("x"), false));
    EXPECT_EQ(shownTexts(),
              (QStringList {QStringLiteral("ERROR_ReadText_TXT_File"),
                            QStringLiteral("ERROR_WriteText_TXT_File, UNICODE_mode=False, strPath=")
                                + at(QStringLiteral("blocked"))}));
}

TEST_F(LoaderFiles, PathPartsAcceptEitherSlash)
{
    EXPECT_EQ(GetFilePart(QStringLiteral("C:/AppServ/php7/php.exe")), QLatin1String("php.exe"));
    EXPECT_EQ(GetFolderPart(QStringLiteral("C:\\AppServ\\php7\\php.exe")),
              QLatin1String("C:/AppServ/php7/"));
    EXPECT_EQ(GetFilePart(QStringLiteral("httpd")), QLatin1String("httpd"));
    EXPECT_EQ(GetFolderPart(QStringLiteral("httpd")), QString());
    EXPECT_EQ(GetFilePart(QStringLiteral("/opt/x/")), QString());
    EXPECT_EQ(GetFilePart(QString()), QString());

    struct Case
    {
        const char *commandLine, *folder, *file;
    };
    const Case cases[] = {
        {"\"/opt/App Serv/Apache2.4/bin/httpd\" -k runservice", "/opt/App Serv/Apache2.4/bin/",
         "httpd"},
        {"/usr/lib/postgresql/15/bin/postgres -D /var/lib/x", "/usr/lib/postgresql/15/bin/",
         "postgres"},
        {"C:\\AppServ\\Apache2.4\\bin\\httpd.exe -k runservice", "C:/AppServ/Apache2.4/bin/",
         "httpd.exe"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExtractExePath(QString::fromUtf8(c.commandLine), true),
                  QString::fromUtf8(c.folder))
            << c.commandLine;
        EXPECT_EQ(ExtractExePath(QString::fromUtf8(c.commandLine), false),
                  QString::fromUtf8(c.file))
            << c.commandLine;
    }
}

TEST_F(LoaderFiles, CommandPlaceholdersStayInsideTheirArgument)
{
    const QStringList argv = commandArguments(
        QStringLiteral("/usr/bin/tool --out {$WMIC_OUTPUT_PATH} \"a b\""),
        QStringLiteral("{$WMIC_OUTPUT_PATH}"), QStringLiteral("/tmp/x y; rm -rf /"));
    EXPECT_EQ(argv,
              (QStringList {QStringLiteral("/usr/bin/tool"), QStringLiteral("--out"),
                            QStringLiteral("/tmp/x y; rm -rf /"), QStringLiteral("a b")}));
}

TEST_F(LoaderFiles, ShellExecuteWaitsForTheProgramsEnd)
{
    const QString marker = at(QStringLiteral("ran"));
    const QString script = at(QStringLiteral("late.sh"));
    write(script, "#!/bin/sh\nsleep 0.2\ntouch \"$1\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    EXPECT_EQ(ShellExecuteAndWaitResult(script, {marker}, QString()), 0);
    EXPECT_TRUE(QFileInfo::exists(marker)); // it had ended when the wait returned
    EXPECT_EQ(ShellExecuteAndWaitResult(at(QStringLiteral("no-such-program")), {}, QString()), 1);
    EXPECT_FALSE(ShellExecuteAndWait(at(QStringLiteral("no-such-program")), {}, QString()));
}
