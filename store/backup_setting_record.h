#pragma once

#include <QString>

namespace vxt {

// The log backup settings: the one row of tb_BackupSetting. Fields in column order.
struct BackupSettingRecord
{
    QString Idx; // "SystemIndex"
    QString DataControl; // "1": the daily log backup is on
    QString SystemControl;
    QString Path; // the backup folder, with backslashes
    QString LastDateModified;
};

// The program-wide copy, filled from the database at loading and changed by the backup
// settings requests.
BackupSettingRecord &backupSettingRecord();

// An empty record again (tests).
void resetBackupSettingRecord();

} // namespace vxt
