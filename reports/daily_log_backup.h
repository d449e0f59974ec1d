#pragma once

#include "reports/log_register.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace vxt {

struct ManagerObjects;

// The daily log backup: once the day has changed since the last run, the log rows of the
// day of the last run go from the database into the log backup tree. The main window owns
// one and calls tmr_Backup_Timer on every tick of its backup timer.
class DailyLogBackup
{
public:
    explicit DailyLogBackup(ManagerObjects &objects);

    // One tick of the backup timer.
    void tmr_Backup_Timer();

    // Set while a run is under way; the closing timer waits for it.
    bool BackupBusy = false;

    // What the main window does for the backup: switch its timer off, show a tray balloon
    // (long: true, 30 s; false, 5 s), write a caption on its caption label.
    std::function<void()> switchTimerOff;
    std::function<void(const QString &text, bool longBalloon)> showBallonTips;
    LogRegisterCaption caption;

private:
    void run(qint16 &step);
    void balloon(const QString &text, bool longBalloon);

    ManagerObjects &objects_;
    qint16 group_ = 0;
    qint16 box_ = 0;
    qint16 unit_ = 0;
    qint16 item_ = 0;
};

} // namespace vxt
