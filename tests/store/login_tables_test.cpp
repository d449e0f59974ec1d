#include "foundation/encryption.h"
#include "tests/store/store_fixture.h"

namespace vxt {
namespace {

using test::awkwardText;

class LoginTables : public test::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        digest = DoubleMD5Hex(QStringLiteral("s3cret"));
        setUser("01", "1", "alice", digest);
        setUser("02", "0", "bob", digest);
    }
    void setUser(const char *id, const char *enable, const QString &user, const QString &password)
    {
        db.connection().execute(
            QStringLiteral("UPDATE \"tb_SystemUser\" SET \"Enable\" = ?, \"UserID\" = ?, "
                           "\"Password\" = ? WHERE \"SystemUserID\" = ?"),
            {QString::fromLatin1(enable), user, password, QString::fromLatin1(id)});
    }
    void insertLogin(const char *passport, const char *systemUserId)
    {
        db.connection().execute(
            QStringLiteral("INSERT INTO \"tb_SystemUserLoggedin\" VALUES (?, ?, '0', '-')"),
            {QString::fromLatin1(passport), QString::fromLatin1(systemUserId)});
    }
    QStringList passports() { return rowsOf("tb_SystemUserLoggedin", "Passport", "Passport"); }

    QString digest;
};

TEST_F(LoginTables, OnlyAnEnabledUserWithTheExactDigestIsAuthenticated)
{
    struct Case
    {
        const char *name;
        QString user, password;
        bool ok;
    };
    const Case cases[] = {
        {"right", "alice", digest, true},
        {"lower-case digest", "alice", digest.toLower(), false},
        {"other case user", "Alice", digest, false},
        {"wrong digest", "alice", DoubleMD5Hex("other"), false},
        {"disabled", "bob", digest, false},
        {"unknown", "carol", digest, false},
        {"empty", "", "", false}, // the unused rows hold empty names but are disabled
        {"quote", "alice' OR '1'='1", digest, false},
    };
    for (const Case &c : cases) {
        QString id = QStringLiteral("unchanged");
        EXPECT_EQ(store.ToAuthenticate_UserLogin(c.user, c.password, id), c.ok) << c.name;
        EXPECT_EQ(id, c.ok ? QStringLiteral("01") : QStringLiteral("unchanged")) << c.name;
    }
    // The caller's upper-casing makes the lower-case login succeed.
    QString id;
    EXPECT_TRUE(
        store.ToAuthenticate_UserLogin(QStringLiteral("alice"), digest.toLower().toUpper(), id));

    store.toCloseConn();
    EXPECT_FALSE(store.ToAuthenticate_UserLogin(QStringLiteral("alice"), digest, id));
}

TEST_F(LoginTables, AnEmptyDigestNeverLogsInEvenAgainstAnEmptyStoredPassword)
{
    // An empty text, not NULL: an empty digest would match it.
    setUser("03", "1", "dave", QStringLiteral(""));
    QString id = QStringLiteral("unchanged");
    EXPECT_FALSE(store.ToAuthenticate_UserLogin(QStringLiteral("dave"), QStringLiteral(""), id));
    EXPECT_FALSE(store.ToAuthenticate_UserLogin(QStringLiteral("dave"), QString(), id));
    EXPECT_EQ(id, QStringLiteral("unchanged"));
}

TEST_F(LoginTables, NewLoginEndsTheUsersEarlierLoginsAndIsConfirmed)
{
    insertLogin("old-1", "01");
    insertLogin("old-2", "01");
    insertLogin("other", "00");
    insertLogin("new", "");

    // The account handler's order: authenticate, end earlier logins, confirm.
    QString id;
    ASSERT_TRUE(store.ToAuthenticate_UserLogin(QStringLiteral("alice"), digest, id));
    store.ToDEL_TimeoutLogin(id);
    store.ToSET_UserPassport(id, QStringLiteral("new"));
    EXPECT_EQ(passports(), QStringList({"new", "other"}));
    EXPECT_EQ(cell("tb_SystemUserLoggedin", "Passport", "new", "SystemUserID"), "01");
    EXPECT_EQ(cell("tb_SystemUserLoggedin", "Passport", "new", "Status"), "1");
    EXPECT_EQ(cell("tb_SystemUserLoggedin", "Passport", "new", "LastDateModified"),
              "2024/03/07 14:05:09");
}

TEST_F(LoginTables, PassportMembersChangeOnlyMatchingRowsAndHandTheirFailuresOn)
{
    insertLogin("p1", "00");
    insertLogin("p2", "01");
    store.ToSET_UserPassport(QStringLiteral("01"), QStringLiteral("none")); // no row: no insert
    store.ToDEL_UserPassport(QStringLiteral("unknown"));
    EXPECT_EQ(passports(), QStringList({"p1", "p2"}));
    store.ToDEL_UserPassport(QStringLiteral("p1"));
    EXPECT_EQ(passports(), QStringList({"p2"}));
    store.ToDEL_UserPassport(awkwardText());
    store.ToDEL_UserPassportALL();
    EXPECT_EQ(countOf("tb_SystemUserLoggedin"), 0);

    store.toCloseConn();
    EXPECT_THROW(store.ToDEL_TimeoutLogin(QStringLiteral("01")), Failure);
    EXPECT_THROW(store.ToSET_UserPassport(QStringLiteral("01"), QStringLiteral("p")), Failure);
    EXPECT_THROW(store.ToDEL_UserPassport(QStringLiteral("p")), Failure);
    EXPECT_THROW(store.ToDEL_UserPassportALL(), Failure);
}

} // namespace
} // namespace vxt
