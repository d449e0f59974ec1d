// The settings tables: log backup, system users, alarm mail server and recipients, and the
// general settings. The rows exist beforehand; the manager only reads and updates them.
#include "foundation/number_text.h"
#include "foundation/system_state.h"
#include "store/backup_setting_record.h"
#include "store/secret_box.h"
#include "store/smtp_settings_records.h"
#include "store/u_database.h"

#include <algorithm>
#include <span>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// The readers loop over this list and copy each column into the field beside it, so a column added
// here is read as well. A NULL in one of them ends the read.
constexpr DeviceColumn<BackupSettingRecord> backupColumns[] = {
    {"Idx"_L1, &BackupSettingRecord::Idx},
    {"DataControl"_L1, &BackupSettingRecord::DataControl},
    {"SystemControl"_L1, &BackupSettingRecord::SystemControl},
    {"Path"_L1, &BackupSettingRecord::Path},
    {"LastDateModified"_L1, &BackupSettingRecord::LastDateModified},
};
constexpr DeviceTable<BackupSettingRecord> tb_BackupSetting {"tb_BackupSetting"_L1, "Idx"_L1,
                                                             backupColumns};
// The names a caller may have updated. Idx is left out because it picks the row in the WHERE
// clause, and LastDateModified because writeSettingsRow appends it itself; listing it here would
// let one UPDATE assign it twice.
constexpr QLatin1StringView backupWritable[] = {"DataControl"_L1, "SystemControl"_L1, "Path"_L1};

constexpr DeviceColumn<SystemUserRecord> userColumns[] = {
    {"SystemUserID"_L1, &SystemUserRecord::SystemUserID},
    {"Enable"_L1, &SystemUserRecord::Enable},
    {"UserID"_L1, &SystemUserRecord::UserID},
    {"Password"_L1, &SystemUserRecord::Password},
    {"SystemCreated"_L1, &SystemUserRecord::SystemCreated},
    {"LastDateModified"_L1, &SystemUserRecord::LastDateModified},
};
constexpr DeviceTable<SystemUserRecord> tb_SystemUser {"tb_SystemUser"_L1, "SystemUserID"_L1,
                                                       userColumns};
// SystemUserID stays out: it is both the WHERE key and the slot number in SystemUsers, so it must
// keep matching its row.
constexpr QLatin1StringView userWritable[]
    = {"Enable"_L1, "UserID"_L1, "Password"_L1, "SystemCreated"_L1};

// UserPw is the one column here whose stored text differs from the field; readServer and
// storedServer convert it on the way.
constexpr DeviceColumn<SMTPServerRecord> serverColumns[] = {
    {"Idx"_L1, &SMTPServerRecord::Idx},
    {"Enable"_L1, &SMTPServerRecord::Enable},
    {"SMTPServer"_L1, &SMTPServerRecord::SMTPServer},
    {"SMTPPort"_L1, &SMTPServerRecord::SMTPPort},
    {"POP3Server"_L1, &SMTPServerRecord::POP3Server},
    {"POP3Port"_L1, &SMTPServerRecord::POP3Port},
    {"UserEmail"_L1, &SMTPServerRecord::UserEmail},
    {"UserName"_L1, &SMTPServerRecord::UserName},
    {"UserPw"_L1, &SMTPServerRecord::UserPw},
    {"Interval"_L1, &SMTPServerRecord::Interval},
    {"LastDateModified"_L1, &SMTPServerRecord::LastDateModified},
};
constexpr DeviceTable<SMTPServerRecord> tb_SMTPServer {"tb_SMTPServer"_L1, "Idx"_L1, serverColumns};
constexpr QLatin1StringView serverWritable[]
    = {"Enable"_L1,    "SMTPServer"_L1, "SMTPPort"_L1, "POP3Server"_L1, "POP3Port"_L1,
       "UserEmail"_L1, "UserName"_L1,   "UserPw"_L1,   "Interval"_L1};

constexpr DeviceColumn<SMTPRecipientRecord> recipientColumns[] = {
    {"RecipientID"_L1, &SMTPRecipientRecord::RecipientID},
    {"EmailAddress"_L1, &SMTPRecipientRecord::EmailAddress},
    {"LastDateModified"_L1, &SMTPRecipientRecord::LastDateModified},
};
constexpr DeviceTable<SMTPRecipientRecord> tb_SMTPRecipient {"tb_SMTPRecipient"_L1,
                                                             "RecipientID"_L1, recipientColumns};
// RecipientID ties the row to its array slot, so the address is all that a caller can change.
constexpr QLatin1StringView recipientWritable[] = {"EmailAddress"_L1};

constexpr auto tb_GeneralSetting = "tb_GeneralSetting"_L1;
// The Idx value by which the backup and mail server readers select their row. The writers use the
// Idx held in the record instead, so it must already be filled.
constexpr auto SystemIndex = "SystemIndex"_L1;
// Bounds both the slot indexes into SystemUsers, 0 to 4, and the number of rows one read takes.
constexpr int UserCount = 5;

// The stored form of a value and back: the backup folder keeps "#SL" for each backslash,
// the mail password is kept sealed.
QString storedBackup(QLatin1StringView column, const QString &value)
{
    // The path D:\logs\day is stored as D:#SLlogs#SLday, and readBackup turns it back. The copy is
    // needed because replace changes the string it is called on.
    return column == "Path"_L1 ? QString(value).replace(u'\\', "#SL"_L1) : value;
}
QString readBackup(QLatin1StringView column, const QString &value)
{
    return column == "Path"_L1 ? QString(value).replace("#SL"_L1, "\\"_L1) : value;
}
QString storedServer(QLatin1StringView column, const QString &value)
{
    // Sealing happens on the way into the statement, so the record in memory keeps the plain
    // password and a second write does not seal it twice.
    return column == "UserPw"_L1 ? sealSecret(value) : value;
}
QString readServer(QLatin1StringView column, const QString &value)
{
    return column == "UserPw"_L1 ? openSecret(value) : value;
}
// For tables whose columns are stored unchanged. writeSettingsRow calls its function pointer
// without a null test, so such tables still have to pass one.
QString asStored(QLatin1StringView, const QString &value)
{
    return value;
}

// A record index from its id column: a whole number 0 to count - 1, else a failure.
int recordIndex(const QString &id, int count)
{
    // With count 5, "03" gives 3 and "05" fails. Callers index their arrays with the result
    // directly, so this check keeps a stray row id from reaching past the end.
    return int(wholeNumberIn(id, 0, count - 1, IndexOutOfRange()));
}

} // namespace

// Builds one UPDATE from the checked names and hands it to changeOrHold. With double quotes as the
// identifier quote, names Path and DataControl and count 1 give: UPDATE "tb_BackupSetting" SET
// "Path" = ?, "LastDateModified" = ? WHERE "Idx" = ?. DataControl is beyond the count and is not
// looked at. The values come from the record, so the caller must put the new ones there before the
// call.
template<class Record>
bool U_Database::writeSettingsRow(const DeviceTable<Record> &table,
                                  std::span<const QLatin1StringView> writable, const Record &record,
                                  const QStringList &names, qint16 count,
                                  QString (*stored)(QLatin1StringView, const QString &))
{
    if (count < 1)
        return true;
    // Checked up front because names.at in the loop needs a valid index.
    if (count > names.size())
        return false;
    QString sql = "UPDATE "_L1 + quoted(table.name) + " SET "_L1;
    QVariantList values;
    for (int i = 0; i < count; ++i) {
        const DeviceColumn<Record> *column = table.find(names.at(i));
        // A name must be a column of the table and also be on the writable list; one bad name
        // drops the whole update, including the good names before it.
        if (!column || std::find(writable.begin(), writable.end(), column->name) == writable.end())
            return false;
        // The text takes the name from the column list, not the caller's string. The value is
        // added in the same pass, so values and question marks stay in step.
        sql += quoted(column->name) + " = ?, "_L1;
        values << bindable(stored(column->name, record.*(column->field)));
    }
    // Each named column ended in a comma and a blank, so LastDateModified closes the list with no
    // trailing comma to cut off. Its value is the record's; nothing here reads the clock, so a new
    // date has to be in the record already.
    sql += quoted(u"LastDateModified"_s) + " = ? WHERE "_L1 + quoted(table.keyColumn) + " = ? "_L1;
    const QString &key = table.key(record);
    values << bindable(record.LastDateModified) << bindable(key);
    const std::optional<qint64> changed
        = changeOrHold(table.name, table.keyColumn, key, sql, values);
    // No count means the update is held, which passes as success. A count of 0 means no row was
    // changed, and as nothing is inserted the answer is false.
    return !changed || *changed == 1;
}

bool U_Database::setGeneralSetting(QLatin1StringView idx, const QString &value)
{
    const QString key(idx);
    // The value is bound first and the key second, as the question marks stand in updateStatement.
    // SystemState is not touched here, so its field keeps the old text until the caller sets it or
    // ToGET_SystemSetup runs again.
    const std::optional<qint64> changed = changeOrHold(
        tb_GeneralSetting, "Idx"_L1, key, updateStatement(tb_GeneralSetting, "Value"_L1, "Idx"_L1),
        {bindable(value), bindable(key)});
    return !changed || *changed == 1;
}

// --- readers: a failure keeps what was read before it ------------------------------------

void U_Database::ToGET_BackupSetting()
{
    // When no row has the key, the record is left as it was. A NULL column makes columnText throw,
    // and quietly then closes the row set; fields copied earlier in the loop keep their new
    // values.
    quietly([&] {
        const DbRowSet &rows = openRowSet(selectStatement(tb_BackupSetting.name, "Idx"_L1, {}),
                                          {QVariant(QString(SystemIndex))});
        BackupSettingRecord &record = backupSettingRecord();
        if (!rows.atEnd()) {
            for (const auto &column : tb_BackupSetting.columns)
                record.*(column.field) = readBackup(column.name, columnText(rows, column.name));
        }
        closeRowSet();
    });
}

// Level 99, the default, reads the table in id order. Levels 0 to 4 read one user again by the
// SystemUserID already held in that slot, so the slot must have been filled before. Any other
// level returns before a query is opened and changes nothing.
void U_Database::ToGET_SystemUser(int M_Level)
{
    quietly([&] {
        auto &users = systemState().SystemUsers;
        if (M_Level == 99) {
            openRowSet(selectStatement(tb_SystemUser.name, {}, "SystemUserID"_L1));
        } else if (M_Level >= 0 && M_Level < UserCount) {
            openRowSet(selectStatement(tb_SystemUser.name, "SystemUserID"_L1, {}),
                       {bindable(users[size_t(M_Level)].SystemUserID)});
        } else {
            return;
        }
        DbRowSet &rows = *rowSet_;
        for (int read = 0; read < UserCount && !rows.atEnd(); ++read, rows.moveNext()) {
            // The row's own id picks the slot, not its place in the result: the row with id 3
            // fills slot 3 even if it comes first. An id outside 0 to 4 throws and ends the read.
            SystemUserRecord &record
                = users[size_t(recordIndex(columnText(rows, "SystemUserID"_L1), UserCount))];
            for (const auto &column : tb_SystemUser.columns)
                record.*(column.field) = columnText(rows, column.name);
        }
        closeRowSet();
    });
}

void U_Database::ToGET_SMTPServer()
{
    quietly([&] {
        const DbRowSet &rows = openRowSet(selectStatement(tb_SMTPServer.name, "Idx"_L1, {}),
                                          {QVariant(QString(SystemIndex))});
        SMTPServerRecord &record = smtpServerRecord();
        if (!rows.atEnd()) {
            // openSecret runs on UserPw alone, so the record holds the password in plain form,
            // ready for storedServer to seal again.
            for (const auto &column : tb_SMTPServer.columns)
                record.*(column.field) = readServer(column.name, columnText(rows, column.name));
        }
        closeRowSet();
    });
}

void U_Database::ToGET_SMTPRecipient()
{
    quietly([&] {
        // No order is asked for, since each row's RecipientID decides its slot. The loop takes
        // five rows at most, and slots without a row keep what they held.
        DbRowSet &rows = openRowSet(selectStatement(tb_SMTPRecipient.name, {}, {}));
        auto &recipients = smtpRecipientRecords();
        for (int read = 0; read < SMTPRecipientCount && !rows.atEnd(); ++read, rows.moveNext()) {
            SMTPRecipientRecord &record = recipients[size_t(
                recordIndex(columnText(rows, "RecipientID"_L1), SMTPRecipientCount))];
            for (const auto &column : tb_SMTPRecipient.columns)
                record.*(column.field) = columnText(rows, column.name);
        }
        closeRowSet();
    });
}

void U_Database::ToGET_SystemSetup()
{
    quietly([&] {
        DbRowSet &rows = openRowSet(selectStatement(tb_GeneralSetting, {}, {}));
        SystemState &state = systemState();
        // One row holds one setting. Rows with another Idx leave field null and are passed over
        // without reading their Value, so a NULL there does not stop the loop.
        for (; !rows.atEnd(); rows.moveNext()) {
            const QString idx = columnText(rows, "Idx"_L1);
            QString *field = idx == "AutoDataRefresh"_L1 ? &state.AutoDataRefresh
                : idx == "AutoScan"_L1                   ? &state.AutoScan
                : idx == "TempUnit"_L1                   ? &state.TempUnit
                                                         : nullptr;
            if (field)
                *field = columnText(rows, "Value"_L1);
        }
        closeRowSet();
    });
}

// --- record writers: true when exactly one row changed or the change is held for the
// connection's return; nothing is ever inserted ---------------------------------------------

bool U_Database::ToSET_BackupSetting(const QStringList &M_FieldChanged, qint16 M_FieldNum)
{
    // Stays false when writeSettingsRow throws, since quietly swallows the exception before the
    // assignment is made.
    bool changed = false;
    quietly([&] {
        changed = writeSettingsRow(tb_BackupSetting, backupWritable, backupSettingRecord(),
                                   M_FieldChanged, M_FieldNum, storedBackup);
    });
    return changed;
}

bool U_Database::ToSET_SystemUser(int M_Index, const QStringList &M_FieldChanged, qint16 M_FieldNum)
{
    // Tested before the index, so a call that changes nothing answers true even with an index out
    // of range.
    if (M_FieldNum < 1)
        return true;
    if (M_Index < 0 || M_Index >= UserCount)
        return false;
    bool changed = false;
    quietly([&] {
        changed = writeSettingsRow(tb_SystemUser, userWritable,
                                   systemState().SystemUsers[size_t(M_Index)], M_FieldChanged,
                                   M_FieldNum, asStored);
    });
    return changed;
}

bool U_Database::ToSET_SMTPServer(const QStringList &M_FieldChanged, qint16 M_FieldNum)
{
    bool changed = false;
    quietly([&] {
        // storedServer seals UserPw as it is bound; the other columns go out as the record holds
        // them.
        changed = writeSettingsRow(tb_SMTPServer, serverWritable, smtpServerRecord(),
                                   M_FieldChanged, M_FieldNum, storedServer);
    });
    return changed;
}

bool U_Database::ToSET_SMTPRecipient(int M_Index, const QStringList &M_FieldChanged,
                                     qint16 M_FieldNum)
{
    if (M_FieldNum < 1)
        return true;
    // The operator[] of std::array does no range check, so an index outside 0 to 4 has to be
    // turned away here.
    if (M_Index < 0 || M_Index >= SMTPRecipientCount)
        return false;
    bool changed = false;
    quietly([&] {
        changed = writeSettingsRow(tb_SMTPRecipient, recipientWritable,
                                   smtpRecipientRecords()[size_t(M_Index)], M_FieldChanged,
                                   M_FieldNum, asStored);
    });
    return changed;
}

// --- general settings: failures reach the request handler, but while the connection is
// gone the change is held for its return ---------------------------------------------------

bool U_Database::ToSET_SystemRefresh(const QString &M_Value)
{
    // The literal must match the Idx that ToGET_SystemSetup looks for, or the setting would be
    // written to one row and read from another.
    return setGeneralSetting("AutoDataRefresh"_L1, M_Value);
}

bool U_Database::ToSET_SystemScan(const QString &M_Value)
{
    return setGeneralSetting("AutoScan"_L1, M_Value);
}

bool U_Database::ToSET_SystemTempUnit(const QString &M_Value)
{
    return setGeneralSetting("TempUnit"_L1, M_Value);
}

} // namespace vxt
