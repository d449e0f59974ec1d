/*
 * Asks the database which boxes and units have rows in each log table family and keeps the answers
 * as flags in one program-wide register. RebuildLogRegister walks all groups and families over a
 * shared connection, while update_log_register handles one pair on a connection of its own; both
 * end in updateLogRegisterOn, which logs a failure and returns false. A family's position in the
 * families array is its identity: the name list, the lookup and the register's array all rely on
 * it. Queries only switch flags on, so those of an earlier day last until ClearLogRegister is
 * called.
 */
#include "reports/log_register.h"

#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/db_connection.h"
#include "reports/backup_tree.h"
#include "reports/report_yield.h"
#include "store/device_table.h"

#include <optional>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Decides which level columns a query reads: Box uses MFLevel alone, the other two add a unit
// column of their own.
enum class Kind { Box, PDUUnit, FanUnit };

// One log table family: where its rows come from, which levels they carry and what a failure is
// logged as.
struct Family
{
    // The name without the two-digit group, which is appended when the query is built. It is also
    // the key that callers pass in.
    QLatin1StringView table;
    Kind kind;
    // The rows of the older PDU family's three tables all come from its PDU log table.
    bool fromPDULogV1;
    // Logged as error_code when a failure comes while the group is checked and the SQL is put
    // together.
    qint16 step;
};

// In the order of logRegisterTableNames().
constexpr Family families[LogRegisterTableCount] = {
    {"tb_3PHPDULogGroup"_L1, Kind::PDUUnit, false, 3},
    {"tb_63APDULogGroup"_L1, Kind::PDUUnit, false, 3},
    {"tb_PDULogGroup"_L1, Kind::PDUUnit, true, 4},
    {"tb_3PHPDUkWhLogGroup"_L1, Kind::PDUUnit, false, 3},
    {"tb_63APDUkWhLogGroup"_L1, Kind::PDUUnit, false, 3},
    {"tb_PDUkWhLogGroup"_L1, Kind::PDUUnit, true, 4},
    {"tb_3PHPDUOutletLogGroup"_L1, Kind::PDUUnit, false, 6},
    {"tb_63APDUOutletLogGroup"_L1, Kind::PDUUnit, false, 6},
    {"tb_PDUOutletLogGroup"_L1, Kind::PDUUnit, true, 5},
    {"tb_PDUSensorLogGroup"_L1, Kind::PDUUnit, false, 7},
    {"tb_MFLogGroup"_L1, Kind::Box, false, 8},
    {"tb_DoorLogGroup"_L1, Kind::Box, false, 8},
    {"tb_FanUnitFanLogGroup"_L1, Kind::FanUnit, false, 9},
    {"tb_FanUnitLogGroup"_L1, Kind::FanUnit, false, 10},
};

// The match is exact, and -1 means an unknown name. The callers treat that differently:
// LogRegister::of throws, while the update logs it and returns false.
int familyIndex(const QString &table)
{
    for (int i = 0; i < LogRegisterTableCount; ++i)
        if (families[i].table == table)
            return i;
    return -1;
}

// A level column's value as a 1-based level within 1..bound; nothing otherwise.
std::optional<int> levelWithin(const QString &text, int bound)
{
    // Text that is no number is turned away before the conversion. A conversion that fails with a
    // Failure is swallowed below, so one odd row costs only itself and not the whole query.
    if (!isNumericText(text))
        return std::nullopt;
    try {
        const int level = levelToInt16(text);
        if (level >= 1 && level <= bound)
            return level;
    } catch (const Failure &) { }
    return std::nullopt;
}

QString registerConnectionText()
{
    // Read from the settings at each opening, so a connection opened later uses the settings of
    // that moment.
    const DBConnectionSettings &db = currentSettings().DB;
    return BuildConnectionString(db.ConnectionTemplate, db.Host, db.Port, db.DatabaseName,
                                 db.UserName, db.UserPassword);
}

// The register query of one group and family on the given connection, opened here when it
// is not open. keepOpen leaves a good connection open for the next call; after a failure it
// is always closed, so the next call starts on a fresh one.
bool updateLogRegisterOn(DbConnection &connection, bool keepOpen, qint16 group,
                         const QString &table, const QString &day);

} // namespace

const QStringList &logRegisterTableNames()
{
    // Built once, on the first call, from the families array itself, so the names cannot get out
    // of step with the indexes. The returned reference stays valid for the rest of the program.
    static const QStringList names = [] {
        QStringList list;
        for (const Family &f : families)
            list << QString(f.table);
        return list;
    }();
    return names;
}

LogRegisterFlags &LogRegister::of(const QString &table)
{
    const int index = familyIndex(table);
    if (index < 0)
        throw IndexOutOfRange();
    // The same index reaches the family in families, in the name list and here; reordering one of
    // them alone would hand out another family's flags.
    return tables[index];
}

const LogRegisterFlags &LogRegister::of(const QString &table) const
{
    // Casting const away is harmless here because the other overload only looks up and changes
    // nothing, and the result is const again for the caller.
    return const_cast<LogRegister *>(this)->of(table);
}

LogRegister &logRegister()
{
    // Created on first use, with every flag false.
    static LogRegister r;
    return r;
}

void ClearLogRegister()
{
    logRegister().tables = {};
}

bool update_log_register(qint16 group, const QString &table, const QString &day)
{
    // Lives for this one call; keepOpen is false, so it is closed on success as well as on
    // failure.
    DbConnection connection;
    return updateLogRegisterOn(connection, false, group, table, day);
}

namespace {

bool updateLogRegisterOn(DbConnection &connection, bool keepOpen, qint16 group,
                         const QString &table, const QString &day)
{
    // Moved on before each stage, so the handler at the end can log how far the call got. The SQL
    // text is declared out here for the same reason, and is still empty in the log if opening the
    // connection failed.
    qint16 step = 0;
    QString sql;
    DbRowSet rows;
    try {
        // The server folds unquoted names to lower case, so mixed-case ones such as MFLevel are
        // found only in quotes.
        const QString q = u"\""_s;
        const auto quotedName = [&](const QString &name) {
            return q + name + q;
        };
        QVariantList values;
        QString filter;
        if (!day.isEmpty()) {
            // The day goes to the server as a bound value.
            filter = " WHERE "_L1 + quotedName(u"Date"_s) + " = ? "_L1;
            // The filter and its value are added together: one placeholder, one value. Without a
            // day both stay empty and the query covers all rows.
            values << day;
        }

        step = 1;
        // In a rebuild the connection is still open from the previous call; it is opened here the
        // first time and after a failure.
        if (!connection.isOpen())
            connection.open(registerConnectionText());

        step = 2;
        const int index = familyIndex(table);
        if (index < 0) {
            // An unknown family gets a code of its own. The throw goes straight to the handler
            // below and never leaves this function.
            step = 11;
            throw Failure(QString(), QString());
        }
        const Family &family = families[index];
        step = family.step;
        // Called for its check alone, before the group becomes part of a table name and an index
        // into the flag arrays.
        checkedIndex(group, GroupCount);
        const QString groupText = twoDigitLevel(group);
        // A family marked fromPDULogV1 reads the shared PDU log table, yet its flags still go
        // under its own index. tb_PDUOutletLogGroup, for example, queries tb_PDULogGroup followed
        // by the group and V1.
        const QString source = family.fromPDULogV1 ? "tb_PDULogGroup"_L1 + groupText + "V1"_L1
                                                   : QString(family.table) + groupText;
        const QString mfLevel = quotedName(u"MFLevel"_s);
        QString unitColumn;
        if (family.kind == Kind::PDUUnit)
            unitColumn = u"PDU_PDULevel"_s;
        else if (family.kind == Kind::FanUnit)
            unitColumn = u"FanUnit_FanUnitLevel"_s;
        // DISTINCT ON returns one row for each box, or for each pair of box and unit, however many
        // log rows there are. Which row's Idx comes back does not matter, as it is not read.
        if (unitColumn.isEmpty())
            sql = "SELECT DISTINCT ON( "_L1 + mfLevel + ") "_L1 + quotedName(u"Idx"_s) + ", "_L1
                + mfLevel + " FROM "_L1 + quotedName(source) + filter;
        else
            sql = "SELECT DISTINCT ON( "_L1 + mfLevel + u',' + quotedName(unitColumn) + ") "_L1
                + quotedName(u"Idx"_s) + ", "_L1 + mfLevel + ", "_L1 + quotedName(unitColumn)
                + " FROM "_L1 + quotedName(source) + filter;

        step = 12;
        rows = connection.query(sql, values);

        if (!rows.atEnd()) {
            // The codes come in pairs by kind: 14, 16 or 18 up to the group flag, and one more
            // (15, 17 or 19) for the loop.
            step = family.kind == Kind::FanUnit ? 18 : (family.kind == Kind::Box ? 16 : 14);
            LogRegisterFlags &flags = logRegister().tables[index];
            // One row is enough for the group flag, even if its levels are refused in the loop.
            flags.group[group] = true;
            ++step;
            for (; !rows.atEnd(); rows.moveNext()) {
                const std::optional<int> box = levelWithin(rows.value(u"MFLevel"_s), BoxCount);
                if (!box)
                    continue;
                // Levels count from 1 and the flags from 0, so box level 3 sets index 2.
                flags.box[group][*box - 1] = true;
                if (unitColumn.isEmpty())
                    continue;
                // A unit level out of range leaves the box flag set and skips only the unit flag.
                const std::optional<int> unit = levelWithin(rows.value(unitColumn), UnitCount);
                if (unit)
                    flags.unit[group][*box - 1][*unit - 1] = true;
            }
        }

        step = 20;
        rows.close();
        if (!keepOpen)
            connection.close();
        return true;
    } catch (const std::exception &error) {
        // A Failure carries its own description; for other exceptions the text of what() is
        // logged.
        const Failure *failure = dynamic_cast<const Failure *>(&error);
        const QString description
            = failure ? failure->description() : QString::fromLocal8Bit(error.what());
        logFailureMessage(procedureSource(u"update_log_register"), 0,
                          "error_code="_L1 + QString::number(step) + ", "_L1 + description
                              + ", SQL="_L1 + sql);
    }
    rows.close();
    connection.close();
    return false;
}

} // namespace

void RebuildLogRegister(const QString &day, const LogRegisterCaption &caption)
{
    // An empty caption function must not be called, as std::function would throw. The yield comes
    // either way, so that a new caption can be painted while the rebuild goes on.
    const auto show = [&](const QString &text) {
        if (caption)
            caption(text);
        yieldToEventLoop();
    };
    const QStringList &names = logRegisterTableNames();
    // One connection of the rebuild's own serves its 700 queries.
    DbConnection connection;
    show(u"optimizing log indexing  ... Begine"_s);
    for (qint16 group = 0; group < GroupCount; ++group) {
        for (int position = LogRegisterTableCount - 1; position >= 0; --position) {
            // Looked at before each query because the yields let other events run, among them the
            // one that ends the program. This exit shows no closing caption.
            if (systemState().UnloadAllFlag)
                return;
            const bool done = updateLogRegisterOn(connection, true, group, names[position], day);
            // Events handled here can see a register that is only partly filled.
            yieldToEventLoop();
            // A failed family is reported and passed over; the rest still run. The caption counts
            // groups from 1, so group 0 shows as 1.
            if (!done)
                show("optimizing log indexing ("_L1 + QString::number(group + 1) + u'.'
                     + names[position] + ") ... Failed"_L1);
        }
    }
    show(u"optimizing log indexing  ... End"_s);
}

} // namespace vxt
