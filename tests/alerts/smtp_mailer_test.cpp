/*
 * Checks, without any server, the text that SmtpMessage produces and the channel that SmtpMailer
 * picks. The message tests feed header values through the setters and then look at the addresses
 * and the finished wire text; the mailer test reads the choice back after setting both switches.
 */
#include "alerts/smtp_mailer.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vxt;

namespace {

// A line break in a header value would start a new header or command, so the setter itself has to
// throw. CR LF, a lone LF and a lone CR are each tried.
TEST(SmtpMessage, LineBreaksInHeaderTextsAreRefused)
{
    struct Case
    {
        const char *name;
        std::function<void(SmtpMessage &)> set;
    };
    const Case cases[] = {
        {"subject CR LF",
         [](SmtpMessage &m) {
             m.setSubject(QStringLiteral("Alarm\r\nBcc: e@x"));
         }},
        {"subject LF",
         [](SmtpMessage &m) {
             m.setSubject(QStringLiteral("Alarm\nBcc: e@x"));
         }},
        {"recipient address",
         [](SmtpMessage &m) {
             m.addRecipient(QStringLiteral("a"), QStringLiteral("a@x\r\nDATA"));
         }},
        {"recipient name",
         [](SmtpMessage &m) {
             m.addRecipient(QStringLiteral("a\rb"), QStringLiteral("a@x"));
         }},
        {"sender",
         [](SmtpMessage &m) {
             m.setSender(QStringLiteral("a@x <a@x>\nRCPT TO:<e@x>"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new message for each case, so that nothing from an earlier one can show up in the
        // checks.
        SmtpMessage message;
        EXPECT_THROW(c.set(message), Failure);
        EXPECT_TRUE(message.recipientAddresses().isEmpty());
        // The subject and sender cases carry e@x, so its absence shows that the refused text was
        // not kept; the recipient cases are covered by the empty list.
        EXPECT_FALSE(message.wireText().contains("e@x"));
    }
}

TEST(SmtpMessage, HeadersAreWrittenSafely)
{
    SmtpMessage message;
    // One accented letter puts the whole subject into base64, its ASCII part included.
    message.setSubject(QStringLiteral("Temp. alarm - Sensor 01 (Caf\u00e9)"));
    message.setSender(QStringLiteral("Alarm \"VXT\" <vxt@corvane.test>"));
    message.addRecipient(QStringLiteral("a@x.test"), QStringLiteral("a@x.test"));
    message.setBody(QStringLiteral("<HTML>x</HTML>"));
    const QByteArray wire = message.wireText();

    EXPECT_EQ(message.senderAddress(), QStringLiteral("vxt@corvane.test"));
    // A text that is not plain ASCII travels as an encoded word.
    EXPECT_TRUE(wire.contains(
        "Subject: =?UTF-8?B?"
        + QStringLiteral("Temp. alarm - Sensor 01 (Caf\u00e9)").toUtf8().toBase64() + "?=\r\n"))
        << wire.toStdString();
    // Quotes inside the display name are escaped with a backslash, or they would end the quoted
    // name early.
    EXPECT_TRUE(wire.contains("From: \"Alarm \\\"VXT\\\"\" <vxt@corvane.test>\r\n"))
        << wire.toStdString();
    EXPECT_TRUE(wire.contains("Content-Type: text/html; charset=UTF-8\r\n"));
    // The empty line ends the headers, and the body follows in base64.
    EXPECT_TRUE(wire.endsWith("\r\n\r\n" + QByteArray("<HTML>x</HTML>").toBase64() + "\r\n"));
}

TEST(SmtpMailer, SecureSwitchesChooseTheChannel)
{
    struct Case
    {
        int switch1;
        int switch2;
        SmtpSecurity expected;
    };
    // When both switches are on, the second one wins.
    const Case cases[] = {
        {0, 0, SmtpSecurity::None},
        {1, 0, SmtpSecurity::StartTls},
        {0, 1, SmtpSecurity::ImplicitTls},
        {1, 1, SmtpSecurity::ImplicitTls},
    };
    for (const Case &c : cases) {
        SmtpMailer mailer;
        mailer.setSecureSwitch1(c.switch1);
        mailer.setSecureSwitch2(c.switch2);
        EXPECT_EQ(mailer.security(), c.expected) << c.switch1 << "/" << c.switch2;
    }
}

} // namespace
