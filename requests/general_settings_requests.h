#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;

// The general settings (refresh interval, scan interval, temperature unit) and the log backup
// settings, changed from the web front end. Each handler takes the request id, the requesting
// user, the request record and its code; a refused argument ends it silently.
void PGEN01(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PGEN02(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PGEN03(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PGEN04(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);

void PBAC01(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PBAC02(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PBAC03(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);

} // namespace vxt
