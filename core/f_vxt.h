#pragma once

#include "alerts/manager_objects.h"
#include "alerts/u_mail.h"
#include "core/request_dispatch.h"
#include "link/ipd_listener.h"
#include "link/u_ipd.h"
#include "platform/program_windows.h"
#include "reports/daily_log_backup.h"
#include "requests/request_core_services.h"
#include "store/u_database.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

namespace vxt {

// What the main window shows while the manager starts. There is no desktop window behind it:
// the captions are kept here and the program's window list knows it by name.
struct F_VXTWindow
{
    QString Caption;
    QString Label4; // title line
    QString Label1; // progress caption
    QString Label3; // version line
    bool Visible = false;
    bool Frame1Visible = false;
    QPoint Frame1Position;
    int WidthTwips = 0;
    int HeightTwips = 0;
};

// What the application shell does for the main window: the tray's owner window, its balloon
// tips and the browser. Unset members do nothing (the browser ones fall back to the desktop
// opener and a detached program start).
struct F_VXTShell
{
    std::function<void()> loadTrayOwner;
    std::function<void(const QString &text, bool longBalloon)> showBallonTips;
    std::function<bool(const QString &address)> openDefaultBrowser;
    std::function<bool(const QStringList &argv)> startBrowser;
};

// Where the link's reply event hands over to the device reply dispatcher; the main window
// installs dispatchDeviceReply, tests may put a recorder in its place.
using DeviceReplyDispatcher = std::function<void(ManagerObjects &objects, qint16 group,
                                                 const QString &entry, const QString &reply)>;

// The manager's main window: start-up steps and database checks, the loading procedure, the
// 50 link objects and their events, the request intake and the service timers, and the
// orderly shutdown.
class F_VXT : public QObject, public IPDListener, public RequestCoreServices, public ProgramWindow
{
    Q_OBJECT

public:
    explicit F_VXT(QObject *parent = nullptr);
    ~F_VXT() override;

    // Start-up (window load and the step machine on Timer1).
    void Form_Load();
    // The window's close request is neither refused nor acted on.
    void Form_QueryUnload() { }
    void Timer1_Timer();
    bool toVerifyDBTablesColumn();
    bool toVerifyDBTables_OutletSchedules();

    // Loading procedure and the web front end's files.
    void VXT_StartUpLoading();
    bool toUpdateConfigFile(const QString &maskPath, const QString &configPath);

    // Dongle group start.
    void ToEnableIPDGroup(qint16 group) override;
    bool isGroupDead(qint16 group) const override;
    bool toStartConnection(const QString &address);
    bool ToDisable_MF(qint16 group, qint16 box) override;

    // Service timers.
    void tmr_SMTP_Timer();
    void tmr_Closing_Timer();
    void tmr_RequestHandler_Timer();
    void tmr_RequestTimeout_Timer();
    void tmr_Log_Timer();
    void tmr_Backup_Timer();

    // Link object events.
    void U_IPD_EventToCreateMF(qint16 group) override;
    void U_IPD_EventToQueueIn(qint16 group, qint16 &granted) override;
    void U_IPD_EventToQueueOut(qint16 group) override;
    void U_IPD_EventToReturnIPDGroupSearchStatus(qint16 group, const QString &value) override;
    void U_IPD_EventToReturnIPDGroupConnStatus(qint16 group, const QString &value) override;
    void U_IPD_EventToReturnIPDGroupPwStatus(qint16 group, const QString &value) override;
    void U_IPD_EventToReturnIPDData(qint16 group) override;
    void U_IPD_EventToGETDatabase(qint16 group) override;
    void U_IPD_EventTimerCompleted(qint16 group, qint16 mode) override;
    void U_IPD_EventToReturnDeviceData(qint16 group, const QString &entry,
                                       const QString &reply) override;
    void U_IPD_EventToDELCommand(qint16 group, const QString &entry) override;

    // The reply dispatcher's place; see DeviceReplyDispatcher.
    void setDeviceReplyDispatcher(DeviceReplyDispatcher dispatcher);

    // The request handlers, by request code.
    RequestDispatchTable &requestHandlers() { return requestHandlers_; }

    // ProgramWindow.
    QString windowName() const override { return QStringLiteral("F_VXT"); }
    void closeWindow() override;

    // What the main window owns, as decoders and handlers receive it.
    ManagerObjects &objects() { return objects_; }
    U_Database &database() { return database_; }
    U_Mail &mail() { return mail_; }
    DailyLogBackup &backup() { return backup_; }
    // The link object of a group; nullptr while it is not created.
    U_IPD *link(qint16 group) const;
    // Creates the group's link object when it does not exist yet (the loading procedure).
    void createLink(qint16 group);

    F_VXTShell shell;
    F_VXTWindow window;

    // The group lists: every group "0".."49" in one of them once loaded.
    QStringList lbx_GroupProcess;
    QStringList lbx_GroupAlive;
    QStringList lbx_GroupDead;
    // Queued user requests, oldest first.
    QStringList lbx_Request;

    // Busy flags of the service timers (-1 while a tick runs).
    qint16 RequestBusy = 0;
    qint16 RequestTimeoutBusy = 0;
    qint16 LogBusy = 0;
    qint16 MailBusy = 0;
    bool anyServiceBusy() const;

    // The ticks of the request time-out timer since its last ageing run (0..10).
    qint16 RequestTimeoutTicks = 0;

    QTimer Timer1;
    QTimer tmr_RequestHandler;
    QTimer tmr_RequestTimeout;
    QTimer tmr_Log;
    QTimer tmr_Backup;
    QTimer tmr_SMTP;
    QTimer tmr_Closing;

private:
    void advanceStartupStep();
    // The step text on Label1, then one pass of the event loop.
    void showStepCaption(const QString &text);
    void progressCaption(const QString &text);
    void failStartupCheck(qint16 code);
    void updateWebFiles(qint16 &step);
    void resetDeviceModelWithCaptions();
    void openBrowser();
    void resetGroupDevices(qint16 group);
    // The rows of an enabled box's devices read over their records, as a login does.
    void loadBoxDevices(qint16 group, qint16 box);
    // Once the connection is back, the login's load again for each group whose login could
    // not read its box rows.
    void reloadGroupsUnreadInTheOutage();
    void queueDailyClockEntries();
    // Marks the box's texts read by a reply of the group, then composes what that lets go.
    void releaseHeldAlarmMails(qint16 group, const QString &entry);
    // Composes the group's mails that wait no more: their devices' texts are read, or their
    // hold began a minute ago (or before the given moment). The reply road and the log tick
    // call it, and the close for every mail still held.
    void composeReleasedAlarmMails(qint16 group);
    void composeReleasedAlarmMails(qint16 group, const QDateTime &holdsBegunBefore);
    void expireOneTimeSchedules();

    // Set while a tick of Timer1 runs: the steps let events run, and a tick delivered then
    // must not start the next step inside this one.
    bool startupTickRunning_ = false;
    // Set by the closing's first tick: from then on no link starts again.
    bool closingBegun_ = false;
    // Per group: the dongle of the last identity report is another than the record held, and
    // the login's load has not run since.
    std::array<bool, GroupCount> dongleReplaced_ {};
    // Per group: the login's load could not read the box rows (the connection was gone), so
    // a box position without a record may have its row.
    std::array<bool, GroupCount> boxRowsUnread_ {};

    std::array<std::unique_ptr<U_IPD>, GroupCount> IPD;
    U_Database database_;
    U_Mail mail_;
    ManagerObjects objects_;
    DailyLogBackup backup_;
    RequestDispatchTable requestHandlers_;
    DeviceReplyDispatcher deviceReplyDispatcher_;
};

} // namespace vxt
