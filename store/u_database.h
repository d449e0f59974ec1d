#pragma once

#include "foundation/procedure_boundary.h"
#include "platform/db_connection.h"
#include "store/device_table.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QLatin1StringView>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vxt {

// The manager's one gateway to its database: one connection and one shared row set. Every
// member runs to its end on the one thread, so the row set serves one read at a time.
//
// Statements carry their values as bound parameters; table and column names come from the
// code's own lists and are written between identifier quotes.
class U_Database
{
public:
    U_Database();
    ~U_Database();
    U_Database(const U_Database &) = delete;
    U_Database &operator=(const U_Database &) = delete;

    // Connection
    void toOpenConn(const QString &ConnectionStr, const QString &LG_DatabaseStr);
    void toCloseConn();

    // Reads: the rows under a parent into the model records (a failure ends the read quietly)
    void ToGET_IPDGroup(qint16 M_GroupLevel = 99);
    void ToGET_IPDongle(qint16 M_GroupLevel);
    void ToGET_MF(qint16 M_GroupLevel);
    void ToGET_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToGET_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel);

    // Writes: the named columns of one record, the whole row when it is missing
    bool ToSET_IPDGroup(qint16 M_GroupLevel, const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_IPDongle(qint16 M_GroupLevel, const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_MF(qint16 M_GroupLevel, qint16 M_MFLevel, const QStringList &M_FieldChanged,
                  qint16 M_FieldNum);
    bool ToSET_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_MFISensorLevel,
                         const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_OSensorLevel,
                         const QStringList &M_FieldChanged, qint16 M_FieldNum);

    // Deletes, keyed by the ids in the model records (the model is not changed)
    void ToDEL_IPDongle(qint16 M_GroupLevel);
    void ToDEL_MF(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToDEL_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToDEL_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel);

    // Start-up markings of every row
    void ToSET_IPDGroupDisconnected();
    void ToSET_MFDisconnected();

    // One-column updates: failures pass to the caller, but while the connection is gone the
    // change is held for its return and counts as made
    bool ToSendCmd_MFISensorTempAlert(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_SensorLevel,
                                      const QString &M_TempAlert);
    bool ToSendCmd_MFISensorHumidAlert(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_SensorLevel,
                                       const QString &M_HumidAlert);
    bool ToSendCmd_LampEnableDisable(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_SensorLevel,
                                     const QString &M_Enable);
    bool ToSendCmd_EnableDisableMF(qint16 M_GroupLevel, qint16 M_MFLevel, const QString &M_Enable);

    // The 16 default box rows of a group that has none
    void ToInitial_MF(const QString &M_GroupLevel);

    // PDU, circuit, outlet, PDU sensor, fan unit and outlet schedule tables
    void ToGET_PDU(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToGET_PDUCircuitV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToGET_PDUOutletV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToGET_PDUSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToGET_FanUnit(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToGET_FanUnitFan(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel);
    void ToGET_FanUnitSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel);
    void ToGET_MFOutletSchedule(qint16 M_GroupLevel, qint16 M_MFLevel);
    // ToGET_MFOutletSchedule of every box of every group, in one SELECT: the same records
    // filled, and a row that stops a box's read stops only that box.
    void readAllOutletSchedules();
    bool ToSET_PDU(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                   const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_PDUCircuitV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                            qint16 M_CircuitLevel, const QStringList &M_FieldChanged,
                            qint16 M_FieldNum);
    bool ToSET_PDUOutletV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                           qint16 M_PDUOutletLevel, const QStringList &M_FieldChanged,
                           qint16 M_FieldNum);
    bool ToSET_PDUSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                         qint16 M_PDUSensorLevel, const QStringList &M_FieldChanged,
                         qint16 M_FieldNum);
    bool ToSET_FanUnit(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                       const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_FanUnitFan(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                          qint16 M_FanLevel, const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_FanUnitSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                             qint16 M_SensorLevel, const QStringList &M_FieldChanged,
                             qint16 M_FieldNum);
    bool ToSET_MFOutletSchedule(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_ScheduleLevel,
                                const QStringList &M_FieldChanged, qint16 M_FieldNum);
    void ToDEL_PDU(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToDEL_PDUCircuitV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToDEL_PDUOutletV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToDEL_PDUSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToDEL_FanUnit(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel);
    void ToDEL_FanUnitFan(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel);
    void ToDEL_FanUnitSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel);
    // Not a delete: the row is rewritten with the default schedule.
    void ToDEL_MFOutletSchedule(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_ScheduleLevel);
    void ToSET_PDUDisconnected();
    void ToSET_FanUnitDisconnected();
    bool ToSendCmd_FanUnitSensorTempAlert(qint16 M_GroupLevel, qint16 M_MFLevel,
                                          qint16 M_FanUnitLevel, qint16 M_SensorLevel,
                                          const QString &M_TempAlert);

    // Service status, process rows, request queue, logins, settings tables, day log reader
    void toSETService(const QString &M_State);
    void toSETDatabase(const QString &M_Model, const QString &M_Version);
    void ToSET_Process(const QString &M_Index, const QString &M_GroupLevel,
                       const QString &M_MFLevel, const QString &M_Value);
    void ToDEL_ProcessIndex(const QString &M_Index);
    void ToDEL_ProcessGroupLevel(const QString &M_GroupLevel);
    void ToDEL_ProcessMFLevel(const QString &M_MFLevel);
    void ToDEL_ProcessALL();
    bool toCheckIsUnique(const QString &M_ColumnName, const QString &M_Value,
                         const QString &M_TableName);
    void ToGET_UserRequest(QStringList &M_RequestList);
    void ToDEL_UserRequest();
    void ToSET_UserRequest_RequestID(const QString &M_RequestID, const QString &M_Output);
    void ToDEL_UserRequestALL();
    bool ToAuthenticate_UserLogin(const QString &M_UserID, const QString &M_Password,
                                  QString &M_SystemUserID);
    void ToDEL_TimeoutLogin(const QString &M_SystemUserID);
    void ToSET_UserPassport(const QString &M_SystemUserID, const QString &M_Passport);
    void ToDEL_UserPassport(const QString &M_Passport);
    void ToDEL_UserPassportALL();
    void ToGET_BackupSetting();
    bool ToSET_BackupSetting(const QStringList &M_FieldChanged, qint16 M_FieldNum);
    void ToGET_SystemUser(int M_Level = 99);
    bool ToSET_SystemUser(int M_Index, const QStringList &M_FieldChanged, qint16 M_FieldNum);
    void ToGET_SMTPServer();
    bool ToSET_SMTPServer(const QStringList &M_FieldChanged, qint16 M_FieldNum);
    void ToGET_SMTPRecipient();
    bool ToSET_SMTPRecipient(int M_Index, const QStringList &M_FieldChanged, qint16 M_FieldNum);
    void ToGET_SystemSetup();
    bool ToSET_SystemRefresh(const QString &M_Value);
    bool ToSET_SystemScan(const QString &M_Value);
    bool ToSET_SystemTempUnit(const QString &M_Value);
    void ToGET_Log_Date(const QString &M_Mode, const QString &M_Date, QStringList &M_Result,
                        int M_GroupLevel, int M_MFLevel, int M_DeviceLevel = 0, int M_SubLevel = 0);

    // Periodic log rows and event rows of the per-group log and event tables, each table (or
    // device in it) kept to its row limit
    void ToSET_MFLog(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToSET_DoorLog(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToSET_FanUnitLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel);
    void ToSET_FanUnitFanLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                             qint16 M_FanLevel);
    void ToSET_PDULog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                      const QString &M_PDUType);
    void ToSET_PDUSensorLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel);
    void ToSET_PDUOutletLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                            qint16 M_OutletLevel, const QString &M_PDUType);
    // True only when the insert added the row: otherwise the caller keeps its energy counters
    // for the next try.
    bool ToSET_PDUkWhLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                         const QString &M_PDUType);
    void ToSET_DeviceEvent(qint16 M_GroupLevel, const QString &M_EventText);
    void ToSET_SystemEvent(const QString &M_EventText);

private:
    // Key columns and the device's level texts that pick a device's rows (none: the table).
    using LogKeys = QList<std::pair<QLatin1StringView, QString>>;
    bool ToCheck_LogIdxExists(const QString &table, const QString &key);
    // The rows the device holds in the table now. Other writers (the web front end) change the
    // same tables, so no count is kept from one row to the next.
    qint64 countLogRows(const QString &table, const LogKeys &keys);
    // Deletes the n oldest rows (by Date, then Time) of the device, in one statement.
    void deleteOldestLogRows(const QString &table, const LogKeys &keys, qint64 n);
    // One insert naming no columns; the count of added rows.
    qint64 insertLogRow(const QString &table, const QStringList &values);

    // A log or event row on its way to its table. values[0] is the key's place; the key is
    // drawn by the first try and kept, so a row that reached its table before the connection
    // was seen lost is found by it and not written twice.
    struct LogRow
    {
        QString member; // the writer, for the error log
        QDateTime moment;
        QString table;
        LogKeys keys;
        QStringList values;
        QString key;
    };
    // What a failed insert does: pass to the writer, be logged under its own source, or
    // only give the count 0.
    enum class InsertFailure { Passes, Logged, Quiet };
    // The steps a writer logs for the key, the count, the trim and the insert.
    struct LogRowSteps
    {
        qint16 key = 0;
        qint16 count = 0;
        qint16 trim = 0;
        qint16 insert = 0;
        InsertFailure onInsert = InsertFailure::Passes;
        QStringView insertSource = {};
        qint16 insertStep = 0;
    };
    // Writes the row after the rows kept before it. When the connection is gone, the row is
    // kept in its turn (up to the bound of all kept rows). The count of added rows; a kept row
    // counts as added, a row over the bound as not.
    qint64 writeLogRow(LogRow row, qint16 &step, const LogRowSteps &steps);
    // The key, count, trim and insert of one row.
    qint64 runLogRow(LogRow &row, qint16 &step, const LogRowSteps &steps);
    // The count, trim and insert of a row with a fresh key in one round trip: true when the
    // row was added. Anything else (the key taken, no row added, a failure other than the
    // connection's loss) leaves the row to the steps one by one, which decide again and report.
    bool insertLogRowAtOnce(const LogRow &row);
    // Keeps a row for the connection's return: 1, or 0 when the bound of all kept rows
    // (Config.ini, [DB] KeptRowsMB) is reached.
    qint64 keepLogRow(LogRow &&row);

    // A device-table change that a lost connection held back, made in its turn when the
    // connection is back. A write: the decoder has already taken it as done, so its change is
    // not found and reported again; it is written once, from the model record's values. One
    // per row: a later write of the same row adds its columns. A statement (a delete, a reset
    // to defaults) is made as it was asked for; the held writes of the rows it covers go with
    // it, a later write of such a row is held after it, and a repeated statement takes the
    // earlier one's place. The writes of the other rows stay one per row.
    struct PendingWrite
    {
        QString member; // the writer, for the error log
        QString table;
        QString row; // table and key, as pendingRows_ knows it
        QString key; // the row's key when it was kept
        QLatin1StringView keyColumn; // the table's, for currentKey
        QStringList columns;
        WriteSteps steps; // the writer's logged step of each stage (quiet writers: 0)
        // The common write of the columns from the model record; throws as it does.
        std::function<bool(const QStringList &, WriteStage &)> write;
        // A column's value in the model record now (null for no column of the table).
        std::function<QString(QLatin1StringView)> columnValue;
        // The key the model record holds now.
        QString currentKey() const { return columnValue(keyColumn); }
        // A copy of the record's values now, and what puts them back.
        std::function<std::function<void()>()> save;
        void *record = nullptr; // the model record; null for a statement
        // A held statement and its values.
        QString sql;
        QVariantList values;
    };
    template<class Record>
    void keepWrite(const DeviceTable<Record> &table, Record &record,
                   const QStringList &M_FieldChanged, qint16 M_FieldNum, QStringView member,
                   const WriteSteps &steps);
    // Makes the held-back device changes, oldest first, until the deadline; false while the
    // connection is gone or once the deadline has passed.
    bool writePendingWrites(const QDeadlineTimer &until) noexcept;
    // The close's last chance for what is held: one attempt to reach the server now, bounded
    // in time, and what is still held (device writes, deletes, other updates, log and event
    // rows) and the rows lost to the bound counted in one line. Nothing is held after it.
    void writeOrCountHeldAtClose() noexcept;
    // The text that counts the rows lost to the bound since the loss; they are then said.
    // Empty when none was lost.
    QString takeDroppedRowsText();
    // Gives up a held write: one line names its row, and the record's next write is whole.
    void dropPendingWrite(std::map<quint64, PendingWrite>::iterator at, const QString &why);
    // A statement on the rows of a device table whose `column` holds `key` (a delete, a reset
    // to defaults): made after what is held, or held itself while the connection is gone.
    // Other failures end it quietly.
    void changeDeviceRows(QLatin1StringView table, QLatin1StringView column, const QString &key,
                          const QString &sql, const QVariantList &values) noexcept;
    // deleteStatement as such a change; only building the statement can throw.
    void deleteDeviceRows(QLatin1StringView table, QLatin1StringView column, const QString &key);

    // --- the changes that request handlers ask for ---------------------------------------
    // A statement on the row of `table` whose `keyColumn` holds `key`: made after what is
    // held, or held itself in its turn (as changeDeviceRows holds) while the connection is
    // gone. The count of changed rows; none when it was held. Other failures pass.
    std::optional<qint64> changeOrHold(QLatin1StringView table, QLatin1StringView keyColumn,
                                       const QString &key, const QString &sql,
                                       const QVariantList &values);
    // The one-column update of a device row by the record's key, after what is held; the
    // record's field takes the value when a row changed. While the connection is gone the
    // record takes it and its write is held for the return (true), unless the record holds
    // no key yet: no row could change. False when no row changed; other failures pass.
    template<class Record>
    bool sendOneColumn(const DeviceTable<Record> &table, Record &record, QLatin1StringView column,
                       const QString &value, QStringView member);
    // A settings row's update of the first count names (each one the table lets the manager
    // write, in its stored form), then LastDateModified, by the record's key. Count below 1
    // writes nothing and answers true; a name it may not write or a count beyond the list
    // answers false before anything is sent. Otherwise true when exactly one row changed or
    // the update is held; other failures pass.
    template<class Record>
    bool writeSettingsRow(const DeviceTable<Record> &table,
                          std::span<const QLatin1StringView> writable, const Record &record,
                          const QStringList &names, qint16 count,
                          QString (*stored)(QLatin1StringView, const QString &));
    // The Value of the tb_GeneralSetting row `idx`: true when the row changed or the change
    // is held. Failures pass.
    bool setGeneralSetting(QLatin1StringView idx, const QString &value);
    // Every column of the table but LastDateModified, which each write sets on its own.
    template<class Record> static QStringList wholeRow(const DeviceTable<Record> &table);

public:
    // Writes the rows kept while the connection was gone, oldest first, then the device
    // changes it held back: every kept row was taken before the model's present values that
    // those writes carry. True when none is left; false while the connection is still gone,
    // or once the deadline has passed.
    bool writeKeptRows(QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever)) noexcept;
    qsizetype keptRowCount() const { return keptRows_.size(); }
    // What the kept rows take, as keepLogRow counts it against the bound.
    qint64 keptRowBytes() const { return keptBytes_; }
    qsizetype pendingWriteCount() const { return qsizetype(pendingWrites_.size()); }
    // The connection is gone: a read made now finds no row, whatever the tables hold.
    bool connectionLost() const { return connection_ && connection_->isLost(); }
    // The changes of request handlers (one-column updates, settings rows, logins) held for
    // the connection's return so far: a handler compares two counts to name what it left
    // for the return.
    quint64 heldChangeCount() const { return heldChanges_; }
    // Called right after the model resets records for a reason of its own (their group's
    // link lost): a held write whose record no longer holds its key (a reset record's is "-")
    // has lost the values it was held for, so it is dropped with a line naming its row, and
    // the device next found there is written whole.
    void dropHeldWritesOfResetRecords();
    // Runs a reset of model records that the tables are read into again: a record whose write
    // is held keeps its values, the table's row being older than them.
    template<class Reset> void resetKeepingHeldRecords(Reset &&reset)
    {
        std::vector<std::function<void()>> restore;
        for (const auto &[order, write] : pendingWrites_) {
            if (write.save)
                restore.push_back(write.save());
        }
        reset();
        for (const std::function<void()> &back : restore)
            back();
    }

private:
public:
    // The quote written around every table and column name.
    const QString &IdentifierQuote() const { return identifierQuote_; }

private:
    // --- connection and shared row set -------------------------------------------------
    // The connection; a failure when the object was never opened or has been closed.
    DbConnection &connection();
    // Runs a statement with bound values; the count of affected rows.
    qint64 execute(const QString &sql, const QVariantList &values = {});
    // Opens the shared row set on a query, forward and read-only.
    DbRowSet &openRowSet(const QString &sql, const QVariantList &values = {});
    void closeRowSet() noexcept;

    // A table or column name between identifier quotes (a quote inside it doubled).
    QString quoted(QAnyStringView name) const;
    void appendQuoted(QString &sql, QAnyStringView name) const;

    // Runs a member's body; a failure ends it with the shared row set closed, unreported.
    template<class Body> void quietly(Body &&body) noexcept;

    // --- statement shapes ------------------------------------------------------------
    // "SELECT * FROM t WHERE parent = ? ORDER BY level ASC "; an empty level column leaves
    // out the ORDER BY.
    QString selectStatement(QLatin1StringView table, QLatin1StringView parentColumn,
                            QLatin1StringView levelColumn) const;
    // "UPDATE t SET a = '0', b = '0' ", the start-up marking of every row.
    QString markingStatement(QLatin1StringView table,
                             std::initializer_list<QLatin1StringView> columns) const;
    // "DELETE FROM t WHERE (key = ?) ".
    QString deleteStatement(QLatin1StringView table, QLatin1StringView keyColumn) const;
    // That statement run; the count of deleted rows.
    qint64 deleteRows(QLatin1StringView table, QLatin1StringView keyColumn, const QString &key);
    // "UPDATE t SET column = ? WHERE key = ? ".
    QString updateStatement(QLatin1StringView table, QLatin1StringView column,
                            QLatin1StringView keyColumn) const;
    // That statement run; the count of changed rows.
    qint64 updateColumn(QLatin1StringView table, QLatin1StringView column, const QString &value,
                        QLatin1StringView keyColumn, const QString &key);

    // --- common read and write -------------------------------------------------------
    // Walks the open shared row set: each row goes to the element its own level column
    // names (level - 1, checked against elementCount) and its columns are copied into the
    // fields of the same name. A level that is no number, a missing column or a NULL value
    // fails; what was copied before stays. skipNonNumericLevel passes over a row whose level
    // is no number instead. Closes the row set after the last row.
    template<class Record, class ElementAt>
    void readRows(const DeviceTable<Record> &table, QLatin1StringView levelColumn, int elementCount,
                  ElementAt &&elementAt, bool skipNonNumericLevel = false);

    // The common write. recordAt() gives the model record (range-checked, so it is only
    // called once a column is to be written). Updates the named columns and
    // LastDateModified; when no row changed, inserts the whole record. True when the last
    // statement changed exactly one row. Throws on failure, with `stage` telling how far
    // it came. A name that is no column of the table fails at RunUpdate, before anything
    // reaches the server.
    template<class Record, class RecordAt>
    bool writeRow(const DeviceTable<Record> &table, RecordAt &&recordAt,
                  const QStringList &M_FieldChanged, qint16 M_FieldNum, WriteStage &stage);
    // The common write as a member that reports nothing: false on any failure but the loss
    // of the connection, which holds the write back and gives true.
    template<class Record, class RecordAt>
    bool writeRowQuietly(const DeviceTable<Record> &table, RecordAt &&recordAt,
                         const QStringList &M_FieldChanged, qint16 M_FieldNum) noexcept;

    // The common write as a member that logs its failure under "U_DatabaseERROR_" and the
    // member's name, with the member's own step for the stage reached; the loss of the
    // connection holds the write back and gives true.
    template<class Record, class RecordAt>
    bool writeRowLogged(const DeviceTable<Record> &table, RecordAt &&recordAt,
                        const QStringList &M_FieldChanged, qint16 M_FieldNum, QStringView member,
                        const WriteSteps &steps) noexcept;
    // Both of them, after the rows and changes held back before; no steps: nothing logged.
    template<class Record, class RecordAt>
    bool writeDeviceRow(const DeviceTable<Record> &table, RecordAt &&recordAt,
                        const QStringList &M_FieldChanged, qint16 M_FieldNum, QStringView member,
                        const WriteSteps *steps) noexcept;

    // A row's value as text; NULL is a failure.
    static QString columnText(const DbRowSet &rows, QLatin1StringView column);

    std::unique_ptr<DbConnection> connection_;
    std::unique_ptr<DbRowSet> rowSet_;
    struct KeptRow
    {
        LogRow row;
        qint64 bytes;
    };
    std::deque<KeptRow> keptRows_;
    qint64 keptBytes_ = 0;
    // Takes a held change out of the lists; the next one.
    std::map<quint64, PendingWrite>::iterator
    erasePending(std::map<quint64, PendingWrite>::iterator at);
    // Held-back device changes by the order they were first kept, the rows whose writes a
    // later write joins, and the number of held writes of each record.
    std::map<quint64, PendingWrite> pendingWrites_;
    QHash<QString, quint64> pendingRows_;
    QHash<const void *, int> heldRecords_;
    // Records whose next write is whole: their held write was given up.
    QSet<const void *> wholeRecords_;
    quint64 nextPendingWrite_ = 0;
    // Rows over the bound since the loss, by table, for the one line that counts them.
    QMap<QString, qint64> droppedPerTable_;
    QString identifierQuote_ = QStringLiteral("`");
    quint64 heldChanges_ = 0;
};

// --- template members ------------------------------------------------------------------

template<class Body> void U_Database::quietly(Body &&body) noexcept
{
    try {
        body();
    } catch (const std::exception &) {
        closeRowSet();
    }
}

template<class Record, class ElementAt>
void U_Database::readRows(const DeviceTable<Record> &table, QLatin1StringView levelColumn,
                          int elementCount, ElementAt &&elementAt, bool skipNonNumericLevel)
{
    DbRowSet &rows = *rowSet_;
    // The columns' places are found once for all rows; a missing column still fails only
    // where it is read, after the columns before it.
    std::vector<int> places;
    places.reserve(table.columns.size());
    for (const DeviceColumn<Record> &column : table.columns)
        places.push_back(column.readBack ? rows.columnAt(column.name) : -1);
    const int levelPlace = rows.columnAt(levelColumn);
    while (!rows.atEnd()) {
        if (skipNonNumericLevel
            && (levelPlace < 0 || rows.isNullAt(levelPlace)
                || !isNumericText(rows.valueAt(levelPlace)))) {
            if (levelPlace < 0)
                throw Failure(QStringLiteral("3265"),
                              QStringLiteral("Item not found: ") + levelColumn);
            rows.moveNext();
            continue;
        }
        const int index = int(levelToInt16(rows.presentValueAt(levelPlace, levelColumn))) - 1;
        if (index < 0 || index >= elementCount)
            throw IndexOutOfRange();
        Record &element = elementAt(index);
        // A record whose write is held is newer than its row.
        if (!heldRecords_.isEmpty() && heldRecords_.contains(&element)) {
            rows.moveNext();
            continue;
        }
        if (!wholeRecords_.isEmpty())
            wholeRecords_.remove(&element);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const DeviceColumn<Record> &column = table.columns[i];
            if (column.readBack)
                element.*(column.field) = rows.presentValueAt(places[i], column.name);
        }
        rows.moveNext();
    }
    closeRowSet();
}

template<class Record, class RecordAt>
bool U_Database::writeRow(const DeviceTable<Record> &table, RecordAt &&recordAt,
                          const QStringList &M_FieldChanged, qint16 M_FieldNum, WriteStage &stage)
{
    if (M_FieldNum < 1)
        return true;

    stage = WriteStage::Begin;
    QString sql;
    sql.reserve(256);
    sql += QLatin1StringView("UPDATE ");
    appendQuoted(sql, table.name);
    sql += QLatin1StringView(" SET ");

    stage = WriteStage::NamedColumns;
    const Record &record = recordAt();
    QVariantList values;
    QString unknownName;
    bool unknown = false;
    for (int i = 0; i < M_FieldNum; ++i) {
        if (i >= M_FieldChanged.size())
            throw IndexOutOfRange();
        const QString &name = M_FieldChanged.at(i);
        appendQuoted(sql, name);
        sql += QLatin1Char(' ');
        if (const DeviceColumn<Record> *column = table.find(name)) {
            sql += QLatin1StringView("= ? , ");
            values << bindable(record.*(column->field));
        } else if (!unknown) {
            unknown = true;
            unknownName = name;
        }
    }

    stage = WriteStage::KeyClause;
    const DeviceColumn<Record> *modified = table.find(QLatin1StringView("LastDateModified"));
    if (!modified)
        throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: LastDateModified"));
    appendQuoted(sql, modified->name);
    sql += QLatin1StringView(" = ? WHERE ");
    appendQuoted(sql, table.keyColumn);
    sql += QLatin1StringView(" = ? ");
    values << bindable(record.*(modified->field)) << bindable(table.key(record));

    stage = WriteStage::RunUpdate;
    // The statement would name a column the table lacks: the server would refuse it, so it
    // is not sent at all.
    if (unknown)
        throw Failure(QStringLiteral("-2147217900"),
                      QStringLiteral("column \"%1\" of relation \"%2\" does not exist")
                          .arg(unknownName, table.name));
    qint64 count = execute(sql, values);

    stage = WriteStage::TestCount;
    if (count == 0) {
        stage = WriteStage::BuildInsert;
        QString insert
            = QStringLiteral("INSERT INTO ") + quoted(table.name) + QStringLiteral(" VALUES( ");
        QVariantList row;
        for (const DeviceColumn<Record> &column : table.columns) {
            if (!row.isEmpty())
                insert += QStringLiteral(", ");
            insert += QLatin1Char('?');
            row << bindable(record.*(column.field));
        }
        insert += QStringLiteral(") ");

        stage = WriteStage::RunInsert;
        count = execute(insert, row);
    }
    return count == 1;
}

template<class Record, class RecordAt>
bool U_Database::writeRowQuietly(const DeviceTable<Record> &table, RecordAt &&recordAt,
                                 const QStringList &M_FieldChanged, qint16 M_FieldNum) noexcept
{
    return writeDeviceRow(table, recordAt, M_FieldChanged, M_FieldNum, {}, nullptr);
}

template<class Record, class RecordAt>
bool U_Database::writeRowLogged(const DeviceTable<Record> &table, RecordAt &&recordAt,
                                const QStringList &M_FieldChanged, qint16 M_FieldNum,
                                QStringView member, const WriteSteps &steps) noexcept
{
    return writeDeviceRow(table, recordAt, M_FieldChanged, M_FieldNum, member, &steps);
}

template<class Record, class RecordAt>
bool U_Database::writeDeviceRow(const DeviceTable<Record> &table, RecordAt &&recordAt,
                                const QStringList &M_FieldChanged, qint16 M_FieldNum,
                                QStringView member, const WriteSteps *steps) noexcept
{
    if (M_FieldNum < 1)
        return true;
    // What was held back goes first, so a row never goes back to older values.
    writeKeptRows();
    WriteStage stage = WriteStage::Begin;
    try {
        // A record whose held write was given up holds another device than its row.
        QStringList whole;
        if (!wholeRecords_.isEmpty()) {
            stage = WriteStage::NamedColumns;
            if (wholeRecords_.contains(&recordAt()))
                whole = wholeRow(table);
            stage = WriteStage::Begin;
        }
        const QStringList &columns = whole.isEmpty() ? M_FieldChanged : whole;
        const qint16 count = whole.isEmpty() ? M_FieldNum : qint16(whole.size());
        try {
            const bool written = writeRow(table, recordAt, columns, count, stage);
            if (!whole.isEmpty())
                wholeRecords_.remove(&recordAt());
            return written;
        } catch (const DbConnectionLost &) {
            // The model keeps the new values and the row follows them on the return: undoing
            // them would have the next reply find and report the same change again.
            closeRowSet();
            Record &record = recordAt();
            keepWrite(table, record, columns, count, member, steps ? *steps : WriteSteps {});
            wholeRecords_.remove(&record);
            return true;
        }
    } catch (const std::exception &failure) {
        closeRowSet();
        if (steps)
            logFailure(databaseSource(member), (*steps)[int(stage)], failure);
    }
    return false;
}

template<class Record> QStringList U_Database::wholeRow(const DeviceTable<Record> &table)
{
    QStringList names;
    for (const DeviceColumn<Record> &column : table.columns) {
        if (column.name != QLatin1StringView("LastDateModified"))
            names << QString(column.name);
    }
    return names;
}

template<class Record>
void U_Database::keepWrite(const DeviceTable<Record> &table, Record &record,
                           const QStringList &M_FieldChanged, qint16 M_FieldNum, QStringView member,
                           const WriteSteps &steps)
{
    const QString key = bindable(table.key(record)).toString();
    const QString row = QString(table.name) + QChar(0x1f) + key;
    PendingWrite *write = nullptr;
    if (const auto known = pendingRows_.constFind(row); known != pendingRows_.cend()) {
        write = &pendingWrites_.at(*known);
    } else {
        const quint64 order = nextPendingWrite_++;
        write = &pendingWrites_[order];
        // The quiet writers are named after their table ("tb_MF": "ToSET_MF").
        write->member = member.isEmpty() ? QStringLiteral("ToSET_") + QString(table.name).mid(3)
                                         : member.toString();
        write->table = QString(table.name);
        write->row = row;
        write->key = key;
        write->keyColumn = table.keyColumn;
        write->steps = steps;
        // The model's records stay where they are for the whole run.
        Record *at = &record;
        write->record = at;
        write->write = [this, table, at](const QStringList &columns, WriteStage &stage) {
            return writeRow(
                table, [at]() -> const Record & { return *at; }, columns, qint16(columns.size()),
                stage);
        };
        write->columnValue = [table, at](QLatin1StringView column) {
            const DeviceColumn<Record> *c = table.find(column);
            return c ? bindable((*at).*(c->field)).toString() : QString();
        };
        write->save = [at] {
            return std::function<void()>([at, values = *at] { *at = values; });
        };
        pendingRows_.insert(row, order);
        ++heldRecords_[at];
    }
    for (qint16 i = 0; i < M_FieldNum; ++i) {
        if (!write->columns.contains(M_FieldChanged.at(i)))
            write->columns << M_FieldChanged.at(i);
    }
}

template<class Record>
bool U_Database::sendOneColumn(const DeviceTable<Record> &table, Record &record,
                               QLatin1StringView column, const QString &value, QStringView member)
{
    const DeviceColumn<Record> *target = table.find(column);
    if (!target)
        throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: ") + column);
    const QString key = bindable(table.key(record)).toString();
    try {
        if (writeKeptRows()) {
            if (updateColumn(table.name, column, value, table.keyColumn, key) < 1)
                return false;
            record.*(target->field) = value;
            return true;
        }
    } catch (const DbConnectionLost &) {
        closeRowSet();
    }
    if (key.isEmpty() || key == QLatin1StringView("-"))
        return false;
    record.*(target->field) = value;
    keepWrite(table, record, {QString(column)}, 1, member, WriteSteps {});
    ++heldChanges_;
    return true;
}

} // namespace vxt
