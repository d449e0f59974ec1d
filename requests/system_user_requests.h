#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;

// The five accounts of the web front end: row "00" the administrator, "01" to "04" the
// operators. Passwords arrive as typed and are kept only as their digest; every stored change
// ends the user's logins.
void PUSE01(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PUSE02(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PUSE03(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PUSE04(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PUSE05(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PUSE06(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);

} // namespace vxt
