/*
 * Exports one day of device logs from the database to CSV files when a timer tick finds the backup
 * due. The tick handler keeps runs from nesting and wraps the work so that a failure is reported
 * with its position; the run then checks the date, rebuilds the log register and walks a fixed
 * table of passes. The position members serve as loop counters, query arguments, path parts and
 * failure text at once.
 */
#include "reports/daily_log_backup.h"

#include "alerts/manager_objects.h"
#include "foundation/date_text.h"
#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "reports/backup_tree.h"
#include "reports/report_yield.h"
#include "store/backup_setting_record.h"

#include <cstdlib>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

enum class PassKind { Box, Unit, Outlet, Fan, Event };

// One log kind to export. The mode is both the query key and the name that
// backupFileBelowDayFolder matches, so the two must agree.
struct Pass
{
    qint16 step;
    QLatin1StringView mode;
    QLatin1StringView registerTable; // empty: every group, no register
    PassKind kind;
    QLatin1StringView percentage; // empty: the completion balloon follows
};

// Steps go on from the 1 to 3 used in run(). The percentages are fixed texts shown after a pass,
// not measured progress.
constexpr Pass passes[] = {
    {4, "MFLog"_L1, "tb_MFLogGroup"_L1, PassKind::Box, "10%"_L1},
    {5, "DoorLog"_L1, "tb_DoorLogGroup"_L1, PassKind::Box, "20%"_L1},
    {6, "PDULog"_L1, "tb_PDULogGroup"_L1, PassKind::Unit, "30%"_L1},
    {7, "PDUkWhLog"_L1, "tb_PDUkWhLogGroup"_L1, PassKind::Unit, "40%"_L1},
    {8, "63APDULog"_L1, "tb_63APDULogGroup"_L1, PassKind::Unit, "50%"_L1},
    {9, "63APDUkWhLog"_L1, "tb_63APDUkWhLogGroup"_L1, PassKind::Unit, "60%"_L1},
    {10, "3PHPDULog"_L1, "tb_3PHPDULogGroup"_L1, PassKind::Unit, "70%"_L1},
    {11, "3PHPDUkWhLog"_L1, "tb_3PHPDUkWhLogGroup"_L1, PassKind::Unit, "80%"_L1},
    {12, "PDUSensorLog"_L1, "tb_PDUSensorLogGroup"_L1, PassKind::Unit, "85%"_L1},
    {13, "PDUOutletLog"_L1, "tb_PDUOutletLogGroup"_L1, PassKind::Outlet, "90%"_L1},
    {14, "63APDUOutletLog"_L1, "tb_63APDUOutletLogGroup"_L1, PassKind::Outlet, "95%"_L1},
    {15, "3PHPDUOutletLog"_L1, "tb_3PHPDUOutletLogGroup"_L1, PassKind::Outlet, "96%"_L1},
    {16, "FanUnitLog"_L1, "tb_FanUnitLogGroup"_L1, PassKind::Unit, "97%"_L1},
    {17, "FanUnitFanLog"_L1, "tb_FanUnitFanLogGroup"_L1, PassKind::Fan, "98%"_L1},
    {18, "DeviceEvent"_L1, {}, PassKind::Event, {}},
};

constexpr int OutletsPerPDU = 72;
constexpr int FansPerFanUnit = 9;

const QLatin1StringView starting = ": Log backup processor is starting ..."_L1;
const QLatin1StringView writing = ": Log backup processor is writing files..."_L1;
const QLatin1StringView accomplished = ": Log backup processor is accomplished successfully."_L1;

// Tests for any nonzero value, as the flag may be set to -1.
bool unloading()
{
    return systemState().UnloadAllFlag != 0;
}

} // namespace

DailyLogBackup::DailyLogBackup(ManagerObjects &objects) : objects_(objects) { }

void DailyLogBackup::balloon(const QString &text, bool longBalloon)
{
    if (showBallonTips)
        showBallonTips(DateToText(Clock::now(), 0) + text, longBalloon);
}

void DailyLogBackup::tmr_Backup_Timer()
{
    // Tested before the busy flag, so a tick nested in a run can still switch the timer off.
    if (unloading()) {
        if (switchTimerOff)
            switchTimerOff();
        return;
    }
    // A tick that runs nested inside a run (the run lets the event loop go on) leaves the
    // run alone: it would otherwise clear the busy flag under it, or start a second run.
    if (BackupBusy)
        return;
    BackupBusy = true;
    // Cleared so that a failure before the loops does not show the position where an earlier run
    // stopped.
    group_ = box_ = unit_ = item_ = 0;
    runDescribedProcedure(
        procedureSource(u"tmr_Backup_Timer"),
        [&](const QString &failure) {
            // Evaluated with the members as they stand when the text is asked for, which names the
            // group, box, unit and item being worked on.
            return "(x0/x1/x2/x3="_L1 + QString::number(group_) + u'/' + QString::number(box_)
                + u'/' + QString::number(unit_) + u'/' + QString::number(item_) + "), "_L1
                + failure;
        },
        [&](qint16 &step) { run(step); });
    BackupBusy = false;
}

void DailyLogBackup::run(qint16 &step)
{
    // Stands for the due check; every return below sets step to 0 first.
    step = 99;
    const QDateTime now = Clock::now();
    const QString root = backupRootFolder();

    SystemState &state = systemState();
    const qint16 interval = currentSettings().Debug.debug_backup_log_tofile_interval;
    qint64 difference = 0;
    qint64 threshold = 0;
    // With an interval of 60 the backup is due from the 61st second on. Below 1 the calendar date
    // counts instead: 23:59 to 00:01 the next day is one day, above the threshold of 0.
    if (interval >= 1) {
        difference = state.LastBackupDate.secsTo(now);
        threshold = interval;
    } else {
        difference = state.LastBackupDate.date().daysTo(now.date());
    }
    // The absolute value makes a clock that was set back count as well.
    if (std::llabs(difference) <= threshold) {
        step = 0;
        return;
    }

    // The day to export must be read before the next line overwrites it. The new date is stored
    // even if backups are switched off below, so switching them on later does not reach back to an
    // old day.
    const QDate day = state.LastBackupDate.date();
    state.LastBackupDate = now;
    const QString dayText = DateToText(QDateTime(day, QTime(0, 0)), 1);

    if (backupSettingRecord().DataControl != "1"_L1) {
        step = 0;
        return;
    }

    step = 1;
    if (!unloading()) {
        balloon(starting, true);
        ClearLogRegister();
    }
    step = 2;
    if (!unloading())
        RebuildLogRegister(dayText, caption);
    // The register rebuild may have been skipped or overtaken by the unload, so no file is begun
    // then.
    if (unloading()) {
        step = 0;
        return;
    }

    step = 3;
    balloon(writing, true);
    const LogRegister &reg = logRegister();
    QStringList rows;

    // Exports the device at the current member positions; callers set those first.
    const auto exportDevice = [&](const Pass &pass) {
        objects_.database().ToGET_Log_Date(pass.mode, dayText, rows, group_, box_, unit_, item_);
        // A device without data gets neither a folder nor a file.
        if (rows.isEmpty() || rows.first().isEmpty())
            return;
        const QString path
            = backupDayFolder(root, day.year(), day.month(), day.day(), twoDigitLevel(group_))
            + backupFileBelowDayFolder(pass.mode, box_, unit_, item_);
        MakeFolderTree(path);
        toSETTextFile(path, rows, 2);
        // Lets other events run between files; a backup tick arriving here is turned away by
        // BackupBusy.
        yieldToEventLoop();
    };

    for (const Pass &pass : passes) {
        step = pass.step;
        if (pass.kind == PassKind::Event) {
            for (group_ = 0; group_ < GroupCount; ++group_) {
                // Earlier passes leave the counters at their loop ends, so they are reset for the
                // query; the file name does not use them.
                box_ = unit_ = item_ = 0;
                exportDevice(pass);
            }
        } else {
            // The flags narrow level by level: a group without its flag skips all its boxes, and a
            // box without its flag all its units.
            const LogRegisterFlags &flags = reg.of(pass.registerTable);
            for (group_ = 0; group_ < GroupCount; ++group_) {
                if (!flags.group[group_])
                    continue;
                for (box_ = 0; box_ < BoxCount; ++box_) {
                    if (!flags.box[group_][box_])
                        continue;
                    if (pass.kind == PassKind::Box) {
                        exportDevice(pass);
                        continue;
                    }
                    for (unit_ = 0; unit_ < UnitCount; ++unit_) {
                        if (!flags.unit[group_][box_][unit_])
                            continue;
                        if (pass.kind == PassKind::Unit) {
                            exportDevice(pass);
                        } else {
                            // The flags used here stop at the unit, so each of the 72 outlets or 9
                            // fans is queried, and exportDevice drops those without rows.
                            const int items
                                = pass.kind == PassKind::Outlet ? OutletsPerPDU : FansPerFanUnit;
                            for (item_ = 0; item_ < items; ++item_)
                                exportDevice(pass);
                        }
                    }
                }
            }
        }
        // Runs after each pass, even one that wrote nothing; the last table entry has no
        // percentage and so announces completion.
        if (pass.percentage.isEmpty())
            balloon(accomplished, false);
        else
            balloon(writing + QString(pass.percentage), true);
    }
    step = 0;
}

} // namespace vxt
