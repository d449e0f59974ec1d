/*
 * Sends alarm mail requests to their handlers and compares four places afterwards: the record in
 * memory, the table column, the mail object and the system events. An accepted value has to reach
 * the first three and leave an event, and a refused one changes nothing and leaves none. When the
 * store fails, the record gets its old value back and the mail object keeps its own, yet the event
 * is still written. The tests load the records from the tables first, because the handlers compare
 * new values with what is in memory.
 */
#include "requests/alarm_mail_requests.h"

#include "tests/requests/requests_fixture.h"

namespace vxt {
namespace {

using test::requestRecord;

using Handler = void (*)(ManagerObjects &, const QString &, const QString &, const QString &,
                         const QString &);

class AlarmMailRequests : public test::RequestTest
{
protected:
    // The tables are marked before the records are loaded, so table and memory both start with
    // 'then' as the modification date. A later 'then' in a column proves that the row was not
    // written.
    void SetUp() override
    {
        RequestTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so this one
        // has to stop by itself before it uses the tables.
        if (IsSkipped() || HasFatalFailure())
            return;
        sql("UPDATE \"tb_SMTPServer\" SET \"LastDateModified\" = 'then'");
        sql("UPDATE \"tb_SMTPRecipient\" SET \"LastDateModified\" = 'then'");
        store.ToGET_SMTPServer();
        store.ToGET_SMTPRecipient();
        ASSERT_EQ(smtpServerRecord().Enable, "0");
        // Pins the layout the tests index by: entry 2 holds recipient "02".
        ASSERT_EQ(smtpRecipientRecords()[2].RecipientID, "02");
    }
    void request(Handler handler, const char *code, const QStringList &arguments)
    {
        handler(objects, "R1", "u", requestRecord(QString::fromLatin1(code), arguments),
                QString::fromLatin1(code));
    }
    QString serverCell(const char *column)
    {
        return cell(QStringLiteral("tb_SMTPServer"), QStringLiteral("Idx"),
                    QStringLiteral("SystemIndex"), QString::fromLatin1(column));
    }
    QString recipientCell(const char *id, const char *column)
    {
        return cell(QStringLiteral("tb_SMTPRecipient"), QStringLiteral("RecipientID"),
                    QString::fromLatin1(id), QString::fromLatin1(column));
    }
    // Each value sent once; the column holds the last accepted one.
    void expectAccepted(Handler handler, const char *code, QString SMTPServerRecord::*field,
                        const char *column, const QStringList &accepted, const QStringList &refused)
    {
        // Events are counted from here because one test calls this several times and the events
        // add up.
        const qsizetype eventsBefore = systemEvents().size();
        for (const QString &value : accepted) {
            request(handler, code, {value});
            EXPECT_EQ(smtpServerRecord().*field, value) << code << " " << value.toStdString();
            EXPECT_EQ(serverCell(column), value) << code << " " << value.toStdString();
        }
        // The last accepted value is the one that refused values must leave in place. For the
        // port, 0 and then 65535 are accepted, so 65535 has to survive 65536, -1 and 25a.
        const QString kept = smtpServerRecord().*field;
        for (const QString &value : refused) {
            request(handler, code, {value});
            EXPECT_EQ(smtpServerRecord().*field, kept) << code << " " << value.toStdString();
        }
        EXPECT_EQ(serverCell(column), kept) << code;
        // One event for each accepted value and none for a refused one: the port case adds exactly
        // two.
        EXPECT_EQ(systemEvents().size(), eventsBefore + accepted.size()) << code;
    }
};

TEST_F(AlarmMailRequests, TheSwitchAlreadyOffWritesNothingButTheEvent)
{
    // Mail is already off, so the row keeps its old date, but the event is recorded all the same.
    request(PALA01, "ALA01", {"0"});
    EXPECT_EQ(serverCell("LastDateModified"), "then");
    // PALA01 takes only "0" and PALA02 only "1". The two crossed requests here leave no event,
    // which is why four requests give two events.
    request(PALA01, "ALA01", {"1"});
    request(PALA02, "ALA02", {"0"});
    request(PALA02, "ALA02", {"1"});
    EXPECT_EQ(serverCell("Enable"), "1");
    EXPECT_EQ(serverCell("LastDateModified"), test::Stamp);
    EXPECT_EQ(smtpServerRecord().Enable, "1");
    EXPECT_EQ(systemEvents(),
              QStringList({"Alarm|[ u ] : Disable alarm|1", "Alarm|[ u ] : Enable alarm|1"}));
}

TEST_F(AlarmMailRequests, ServerSettingsAreCheckedStoredAndHandedToTheMailObject)
{
    expectAccepted(PALA03, "ALA03", &SMTPServerRecord::SMTPServer, "SMTPServer", {"10.1.2.3"},
                   {"10.1.2.300", "10.1.2", "mail.example.com", ""});
    EXPECT_EQ(mail.smtpSer(), "10.1.2.3");
    // Both ends of the port range are accepted, and the values just outside it are refused.
    expectAccepted(PALA04, "ALA04", &SMTPServerRecord::SMTPPort, "SMTPPort", {"0", "65535"},
                   {"65536", "-1", "25a"});
    EXPECT_EQ(mail.smtpPort(), "65535");
    expectAccepted(PALA05, "ALA05", &SMTPServerRecord::POP3Server, "POP3Server", {"1"},
                   {"2", "yes"});
    EXPECT_EQ(mail.pop3Ser(), "1");
    expectAccepted(PALA06, "ALA06", &SMTPServerRecord::POP3Port, "POP3Port", {"2"}, {"3", "-1"});
    EXPECT_EQ(mail.pop3Port(), "2");
    // The part after the last dot may have two or three letters: .co and .com pass, .c and .comm
    // do not. Empty parts between dots, blanks and a second @ are refused too.
    expectAccepted(PALA07, "ALA07", &SMTPServerRecord::UserEmail, "UserEmail",
                   {"alarm@b.co", "alarm.desk@mail.example.com"},
                   {"alarm@bcom", "alarm@.b.com", "alarm@b.c", "alarm@b.comm", "alarm@b..com",
                    "al arm@b.com", "a@b@c.com", "@b.com"});
    EXPECT_EQ(mail.userEmail(), "alarm.desk@mail.example.com");
    expectAccepted(PALA08, "ALA08", &SMTPServerRecord::UserName, "UserName", {"alarm user"},
                   {"abc", "bad;name"});
    EXPECT_EQ(mail.userName(), "alarm user");
    // The limits 600 and 3600 belong to the range, 599 and 3601 do not.
    expectAccepted(PALA10, "ALA10", &SMTPServerRecord::Interval, "Interval", {"600", "3600"},
                   {"599", "3601", "ten"});

    // Events come in request order: one for the server, two for the port, so authentication is at
    // 3 and secure at 4. These two texts belong to the POP3Server and POP3Port columns, whose
    // names do not match them.
    const QStringList events = systemEvents();
    const QString prefix = QStringLiteral("Alarm|[ u ] : Change alarm email server setting - ");
    EXPECT_EQ(events.first(), prefix + "SMTP server|1");
    EXPECT_EQ(events.at(3), prefix + "SMTP authentication|1");
    EXPECT_EQ(events.at(4), prefix + "SMTP Secure|1");
    EXPECT_EQ(events.last(), prefix + "Interval|1");
}

TEST_F(AlarmMailRequests, TheAccountPasswordIsSealedInTheTableAndNeverWrittenOut)
{
    const QString password = QStringLiteral("Pa55word!");
    // An empty password and one of 17 characters are refused without an event.
    request(PALA09, "ALA09", {""});
    request(PALA09, "ALA09", {QString(17, QLatin1Char('x'))});
    EXPECT_TRUE(systemEvents().isEmpty());

    request(PALA09, "ALA09", {password});
    EXPECT_EQ(smtpServerRecord().UserPw, password);
    EXPECT_TRUE(mail.userPasswordIs(password));
    EXPECT_FALSE(serverCell("UserPw").contains(password));
    // Emptying the records forces the next check to use the value read from the table, which shows
    // that the sealed text can be opened again.
    resetSmtpSettingsRecords();
    store.ToGET_SMTPServer();
    EXPECT_EQ(smtpServerRecord().UserPw, password);
    EXPECT_EQ(systemEvents(),
              QStringList({"Alarm|[ u ] : Change alarm email server setting - User password|1"}));

    // With the event table gone the event cannot be stored and an error line is written instead.
    // That line must not carry the password either.
    hideTable("tb_SystemEvent");
    request(PALA09, "ALA09", {"other1"});
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_FALSE(errorLines().first().contains("other1"));
}

TEST_F(AlarmMailRequests, AFailedStorePutsTheRecordBackAndTheMailObjectKeepsItsValue)
{
    request(PALA03, "ALA03", {"10.0.0.1"});
    // A copy, so it keeps the values from before the failing requests.
    const SMTPServerRecord before = smtpServerRecord();
    hideTable("tb_SMTPServer");
    request(PALA03, "ALA03", {"10.0.0.2"});
    // 900 lies within the allowed range, so only the failed store can keep it out of the record.
    request(PALA10, "ALA10", {"900"});
    EXPECT_EQ(smtpServerRecord().SMTPServer, "10.0.0.1");
    EXPECT_EQ(smtpServerRecord().Interval, before.Interval);
    EXPECT_EQ(smtpServerRecord().LastDateModified, before.LastDateModified);
    EXPECT_EQ(mail.smtpSer(), "10.0.0.1");
    // One event from the stored change and one from each of the two failed ones.
    EXPECT_EQ(systemEvents().size(), 3);
}

TEST_F(AlarmMailRequests, RecipientsAreNamedExactlyAndEachChangeIsRecorded)
{
    request(PALA11, "ALA11", {"1", "ops@b.com"}); // "1" names no row
    request(PALA11, "ALA11", {"03", ""}); // clearing an empty row
    request(PALA11, "ALA11", {"01", "not an address"});
    EXPECT_TRUE(systemEvents().isEmpty());

    request(PALA11, "ALA11", {"02", "ops@b.com"});
    EXPECT_EQ(recipientCell("02", "EmailAddress"), "ops@b.com");
    EXPECT_EQ(recipientCell("02", "LastDateModified"), test::Stamp);
    // The stamp is the same for every write, so a second write could not be seen without putting
    // the mark back.
    sql("UPDATE \"tb_SMTPRecipient\" SET \"LastDateModified\" = 'then'");
    // The same address again writes no row but still records a delete and an add.
    request(PALA11, "ALA11", {"02", "ops@b.com"});
    EXPECT_EQ(recipientCell("02", "LastDateModified"), "then");
    request(PALA11, "ALA11", {"02", "desk@b.com"});
    request(PALA11, "ALA11", {"02", ""});
    EXPECT_EQ(recipientCell("02", "EmailAddress"), "");
    EXPECT_EQ(smtpRecipientRecords()[2].EmailAddress, "");

    const QString add = QStringLiteral("Alarm|[ u ] : Add alarm mail recipient - Alarm mail "
                                       "recipient 02 - ");
    const QString remove = QStringLiteral("Alarm|[ u ] : Delete alarm mail recipient - Alarm "
                                          "mail recipient 02 - ");
    // Setting an empty row gives one event, each of the two later addresses gives a delete and an
    // add, and clearing gives one delete: 1 + 2 + 2 + 1 = 6.
    EXPECT_EQ(systemEvents(),
              QStringList({add + "ops@b.com|1", remove + "ops@b.com|1", add + "ops@b.com|1",
                           remove + "ops@b.com|1", add + "desk@b.com|1", remove + "desk@b.com|1"}));
}

TEST_F(AlarmMailRequests, ARecipientStoreFailureKeepsTheOldAddressInBothEvents)
{
    request(PALA11, "ALA11", {"04", "ops@b.com"});
    // The table stays but row 04 is gone, so the update finds nothing to change. That counts as a
    // failed store, and memory returns to the old address.
    sql("DELETE FROM \"tb_SMTPRecipient\" WHERE \"RecipientID\" = '04'");
    request(PALA11, "ALA11", {"04", "desk@b.com"});
    EXPECT_EQ(smtpRecipientRecords()[4].EmailAddress, "ops@b.com");
    // Leaves out the add event of the first request. The add event here names the old address
    // because it is taken from the record after that was put back.
    EXPECT_EQ(systemEvents().mid(1),
              QStringList({"Alarm|[ u ] : Delete alarm mail recipient - Alarm mail recipient 04 "
                           "- ops@b.com|1",
                           "Alarm|[ u ] : Add alarm mail recipient - Alarm mail recipient 04 - "
                           "ops@b.com|1"}));
}

TEST_F(AlarmMailRequests, ARecipientRowOutsideTheFiveIsLogged)
{
    // "5" is a number but lies past the last entry, 4, so it fails at step 2. "x" already fails at
    // step 1, where the text is turned into a number.
    request(PALA11, "ALA11", {"5", "ops@b.com"});
    request(PALA11, "ALA11", {"x", "ops@b.com"});
    // A record without a value fails on reading the missing field.
    request(PALA04, "ALA04", {});
    EXPECT_EQ(errorLines(),
              QStringList({"ERROR_PALA11 erro_code(2) : 9, Subscript out of range",
                           "ERROR_PALA11 erro_code(1) : 13, Type mismatch",
                           "ERROR_PALA04 erro_code(1) : 9, Subscript out of range"}));
    EXPECT_TRUE(systemEvents().isEmpty());
}

} // namespace
} // namespace vxt
