/*
 * Holds the one in-memory mail server record and the five recipient records, hands them out by
 * reference so that readers and writers share them, and registers a function that empties both.
 */
#include "store/smtp_settings_records.h"

#include "foundation/process_state.h"

namespace vxt {

namespace {
SMTPServerRecord serverRecord;
std::array<SMTPRecipientRecord, SMTPRecipientCount> recipientRecords;
} // namespace

SMTPServerRecord &smtpServerRecord()
{
    return serverRecord;
}

std::array<SMTPRecipientRecord, SMTPRecipientCount> &smtpRecipientRecords()
{
    return recipientRecords;
}

void resetSmtpSettingsRecords()
{
    // Assigning in place keeps references handed out earlier valid.
    serverRecord = SMTPServerRecord();
    recipientRecords = {};
}

namespace {
[[maybe_unused]] const bool resetSmtpSettingsRecordsRegistered
    = registerProcessReset(resetSmtpSettingsRecords);
} // namespace

} // namespace vxt
