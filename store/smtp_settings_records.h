#pragma once

#include <QString>
#include <array>

namespace vxt {

// The alarm mail server settings: the one row of tb_SMTPServer. Fields in column order.
struct SMTPServerRecord
{
    QString Idx; // "SystemIndex"
    QString Enable; // "1": alarm mail on
    QString SMTPServer;
    QString SMTPPort;
    QString POP3Server; // the "SMTP authentication" switch, "1" on
    QString POP3Port; // the "SMTP Secure" mode, "0", "1" or "2"
    QString UserEmail;
    QString UserName;
    QString UserPw; // the password itself; never logged or shown
    QString Interval; // whole seconds between two alarm mails of one kind for one device
    QString LastDateModified;
};

// One of the five alarm mail recipients (tb_SMTPRecipient), index = RecipientID.
struct SMTPRecipientRecord
{
    QString RecipientID; // "00".."04"
    QString EmailAddress; // "" when the row holds no address
    QString LastDateModified;
};

inline constexpr int SMTPRecipientCount = 5;

// The program-wide copies, filled from the database at loading and changed by the alarm mail
// settings requests.
SMTPServerRecord &smtpServerRecord();
std::array<SMTPRecipientRecord, SMTPRecipientCount> &smtpRecipientRecords();

// Empty records again (tests).
void resetSmtpSettingsRecords();

} // namespace vxt
