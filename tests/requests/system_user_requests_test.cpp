/*
 * Sends user requests to the handlers PUSE01 to PUSE06 and checks the traces they leave: the user
 * row in memory, the same row in tb_SystemUser, the logins, the system events and the error log.
 * Each test builds a record with requestRecord, passes it to a handler together with its code, and
 * reads the tables back by SQL, so memory and store are judged separately. The fixture prepares
 * one operator in use and three logins, and the tests count on exactly that state.
 */
#include "requests/system_user_requests.h"

#include "foundation/encryption.h"
#include "tests/requests/requests_fixture.h"

namespace vxt {
namespace {

using test::requestRecord;

class SystemUserRequests : public test::RequestTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base set-up returns only from that function, so the check
        // after it keeps the SQL below from running without a usable database.
        RequestTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Operator 02 is in use; logins of the administrator and of both operators.
        sql("UPDATE \"tb_SystemUser\" SET \"Enable\" = '1', \"UserID\" = 'oper2', "
            "\"Password\" = ?, \"LastDateModified\" = 'then' WHERE \"SystemUserID\" = '02'",
            {DoubleMD5Hex(QStringLiteral("old"))});
        // The base set-up loaded the users before the update above, so memory is read again;
        // otherwise user(2) would still hold the row as it was.
        store.ToGET_SystemUser();
        // Gives each of the rows 00, 01 and 02 one login with a passport of its own, such as
        // "P-02" for row 02.
        for (const char *row : {"00", "01", "02"})
            sql("INSERT INTO \"tb_SystemUserLoggedin\" VALUES (?, ?, '1', 'then')",
                {QStringLiteral("P-") + QString::fromLatin1(row), QString::fromLatin1(row)});
    }
    // A missing row reads "<no row>" and a null reads "<null>", so neither can pass for a column
    // that was emptied.
    QString userCell(const char *id, const char *column)
    {
        return cell(QStringLiteral("tb_SystemUser"), QStringLiteral("SystemUserID"),
                    QString::fromLatin1(id), QString::fromLatin1(column));
    }
    // The passport is asked for only to learn whether a row exists; its value does not matter.
    bool loggedIn(const char *id)
    {
        return cell(QStringLiteral("tb_SystemUserLoggedin"), QStringLiteral("SystemUserID"),
                    QString::fromLatin1(id), QStringLiteral("Passport"))
            != u"<no row>";
    }
    // The reference follows later changes of the record, so a test that needs the earlier value
    // must copy it before calling a handler.
    const SystemUserRecord &user(int index) { return systemState().SystemUsers[size_t(index)]; }
};

// The name sent equals the stored one, so the new password is not taken over either. The pair of
// events is written all the same, and only the logins of row 00 end.
TEST_F(SystemUserRequests, AdministratorWithItsOwnNameChangesNothingButEndsItsLogins)
{
    const QString oldDigest = user(0).Password;
    PUSE01(objects, "R1", "root", requestRecord("USE01", {"00", "admin", "new password"}), "USE01");
    EXPECT_EQ(user(0).Password, oldDigest);
    EXPECT_EQ(userCell("00", "Password"), oldDigest);
    EXPECT_FALSE(loggedIn("00"));
    EXPECT_TRUE(loggedIn("02"));
    EXPECT_EQ(systemEvents(),
              QStringList({"User|[ root ] : Delete administrator - Administrator - admin|1",
                           "User|[ root ] : Add administrator - Administrator - admin|1"}));
}

TEST_F(SystemUserRequests, AdministratorRenameCarriesTheDigestOfTheNewPassword)
{
    PUSE01(objects, "R1", "root", requestRecord("USE01", {"00", "chief", "pw"}), "USE01");
    EXPECT_EQ(userCell("00", "UserID"), "chief");
    EXPECT_EQ(userCell("00", "Password"), DoubleMD5Hex(QStringLiteral("pw")));
    // The stamp is the fixed clock of the base set-up as text, so the comparison is exact to the
    // second.
    EXPECT_EQ(userCell("00", "LastDateModified"), test::Stamp);
    EXPECT_EQ(user(0).UserID, "chief");

    // USE02 carries no name; the "chief" in its event shows that the name comes from the row
    // renamed just before.
    PUSE02(objects, "R2", "root", requestRecord("USE02", {"00", "pw2"}), "USE02");
    EXPECT_EQ(userCell("00", "Password"), DoubleMD5Hex(QStringLiteral("pw2")));
    EXPECT_EQ(systemEvents().last(),
              "User|[ root ] : Change user login password - Administrator - chief|1");
    // The typed password is never stored or written into an event.
    for (const QString &event : systemEvents())
        EXPECT_FALSE(event.contains("pw")) << event.toStdString();
}

// A refusal of this kind is silent: it leaves no event, no error line, no changed row and no ended
// login. A row number that cannot be used at all is treated differently and goes to the error log.
TEST_F(SystemUserRequests, RowsAreNamedExactlyAndOnlyByRequestsOfTheirKind)
{
    const struct
    {
        const char *code;
        QStringList arguments;
    } refused[] = {
        {"USE02", {"0", "pw"}}, // "0" is not "00"
        {"USE02", {"01", "pw"}}, // an operator row
        {"USE01", {"01", "newname", "pw"}},
        {"USE06", {"00", "pw"}}, // the administrator row
        {"USE06", {"2", "pw"}},
        {"USE05", {"00", "newname", "pw"}},
        {"USE03", {"01", "1", "abc", "pw"}}, // three characters
        {"USE03", {"01", "1", "ab;cd", "pw"}},
        {"USE03", {"01", "0", "abcd", "pw"}},
        {"USE04", {"02", "1"}},
        {"USE05", {"02", "bad\"name", "pw"}},
    };
    // The code in the record and the code passed beside it are the same text, so a refusal comes
    // from the arguments and not from a mismatch of the two.
    for (const auto &r : refused) {
        const QString code = QString::fromLatin1(r.code);
        const QString record = requestRecord(code, r.arguments);
        if (code == u"USE01")
            PUSE01(objects, "R", "root", record, code);
        else if (code == u"USE02")
            PUSE02(objects, "R", "root", record, code);
        else if (code == u"USE03")
            PUSE03(objects, "R", "root", record, code);
        else if (code == u"USE04")
            PUSE04(objects, "R", "root", record, code);
        else if (code == u"USE05")
            PUSE05(objects, "R", "root", record, code);
        else
            PUSE06(objects, "R", "root", record, code);
    }
    EXPECT_TRUE(systemEvents().isEmpty());
    EXPECT_TRUE(errorLines().isEmpty());
    EXPECT_EQ(userCell("01", "Enable"), "0");
    EXPECT_EQ(userCell("02", "UserID"), "oper2");
    // The three logins are those of the set-up; a refused request must not end the login of the
    // row it names.
    EXPECT_EQ(countOf("tb_SystemUserLoggedin"), 3);
}

TEST_F(SystemUserRequests, OperatorsAreEnabledRenamedAndDisabled)
{
    // Row 01 has a login from the set-up although it is disabled; enabling the operator ends it.
    PUSE03(objects, "R1", "root", requestRecord("USE03", {"01", "1", "oper1", "pw1"}), "USE03");
    EXPECT_EQ(userCell("01", "Enable"), "1");
    EXPECT_EQ(userCell("01", "UserID"), "oper1");
    EXPECT_EQ(userCell("01", "Password"), DoubleMD5Hex(QStringLiteral("pw1")));
    EXPECT_FALSE(loggedIn("01"));

    // Already enabled: nothing changes, the event names the name sent.
    PUSE03(objects, "R2", "root", requestRecord("USE03", {"01", "1", "other", "x"}), "USE03");
    EXPECT_EQ(userCell("01", "UserID"), "oper1");

    // Disabling empties name and password in the store and the name in memory, yet the event still
    // says "oper2", the name the row had before it was emptied.
    PUSE04(objects, "R3", "root", requestRecord("USE04", {"02", "0"}), "USE04");
    EXPECT_EQ(userCell("02", "Enable"), "0");
    EXPECT_EQ(userCell("02", "UserID"), "");
    EXPECT_EQ(userCell("02", "Password"), "");
    EXPECT_EQ(user(2).UserID, "");
    EXPECT_FALSE(loggedIn("02"));

    EXPECT_EQ(systemEvents(),
              QStringList({"User|[ root ] : Add operator - Operator 01 - oper1|1",
                           "User|[ root ] : Add operator - Operator 01 - other|1",
                           "User|[ root ] : Delete operator - Operator 02 - oper2|1"}));
}

TEST_F(SystemUserRequests, RenamingAnOperatorWithoutANameWritesOnlyTheAddition)
{
    // The requester's name is empty, so the event lacks the "[ root ] : " part. Row 03 had no name
    // to delete, so no deletion is written before the addition.
    PUSE05(objects, "R1", "", requestRecord("USE05", {"03", "newop", "pw"}), "USE05");
    EXPECT_EQ(userCell("03", "UserID"), "newop");
    EXPECT_EQ(systemEvents(), QStringList({"User|Add operator - Operator 03 - newop|1"}));

    PUSE06(objects, "R2", "", requestRecord("USE06", {"03", ""}), "USE06");
    EXPECT_EQ(userCell("03", "Password"), DoubleMD5Hex(QString()));
    EXPECT_EQ(systemEvents().last(), "User|Change user login password - Operator 03 - newop|1");
}

TEST_F(SystemUserRequests, AFailedStoreRestoresTheRowKeepsTheLoginsAndWritesBothEvents)
{
    // This is a copy and not a reference, since the handler works on the very record it is
    // compared with.
    const SystemUserRecord before = user(2);
    // The row is gone from the table but still in memory, so the request gets past its checks and
    // fails only when it is stored.
    sql("DELETE FROM \"tb_SystemUser\" WHERE \"SystemUserID\" = '02'");
    PUSE05(objects, "R1", "root", requestRecord("USE05", {"02", "renamed", "pw"}), "USE05");
    EXPECT_EQ(user(2).UserID, "oper2");
    EXPECT_EQ(user(2).Password, before.Password);
    EXPECT_EQ(user(2).LastDateModified, "then");
    EXPECT_TRUE(loggedIn("02"));
    // Both events carry flag 1 and the new name although the rename was not kept.
    EXPECT_EQ(systemEvents(),
              QStringList({"User|[ root ] : Delete operator - Operator 02 - oper2|1",
                           "User|[ root ] : Add operator - Operator 02 - renamed|1"}));
}

TEST_F(SystemUserRequests, ARowNumberOutsideTheFiveIsLoggedWithoutEvent)
{
    // The three requests fail in different ways: 07 is a number beyond the rows, "x" is no number,
    // and the last record ends before its password argument.
    PUSE06(objects, "R1", "root", requestRecord("USE06", {"07", "pw"}), "USE06");
    PUSE04(objects, "R2", "root", requestRecord("USE04", {"x", "0"}), "USE04");
    PUSE01(objects, "R3", "root", requestRecord("USE01", {"00", "name"}), "USE01");
    // errorLines cuts each line after its first "=", which removes the time stamp and leaves the
    // handler, its step and the error.
    EXPECT_EQ(errorLines(),
              QStringList({"ERROR_PUSE06 erro_code(2) : 9, Subscript out of range",
                           "ERROR_PUSE04 erro_code(2) : 13, Type mismatch",
                           "ERROR_PUSE01 erro_code(1) : 9, Subscript out of range"}));
    EXPECT_TRUE(systemEvents().isEmpty());
}

} // namespace
} // namespace vxt
