#pragma once

#include "platform/program_windows.h"
#include "shell/f_system_tray.h"
#include "shell/main_window_host.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace vxt {

// The hidden owner of the tray icon: fills the tray window's menu and tip, carries out its
// menu entries, shows balloons for the rest of the program and runs the close switch that
// lets an outside program end the manager through Config.ini.
class frm_About : public QObject, public ProgramWindow
{
    Q_OBJECT

public:
    frm_About(MainWindowHost &mainWindow, F_SystemTray::IconFactory iconFactory,
              QObject *parent = nullptr);
    ~frm_About() override;

    void Form_Load();
    void ReloadSysTrayMenu();
    void SystemTrayClicked(const QString &key);
    void showBallonTips(const QString &message, bool longBalloon);

    // The close switch. While Config.ini cannot be read, the settings read last stay and one
    // error line says so, when the file turns unusable.
    void Timer1_Timer();
    void checkCloseAppNow();

    // The address of the web front end on the local web server.
    static QString frontEndAddress();

    F_SystemTray *systemTray() const { return LG_frm_SystemTray.get(); }
    // The icon the tray shows (a file; empty: the desktop's standard one).
    QString iconPath;

    QString windowName() const override { return QStringLiteral("frm_About"); }
    // The unload: takes the tray window (and with it the icon) away.
    void closeWindow() override;

    QTimer Timer1;

private:
    MainWindowHost &mainWindow_;
    F_SystemTray::IconFactory iconFactory_;
    std::unique_ptr<F_SystemTray> LG_frm_SystemTray;
    void noteConfigFailure(const QString &failure);
    bool configFailing_ = false;
};

} // namespace vxt
