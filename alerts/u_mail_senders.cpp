/*
 * Sends one mail and answers -1 when the server took it, 0 otherwise. The outer sender only
 * forwards to the inner one, which fills a mailer and a message, sends, and closes the mailer.
 * Both run inside the procedure boundary and keep a step number that shows how far the work came.
 * The inner one also records on the object whether a failed send may pass, which is what the queue
 * needs to choose between a retry and a drop.
 */
#include "alerts/smtp_mailer.h"
#include "alerts/u_mail.h"
#include "foundation/logs.h"
#include "foundation/number_text.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "platform/failure.h"

#include <QCoreApplication>

namespace vxt {

namespace {

// Between the steps of a send the program's other work goes on.
void letEventsRun()
{
    // Timer ticks can run inside this call, so the object may be entered again in the middle of a
    // send; the sending_ flag exists for that case.
    QCoreApplication::processEvents();
}

} // namespace

qint16 U_Mail::toSendOutMail(const QString &M_Server, const QString &M_Port, qint16 M_Secure1,
                             qint16 M_Secure2, qint16 M_Authenticate, const QString &M_Subject,
                             const QString &M_Body, const QString &M_Recipients,
                             const QString &M_SenderName, const QString &M_SenderAddress,
                             const QString &M_UserName, const QString &M_Password)
{
    return runDescribedProcedure(
        procedureSource(u"toSendOutMail"), qint16(0),
        [](const QString &failure) { return QStringLiteral("Err ") + failure; },
        [&](qint16 &step) {
            step = 99;
            return toSendOutMailV95(M_Server, M_Port, M_Secure1, M_Secure2, M_Authenticate,
                                    M_Subject, M_Body, M_Recipients, M_SenderName, M_SenderAddress,
                                    M_UserName, M_Password);
        });
}

qint16 U_Mail::toSendOutMailV95(const QString &M_Server, const QString &M_Port, qint16 M_Secure1,
                                qint16 M_Secure2, qint16 M_Authenticate, const QString &M_Subject,
                                const QString &M_Body, const QString &M_Recipients,
                                const QString &M_SenderName, const QString &M_SenderAddress,
                                const QString &M_UserName, const QString &M_Password)
{
    const QString source = mailSource(u"toSendOutMailV95");
    // Declared outside the step function so that the failure text can read it; it is still 0 when
    // an exception comes before send has returned.
    int lastResult = 0;
    return runDescribedProcedure(
        source, qint16(0),
        [&](const QString &failure) {
            return QStringLiteral("bytesTotal=( ") + QString::number(lastResult)
                + QStringLiteral(") Err ") + failure;
        },
        [&](qint16 &step) -> qint16 {
            step = 2;
            SmtpMailer mailer;
            mailer.setServer(M_Server);
            mailer.setTimeLimit(sendTimeLimitMs_);
            mailer.setTrustedCertificates(trustedCertificates_);
            letEventsRun();
            step = 3;
            mailer.setUserName(M_UserName);
            mailer.setPassword(M_Password);
            letEventsRun();
            step = 4;
            mailer.setAuthenticationMode(M_Authenticate != 0 ? QString() : QStringLiteral("NONE"));
            letEventsRun();
            step = 5;
            // Any nonzero value counts as on, so -1 reaches the mailer as 1.
            mailer.setSecureSwitch1(M_Secure1 != 0 ? 1 : 0);
            letEventsRun();
            step = 6;
            mailer.setSecureSwitch2(M_Secure2 != 0 ? 1 : 0);
            letEventsRun();
            step = 7;
            mailer.setPort(wholeNumber16(M_Port));

            step = 10;
            SmtpMessage message;
            message.setSubject(M_Subject);
            message.setBody(M_Body);
            letEventsRun();
            step = 11;
            // Character 31 separates the addresses and the first empty part ends the list: A, 31,
            // B, 31 splits into A, B and an empty part, so two recipients are added. An empty text
            // adds none.
            for (const QString &address : M_Recipients.split(QChar(31))) {
                if (address.isEmpty())
                    break;
                message.addRecipient(address, address);
            }
            step = 12;
            message.setSender(M_SenderName + QStringLiteral(" <") + M_SenderAddress
                              + QStringLiteral(">"));
            letEventsRun();
            step = 13;
            // Cleared first, so that a send that throws does not leave the answer of an earlier
            // mail standing.
            lastFailureMayPass_ = false;
            lastResult = mailer.send(message);
            lastFailureMayPass_ = lastResult != 1 && mailer.failureMayPass();
            letEventsRun();

            step = 14;
            if (lastResult == 1) {
                mailer.close();
                return -1;
            }
            // With this setting on, the error line below carries step 16, otherwise 14.
            if (currentSettings().Debug.smtp_debug_log_tofile == QLatin1String("1")) {
                step = 16;
                LogSmtpDebug(mailer.firstDiagnostic(), true, true);
                LogSmtpDebug(mailer.secondDiagnostic(), true, true);
            }
            // In this error line bytesTotal shows what close returned, while the text for an
            // exception shows the result of send.
            const int closing = mailer.close();
            LogError(source, step,
                     QStringLiteral("bytesTotal=( ") + QString::number(closing)
                         + QStringLiteral(") Err 0, ") + mailer.failureCause(),
                     true, true);
            return 0;
        });
}

} // namespace vxt
