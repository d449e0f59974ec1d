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

    // The loader beside the manager.
    QString loaderPath() const;

private:
    void Form_Unload();
    QString readConfig(const QString &section, const QString &key) const;
    void readComponentPaths();

    QString folder_;
    MainWindowHost &mainWindow_;
    F_UnloadAll &unloadAll_;
    InstanceLock instance_;
    bool OpenMainWindow = false;
};

} // namespace vxt
