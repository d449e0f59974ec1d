#pragma once

#include "platform/program_windows.h"
#include "shell/main_window_host.h"
#include "shell/setup_database.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt {

// The manager's own first-time setup window: finds or installs the web server, the
// scripting engine and the database server, adapts their configuration, provisions the
// database and records the component folders in Config.ini; a successful run opens the main
// window. Nothing in the manager's start opens it.
class F_Setup : public ProgramWindow
{
public:
    enum class Page { StartupSetting, Components, Processing, Failure };
    enum Component { Apache = 0, PHP = 1, PostgreSQL = 2 };

    explicit F_Setup(MainWindowHost &mainWindow);
    ~F_Setup() override;

    void Form_Load();
    void Next();
    void Back();
    void Install();
    void Cancel() { toAskExitSetup(); }
    void Close() { toAskExitSetup(); }
    // A click on one of the two options of a component.
    void chooseOption(Component component, bool useExisting);

    void toAskExitSetup();
    void toDetectComponents();
    bool toFindPHPFolder();
    void toReadHttpdConf(const QString &httpdConfPath);
    void toRunSetup();
    static QString DoGet_http_conf_List(const QString &names, const QString &httpdConfPath);

    QString windowName() const override { return QStringLiteral("F_Setup"); }
    // The unload: releases the connection and, after a successful run, opens the main window.
    void closeWindow() override;

    // What the window shows.
    QString Caption;
    Page page = Page::StartupSetting;
    bool installEnabled = true;
    bool cancelEnabled = true;
    bool componentsEnabled = true;
    int progress = 0;
    QString progressCaption;
    std::array<bool, 3> useExisting {false, false, false};
    // Whether the entries of a new component are shown (for PostgreSQL false shows the
    // existing server's password entry instead).
    std::array<bool, 3> newEntriesVisible {true, true, true};

    // The entries.
    QString ApacheFolderEntry;
    QString ApachePortEntry = QStringLiteral("80");
    QString PHPFolderEntry;
    QString PostgreSQLFolderEntry;
    QString NewPostgreSQLPasswordEntry;
    QString ExistingPostgreSQLPasswordEntry;

    // The window state.
    bool ApacheFound = false;
    QString ApacheFolder;
    QString ApachePort;
    QString WebRootFolder;
    bool PHPFound = false;
    QString PHPFolder;
    bool PostgreSQLFound = false;
    QString PostgreSQLFolder;
    QString PostgreSQLPassword;
    bool SetupSucceeded = false;
    bool GoOn = false;

    // The two system folders the scripting engine's files go to.
    QString windowsFolder;
    QString systemFolder;
    // The window's database side (its administrator login is "postgres").
    SetupDatabase &database() { return database_; }

private:
    void caption(const QString &text);
    QString title() const;
    void info(const QString &text);
    bool runHidden(const QStringList &argv, qint16 seconds, bool limitless);
    void finishInstall();

    MainWindowHost &mainWindow_;
    SetupDatabase database_;
    bool loaded_ = false;
};

} // namespace vxt
