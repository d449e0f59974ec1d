#pragma once

#include "loader/first_time_setup.h"
#include "loader/startup_view.h"
#include "platform/instance_lock.h"

#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace vxt::loader {

// The loader's start: the start window (frm_Startup) with its staged start-up, and the hidden
// window (frm_About) whose one-second timer ends the program.
class LoaderStartup
{
public:
    // programFolder without a closing "/"; the view and the setup are not owned. Without a
    // setup (nullptr) a machine whose set-up is not complete cannot be set up: the start-up
    // says so and ends with its code 10.
    LoaderStartup(QString programFolder, StartupView &view, FirstTimeSetup *setup);
    ~LoaderStartup();
    LoaderStartup(const LoaderStartup &) = delete;
    LoaderStartup &operator=(const LoaderStartup &) = delete;

    // The start window's load: profile, single instance, upgrade, stages; it ends by closing
    // the start window.
    void load();
    bool StartUpLoading();
    bool ReStartupLoading();
    void StartAppNow();
    // Shows the setup window modally; true once it has closed, false when there is none.
    bool ShowFirstTimeSetup();

    bool startupCompleted() const { return startupCompleted_; }
    // The code of the last failed start-up and its error line; 0 and "" when none failed.
    qint16 failureCode() const { return failureCode_; }
    QString failureLine() const { return failureLine_; }
    bool startWindowOpen() const;
    bool aboutWindowOpen() const;
    // One tick of the hidden window's timer.
    void aboutTimerTick();
    QTimer &aboutTimer() { return timer_; }
    // Called once when the last window has closed: the program ends.
    std::function<void()> onFinished;

private:
    class Window;
    bool runStages(qint16 &failedCode);
    void loadAbout();
    void closeStartWindow();
    void closeAboutWindow();
    void checkFinished();
    QString productIcon() const;
    void caption(const QString &text);

    QString folder_;
    StartupView &view_;
    FirstTimeSetup *setup_;
    InstanceLock instance_;
    bool startupCompleted_ = false;
    qint16 failureCode_ = 0;
    QString failureLine_;
    QString stageReason_; // why the failed stage failed, in words
    bool finished_ = false;
    std::unique_ptr<Window> start_;
    std::unique_ptr<Window> about_;
    QTimer timer_;
};

// The template a missing Config.ini is made from, by the system's architecture, and the
// caption shown meanwhile.
struct ConfigTemplate
{
    QString fileName;
    QString caption;
};
ConfigTemplate configTemplateFor(const QString &osArchitecture);

// The operating system information step: the values joined by character 31, or "".
QString RunWmicOsInfo(bool withArchitecture);
QString Read_wmic_OSinfo_file(const QString &filePath, bool withArchitecture);
// Writes the base folder into Config.ini and puts it in place of the shipped base in the
// component paths (database, web server, scripting engine), unless set-up is complete and
// onlyBeforeSetup asks to leave it alone.
bool UpdateAppServPathNow(bool onlyBeforeSetup, bool webServer, bool scriptingEngine, bool database,
                          const QString &baseFolder, const QString &configPath);
bool ReadSetupFlag(const QString &configPath, qint16 index);
// The program folder's mail cache, where the manager keeps its queued alarm mails.
void CreateMailCacheFolder();
// Points the error log at the loader's program folder, switches and box title.
void bindLoaderLogs();

} // namespace vxt::loader
