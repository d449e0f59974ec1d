#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;

// Logins of the web front end and the restart of a dongle link that had given up. The login
// checks the user name and the password digest against the enabled system users and binds
// the front end's passport to the user, or drops the passport's row.
void ToStart_IPDConnection(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
                           const QString &RequestItem, const QString &RequestCode);
void ToLogin_System(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
                    const QString &RequestItem, const QString &RequestCode);
void ToLogout_System(ManagerObjects &objects, const QString &RequestID, const QString &UserID,
                     const QString &RequestItem, const QString &RequestCode);

} // namespace vxt
