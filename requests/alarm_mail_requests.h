#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;

// The alarm mail settings: the switch, the SMTP server, its authentication and secure mode,
// the sender account, the interval between mails about one device, and the five recipients.
// A stored server setting is handed to the mail object for the next mail it sends.
void PALA01(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA02(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA03(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA04(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA05(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA06(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA07(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA08(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA09(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA10(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PALA11(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);

} // namespace vxt
