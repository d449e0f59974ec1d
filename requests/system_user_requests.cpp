/*
 * Changes names, passwords and the enabled state of the web front end's accounts, in the shared
 * SystemUsers rows and in the database. A handler splits the request, finds the row and checks
 * that the row is open to this kind of request before it changes anything. It then edits the row
 * in memory while collecting the names of the changed columns, and storeRow writes those columns
 * or restores the row. System events come last. Administrator and operator variants of rename and
 * password change share one body, while switching an operator on or off has its own.
 */
#include "requests/system_user_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/date_text.h"
#include "foundation/encryption.h"
#include "foundation/procedure_boundary.h"
#include "foundation/system_state.h"
#include "foundation/validators.h"
#include "requests/request_fields.h"
#include "store/held_changes.h"

namespace vxt {

namespace {

// The user row a request names, with its copy from before the request.
struct UserRow
{
    int index;
    QString code; // field 2 as sent
    // Refers to the live row in SystemUsers, so an assignment through it changes the shared state
    // at once; the list must not be resized while a UserRow exists.
    SystemUserRecord &record;
    SystemUserRecord saved;
};

UserRow takeRow(const QStringList &fields)
{
    const QString &code = requestField(fields, 2);
    const qint16 index = requestNumber(code);
    auto &users = systemState().SystemUsers;
    // A negative number or one past the last row ends the request here, before the index is used.
    // Text that is no 16-bit number has already thrown in requestNumber.
    if (index < 0 || index >= qint16(users.size()))
        throw IndexOutOfRange();
    SystemUserRecord &record = users[size_t(index)];
    // The same record is given twice: the first binds the reference, the second makes the copy
    // that a failed store needs. The copy must therefore be taken before any assign.
    return {index, code, record, record};
}

// "01" names row 1, "1" names no row; the administrator row only for the administrator's
// requests.
bool rowAccepted(const UserRow &row, bool administrator)
{
    // Compares text, because requestNumber reads "1", " 01" and "01" all as 1; only the spelling
    // held in the row itself passes.
    if (row.code != row.record.SystemUserID)
        return false;
    // SystemCreated separates the two kinds of row: "1" is required for the administrator's
    // requests and "0" for the operators', so neither kind of request can reach the other's row.
    if (administrator)
        return row.code == u"00" && row.record.SystemCreated == u"1";
    return row.record.SystemCreated == u"0";
}

// Sets one field, chosen by a member pointer, and lists its column in the same step. Changing a
// field without this call would leave the new value in memory but out of the column list given to
// the store.
void assign(SystemUserRecord &record, QString SystemUserRecord::*field, const QString &value,
            QStringList &changed, const QString &column)
{
    record.*field = value;
    changed << column;
}

// Stores the listed columns; a stored change ends the user's logins, a failed one puts the
// row back as it was. What the connection's loss holds back is noted at the step.
void storeRow(ManagerObjects &objects, UserRow &row, const QStringList &changed, const QString &now,
              HeldChanges &held, qint16 step)
{
    // The modification time moves only with a real change. It is set before the store call, so it
    // belongs to the record that is being written, and a failed store takes it back along with the
    // other fields.
    if (!changed.isEmpty())
        row.record.LastDateModified = now;
    U_Database &store = objects.database();
    // An empty column list is passed on as well, with count 0.
    if (store.ToSET_SystemUser(row.index, changed, qint16(changed.size()))) {
        held.note(step, QStringLiteral("user ") + row.code + u' ' + changed.join(u", "));
        // The logins are ended by SystemUserID, the row's fixed code, which none of the requests
        // here changes; the login name may just have been replaced or emptied.
        store.ToDEL_TimeoutLogin(row.record.SystemUserID);
        held.note(step, QStringLiteral("the end of its logins"));
    } else {
        // Writes the saved copy through the reference, so the shared list again shows what it held
        // before the request.
        row.record = row.saved;
    }
}

const QString EnableColumn = QStringLiteral("Enable");
const QString UserIDColumn = QStringLiteral("UserID");
const QString PasswordColumn = QStringLiteral("Password");

// A new name and password for the row (administrator or operator).
void renameUser(const QString &name, bool administrator, ManagerObjects &objects,
                const QString &UserID, const QString &RequestItem)
{
    const QString source = procedureSource(name);
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString newName = requestField(fields, 3);
        // Only the digest is kept from here on; the password as typed goes neither into the row
        // nor into an event.
        const QString digest = DoubleMD5Hex(requestField(fields, 4));

        step = 2;
        UserRow row = takeRow(fields);

        step = 3;
        // A refused request ends without a change and without an event. The same holds for a name
        // that fails the check below.
        if (!rowAccepted(row, administrator))
            return;

        step = 4;
        if (!IsValidAccountText(newName))
            return;

        step = 5;
        // Copied before the assignments, since the first event below reports the old name after
        // the row already holds the new one.
        const QString oldName = row.record.UserID;
        QStringList changed;
        // Only a new name carries the password with it.
        if (row.record.UserID != newName) {
            assign(row.record, &SystemUserRecord::UserID, newName, changed, UserIDColumn);
            assign(row.record, &SystemUserRecord::Password, digest, changed, PasswordColumn);
        }

        step = 6;
        storeRow(objects, row, changed, now, held, step);

        step = 7;
        // Operator events carry the row code in their key, administrator events do not. Renaming
        // row "02" from "desk1" to "desk2" gives USE0402 with "desk1" and then USE0502 with
        // "desk2"; for the administrator the keys are plain USE01 and USE02. A row that had no
        // name yet gives only the second event.
        const QString suffix = administrator ? QString() : row.code;
        if (!oldName.isEmpty())
            appendSystemEvent(objects,
                              QString::fromLatin1(administrator ? "USE01" : "USE04") + suffix,
                              UserID, oldName, 1);
        appendSystemEvent(objects, QString::fromLatin1(administrator ? "USE02" : "USE05") + suffix,
                          UserID, newName, 1);
    });
}

// A new password for the row.
void changePassword(const QString &name, bool administrator, ManagerObjects &objects,
                    const QString &UserID, const QString &RequestItem)
{
    const QString source = procedureSource(name);
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString digest = DoubleMD5Hex(requestField(fields, 3));

        step = 2;
        UserRow row = takeRow(fields);

        step = 3;
        if (!rowAccepted(row, administrator))
            return;

        step = 4;
        QStringList changed;
        // Digest is compared with digest, so sending the current password again lists no column
        // and leaves the modification time alone.
        if (row.record.Password != digest)
            assign(row.record, &SystemUserRecord::Password, digest, changed, PasswordColumn);

        step = 5;
        storeRow(objects, row, changed, now, held, step);

        step = 6;
        if (administrator)
            appendSystemEvent(objects, QStringLiteral("USE03"), UserID, row.record.UserID, 1);
        else
            appendSystemEvent(objects, QStringLiteral("USE06") + row.code, UserID,
                              row.record.UserID, 1);
    });
}

} // namespace

void PUSE01(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    renameUser(QStringLiteral("PUSE01"), true, objects, UserID, RequestItem);
}

void PUSE02(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    changePassword(QStringLiteral("PUSE02"), true, objects, UserID, RequestItem);
}

// Switches an operator account on with a name and password. Field 3 must be exactly "1" and the
// name must pass the account check, otherwise nothing happens.
void PUSE03(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    const QString source = procedureSource(u"PUSE03");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString &switchText = requestField(fields, 3);
        const QString newName = requestField(fields, 4);
        const QString digest = DoubleMD5Hex(requestField(fields, 5));

        step = 2;
        UserRow row = takeRow(fields);

        step = 3;
        if (!rowAccepted(row, false))
            return;

        step = 4;
        if (switchText != u"1" || !IsValidAccountText(newName))
            return;

        step = 5;
        QStringList changed;
        // Name and password are taken only while the account is off; an enabled row keeps both,
        // and changing them is left to PUSE05 and PUSE06.
        if (row.record.Enable != u"1") {
            assign(row.record, &SystemUserRecord::Enable, QStringLiteral("1"), changed,
                   EnableColumn);
            assign(row.record, &SystemUserRecord::UserID, newName, changed, UserIDColumn);
            assign(row.record, &SystemUserRecord::Password, digest, changed, PasswordColumn);
        }

        step = 6;
        storeRow(objects, row, changed, now, held, step);

        step = 7;
        appendSystemEvent(objects, QStringLiteral("USE05") + row.code, UserID, newName, 1);
    });
}

// Switches an operator account off; field 3 must be exactly "0". The request carries no name, so
// the event takes the one the row held.
void PUSE04(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    const QString source = procedureSource(u"PUSE04");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString &switchText = requestField(fields, 3);

        step = 2;
        UserRow row = takeRow(fields);

        step = 3;
        if (!rowAccepted(row, false))
            return;

        step = 4;
        if (switchText != u"0")
            return;

        step = 5;
        // Must be read before the row is cleared below, or the event would name nobody.
        const QString oldName = row.record.UserID;
        QStringList changed;
        // Disabling also empties the name and the password digest, so switching the account on
        // again through PUSE03 has to supply both anew.
        if (row.record.Enable != u"0") {
            assign(row.record, &SystemUserRecord::Enable, QStringLiteral("0"), changed,
                   EnableColumn);
            assign(row.record, &SystemUserRecord::UserID, QStringLiteral(""), changed,
                   UserIDColumn);
            assign(row.record, &SystemUserRecord::Password, QStringLiteral(""), changed,
                   PasswordColumn);
        }

        step = 6;
        storeRow(objects, row, changed, now, held, step);

        step = 7;
        appendSystemEvent(objects, QStringLiteral("USE04") + row.code, UserID, oldName, 1);
    });
}

void PUSE05(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    renameUser(QStringLiteral("PUSE05"), false, objects, UserID, RequestItem);
}

void PUSE06(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    changePassword(QStringLiteral("PUSE06"), false, objects, UserID, RequestItem);
}

} // namespace vxt
