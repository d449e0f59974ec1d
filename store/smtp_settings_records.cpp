#include "store/smtp_settings_records.h"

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
    serverRecord = SMTPServerRecord();
    recipientRecords = {};
}

} // namespace vxt
