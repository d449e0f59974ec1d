#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;
class RequestCoreServices;

// The shipped default command password, and where a site may set its own: key
// `DefaultCmdPw` of the product section `VXT` of Config.ini, eight digits.
inline const QString ShippedDefaultCmdPw = QStringLiteral("58203174");
inline const QString DefaultCmdPwSection = QStringLiteral("VXT");
inline const QString DefaultCmdPwKey = QStringLiteral("DefaultCmdPw");

// The configured default command password; the shipped one when the key is missing or does not
// hold exactly eight digits.
QString DefaultCommandPassword();

// The settings of one dongle group: switched off and on, its address, its device password, and
// its command password switched off, on or changed. After a stored change the group's link
// is stopped, started or cycled as the request needs.
void PSET01(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PSET02(ManagerObjects &objects, RequestCoreServices &core, const QString &RequestID,
            const QString &UserID, const QString &RequestItem, const QString &RequestCode);
void PSET03(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PSET04(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PSET05(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PSET06(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);
void PSET07(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
            const QString &RequestItem, const QString &RequestCode);

} // namespace vxt
