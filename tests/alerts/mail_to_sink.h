#pragma once

#include "alerts/u_mail.h"

#include <QString>

namespace vxt::test {

// The mail object on that database and cache, its timer ticking fast, sending through a
// server on loopback with no POP3 step; the caller names the port and any login.
inline void openMailOnLoopback(U_Mail &mail, const QString &connection, const QString &cache)
{
    mail.toOpenConn(connection, QStringLiteral("P"));
    mail.setSMTPCache(cache);
    mail.setControlInterval(20);
    mail.setSMTPSer(QStringLiteral("127.0.0.1"));
    mail.setPOP3Ser(QStringLiteral("0"));
    mail.setPOP3Port(QStringLiteral("0"));
    mail.setUserEmail(QStringLiteral("vxt@corvane.test"));
}

} // namespace vxt::test
