/*
 * Checks the file helpers and the program's contacts with the system around it: services, child
 * programs, the URL opener, open windows and the event loop. File tests work inside the folder of
 * a ProgramFolder, with paths built by at(). Services and URLs go through replaceable objects set
 * by pointer, which the tests put back to null before the object goes away. The child program
 * tests run real shell commands and shorten the poll interval, so their time limits depend on the
 * number of polls.
 */
#include "foundation/file_utilities.h"
#include "platform/failure.h"
#include "platform/program_windows.h"
#include "platform/service_catalog.h"
#include "platform/system_folders.h"
#include "platform/url_opener.h"
#include "tests/support/program_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vxt;

namespace {

// Makes the parent folders first, so tests can name deep paths directly. The bytes reach the disk
// when f is destroyed on return. ASSERT_TRUE leaves just this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so comparing with
// real content also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileUtilitiesTest : public ::testing::Test
{
protected:
    // Joins the two texts as they are, without adding a slash, so folder.path() has to end in one.
    QString at(const QString &relative) const { return folder.path() + relative; }
    test::ProgramFolder folder;
};

TEST_F(FileUtilitiesTest, CopyFolderContentsMakesTheDestinationAndReplaces)
{
    writeFile(at("src/a.txt"), "new a");
    writeFile(at("src/sub/b.txt"), "b");
    writeFile(at("dst/a.txt"), "old a");
    CopyFolderContents(at("src/"), at("dst/"));
    EXPECT_EQ(readFile(at("dst/a.txt")), "new a");
    EXPECT_EQ(readFile(at("dst/sub/b.txt")), "b");
    // Neither fresh nor deep exists yet, so the copy has to make more than one level of the
    // destination.
    CopyFolderContents(at("src/"), at("fresh/deep/"));
    EXPECT_EQ(readFile(at("fresh/deep/sub/b.txt")), "b");
    // A missing source copies nothing and makes nothing.
    CopyFolderContents(at("missing/"), at("never/"));
    EXPECT_FALSE(QFileInfo::exists(at("never")));
}

TEST_F(FileUtilitiesTest, CopyFileToCopiesAFileAFolderOrAPattern)
{
    writeFile(at("src/one.csv"), "1");
    writeFile(at("src/two.csv"), "2");
    writeFile(at("src/note.txt"), "n");
    // The trailing slash makes the target a folder and the file keeps its name; without one, as in
    // the next copy, the last part is the new file name.
    CopyFileTo(at("src/one.csv"), at("into/"));
    EXPECT_EQ(readFile(at("into/one.csv")), "1");
    CopyFileTo(at("src/two.csv"), at("renamed/copy.csv"));
    EXPECT_EQ(readFile(at("renamed/copy.csv")), "2");
    CopyFileTo(at("src/*.csv"), at("pattern/"));
    EXPECT_TRUE(QFile::exists(at("pattern/one.csv")));
    EXPECT_TRUE(QFile::exists(at("pattern/two.csv")));
    EXPECT_FALSE(QFile::exists(at("pattern/note.txt")));
    writeFile(at("into/one.csv"), "old");
    CopyFileTo(at("src/one.csv"), at("into/"));
    EXPECT_EQ(readFile(at("into/one.csv")), "1");
    // A folder given without a pattern is copied as a whole, under its own name, so its files land
    // in tree/src and not directly in tree.
    CopyFileTo(at("src"), at("tree/"));
    EXPECT_EQ(readFile(at("tree/src/note.txt")), "n");
    // A source that matches nothing must not leave an empty target folder behind.
    CopyFileTo(at("src/none.csv"), at("nothing/"));
    EXPECT_FALSE(QFileInfo::exists(at("nothing")));
}

TEST_F(FileUtilitiesTest, DeleteRemovesFilesAndFoldersInsideTheConfiningFolder)
{
    const QString root = at("cache/");
    writeFile(at("cache/mail.eml"), "m");
    writeFile(at("cache/old/web/index.html"), "w");
    EXPECT_TRUE(DeleteFileOrFolder(at("cache/mail.eml"), root, DeleteTarget::File));
    EXPECT_FALSE(QFileInfo::exists(at("cache/mail.eml")));
    EXPECT_TRUE(DeleteFileOrFolder(at("cache/old/"), root, DeleteTarget::Folder));
    EXPECT_FALSE(QFileInfo::exists(at("cache/old")));
    // A missing path is no error.
    EXPECT_TRUE(DeleteFileOrFolder(at("cache/gone.eml"), root, DeleteTarget::File));
}

TEST_F(FileUtilitiesTest, DeleteRefusesWhatLiesOutsideOrIsNotWhatIsMeant)
{
    const QString root = at("cache/");
    writeFile(at("cache/keep.eml"), "k");
    writeFile(at("outside.txt"), "o");
    writeFile(at("other/secret.txt"), "s");
    // A link inside the cache that leads to a folder outside it. Its path text starts with the
    // root, so a comparison of the text alone would accept what lies behind it.
    ASSERT_EQ(::symlink(at("other").toLocal8Bit().constData(),
                        at("cache/link").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(::symlink(at("outside.txt").toLocal8Bit().constData(),
                        at("cache/file-link").toLocal8Bit().constData()),
              0);

    // Begins with the root as text, but the two dots lead out of it; the path has to be resolved
    // before it is compared.
    EXPECT_FALSE(DeleteFileOrFolder(at("cache/../outside.txt"), root, DeleteTarget::File));
    EXPECT_FALSE(DeleteFileOrFolder(at("outside.txt"), root, DeleteTarget::FileOrFolder));
    EXPECT_FALSE(DeleteFileOrFolder(at("cache/link/secret.txt"), root, DeleteTarget::File));
    // The link itself lies inside the root, yet it is refused too, and the check at the end shows
    // that it was not removed.
    EXPECT_FALSE(DeleteFileOrFolder(at("cache/file-link"), root, DeleteTarget::File));
    EXPECT_FALSE(DeleteFileOrFolder(at("cache/link"), root, DeleteTarget::Folder));
    // The confining folder must not delete itself, whichever way it is written: with a slash, with
    // a dot or, two lines on, without the slash.
    EXPECT_FALSE(DeleteFileOrFolder(root, root, DeleteTarget::Folder));
    EXPECT_FALSE(DeleteFileOrFolder(at("cache/."), root, DeleteTarget::Folder));
    EXPECT_FALSE(DeleteFileOrFolder(at("cache"), root, DeleteTarget::Folder));
    // A file where a folder is meant is refused, so a wrong target kind deletes nothing.
    EXPECT_FALSE(DeleteFileOrFolder(at("cache/keep.eml"), root, DeleteTarget::Folder));
    EXPECT_FALSE(DeleteFileOrFolder(QString(), root, DeleteTarget::File));

    EXPECT_TRUE(QFile::exists(at("outside.txt")));
    EXPECT_TRUE(QFile::exists(at("other/secret.txt")));
    EXPECT_TRUE(QFile::exists(at("cache/keep.eml")));
    EXPECT_TRUE(QFileInfo(at("cache/file-link")).isSymLink());
}

TEST_F(FileUtilitiesTest, FileExistsOnlyForFiles)
{
    // A file of zero bytes still counts as existing.
    writeFile(at("a.txt"), "");
    QDir().mkpath(at("folder"));
    EXPECT_TRUE(FileExists(at("a.txt")));
    EXPECT_FALSE(FileExists(at("folder")));
    EXPECT_FALSE(FileExists(at("folder/")));
    EXPECT_FALSE(FileExists(at("missing.txt")));
    EXPECT_FALSE(FileExists(QString()));
}

TEST_F(FileUtilitiesTest, MakeFolderTreeMakesThePartsFollowedByASlash)
{
    const QString before = QDir::currentPath();
    MakeFolderTree(at("A/B/C/"));
    EXPECT_TRUE(QFileInfo(at("A/B/C")).isDir());
    // The part after the last slash is taken for a file name and is not made as a folder.
    MakeFolderTree(at("D/E/file.txt"));
    EXPECT_TRUE(QFileInfo(at("D/E")).isDir());
    EXPECT_FALSE(QFileInfo::exists(at("D/E/file.txt")));
    MakeFolderTree(at("A/B/C/")); // all there: nothing changes
    EXPECT_TRUE(QFileInfo(at("A/B/C")).isDir());
    EXPECT_EQ(QDir::currentPath(), before);

    // A regular file in the way: the folders below it fail quietly.
    writeFile(at("F"), "x");
    MakeFolderTree(at("F/G/"));
    EXPECT_TRUE(QFileInfo(at("F")).isFile());
    EXPECT_FALSE(QFileInfo::exists(at("F/G")));

    // No slash at all makes nothing (relative to the current folder).
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // Run from inside the test folder, so a folder made by mistake would appear there and be seen
    // by the next check.
    MakeFolderTree(QStringLiteral("plain"));
    EXPECT_FALSE(QFileInfo::exists(at("plain")));
    // The current folder belongs to the whole process; it is put back so that later tests do not
    // run inside a folder that is about to go.
    QDir::setCurrent(before);
}

TEST_F(FileUtilitiesTest, GetFreeDiskSpace)
{
    EXPECT_NE(GetFreeDiskSpace(folder.path()), 0);
    EXPECT_NE(GetFreeDiskSpace(QStringLiteral("/")), 0);
    // Zero is the answer for a path that cannot be measured, which is why the real paths above
    // just have to differ from it.
    EXPECT_EQ(GetFreeDiskSpace(at("missing/")), 0);
    EXPECT_EQ(GetFreeDiskSpace(QString()), 0);
}

class ServiceLookupTest : public ::testing::Test
{
protected:
    void SetUp() override { setServiceCatalog(&fake); }
    // Withdraws the pointer before the fixture, and with it the fake catalog, is destroyed.
    void TearDown() override { setServiceCatalog(nullptr); }
    FakeServiceCatalog fake;
};

TEST_F(ServiceLookupTest, FindsTheProgramsFolder)
{
    fake.list = QList<ServiceUnit> {
        {QStringLiteral("cron.service"), {QStringLiteral("/usr/sbin/cron -f")}},
        {QStringLiteral("apache2.service"),
         {QStringLiteral("Apache"),
          QStringLiteral("\"/opt/AppServ/Apache2.2/bin/httpd\" -k runservice")}},
    };
    // Starts with old content to show that the lookup overwrites it: with the folder on success,
    // with an empty text on failure.
    QString folder = QStringLiteral("stale");
    EXPECT_TRUE(IsServiceInstalled(QStringLiteral("httpd"), folder));
    // The command is quoted and has arguments after it. The result is the part before the program
    // name, without the quote, the last slash or the arguments.
    EXPECT_EQ(folder, QStringLiteral("/opt/AppServ/Apache2.2/bin"));
    EXPECT_FALSE(IsServiceInstalled(QStringLiteral("pg_ctl"), folder));
    EXPECT_EQ(folder, QString());
    EXPECT_FALSE(IsServiceInstalled(QStringLiteral("HTTPD"), folder)); // exact letter case
}

TEST_F(ServiceLookupTest, LaterMatchOfTheSameUnitWinsAndAnUnreadableListFinds)
{
    // Both commands name pg_ctl. The search goes on after the first match, so the folder of the
    // second one is what remains.
    fake.list = QList<ServiceUnit> {
        {QStringLiteral("pg.service"),
         {QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl start"),
          QStringLiteral("/srv/pg/bin/pg_ctl stop")}},
    };
    QString folder;
    EXPECT_TRUE(IsServiceInstalled(QStringLiteral("pg_ctl"), folder));
    EXPECT_EQ(folder, QStringLiteral("/srv/pg/bin"));
    // Empties the optional, which means the list could not be read, unlike a list without entries.
    // The lookup answers false and clears the folder.
    fake.list.reset();
    EXPECT_FALSE(IsServiceInstalled(QStringLiteral("pg_ctl"), folder));
    EXPECT_EQ(folder, QString());
}

TEST_F(FileUtilitiesTest, SystemdUnitFilesAreReadAsServiceValues)
{
    writeFile(at("units/httpd.service"),
              "[Unit]\nDescription=Web server\n\n[Service]\n# comment\nExecStart=-/usr/sbin/httpd "
              "-k start\n");
    // Holds a command but is not named as a service, so it must not add a unit.
    writeFile(at("units/notes.txt"), "ExecStart=/usr/bin/other\n");
    // A folder that does not exist is passed over as long as another one can be read.
    SystemdUnitCatalog catalog({at("units"), at("no-such-folder")});
    const auto units = catalog.units();
    ASSERT_TRUE(units.has_value());
    ASSERT_EQ(units->size(), 1);
    EXPECT_EQ(units->at(0).name, QStringLiteral("httpd.service"));
    // The values are the description and the command, in file order. The comment line is skipped,
    // and the dash before the path, which in systemd means that a failing exit status is ignored,
    // is cut off.
    EXPECT_EQ(
        units->at(0).values,
        QStringList({QStringLiteral("Web server"), QStringLiteral("/usr/sbin/httpd -k start")}));

    setServiceCatalog(&catalog);
    QString folderFound;
    EXPECT_TRUE(IsServiceInstalled(QStringLiteral("httpd"), folderFound));
    EXPECT_EQ(folderFound, QStringLiteral("/usr/sbin"));
    // The catalog is a local object, so the pointer must be withdrawn before the test returns.
    setServiceCatalog(nullptr);

    // With no readable folder there is no list at all, not an empty one.
    EXPECT_FALSE(SystemdUnitCatalog({at("no-such-folder")}).units().has_value());
}

TEST(SpecialFolders, KnownIdsAndUnknown)
{
    EXPECT_EQ(GetSpecialFolderPath(WindowsFolderId), QStringLiteral("/etc"));
    EXPECT_EQ(GetSpecialFolderPath(SystemFolderId), QStringLiteral("/usr/bin"));
    EXPECT_EQ(GetSpecialFolderPath(0x99), QString());
}

// Polls every 50 ms to keep the tests short. The interval outlives a test, so TearDown sets it
// back to 1000.
class ShellAndWaitTest : public FileUtilitiesTest
{
protected:
    void SetUp() override { setShellPollInterval(50); }
    void TearDown() override { setShellPollInterval(1000); }
};

TEST_F(ShellAndWaitTest, AProgramThatEndsGivesTrueAfterAtLeastOnePoll)
{
    // A poll a second: a program that ends at once is seen only after it.
    setShellPollInterval(1000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(ShellAndWaitSeconds(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exit 3")}, 0));
    // A limit of 0 still allows one poll, and the program's end is noticed after that wait. The
    // exit code 3 does not matter: true means ended, not succeeded.
    EXPECT_GE(timer.elapsed(), 1000);
    // With sh -c, the argument after the script becomes $0, so the path reaches the script without
    // being put into its text.
    EXPECT_TRUE(ShellAndWait({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                              QStringLiteral("sleep 0.2; echo done > \"$0\""), at("out.txt")}));
    EXPECT_EQ(readFile(at("out.txt")), "done\n");
}

TEST_F(ShellAndWaitTest, AProgramThatOutlivesThePollLimitGivesFalseAndKeepsRunning)
{
    const QString marker = at("marker");
    QElapsedTimer timer;
    timer.start();
    // Two polls of 50 ms give up on a program that runs for 3 s: a wait for its end would
    // take a second longer than the bound.
    EXPECT_FALSE(ShellAndWaitSeconds({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                      QStringLiteral("sleep 3; touch \"$0\""), marker},
                                     1));
    // A limit of 1 means polls 0 and 1, so two waits of 50 ms pass before the call gives up.
    EXPECT_GE(timer.elapsed(), 100);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(QFile::exists(marker));
    // Waits up to 60 s for the marker. It appears only if the program went on after the call
    // returned false, and the wait also lets it finish before the folder goes away.
    for (QDeadlineTimer bound(60000); !bound.hasExpired() && !QFile::exists(marker);)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(ShellAndWaitTest, NoPollBelowZeroAndAProgramThatCannotStartThrows)
{
    // A poll of 2 s: no poll ends well within the first.
    setShellPollInterval(2000);
    QElapsedTimer timer;
    timer.start();
    // A limit below 0 allows no poll, so the answer is false even for a program that ends at once.
    EXPECT_FALSE(ShellAndWaitSeconds({QStringLiteral("/bin/true")}, -1));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_THROW(ShellAndWait({at("no-such-program")}), Failure);
    EXPECT_THROW(ShellAndWaitSeconds({at("no-such-program")}, 3), Failure);
    // An empty command has no program to start and fails in the same way as one that is missing.
    EXPECT_THROW(ShellAndWait({}), Failure);
}

TEST(OpenUrl, PrefixesTheSchemeAndReportsTheOpenersAnswer)
{
    RecordingUrlOpener opener;
    setUrlOpener(&opener);
    EXPECT_TRUE(OpenURL(QStringLiteral("localhost:8080/VXT-03/")));
    EXPECT_TRUE(OpenURL(QStringLiteral("https://example.org/")));
    EXPECT_TRUE(OpenURL(QStringLiteral("ftp://files.example.org/")));
    // The opener now reports failure, and OpenURL must pass that on. The call is still recorded,
    // so its address is in the list below.
    opener.result = false;
    EXPECT_FALSE(OpenURL(QStringLiteral("localhost/")));
    setUrlOpener(nullptr);
    EXPECT_EQ(opener.opened,
              QStringList({QStringLiteral("http://localhost:8080/VXT-03/"),
                           QStringLiteral("https://example.org/"),
                           QStringLiteral("ftp://files.example.org/"),
                           QStringLiteral("http://localhost/")}));
}

TEST(OpenUrl, SystemOpenerFailsForAProgramThatCannotStart)
{
    SystemUrlOpener opener(QStringLiteral("/no/such/browser"));
    EXPECT_FALSE(opener.open(QStringLiteral("http://localhost/")));
}

// Registers itself for as long as it lives and counts the calls to close it. A window that was
// closed is unregistered a second time by its destructor, so unregisterWindow has to accept one it
// no longer knows.
class TestWindow : public ProgramWindow
{
public:
    explicit TestWindow(QString name) : name_(std::move(name)) { registerWindow(this); }
    ~TestWindow() override { unregisterWindow(this); }
    QString windowName() const override { return name_; }
    void closeWindow() override
    {
        // Counted before the refusal, so a window that stays open still shows how often it was
        // asked.
        ++closeCalls;
        if (refuses)
            return;
        // Leaves the list before closing the linked window, so the list already changes while the
        // caller may be walking through it.
        unregisterWindow(this);
        if (alsoCloses)
            alsoCloses->closeWindow();
    }
    int closeCalls = 0;
    bool refuses = false;
    // Not owned; the window it points to has to exist when this one is closed.
    TestWindow *alsoCloses = nullptr;

private:
    QString name_;
};

TEST(UnloadOtherForms, ClosesEveryOtherWindowAndKeepsTheNamedOne)
{
    TestWindow keep(QStringLiteral("F_UnloadAll"));
    TestWindow main(QStringLiteral("F_VXT"));
    TestWindow about(QStringLiteral("frm_About"));
    TestWindow tray(QStringLiteral("F_Tray"));
    main.alsoCloses = &tray; // closing the main window closes the tray with it
    UnloadOtherForms(QStringLiteral("F_UnloadAll"));
    EXPECT_EQ(openWindows(), QList<ProgramWindow *>({&keep}));
    // The tray closes along with the main window. A pass over an old copy of the list would call
    // it a second time, or use a pointer that is no longer valid in the real program.
    EXPECT_EQ(tray.closeCalls, 1);
    EXPECT_EQ(keep.closeCalls, 0);
}

TEST(UnloadOtherForms, AWindowThatRefusesToCloseEndsThePasses)
{
    TestWindow keep(QStringLiteral("F_UnloadAll"));
    TestWindow stubborn(QStringLiteral("F_Setup"));
    TestWindow other(QStringLiteral("F_VXT"));
    stubborn.refuses = true;
    UnloadOtherForms(QStringLiteral("F_UnloadAll"));
    EXPECT_EQ(openWindows(), QList<ProgramWindow *>({&keep, &stubborn}));
    // The first pass closes F_VXT and is refused here; the second closes nothing and ends the
    // loop, which would otherwise never finish.
    EXPECT_EQ(stubborn.closeCalls, 2); // one pass that closed something, one that did not
}

TEST(YieldAndSleep, HandlesPendingEventsAndSleeps)
{
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    YieldAndSleep(-1);
    // A negative time returns without handling events, so the timer stays pending and runs in the
    // next call.
    EXPECT_EQ(ran, 0);
    // No sleep for 0 ends a second before a sleep of 2 s would.
    QElapsedTimer timer;
    timer.start();
    YieldAndSleep(0);
    EXPECT_EQ(ran, 1);
    EXPECT_LT(timer.elapsed(), 1000);
    QTimer::singleShot(0, [&] { ++ran; });
    timer.restart();
    YieldAndSleep(2000);
    // The pending event is handled in the sleeping case too, and the full 2 s still pass.
    EXPECT_EQ(ran, 2);
    EXPECT_GE(timer.elapsed(), 2000);
}

} // namespace
