/*
 * Keeps one backup settings record for the whole process, emptied in place so references to it
 * stay valid, and registers that reset during static initialisation.
 */
#include "store/backup_setting_record.h"

#include "foundation/process_state.h"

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

namespace {
[[maybe_unused]] const bool resetBackupSettingRecordRegistered
    = registerProcessReset(resetBackupSettingRecord);
} // namespace

} // namespace vxt
