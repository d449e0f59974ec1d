/*
 * Takes the manager through its start and its shutdown, both driven by timer ticks. Form_Load arms
 * Timer1, whose ticks count StartupStep in the shared system state through the database checks and
 * the loading procedure; a failed check stops the timer and sets UnloadAllFlag. tmr_Closing_Timer
 * stops the service timers, waits over several ticks for running work, then closes links, mail and
 * database in that order and sets ClosedFlag. The start-up checks read ClosedFlag too, so a
 * shutdown during the start makes them fail.
 */
#include "core/f_vxt.h"

#include "alerts/alarm_mail.h"
#include "core/reply_dispatcher.h"
#include "core/request_handlers.h"
#include "foundation/date_text.h"
#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "foundation/two_digits.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "schema/outlet_kwh_columns.h"
#include "schema/progress_label.h"
#include "schema/schema_template.h"
#include "schema/schema_validation.h"
#include "schema/table_creation.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <limits>

using namespace Qt::StringLiterals;

namespace vxt {

namespace {

constexpr int StartupFirstInterval = 5000;
constexpr int StartupStepInterval = 1000;
constexpr int ServiceTimerInterval = 1000;
constexpr int RequestTimeoutInterval = 60000;
constexpr qint16 StartupDoneStep = 99;

// Pending events are handled inside this call, so timer slots may run before it returns. Callers
// must expect shared state to have changed afterwards.
void letEventsRun()
{
    QCoreApplication::processEvents();
}

// Whole part of index / 49 x 100.
int percentOf(int index)
{
    // Multiplying first keeps the integer division useful: index 24 gives 2400 / 49 = 48, whereas
    // 24 / 49 would already be 0. Index 49 gives 100.
    return index * 100 / 49;
}

} // namespace

// objects_ is declared before backup_ in the class, so it is already constructed when passed on
// here; keep that order. The body sets intervals and connects slots but starts no timer itself:
// Form_Load starts Timer1.
F_VXT::F_VXT(QObject *parent) : QObject(parent), backup_(objects_)
{
    Timer1.setInterval(StartupFirstInterval);
    tmr_RequestHandler.setInterval(ServiceTimerInterval);
    tmr_RequestTimeout.setInterval(RequestTimeoutInterval);
    tmr_Log.setInterval(ServiceTimerInterval);
    tmr_Backup.setInterval(ServiceTimerInterval);
    tmr_SMTP.setInterval(ServiceTimerInterval);
    tmr_Closing.setInterval(ServiceTimerInterval);
    connect(&Timer1, &QTimer::timeout, this, &F_VXT::Timer1_Timer);
    connect(&tmr_RequestHandler, &QTimer::timeout, this, &F_VXT::tmr_RequestHandler_Timer);
    connect(&tmr_RequestTimeout, &QTimer::timeout, this, &F_VXT::tmr_RequestTimeout_Timer);
    connect(&tmr_Log, &QTimer::timeout, this, &F_VXT::tmr_Log_Timer);
    connect(&tmr_Backup, &QTimer::timeout, this, &F_VXT::tmr_Backup_Timer);
    connect(&tmr_SMTP, &QTimer::timeout, this, &F_VXT::tmr_SMTP_Timer);
    connect(&tmr_Closing, &QTimer::timeout, this, &F_VXT::tmr_Closing_Timer);

    // The handlers registered below receive objects_, so its database and mail pointers are set
    // first. They point at members of this window and are valid only as long as it lives.
    objects_.Database = &database_;
    objects_.Mail = &mail_;
    registerRequestHandlers(requestHandlers_, objects_, *this);
    setDeviceReplyDispatcher(dispatchDeviceReply);
    backup_.switchTimerOff = [this] {
        tmr_Backup.stop();
    };
    // The shell's function is looked up at each call, so it may be assigned after construction or
    // stay unset.
    backup_.showBallonTips = [this](const QString &text, bool longBalloon) {
        if (shell.showBallonTips)
            shell.showBallonTips(text, longBalloon);
    };
    backup_.caption = [this](const QString &caption) {
        window.Label1 = caption;
    };

    // Element 0 exists with the window; the loading procedure creates the others.
    createLink(0);

    // The design-time captions; the load and the loading procedure write their own.
    window.Caption = u"Corvane Manager ( VXT-03 )"_s;
    window.Label4 = window.Caption;
    window.Label1 = u"Loading ..."_s;
    window.Label3 = u"--"_s;
}

// Members are destroyed in reverse order of declaration, which would take mail_ and database_ away
// before the links in IPD. Resetting the links by hand keeps both alive until the last link is
// gone.
F_VXT::~F_VXT()
{
    // The links go first: stopping one may still raise events that reach the store and mail.
    for (std::size_t group = 0; group < IPD.size(); ++group) {
        IPD[group].reset();
        objects_.IPD[group] = nullptr;
    }
    if (isWindowOpen(this))
        unregisterWindow(this);
    // The stored function captures this window, so it must not outlive it.
    if (ProgressLabel())
        ProgressLabel() = {};
}

void F_VXT::closeWindow()
{
    window.Visible = false;
    Timer1.stop();
    // The destructor asks isWindowOpen before unregistering, so a window closed here is not
    // unregistered a second time.
    unregisterWindow(this);
}

U_IPD *F_VXT::link(qint16 group) const
{
    if (group < 0 || group >= GroupCount)
        throw IndexOutOfRange();
    return IPD[static_cast<std::size_t>(group)].get();
}

// The group must lie in 0..GroupCount - 1, as the slot is indexed directly. A repeated call keeps
// the existing link, so the pointer already published in objects_ stays valid.
void F_VXT::createLink(qint16 group)
{
    auto &slot = IPD[static_cast<std::size_t>(group)];
    if (slot)
        return;
    slot = std::make_unique<U_IPD>(group, this);
    objects_.IPD[static_cast<std::size_t>(group)] = slot.get();
}

// Stopping a timer does not end a tick that is already running, so the shutdown asks here before
// it closes what such a tick may be using.
bool F_VXT::anyServiceBusy() const
{
    return RequestBusy != 0 || RequestTimeoutBusy != 0 || LogBusy != 0 || MailBusy != 0
        || backup_.BackupBusy;
}

void F_VXT::advanceStartupStep()
{
    qint16 &step = systemState().StartupStep;
    // At 32767 a further step raises an error instead of wrapping to a negative number, which
    // would match no start-up branch.
    if (step == std::numeric_limits<qint16>::max())
        throw Failure(u"6"_s, u"Overflow"_s);
    ++step;
}

void F_VXT::showStepCaption(const QString &text)
{
    window.Label1 = text + QString::number(systemState().StartupStep);
    letEventsRun();
}

// This moves the same counter that Timer1_Timer uses to choose its branch, so a call changes the
// start-up position as well as the text.
void F_VXT::progressCaption(const QString &text)
{
    advanceStartupStep();
    showStepCaption(text);
}

void F_VXT::Form_Load()
{
    SystemState &state = systemState();
    if (state.UnloadAllFlag != 0) {
        closeWindow();
        return;
    }
    // With this flag set, the load ends before the window is registered or Timer1 started, so the
    // step machine does not run.
    if (state.MailConnFailed != 0)
        return;
    try {
        if (!isWindowOpen(this))
            registerWindow(this);
        LogTrack(u"F_VXT"_s, 1, u"Form.Load"_s);
        if (shell.loadTrayOwner)
            shell.loadTrayOwner();
        // Timer1_Timer counts up before it looks at the step, so 0 here makes the first tick step
        // 1.
        state.StartupStep = 0;
        window.WidthTwips = 11355;
        window.HeightTwips = 2325;
        const VersionRecord &version = currentSettings().Version;
        window.Label4 = version.ProductName + u"( "_s + version.ModelCode + u" )"_s;
        window.Label3
            = u"Ver. "_s + version.BuildCode + u" ( build "_s + version.ProgramVersion + u" )"_s;
        ProgressLabel() = [this](const QString &caption) {
            window.Label1 = caption;
        };
        window.Frame1Visible = true;
        letEventsRun();
        Timer1.setInterval(StartupFirstInterval);
        Timer1.start();
    } catch (...) {
        // The load goes on without whatever failed; the step machine reports its own.
    }
}

// The code in the log tells which check failed: 1 the schema upgrade, 2 the log table columns, 3
// the outlet schedules. With Timer1 stopped no further step follows, and a later Form_Load sees
// UnloadAllFlag and closes the window.
void F_VXT::failStartupCheck(qint16 code)
{
    tmr_Closing.stop();
    systemState().UnloadAllFlag = -1;
    Timer1.stop();
    LogTrack(u"F_VXT"_s, code, u"Timer1_Timer"_s);
}

void F_VXT::Timer1_Timer()
{
    // Each step runs once and in order: a tick that arrives while a step still runs (its
    // checks and captions let events run, and restarting the timer lets it fire again) is
    // dropped; the next tick after the step takes the next step.
    if (startupTickRunning_)
        return;
    startupTickRunning_ = true;
    // The guard clears the flag on every way out, including the early returns of failed checks; a
    // flag left set would make all later ticks return at once.
    const auto done = qScopeGuard([this] { startupTickRunning_ = false; });
    runProcedure(procedureSource(u"Timer1_Timer"), [&](qint16 &errorStep) {
        errorStep = 99;
        SystemState &state = systemState();
        const DBConnectionSettings &db = currentSettings().DB;
        window.Frame1Position = QPoint(0, 0);
        // Counting comes first, and a passed check counts once more. The ticks therefore see 1, 2,
        // 3 (left at 4), 5 (left at 6), 7 (left at 8), 9 and 10; step 2 has no branch and just
        // passes a tick.
        advanceStartupStep();
        Timer1.setInterval(StartupStepInterval);
        const auto pointProgressLabel = [this] {
            ProgressLabel() = [this](const QString &caption) {
                window.Label1 = caption;
            };
        };
        // The branch is chosen from a copy, so counting up inside a branch cannot lead into
        // another one during the same tick.
        const qint16 step = state.StartupStep;
        if (step == 1) {
            showStepCaption(u"Loading ... "_s);
            window.Visible = true;
            window.Frame1Visible = true;
        } else if (step == 3) {
            showStepCaption(u"Validating database schema ... "_s);
            pointProgressLabel();
            const qint16 result
                = toUpgradeDBTablesCheck(db.Host, db.DatabaseName, db.UserName, db.UserPassword,
                                         db.Port, u"{PostgreSQL UNICODE}"_s);
            if (result < 0 || state.ClosedFlag != 0) {
                failStartupCheck(1);
                return;
            }
            advanceStartupStep();
            showStepCaption(u"Validating database schema ... "_s);
        } else if (step == 5) {
            showStepCaption(u"Verifying database schema ... "_s);
            pointProgressLabel();
            if (!toVerifyDBTablesColumn() || state.ClosedFlag != 0) {
                failStartupCheck(2);
                return;
            }
            advanceStartupStep();
        } else if (step == 7) {
            showStepCaption(u"Verifying database schema ... "_s);
            pointProgressLabel();
            if (!toVerifyDBTables_OutletSchedules() || state.ClosedFlag != 0) {
                failStartupCheck(3);
                return;
            }
            advanceStartupStep();
            showStepCaption(u"Verifying database schema ... "_s);
        } else if (step == 9) {
            showStepCaption(u"Initialiazing components ... "_s);
        } else if (step == 10) {
            showStepCaption(u"Initialiazing components ... "_s);
            VXT_StartUpLoading();
            // The loading may have moved the counter itself, so it is only ever raised. From 99
            // the next tick counts to 100 and takes the last branch, which hides the window and
            // stops the timer.
            if (state.StartupStep < StartupDoneStep)
                state.StartupStep = StartupDoneStep;
        } else if (step >= StartupDoneStep) {
            window.Visible = false;
            LogTrack(u"F_VXT"_s, 4, u"Timer1_Timer"_s);
            window.Frame1Visible = false;
            Timer1.stop();
        }
    });
}

void F_VXT::tmr_Closing_Timer()
{
    // Each part runs in its own catch, so a failure in one does not keep the following ones from
    // running.
    const auto quietly = [](auto &&body) {
        try {
            body();
        } catch (...) { }
    };
    const VersionRecord &version = currentSettings().Version;
    const auto balloon = [&](bool longBalloon) {
        if (shell.showBallonTips)
            shell.showBallonTips(DateToText(Clock::now(), 0) + u": Stopping "_s + version.ModelCode
                                     + u" ..."_s,
                                 longBalloon);
    };
    quietly([&] { balloon(true); });
    quietly([&] { database_.toSETService(u"3"_s); });
    quietly([&] {
        tmr_RequestHandler.stop();
        tmr_RequestTimeout.stop();
        tmr_Log.stop();
        tmr_Backup.stop();
        tmr_SMTP.stop();
    });
    closingBegun_ = true;
    // No mail starts from here on; one already being sent finishes and leaves the queue
    // while its connection is open, or the next start would send it again.
    bool mailSending = false;
    quietly([&] { mailSending = mail_.holdForClosing(); });
    // While work is still running the tick ends here and the next one repeats everything above. A
    // ClosedFlag already set also stops here, so the final part is not run twice.
    if (anyServiceBusy() || mailSending || systemState().ClosedFlag != 0)
        return;
    // The remaining order matters: these writes need the open database, the links stop before the
    // held mails are composed, and the mail and database connections close only after that.
    quietly([&] { database_.toSETService(u"0"_s); });
    quietly([&] { database_.toSETDatabase(version.ModelCode, version.BuildCode); });
    quietly([&] {
        for (auto &ipd : IPD)
            if (ipd)
                ipd->ToStop_IPD();
    });
    // Mails still held for a swap go now, naming what was read and "-" for the rest.
    quietly([&] {
        for (qint16 g = 0; g < GroupCount; ++g)
            if (alarmMailHoldIn(g))
                composeReleasedAlarmMails(g, Clock::now().addSecs(1));
    });
    quietly([&] { mail_.toCloseConn(); });
    quietly([&] { database_.toCloseConn(); });
    quietly([&] { tmr_Closing.stop(); });
    quietly([&] { balloon(false); });
    // Set last and even if a part above failed, so whoever reads the flag sees it only after all
    // parts have been tried.
    systemState().ClosedFlag = -1;
}

// Goes through three table families with one table per group and stops at the first table that
// fails its column check.
bool F_VXT::toVerifyDBTablesColumn()
{
    const QString source = procedureSource(u"toVerifyDBTablesColumn");
    const auto stop = [&](qint16 step, const QString &failure) {
        logFailureMessage(source, step,
                          source + u" erro_code("_s + QString::number(step) + u") : "_s + failure);
        return false;
    };
    try {
        const QString connection = currentSettings().DB.OdbcConnectionString;
        const QStringList families {u"tb_3PHPDUkWhLogGroup%1"_s, u"tb_63APDUkWhLogGroup%1"_s,
                                    u"tb_PDUkWhLogGroup%1V1"_s};
        for (int family = 0; family < families.size(); ++family) {
            for (int i = 0; i < GroupCount; ++i) {
                const QString table = families.at(family).arg(twoDigits(i + 1));
                window.Label1 = u"Verifying database schemas - table ( "_s + table
                    + u" ) consistency ... "_s + QString::number(percentOf(i)) + u"%"_s;
                YieldAndSleep(1);
                // The hundreds give the family and the rest the group index: the second family
                // with i = 7 logs 207. Step 0 is left for exceptions.
                const qint16 step = qint16((family + 1) * 100 + i);
                if (!DoCheck_column_exists_for_table(connection, table))
                    return stop(step, u"0, "_s);
                if (family == 0 && systemState().ClosedFlag != 0)
                    return stop(step, u"0, "_s);
            }
        }
        return true;
    } catch (const std::exception &error) {
        return stop(0, failureMessage(error));
    }
}

// Sends one INSERT per group that holds the schedule rows of all its boxes. Rows whose ScheduleID
// exists are skipped, so the method can run at each start without overwriting schedules.
bool F_VXT::toVerifyDBTables_OutletSchedules()
{
    const QString source = procedureSource(u"toVerifyDBTables_OutletSchedules");
    const auto stop = [&](qint16 step, const QString &failure) {
        logFailureMessage(source, step,
                          source + u" erro_code("_s + QString::number(step) + u") : "_s + failure);
        return false;
    };
    try {
        const SettingsRecord &settings = currentSettings();
        // A template that cannot be read throws the reader's reason, which names it.
        const QString value = readSchemaTemplate(schemaTemplatePath(), u"tb_MFOutletSchedule"_s,
                                                 QLatin1String(SqlInsertKey));
        const QStringList parts = value.split(u" VALUES "_s);
        // The template must contain " VALUES " exactly once: the text before it becomes the head
        // of the statement, the text after it the rows of one box.
        if (parts.size() != 2)
            return stop(0, u"0, "_s);
        const QString quote = systemState().QuoteChar;
        for (int g = 0; g < GroupCount; ++g) {
            QString statement;
            for (int b = 0; b < BoxCount; ++b) {
                window.Label1 = u"Verifying database schemas - table ( "_s
                    + u"tb_MFOutletSchedule"_s + u" ) consistency ... "_s + QString::number(g)
                    + u"."_s + QString::number(b) + u"... "_s + QString::number(percentOf(g))
                    + u"%"_s;
                YieldAndSleep(1);
                // The head is needed once per statement; later boxes only add rows to it.
                if (b == 0) {
                    QString head = parts.at(0);
                    head.replace(u"{$GroupLevel}"_s, twoDigits(g + 1));
                    head.replace(u"{$MFLevel}"_s, twoDigits(b + 1));
                    head.replace(u"{$MFOutletSchedule}"_s, u"06"_s);
                    statement += head + u" VALUES "_s;
                }
                QString rows = parts.at(1);
                rows.replace(u"{$GroupLevel}"_s, twoDigits(g + 1));
                rows.replace(u"{$MFLevel}"_s, twoDigits(b + 1));
                rows.replace(u"{$MFOutletSchedule}"_s, u"06"_s);
                rows.replace(u"{$MPCClock}"_s, DateToText(Clock::now(), 0));
                // Rows are joined by ", "; only the row that ends the statement takes a blank
                // before the conflict clause, so a row part of several rows stays valid SQL.
                const qsizetype last = b == BoxCount - 1 ? rows.lastIndexOf(u';') : -1;
                // With the row part "(a);(b);" an earlier box adds "(a), (b), " and the last box
                // "(a), (b) ", so the list ends without a comma. If the last box's text has no
                // semicolon, it is added unchanged.
                if (last >= 0)
                    rows = rows.left(last).replace(u';', u", "_s) + u' '
                        + rows.mid(last + 1).replace(u';', u", "_s);
                else
                    rows.replace(u';', u", "_s);
                statement += rows;
            }
            statement += u"ON CONFLICT ("_s + quote + u"ScheduleID"_s + quote + u") DO NOTHING;"_s;
            // Groups are written one by one, so a failure at group index 3 logs step 103 and
            // leaves the rows of groups 0 to 2 in place; a repeat skips those.
            if (!myEXECUTE_SQL(settings.DB.OdbcConnectionString, statement)
                || systemState().ClosedFlag != 0)
                return stop(qint16(100 + g), u"0, "_s);
        }
        return true;
    } catch (const std::exception &error) {
        return stop(0, failureMessage(error));
    }
}

} // namespace vxt
