#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "store/backup_setting_record.h"
#include "store/secret_box.h"
#include "store/smtp_settings_records.h"
#include "tests/store/store_fixture.h"
#include "tests/support/program_folder.h"

#include <functional>

namespace vxt {
namespace {

using test::awkwardText;

using test::Stamp;

class SettingsTables : public test::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        resetSystemState();
        resetSmtpSettingsRecords();
        resetBackupSettingRecord();
        resetSettingsRecords();
        currentSettings().ProgramFolder = folder.path();
    }
    void TearDown() override
    {
        StoreTest::TearDown();
        resetSettingsRecords();
        resetSystemState();
        resetSmtpSettingsRecords();
        resetBackupSettingRecord();
    }
    void sql(const QString &statement, const QVariantList &values = {})
    {
        db.connection().execute(statement, values);
    }
    QString userCell(const char *id, const char *column)
    {
        return cell("tb_SystemUser", "SystemUserID", id, column);
    }
    QString serverCell(const char *column)
    {
        return cell("tb_SMTPServer", "Idx", "SystemIndex", column);
    }

    test::ProgramFolder folder;
};

TEST_F(SettingsTables, BackupFolderIsStoredWithSlMarksAndReadBackWithBackslashes)
{
    store.ToGET_BackupSetting();
    BackupSettingRecord &r = backupSettingRecord();
    EXPECT_EQ(r.Idx, "SystemIndex");
    EXPECT_EQ(r.DataControl, "1");
    EXPECT_EQ(r.SystemControl, "0");

    r.Path = QStringLiteral("D:\\Backup\\VXT 'logs'");
    r.DataControl = QStringLiteral("0");
    r.SystemControl = QStringLiteral("1"); // not named: stays as stored
    r.LastDateModified = Stamp;
    ASSERT_TRUE(
        store.ToSET_BackupSetting({QStringLiteral("Path"), QStringLiteral("DataControl")}, 2));
    EXPECT_EQ(cell("tb_BackupSetting", "Idx", "SystemIndex", "Path"), "D:#SLBackup#SLVXT 'logs'");
    EXPECT_EQ(cell("tb_BackupSetting", "Idx", "SystemIndex", "DataControl"), "0");
    EXPECT_EQ(cell("tb_BackupSetting", "Idx", "SystemIndex", "SystemControl"), "0");
    EXPECT_EQ(cell("tb_BackupSetting", "Idx", "SystemIndex", "LastDateModified"), Stamp);

    resetBackupSettingRecord();
    store.ToGET_BackupSetting();
    EXPECT_EQ(backupSettingRecord().Path, "D:\\Backup\\VXT 'logs'");
    EXPECT_EQ(backupSettingRecord().SystemControl, "0");

    // Without its row the record keeps its values.
    sql(QStringLiteral("DELETE FROM \"tb_BackupSetting\""));
    store.ToGET_BackupSetting();
    EXPECT_EQ(backupSettingRecord().Path, "D:\\Backup\\VXT 'logs'");
}

// Every record writer refuses what it cannot set, before anything is written.
TEST_F(SettingsTables, RecordWritersAnswerTrueOnlyForOneChangedRowOfTheirOwnColumns)
{
    store.ToGET_BackupSetting();
    store.ToGET_SystemUser();
    store.ToGET_SMTPServer();
    store.ToGET_SMTPRecipient();
    backupSettingRecord().DataControl = QStringLiteral("7");
    systemState().SystemUsers[1].Enable = QStringLiteral("7");
    smtpServerRecord().Enable = QStringLiteral("7");
    smtpRecipientRecords()[1].EmailAddress = QStringLiteral("7");

    using Writer = std::function<bool(const QStringList &, qint16)>;
    using Cell = std::function<QString()>;
    using Key = std::function<QString &()>;
    struct Case
    {
        const char *name;
        Writer write;
        QString good, keyColumn;
        Cell stored;
        Key key;
    };
    const Case cases[] = {
        {"backup", [&](auto &n, qint16 c) { return store.ToSET_BackupSetting(n, c); },
         "DataControl", "Idx",
         [&] { return cell("tb_BackupSetting", "Idx", "SystemIndex", "DataControl"); },
         [&]() -> QString & {
             return backupSettingRecord().Idx;
         }},
        {"user", [&](auto &n, qint16 c) { return store.ToSET_SystemUser(1, n, c); }, "Enable",
         "SystemUserID", [&] { return userCell("01", "Enable"); },
         [&]() -> QString & {
             return systemState().SystemUsers[1].SystemUserID;
         }},
        {"server", [&](auto &n, qint16 c) { return store.ToSET_SMTPServer(n, c); }, "Enable", "Idx",
         [&] { return serverCell("Enable"); },
         [&]() -> QString & {
             return smtpServerRecord().Idx;
         }},
        {"recipient", [&](auto &n, qint16 c) { return store.ToSET_SMTPRecipient(1, n, c); },
         "EmailAddress", "RecipientID",
         [&] { return cell("tb_SMTPRecipient", "RecipientID", "01", "EmailAddress"); },
         [&]() -> QString & {
             return smtpRecipientRecords()[1].RecipientID;
         }},
    };
    for (const Case &c : cases) {
        const QString before = c.stored();
        EXPECT_TRUE(c.write({}, 0)) << c.name;
        EXPECT_TRUE(c.write({QStringLiteral("nothing")}, -1)) << c.name;
        EXPECT_FALSE(c.write({c.keyColumn}, 1)) << c.name; // the key is not writable
        EXPECT_FALSE(c.write({QStringLiteral("LastDateModified")}, 1)) << c.name;
        EXPECT_FALSE(c.write({c.good, QStringLiteral("NoSuchColumn")}, 2)) << c.name;
        EXPECT_FALSE(c.write({c.good}, 2)) << c.name; // more than the list holds
        EXPECT_FALSE(c.write({c.good.toLower()}, 1)) << c.name;
        EXPECT_EQ(c.stored(), before) << c.name;

        EXPECT_TRUE(c.write({c.good}, 1)) << c.name;
        EXPECT_EQ(c.stored(), "7") << c.name;

        // A key that names no row: nothing is inserted.
        c.key() = QStringLiteral("elsewhere");
        EXPECT_FALSE(c.write({c.good}, 1)) << c.name;
    }
    EXPECT_EQ(countOf("tb_BackupSetting") + countOf("tb_SMTPServer"), 2);
    EXPECT_EQ(countOf("tb_SystemUser") + countOf("tb_SMTPRecipient"), 10);

    for (int index : {-1, 5}) {
        EXPECT_FALSE(store.ToSET_SystemUser(index, {QStringLiteral("Enable")}, 1));
        EXPECT_FALSE(store.ToSET_SMTPRecipient(index, {QStringLiteral("EmailAddress")}, 1));
        EXPECT_TRUE(store.ToSET_SystemUser(index, {}, 0));
    }

    // Count 0 sends no statement: it answers true even without a connection.
    store.toCloseConn();
    for (const Case &c : cases) {
        c.key() = QStringLiteral("01");
        EXPECT_TRUE(c.write({c.good}, 0)) << c.name;
        EXPECT_FALSE(c.write({c.good}, 1)) << c.name;
    }
}

TEST_F(SettingsTables, UserWriterSetsTheNamedColumnsOfTheRecordsOwnRow)
{
    store.ToGET_SystemUser();
    SystemUserRecord &r = systemState().SystemUsers[3];
    ASSERT_EQ(r.SystemUserID, "03");
    r.UserID = awkwardText();
    r.Password = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    r.Enable = QStringLiteral("1"); // not named
    r.LastDateModified = Stamp;
    ASSERT_TRUE(
        store.ToSET_SystemUser(3, {QStringLiteral("UserID"), QStringLiteral("Password")}, 2));
    EXPECT_EQ(userCell("03", "UserID"), awkwardText());
    EXPECT_EQ(userCell("03", "Password"), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(userCell("03", "Enable"), "0");
    EXPECT_EQ(userCell("03", "LastDateModified"), Stamp);
    EXPECT_EQ(userCell("02", "UserID"), "");

    r.Enable = QStringLiteral("1");
    r.SystemCreated = QStringLiteral("1");
    ASSERT_TRUE(
        store.ToSET_SystemUser(3, {QStringLiteral("Enable"), QStringLiteral("SystemCreated")}, 2));
    EXPECT_EQ(userCell("03", "Enable"), "1");
    EXPECT_EQ(userCell("03", "SystemCreated"), "1");
}

TEST_F(SettingsTables, UserReaderFillsFiveRecordsByTheirIdsAndStopsAtABadId)
{
    // A sixth row sorts last and would overwrite record 4 if it were read.
    sql(QStringLiteral("UPDATE \"tb_SystemUser\" SET \"UserID\" = 'user' || \"SystemUserID\""));
    sql(QStringLiteral("INSERT INTO \"tb_SystemUser\" VALUES ('4', '1', 'sixth', '-', '0', '-')"));
    store.ToGET_SystemUser();
    auto &users = systemState().SystemUsers;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(users[size_t(i)].SystemUserID, QStringLiteral("0%1").arg(i));
        EXPECT_EQ(users[size_t(i)].UserID, QStringLiteral("user0%1").arg(i));
    }
    EXPECT_EQ(users[0].UserID, "user00");
    EXPECT_EQ(users[0].Password, "3B0E81D46C2A95F7E14D08B3C6A29E51");
    EXPECT_EQ(users[0].SystemCreated, "1");
    EXPECT_EQ(users[0].Enable, "1");

    // One level re-reads the row of that record's id; others read nothing.
    sql(QStringLiteral("UPDATE \"tb_SystemUser\" SET \"UserID\" = 'renamed'"));
    store.ToGET_SystemUser(2);
    EXPECT_EQ(users[2].UserID, "renamed");
    EXPECT_EQ(users[1].UserID, "user01");
    store.ToGET_SystemUser(5);
    store.ToGET_SystemUser(-1);
    EXPECT_EQ(users[1].UserID, "user01");

    // A bad id ends the read: the rows before it stay read, the rest are not.
    sql(QStringLiteral("DELETE FROM \"tb_SystemUser\" WHERE \"SystemUserID\" = '4'"));
    sql(QStringLiteral("UPDATE \"tb_SystemUser\" SET \"SystemUserID\" = '02x' WHERE "
                       "\"SystemUserID\" = '02'"));
    sql(QStringLiteral("UPDATE \"tb_SystemUser\" SET \"UserID\" = 'again'"));
    store.ToGET_SystemUser();
    EXPECT_EQ(users[1].UserID, "again");
    EXPECT_EQ(users[3].UserID, "user03");
    EXPECT_EQ(users[4].UserID, "user04");

    store.toCloseConn();
    store.ToGET_SystemUser();
    EXPECT_EQ(users[1].UserID, "again");
}

TEST_F(SettingsTables, MailPasswordIsNeverStoredInTheClearAndIsReadBackWhole)
{
    store.ToGET_SMTPServer();
    SMTPServerRecord &r = smtpServerRecord();
    EXPECT_EQ(r.UserPw, "-"); // the default row holds no sealed value: used as it is
    EXPECT_EQ(r.SMTPServer, "192.168.0.1");
    EXPECT_EQ(r.Interval, "600");

    const QString password = QStringLiteral("pa's;w\\ord ") + QString(200, QLatin1Char('x'));
    r.Enable = QStringLiteral("1");
    r.SMTPServer = QStringLiteral("mail.example.org");
    r.SMTPPort = QStringLiteral("587");
    r.POP3Server = QStringLiteral("1");
    r.POP3Port = QStringLiteral("2");
    r.UserEmail = QStringLiteral("vxt@example.org");
    r.UserName = awkwardText();
    r.UserPw = password;
    r.Interval = QStringLiteral("300");
    r.LastDateModified = Stamp;
    const QStringList all {"Enable",    "SMTPServer", "SMTPPort", "POP3Server", "POP3Port",
                           "UserEmail", "UserName",   "UserPw",   "Interval"};
    ASSERT_TRUE(store.ToSET_SMTPServer(all, qint16(all.size())));
    const QString stored = serverCell("UserPw");
    EXPECT_TRUE(isSealedSecret(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("pa's")));
    EXPECT_EQ(serverCell("UserName"), awkwardText());
    EXPECT_EQ(serverCell("POP3Port"), "2");
    EXPECT_EQ(serverCell("LastDateModified"), Stamp);

    const SMTPServerRecord written = r;
    resetSmtpSettingsRecords();
    store.ToGET_SMTPServer();
    EXPECT_EQ(smtpServerRecord().UserPw, password);
    EXPECT_EQ(smtpServerRecord().UserName, written.UserName);
    EXPECT_EQ(smtpServerRecord().SMTPPort, written.SMTPPort);
    EXPECT_EQ(smtpServerRecord().Interval, written.Interval);
    EXPECT_EQ(smtpServerRecord().Idx, "SystemIndex");

    // Another column alone leaves the sealed password as it was.
    smtpServerRecord().Interval = QStringLiteral("60");
    ASSERT_TRUE(store.ToSET_SMTPServer({QStringLiteral("Interval")}, 1));
    EXPECT_EQ(serverCell("UserPw"), stored);

    // A password put in the clear by someone else is used unchanged.
    sql(QStringLiteral("UPDATE \"tb_SMTPServer\" SET \"UserPw\" = 'typed in'"));
    store.ToGET_SMTPServer();
    EXPECT_EQ(smtpServerRecord().UserPw, "typed in");
}

TEST_F(SettingsTables, RecipientsGoToTheRecordsOfTheirIds)
{
    sql(QStringLiteral("UPDATE \"tb_SMTPRecipient\" SET \"EmailAddress\" = 'r' || \"RecipientID\" "
                       "|| '@example.org'"));
    store.ToGET_SMTPRecipient();
    auto &recipients = smtpRecipientRecords();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(recipients[size_t(i)].RecipientID, QStringLiteral("0%1").arg(i));
        EXPECT_EQ(recipients[size_t(i)].EmailAddress, QStringLiteral("r0%1@example.org").arg(i));
    }

    recipients[2].EmailAddress = awkwardText();
    recipients[2].LastDateModified = Stamp;
    ASSERT_TRUE(store.ToSET_SMTPRecipient(2, {QStringLiteral("EmailAddress")}, 1));
    EXPECT_EQ(cell("tb_SMTPRecipient", "RecipientID", "02", "EmailAddress"), awkwardText());
    EXPECT_EQ(cell("tb_SMTPRecipient", "RecipientID", "02", "LastDateModified"), Stamp);
    EXPECT_FALSE(store.ToSET_SMTPRecipient(2, {QStringLiteral("RecipientID")}, 1));
    EXPECT_EQ(cell("tb_SMTPRecipient", "RecipientID", "02", "EmailAddress"), awkwardText());

    // An id that is no index 0 to 4 ends the read.
    sql(QStringLiteral("DELETE FROM \"tb_SMTPRecipient\""));
    sql(QStringLiteral("INSERT INTO \"tb_SMTPRecipient\" VALUES ('07', 'seven', '-')"));
    store.ToGET_SMTPRecipient();
    EXPECT_EQ(recipients[2].EmailAddress, awkwardText());
}

TEST_F(SettingsTables, GeneralSettingsReadTheirOwnRowsAndWritersAnswerForOneRow)
{
    store.ToGET_SystemSetup();
    SystemState &s = systemState();
    EXPECT_EQ(s.AutoDataRefresh, "20");
    EXPECT_EQ(s.AutoScan, "5");
    EXPECT_EQ(s.TempUnit, "0");

    EXPECT_TRUE(store.ToSET_SystemRefresh(QStringLiteral("30")));
    EXPECT_TRUE(store.ToSET_SystemScan(QStringLiteral("15")));
    EXPECT_TRUE(store.ToSET_SystemTempUnit(QStringLiteral("1")));
    EXPECT_EQ(rowsOf("tb_GeneralSetting", "Value", "Idx"), QStringList({"30", "15", "1"}));
    EXPECT_EQ(s.AutoScan, "5"); // the caller sets the fields

    // Only the exact row names count; a table with only TempUnit changes only that field.
    sql(QStringLiteral("DELETE FROM \"tb_GeneralSetting\" WHERE \"Idx\" <> 'TempUnit'"));
    sql(QStringLiteral("INSERT INTO \"tb_GeneralSetting\" VALUES ('autoscan', '99')"));
    store.ToGET_SystemSetup();
    EXPECT_EQ(s.AutoDataRefresh, "20");
    EXPECT_EQ(s.AutoScan, "5");
    EXPECT_EQ(s.TempUnit, "1");
    EXPECT_FALSE(store.ToSET_SystemScan(QStringLiteral("10")));
    EXPECT_FALSE(store.ToSET_SystemRefresh(QStringLiteral("10")));
    EXPECT_EQ(cell("tb_GeneralSetting", "Idx", "autoscan", "Value"), "99");

    store.toCloseConn();
    EXPECT_THROW(store.ToSET_SystemRefresh(QStringLiteral("10")), Failure);
    EXPECT_THROW(store.ToSET_SystemScan(QStringLiteral("10")), Failure);
    EXPECT_THROW(store.ToSET_SystemTempUnit(QStringLiteral("0")), Failure);
    store.ToGET_SystemSetup();
    EXPECT_EQ(s.TempUnit, "1");
}

} // namespace
} // namespace vxt
