#include "shell/frm_about.h"
#include "tests/shell/shell_fixture.h"

#include <QElapsedTimer>
#include <QThread>

namespace vxt {
namespace {

class TrayTest : public test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        about = std::make_unique<frm_About>(mainWindow, [this] {
            auto made = std::make_unique<LogOnlyTrayIcon>(balloons);
            icon = made.get();
            return made;
        });
    }
    void TearDown() override
    {
        about.reset();
        ShellTest::TearDown();
    }

    bool balloons = true;
    LogOnlyTrayIcon *icon = nullptr;
    std::unique_ptr<frm_About> about;
};

TEST_F(TrayTest, LoadPutsUpIconWithMenuAndTip)
{
    about->Form_Load();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->present);
    EXPECT_EQ(icon->toolTip, u"Corvane Manager (VXT-03-K817T2)");
    F_SystemTray &tray = *about->systemTray();
    ASSERT_EQ(tray.menuItems().size(), 3);
    const QStringList captions {u"Open"_qs, u"-"_qs, u"Exit"_qs};
    const QStringList keys {u"Open"_qs, QString(), u"Exit"_qs};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tray.menuItems()[i].caption, captions[i]);
        EXPECT_EQ(tray.menuItems()[i].key, keys[i]);
        EXPECT_TRUE(tray.menuItems()[i].visible);
    }
    EXPECT_EQ(tray.defaultItem(), 0);
    EXPECT_TRUE(isWindowOpen(about.get()));
    EXPECT_TRUE(isWindowOpen(&tray));

    about->closeWindow();
    EXPECT_FALSE(isWindowOpen(about.get()));
    EXPECT_EQ(about->systemTray(), nullptr);
}

TEST_F(TrayTest, LoadWithTheFlagUpAddsNoIcon)
{
    systemState().UnloadAllFlag = -1;
    about->Form_Load();
    EXPECT_EQ(icon, nullptr);
    EXPECT_FALSE(about->Timer1.isActive());
    EXPECT_FALSE(isWindowOpen(about.get()));
}

TEST_F(TrayTest, OnlyTheRightButtonOpensTheMenuWithOpenInBold)
{
    about->Form_Load();
    F_SystemTray &tray = *about->systemTray();
    for (TrayNotice notice :
         {TrayNotice::LeftButtonDown, TrayNotice::LeftButtonUp, TrayNotice::LeftDoubleClick,
          TrayNotice::RightButtonUp, TrayNotice::RightDoubleClick, TrayNotice::MouseMove})
        icon->notice(static_cast<qint32>(notice));
    EXPECT_TRUE(icon->menusShown.isEmpty());

    icon->notice(static_cast<qint32>(TrayNotice::RightButtonDown));
    ASSERT_EQ(icon->menusShown.size(), 1);
    const QList<TrayMenuLine> &lines = icon->menusShown[0];
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].bold);
    EXPECT_FALSE(lines[1].bold);
    EXPECT_TRUE(lines[1].separator);
    EXPECT_EQ(lines[2].caption, u"Exit");
    EXPECT_TRUE(&tray == about->systemTray());
}

TEST_F(TrayTest, NotificationCodesRaiseTheirEvents)
{
    F_SystemTray tray([] { return std::make_unique<LogOnlyTrayIcon>(); });
    QStringList raised;
    tray.SysTrayMouseDown = [&](qint16 b) {
        raised << u"down%1"_qs.arg(b);
    };
    tray.SysTrayMouseUp = [&](qint16 b) {
        raised << u"up%1"_qs.arg(b);
    };
    tray.SysTrayDoubleClick = [&](qint16 b) {
        raised << u"double%1"_qs.arg(b);
    };
    tray.SysTrayMouseMove = [&] {
        raised << u"move"_qs;
    };
    tray.BalloonShow = [&] {
        raised << u"show"_qs;
    };
    tray.BalloonHide = [&] {
        raised << u"hide"_qs;
    };
    tray.BalloonTimeOut = [&] {
        raised << u"timeout"_qs;
    };
    tray.BalloonClicked = [&] {
        raised << u"clicked"_qs;
    };
    for (qint32 code : {512, 513, 514, 515, 516, 517, 518, 519, 1025, 1026, 1027, 1028, 1029, 0})
        tray.notify(code);
    EXPECT_EQ(
        raised,
        (QStringList {u"move"_qs, u"down1"_qs, u"up1"_qs, u"double1"_qs, u"down2"_qs, u"up2"_qs,
                      u"double2"_qs, u"show"_qs, u"hide"_qs, u"timeout"_qs, u"clicked"_qs}));
}

TEST_F(TrayTest, MenuEntriesByKey)
{
    about->Form_Load();
    systemState().ApachePort = QStringLiteral("8080");
    systemState().UseDefaultBrowser = -1;

    icon->menuChosen(1); // the separator
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_EQ(systemState().UnloadAllFlag, 0);

    icon->menuChosen(0);
    EXPECT_EQ(urls.opened, QStringList {u"http://localhost:8080/VXT-03/"_qs});

    icon->menuChosen(2);
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_EQ(mainWindow.closingStarts, 1);
}

TEST_F(TrayTest, OpenStartsTheConfiguredBrowserWithTheAddress)
{
    const QString seen = folder.file(QStringLiteral("browser_args"));
    writeFile(QStringLiteral("browser"),
              "#!/bin/sh\nprintf '%s|' \"$@\" > '" + seen.toLocal8Bit() + ".tmp' && mv '"
                  + seen.toLocal8Bit() + ".tmp' '" + seen.toLocal8Bit() + "'\n");
    QFile::setPermissions(folder.file(QStringLiteral("browser")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    systemState().WebBrowserPath = folder.file(QStringLiteral("browser"));
    systemState().UseDefaultBrowser = 0;
    systemState().ApachePort = QStringLiteral("81");

    about->SystemTrayClicked(QStringLiteral("Open"));

    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(seen) && waited.elapsed() < 3000)
        QThread::msleep(10);
    EXPECT_EQ(readFile(seen), QByteArray("http://localhost:81/VXT-03/|"));
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(TrayTest, BrowserThatCannotStartIsLogged)
{
    logToFiles();
    systemState().WebBrowserPath = folder.file(QStringLiteral("no-such-browser"));
    systemState().UseDefaultBrowser = 0;
    about->SystemTrayClicked(QStringLiteral("Open"));
    EXPECT_TRUE(
        logHas(QStringLiteral("Error"),
               QStringLiteral("ERROR_SystemTrayClicked erro_code(1) : sKEY=(Open) Err 53, ")));
}

TEST_F(TrayTest, BalloonsLastThirtyOrFiveSeconds)
{
    about->Form_Load();
    about->showBallonTips(QStringLiteral("2026/12/31 12:00:00: Stopping VXT-03 ..."), true);
    about->showBallonTips(QStringLiteral("done"), false);
    ASSERT_EQ(icon->balloons.size(), 2);
    EXPECT_EQ(icon->balloons[0].timeoutMs, 30000);
    EXPECT_EQ(icon->balloons[0].text, u"2026/12/31 12:00:00: Stopping VXT-03 ...");
    EXPECT_EQ(icon->balloons[0].iconFlags, BalloonIconInfo);
    EXPECT_TRUE(icon->balloons[0].title.isEmpty());
    EXPECT_EQ(icon->balloons[1].timeoutMs, 5000);
}

TEST_F(TrayTest, WithoutBalloonSupportNothingIsShownAndTheTipIsShorter)
{
    balloons = false;
    about->Form_Load();
    about->showBallonTips(QStringLiteral("hello"), true);
    EXPECT_TRUE(icon->balloons.isEmpty());
    about->systemTray()->setToolTip(QString(200, QLatin1Char('x')));
    EXPECT_EQ(icon->toolTip.size(), 63);
}

TEST_F(TrayTest, LongTextsAreCutToTheirCapacity)
{
    about->Form_Load();
    F_SystemTray &tray = *about->systemTray();
    tray.setToolTip(QString(200, QLatin1Char('t')));
    EXPECT_EQ(icon->toolTip.size(), 127);
    EXPECT_EQ(tray.toolTip().size(), 127);
    tray.ShowBalloonTip(QString(300, QLatin1Char('b')), QString(80, QLatin1Char('h')),
                        BalloonIconInfo, 5000);
    ASSERT_EQ(icon->balloons.size(), 1);
    EXPECT_EQ(icon->balloons[0].text.size(), 255);
    EXPECT_EQ(icon->balloons[0].title.size(), 63);
}

TEST_F(TrayTest, AddMenuItemFillsElementZeroFirstAndCanSetTheDefault)
{
    F_SystemTray tray([] { return std::make_unique<LogOnlyTrayIcon>(); });
    EXPECT_EQ(tray.menuItems().size(), 1);
    EXPECT_EQ(tray.AddMenuItem(u"A"_qs, u"a"_qs), 0);
    EXPECT_EQ(tray.AddMenuItem(u"B"_qs, u"b"_qs, true), 1);
    EXPECT_EQ(tray.AddMenuItem(u"C"_qs, u"c"_qs), 2);
    EXPECT_EQ(tray.defaultItem(), 1);
    QList<std::pair<qint16, QString>> clicks;
    tray.MenuClick = [&](qint16 index, const QString &key) {
        clicks.append({index, key});
    };
    tray.menuClicked(2);
    tray.menuClicked(7);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].first, 2);
    EXPECT_EQ(clicks[0].second, u"c");
}

TEST_F(TrayTest, IconChangesOnlyWhenItDiffers)
{
    about->iconPath = QStringLiteral("/icons/vxt.png");
    about->Form_Load();
    F_SystemTray &tray = *about->systemTray();
    const int changes = icon->iconChanges;
    tray.setIconHandle(QStringLiteral("/icons/vxt.png"));
    EXPECT_EQ(icon->iconChanges, changes);
    tray.setIconHandle(QStringLiteral("/icons/other.png"));
    EXPECT_EQ(icon->iconChanges, changes + 1);
    EXPECT_EQ(icon->iconPath, u"/icons/other.png");
}

} // namespace
} // namespace vxt
