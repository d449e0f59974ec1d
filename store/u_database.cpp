/*
 * Opens and closes the connection and supplies the SQL pieces on which the class's reads and
 * writes are built. toOpenConn has to run first: it creates the connection and the shared row set
 * and picks the quote character that the statement builders then use. A read passes a builder's
 * text to openRowSet, takes values with columnText and ends with closeRowSet, while a plain write
 * goes through execute. Because the row set is shared, opening a query ends the read before it.
 * After toCloseConn, connection() throws until the object is opened again.
 */
#include "store/u_database.h"

#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/sql_quoting.h"
#include "store/synchronous_commit.h"

#include <type_traits>

namespace vxt {

namespace {

// Every connection of the process reports its loss and its return in the error log, under
// its holder's name ("U_DatabaseERROR_Connection", "UMailERROR_Connection").
void reportConnectionsInErrorLog()
{
    // A loss is a warning, the return a notice: neither is a fault of the manager.
    DbConnection::setReporter([](const QString &label, DbConnection::Event event,
                                 const QString &detail) {
        LogError(label + QStringLiteral("ERROR_Connection"), 0, detail, true, true,
                 event == DbConnection::Event::Back ? LinePriority::Notice : LinePriority::Warning);
    });
}

} // namespace

U_Database::U_Database() = default;

U_Database::~U_Database() = default;

void U_Database::toOpenConn(const QString &ConnectionStr, const QString &LG_DatabaseStr)
{
    runProcedure(databaseSource(u"toOpenConn"), [&](qint16 &step) {
        step = 99;
        // Set before the connection exists, so events of its first opening already have a
        // reporter.
        reportConnectionsInErrorLog();
        connection_ = std::make_unique<DbConnection>();
        connection_->setLabel(QStringLiteral("U_Database"));
        // Device and log rows need not wait for the disk (Config.ini, README); the connection
        // gives every session it opens the same setting.
        connection_->setSessionSetting(SynchronousCommit,
                                       storeSynchronousCommit(currentSettings().ConfigFilePath));
        rowSet_ = std::make_unique<DbRowSet>();
        // "P" selects double quotes, any other text backticks. The choice must fit the server
        // named in the connection string, since each quoted name in a statement uses it.
        if (LG_DatabaseStr == QLatin1StringView("P")) {
            step = 1;
            identifierQuote_ = QStringLiteral("\"");
        } else {
            step = 2;
            identifierQuote_ = QStringLiteral("`");
        }
        // The user and the password travel inside the connection string.
        step = 3;
        connection_->open(ConnectionStr);
    });
}

void U_Database::toCloseConn()
{
    // Comes first because it still needs the connection. Each close then has its own try block, so
    // a failure in one does not keep the next from running or the pointers from being reset.
    writeOrCountHeldAtClose();
    try {
        if (rowSet_ && rowSet_->isOpen())
            rowSet_->close();
    } catch (...) { }
    try {
        if (connection_)
            connection_->close();
    } catch (...) { }
    rowSet_.reset();
    connection_.reset();
}

DbConnection &U_Database::connection()
{
    if (!connection_)
        throw Failure(QStringLiteral("91"), QStringLiteral("Object variable not set"));
    return *connection_;
}

qint64 U_Database::execute(const QString &sql, const QVariantList &values)
{
    return connection().execute(sql, values);
}

DbRowSet &U_Database::openRowSet(const QString &sql, const QVariantList &values)
{
    DbConnection &conn = connection();
    if (!rowSet_)
        throw Failure(QStringLiteral("91"), QStringLiteral("Object variable not set"));
    // Closed before the query, so a query that throws leaves no rows of the last read open. The
    // returned reference is to the member itself: a later call changes what an earlier caller's
    // reference shows.
    rowSet_->close();
    *rowSet_ = conn.query(sql, values);
    return *rowSet_;
}

// Does nothing when no row set is open, so error handlers can call it whatever point the read had
// reached.
void U_Database::closeRowSet() noexcept
{
    if (rowSet_ && rowSet_->isOpen())
        rowSet_->close();
}

QString U_Database::quoted(QAnyStringView name) const
{
    QString identifier;
    appendQuoted(identifier, name);
    return identifier;
}

void U_Database::appendQuoted(QString &sql, QAnyStringView name) const
{
    // The device writers name their table and columns in every statement, mostly as Latin-1
    // literals: those are widened on the stack.
    name.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>) {
            appendSqlQuotedIdentifier(sql, view, identifierQuote_);
            return;
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            constexpr qsizetype Longest = 128;
            // Longer names do not fit the array and fall through to the string conversion at the
            // end.
            if (view.size() <= Longest) {
                char16_t wide[Longest];
                // Through uchar first: where char is signed, the Latin-1 byte 0xE9 would widen to
                // 0xFFE9 instead of 0x00E9.
                for (qsizetype i = 0; i < view.size(); ++i)
                    wide[i] = char16_t(uchar(view.data()[i]));
                appendSqlQuotedIdentifier(sql, QStringView(wide, view.size()), identifierQuote_);
                return;
            }
        }
        appendSqlQuotedIdentifier(sql, QAnyStringView(view).toString(), identifierQuote_);
    });
}

QString U_Database::selectStatement(QLatin1StringView table, QLatin1StringView parentColumn,
                                    QLatin1StringView levelColumn) const
{
    // Each piece ends in a blank so the next can follow. A question mark appears only with a
    // parentColumn, and the caller then has to bind exactly one value.
    QString sql = QStringLiteral("SELECT * FROM ") + quoted(table) + QLatin1Char(' ');
    if (!parentColumn.isEmpty())
        sql += QStringLiteral("WHERE ") + quoted(parentColumn) + QStringLiteral(" = ? ");
    if (!levelColumn.isEmpty())
        sql += QStringLiteral("ORDER BY ") + quoted(levelColumn) + QStringLiteral(" ASC ");
    return sql;
}

// There is no WHERE, so the statement covers the whole table. At least one column must be given,
// or nothing follows SET.
QString U_Database::markingStatement(QLatin1StringView table,
                                     std::initializer_list<QLatin1StringView> columns) const
{
    QString sql = QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ");
    bool first = true;
    for (QLatin1StringView column : columns) {
        if (!first)
            sql += QStringLiteral(", ");
        first = false;
        sql += quoted(column) + QStringLiteral(" = '0'");
    }
    return sql + QLatin1Char(' ');
}

QString U_Database::deleteStatement(QLatin1StringView table, QLatin1StringView keyColumn) const
{
    return QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE (")
        + quoted(keyColumn) + QStringLiteral(" = ?) ");
}

qint64 U_Database::deleteRows(QLatin1StringView table, QLatin1StringView keyColumn,
                              const QString &key)
{
    return execute(deleteStatement(table, keyColumn), {bindable(key)});
}

QString U_Database::updateStatement(QLatin1StringView table, QLatin1StringView column,
                                    QLatin1StringView keyColumn) const
{
    return QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + quoted(column)
        + QStringLiteral(" = ? WHERE ") + quoted(keyColumn) + QStringLiteral(" = ? ");
}

qint64 U_Database::updateColumn(QLatin1StringView table, QLatin1StringView column,
                                const QString &value, QLatin1StringView keyColumn,
                                const QString &key)
{
    // Value first, key second, the order of the question marks in updateStatement.
    return execute(updateStatement(table, column, keyColumn), {bindable(value), bindable(key)});
}

// Throws on NULL instead of giving an empty text, so the two stay distinct; inside quietly the
// throw ends the whole read, not just this column.
QString U_Database::columnText(const DbRowSet &rows, QLatin1StringView column)
{
    const QString name(column);
    if (rows.isNull(name))
        throw Failure(QStringLiteral("94"), QStringLiteral("Invalid use of Null: ") + name);
    return rows.value(name);
}

} // namespace vxt
