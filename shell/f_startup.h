#pragma once

#include "platform/instance_lock.h"
#include "shell/f_unload_all.h"
#include "shell/main_window_host.h"

#include <QString>

namespace vxt {

// The start-up object: the manager's entry. Its load runs the whole start in one pass:
// separators and settings records, the single-instance test, the loader while set-up is
// incomplete, the configuration; its close opens the main window when the start succeeded.
class F_Startup
{
public:
    // programFolder ends with "/". The object holds the single-instance lock for as long as it
    // lives, so the program keeps it for its whole run.
    F_Startup(QString programFolder, MainWindowHost &mainWindow, F_UnloadAll &unloadAll);

    // The load, followed by the close.
    void Form_Load();

    void StartLoaderAndWait();
    void Reload_Startup();
    void StartupLoading();
    void MakeMailCacheFolder();

    bool openMainWindow() const { return OpenMainWindow; }
    // How the load ended when the main window does not open.
    bool secondInstance() const { return secondInstance_; }
    bool setupIncomplete() const { return setupIncomplete_; }
    // The lock could not be made in the program folder (another instance does not hold it).
    bool folderUnusable() const { return folderUnusable_; }
    // Config.ini is there but cannot be read or parsed, or is empty.
    bool configUnusable() const { return configUnusable_; }
    // Why the load ended on one of the roads above, in one line (empty on the others).
    const QString &endReason() const { return endReason_; }

    // The loader beside the manager's own program, else in the program folder.
    QString loaderPath() const;
    // False: the loader is not started (nobody could answer its window); the load ends with
    // set-up incomplete.
    bool loaderMayRun = true;

private:
    void Form_Unload();
    QString readConfig(const QString &section, const QString &key) const;
    void readComponentPaths();
    // False, with the reason kept, when Config.ini exists but cannot serve.
    bool configUsable();
    void warnOfDatabaseDefaults();
    void warnOfProductRoleRights();

    QString folder_;
    MainWindowHost &mainWindow_;
    F_UnloadAll &unloadAll_;
    InstanceLock instance_;
    bool OpenMainWindow = false;
    bool secondInstance_ = false;
    bool setupIncomplete_ = false;
    bool folderUnusable_ = false;
    bool configUnusable_ = false;
    QString endReason_;
};

} // namespace vxt
