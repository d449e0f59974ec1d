#pragma once

#include "alerts/alarm_mail_record.h"
#include "alerts/u_mail.h"
#include "foundation/date_text.h"
#include "platform/clock.h"
#include "tests/support/smtp_sink.h"

#include <QObject>
#include <QString>
#include <QTimer>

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

// Queues a mail of that title, a second after the one before on the fixed clock, so the queue
// has an order; the path of its file.
inline QString queueMailTitled(U_Mail &mail, const QString &title)
{
    Clock::advance(1000);
    AlarmMailRecord record;
    record.DATETIME = DateToText(Clock::now(), 0);
    record.TO = QStringLiteral("ops@corvane.test");
    record.TITLE = title;
    record.BODY = title;
    return mail.toOutputMailFile(alarmMailRecordText(record));
}

// Offers the oldest queued mail, as the manager's mail timer does; true when its send started.
inline bool startOldestMail(U_Mail &mail)
{
    QString key;
    const QString path = mail.toGetFileName(key);
    if (path.isEmpty())
        return false;
    mail.toSendMail(key, path);
    return mail.mailInProgress();
}

// Starts the oldest queued mail and comes back once the server has taken it (state 200). The
// mail then stands sent but still queued, row and file: the control timer's next tick, which
// takes it off the queue, is put an hour away while the send runs. False when it did not get
// there. The sink should answer a little late, so the send lasts a few of the test's turns.
inline bool sendOldestAndHoldItsEnd(U_Mail &mail, const SmtpSink &sink)
{
    if (!startOldestMail(mail))
        return false;
    const int before = sink.connectionCount();
    QTimer hold;
    hold.setInterval(1);
    QObject::connect(&hold, &QTimer::timeout, [&] {
        if (sink.connectionCount() > before) {
            mail.setControlInterval(3600000);
            hold.stop();
        }
    });
    hold.start();
    return waitUntil([&] { return mail.processState() == 200; }, 60000) && mail.mailInProgress();
}

} // namespace vxt::test
