// Login checks against the system users and the logins the web front end waits on.
#include "foundation/date_text.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {
constexpr auto tb_SystemUser = "tb_SystemUser"_L1;
constexpr auto tb_SystemUserLoggedin = "tb_SystemUserLoggedin"_L1;
} // namespace

bool U_Database::ToAuthenticate_UserLogin(const QString &M_UserID, const QString &M_Password,
                                          QString &M_SystemUserID)
{
    // Exact comparisons: the caller upper-cases the digest. An empty digest never logs in,
    // not even against a user row whose password was left empty.
    bool found = false;
    if (M_Password.isEmpty())
        return found;
    quietly([&] {
        const DbRowSet &rows = openRowSet(
            "SELECT "_L1 + quoted(u"SystemUserID") + " FROM "_L1 + quoted(tb_SystemUser)
                + " WHERE "_L1 + quoted(u"Enable") + " = '1' AND "_L1 + quoted(u"UserID")
                + " = ? AND "_L1 + quoted(u"Password") + " = ? ORDER BY "_L1
                + quoted(u"SystemUserID") + " ASC "_L1,
            {bindable(M_UserID), bindable(M_Password)});
        if (!rows.atEnd()) {
            M_SystemUserID = columnText(rows, "SystemUserID"_L1);
            found = true;
        }
        closeRowSet();
    });
    return found;
}

// The members below hand their failures to the account request handlers; while the
// connection is gone they hold their change for its return.

void U_Database::ToDEL_TimeoutLogin(const QString &M_SystemUserID)
{
    changeOrHold(tb_SystemUserLoggedin, "SystemUserID"_L1, M_SystemUserID,
                 deleteStatement(tb_SystemUserLoggedin, "SystemUserID"_L1),
                 {bindable(M_SystemUserID)});
}

void U_Database::ToSET_UserPassport(const QString &M_SystemUserID, const QString &M_Passport)
{
    changeOrHold(tb_SystemUserLoggedin, "Passport"_L1, M_Passport,
                 "UPDATE "_L1 + quoted(tb_SystemUserLoggedin) + " SET "_L1 + quoted(u"Passport")
                     + " = ?, "_L1 + quoted(u"SystemUserID") + " = ?, "_L1 + quoted(u"Status")
                     + " = '1', "_L1 + quoted(u"LastDateModified") + " = ? WHERE "_L1
                     + quoted(u"Passport") + " = ? "_L1,
                 {bindable(M_Passport), bindable(M_SystemUserID), bindable(nowText()),
                  bindable(M_Passport)});
}

void U_Database::ToDEL_UserPassport(const QString &M_Passport)
{
    changeOrHold(tb_SystemUserLoggedin, "Passport"_L1, M_Passport,
                 deleteStatement(tb_SystemUserLoggedin, "Passport"_L1), {bindable(M_Passport)});
}

void U_Database::ToDEL_UserPassportALL()
{
    execute("DELETE FROM "_L1 + quoted(tb_SystemUserLoggedin) + u' ');
}

} // namespace vxt
