#include "requests/general_settings_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/date_text.h"
#include "foundation/procedure_boundary.h"
#include "foundation/system_state.h"
#include "foundation/validators.h"
#include "requests/request_fields.h"
#include "store/backup_setting_record.h"
#include "store/held_changes.h"

#include <functional>

namespace vxt {

namespace {

using Check = std::function<bool(const QString &)>;
using StoreMember = bool (U_Database::*)(const QString &);

// A setting of one row of tb_GeneralSetting: stored first, taken into memory only when the
// row changed or its change is held for the connection's return.
void singleValueHandler(const QString &name, ManagerObjects &objects, const QString &UserID,
                        const QString &RequestItem, const Check &accepted,
                        QString SystemStateValues::*setting, StoreMember store, const char *row)
{
    const QString source = procedureSource(name);
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString value = requestField(fields, 2);

        step = 1;
        if (!accepted(value))
            return;

        step = 2;
        QString &current = systemState().*setting;
        if (value == current)
            return;

        step = 3;
        if ((objects.database().*store)(value))
            current = value;
        held.note(step, QString::fromLatin1(row) + u' ' + value);

        step = 4;
        appendSystemEvent(objects, name.mid(1), UserID, QString(), 0);
    });
}

// The backup settings record: saved copy, change of one column, store, restore on failure.
void backupHandler(const QString &name, ManagerObjects &objects, const QString &UserID,
                   const QString &RequestItem, const Check &accepted,
                   QString BackupSettingRecord::*field, const QString &column)
{
    const QString source = procedureSource(name);
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString value = requestField(fields, 2);

        step = 2;
        BackupSettingRecord &record = backupSettingRecord();
        const BackupSettingRecord saved = record;

        step = 3;
        if (!accepted(value))
            return;

        step = 4;
        QStringList changed;
        const bool differs = record.*field != value;

        step = 5;
        if (differs) {
            record.*field = value;
            changed << column;
            record.LastDateModified = now;
        }

        step = 6;
        if (!objects.database().ToSET_BackupSetting(changed, qint16(changed.size())))
            record = saved;
        held.note(step, column);

        step = 7;
        appendSystemEvent(objects, name.mid(1), UserID, QString(), 0);
    });
}

Check exactly(const char *text)
{
    return [expected = QString::fromLatin1(text)](const QString &value) {
        return value == expected;
    };
}

Check numberFrom(qint32 low, qint32 high)
{
    return [low, high](const QString &value) {
        return IsNumberInRange(value, low, high);
    };
}

} // namespace

void PGEN01(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    singleValueHandler(QStringLiteral("PGEN01"), objects, UserID, RequestItem, numberFrom(10, 60),
                       &SystemStateValues::AutoDataRefresh, &U_Database::ToSET_SystemRefresh,
                       "AutoDataRefresh");
}

void PGEN02(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    singleValueHandler(QStringLiteral("PGEN02"), objects, UserID, RequestItem, numberFrom(5, 60),
                       &SystemStateValues::AutoScan, &U_Database::ToSET_SystemScan, "AutoScan");
}

void PGEN03(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    singleValueHandler(QStringLiteral("PGEN03"), objects, UserID, RequestItem, exactly("0"),
                       &SystemStateValues::TempUnit, &U_Database::ToSET_SystemTempUnit, "TempUnit");
}

void PGEN04(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    singleValueHandler(QStringLiteral("PGEN04"), objects, UserID, RequestItem, exactly("1"),
                       &SystemStateValues::TempUnit, &U_Database::ToSET_SystemTempUnit, "TempUnit");
}

void PBAC01(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    backupHandler(QStringLiteral("PBAC01"), objects, UserID, RequestItem, exactly("0"),
                  &BackupSettingRecord::DataControl, QStringLiteral("DataControl"));
}

void PBAC02(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    backupHandler(QStringLiteral("PBAC02"), objects, UserID, RequestItem, exactly("1"),
                  &BackupSettingRecord::DataControl, QStringLiteral("DataControl"));
}

void PBAC03(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    backupHandler(
        QStringLiteral("PBAC03"), objects, UserID, RequestItem,
        [](const QString &value) { return IsValidPathText(value); }, &BackupSettingRecord::Path,
        QStringLiteral("Path"));
}

} // namespace vxt
