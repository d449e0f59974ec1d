#include "requests/login_requests.h"

#include "foundation/encryption.h"
#include "tests/requests/requests_fixture.h"

namespace vxt {
namespace {

using test::requestRecord;

class LoginRequests : public test::RequestTest
{
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        digest = DoubleMD5Hex(QStringLiteral("s3cret pass"));
        sql("UPDATE \"tb_SystemUser\" SET \"Password\" = ? WHERE \"SystemUserID\" = '00'",
            {digest});
        store.ToGET_SystemUser();
        ASSERT_EQ(systemState().SystemUsers[0].UserID, "admin");
        // The front end's rows: an older login of the administrator, and the new passport.
        addPassport("P-old", "00", "1");
        addPassport("P-new", "", "0");
        addPassport("P-other", "01", "1");
    }
    void addPassport(const char *passport, const char *user, const char *status)
    {
        sql("INSERT INTO \"tb_SystemUserLoggedin\" VALUES (?, ?, ?, 'then')",
            {QString::fromLatin1(passport), QString::fromLatin1(user),
             QString::fromLatin1(status)});
    }
    // "SystemUserID/Status/LastDateModified" of the passport's row.
    QString passport(const char *name)
    {
        const QString key = QString::fromLatin1(name);
        const QString table = QStringLiteral("tb_SystemUserLoggedin");
        const QString user = cell(table, "Passport", key, "SystemUserID");
        if (user == u"<no row>")
            return user;
        return user + u'/' + cell(table, "Passport", key, "Status") + u'/'
            + cell(table, "Passport", key, "LastDateModified");
    }
    void login(const QString &name, const QString &sentDigest, const char *passportText = "P-new")
    {
        ToLogin_System(objects, "R1", "", requestRecord("SYS02", {name, sentDigest, passportText}),
                       "SYS02");
    }

    QString digest;
};

TEST_F(LoginRequests, ADigestInEitherCaseBindsThePassportAndEndsTheOlderLogin)
{
    login("admin", digest.toLower());
    EXPECT_EQ(passport("P-new"), "00/1/" + test::Stamp);
    EXPECT_EQ(passport("P-old"), "<no row>");
    EXPECT_EQ(passport("P-other"), "01/1/then");

    addPassport("P-third", "", "0");
    login("admin", digest, "P-third");
    EXPECT_EQ(passport("P-third"), "00/1/" + test::Stamp);
    EXPECT_EQ(passport("P-new"), "<no row>");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(LoginRequests, ARefusedLoginDropsOnlyItsOwnPassport)
{
    const QString wrong = DoubleMD5Hex(QStringLiteral("guess"));
    login("admin", wrong);
    EXPECT_EQ(passport("P-new"), "<no row>");
    EXPECT_EQ(passport("P-old"), "00/1/then");

    // A disabled operator has an empty name and password: empty texts log nobody in.
    addPassport("P-empty", "", "0");
    login("", "", "P-empty");
    EXPECT_EQ(passport("P-empty"), "<no row>");

    // A disabled user cannot log in with the right digest either.
    sql("UPDATE \"tb_SystemUser\" SET \"Enable\" = '0' WHERE \"SystemUserID\" = '00'");
    addPassport("P-disabled", "", "0");
    login("admin", digest, "P-disabled");
    EXPECT_EQ(passport("P-disabled"), "<no row>");
    EXPECT_EQ(passport("P-old"), "00/1/then");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(LoginRequests, AUserRenamedBehindTheManagerBindsNothing)
{
    sql("UPDATE \"tb_SystemUser\" SET \"UserID\" = 'intruder' WHERE \"SystemUserID\" = '00'");
    login("intruder", digest);
    EXPECT_EQ(passport("P-new"), "/0/then");
    EXPECT_EQ(passport("P-old"), "00/1/then");
}

TEST_F(LoginRequests, ADatabaseFailureAfterTheCheckIsLoggedWithoutTheDigest)
{
    hideTable("tb_SystemUserLoggedin");
    login("admin", digest);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("ERROR_ToLogin_System erro_code(99) : "))
        << lines.first().toStdString();
    EXPECT_FALSE(lines.first().contains(digest));
    EXPECT_FALSE(lines.first().contains("P-new"));
}

TEST_F(LoginRequests, LogoutDeletesThePassportsRowAndAnUnknownOneQuietly)
{
    ToLogout_System(objects, "R1", "", requestRecord("SYS03", {"P-old"}), "SYS03");
    EXPECT_EQ(passport("P-old"), "<no row>");
    ToLogout_System(objects, "R2", "", requestRecord("SYS03", {"P-none"}), "SYS03");
    EXPECT_EQ(countOf("tb_SystemUserLoggedin"), 2);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(LoginRequests, ConnectionStartClearsTheGivenUpStateOfTheNamedGroupOnly)
{
    U_IPD &third = addLink(2);
    U_IPD &fourth = addLink(3);
    third.ToSET_IPDongleDisconnected(-1);
    fourth.ToSET_IPDongleDisconnected(-1);
    ToStart_IPDConnection(objects, "R1", "", requestRecord("SYS01", {"3"}), "SYS01");
    EXPECT_EQ(third.disconnectedFlag(), 0);
    EXPECT_EQ(third.retryCycles(), 0);
    EXPECT_EQ(fourth.disconnectedFlag(), -1);

    // Already connected: the flag stays clear.
    ToStart_IPDConnection(objects, "R2", "", requestRecord("SYS01", {"3"}), "SYS01");
    EXPECT_EQ(third.disconnectedFlag(), 0);
    EXPECT_TRUE(errorLines().isEmpty());

    for (const char *level : {"0", "51"})
        ToStart_IPDConnection(objects, "R3", "", requestRecord("SYS01", {level}), "SYS01");
    EXPECT_EQ(errorLines(),
              QStringList(2,
                          "ERROR_ToStart_IPDConnection erro_code(99) : 9, Subscript out of "
                          "range"));
}

} // namespace
} // namespace vxt
