#include "store/backup_setting_record.h"

namespace vxt {

namespace {
BackupSettingRecord record;
} // namespace

BackupSettingRecord &backupSettingRecord()
{
    return record;
}

void resetBackupSettingRecord()
{
    record = BackupSettingRecord();
}

} // namespace vxt
