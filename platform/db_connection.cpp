#include "platform/db_connection.h"

#include "platform/clock.h"
#include "platform/odbc_driver_logs.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <optional>
#include <vector>

#include <sql.h>
#include <sqlext.h>

namespace vxt {

namespace {

QMutex reporterMutex;

DbConnection::Reporter &processReporter()
{
    static DbConnection::Reporter reporter;
    return reporter;
}

void report(const QString &label, DbConnection::Event event, const QString &detail)
{
    DbConnection::Reporter reporter;
    {
        QMutexLocker lock(&reporterMutex);
        reporter = processReporter();
    }
    if (!reporter)
        return;
    try {
        reporter(label, event, detail);
    } catch (...) { }
}

// The server's details repeat row values ("Key (col)=(value) already exists", "Failing row
// contains (...)"); a value may be a password digest, and the text goes to the error log.
QString withoutRowValues(QString text)
{
    static const QRegularExpression key(QStringLiteral("(Key \\([^)]*\\))=\\(.*\\)"));
    static const QRegularExpression row(QStringLiteral("(Failing row contains) \\(.*\\)"));
    text.replace(key, QStringLiteral("\\1=(***)"));
    text.replace(row, QStringLiteral("\\1 (***)"));
    return text;
}

// The driver's diagnostics of a handle as one failure: the first record's native number and
// every record's text.
Failure diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QString number;
    QStringList texts;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLCHAR> message(1024);
        SQLSMALLINT length = 0;
        SQLRETURN r = SQLGetDiagRec(type, handle, record, state, &native, message.data(),
                                    SQLSMALLINT(message.size()), &length);
        if (r == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(size_t(length) + 1);
            r = SQLGetDiagRec(type, handle, record, state, &native, message.data(),
                              SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(r))
            break;
        if (number.isEmpty() && native != 0)
            number = QString::number(native);
        texts << QString::fromUtf8(reinterpret_cast<const char *>(message.data()),
                                   std::min<qsizetype>(length, qsizetype(message.size()) - 1));
    }
    if (number.isEmpty())
        number = QStringLiteral("-2147467259");
    QString text = texts.join(QLatin1Char(' '));
    if (text.isEmpty())
        text = QStringLiteral("Unspecified ODBC failure");
    return Failure(number, withoutRowValues(text));
}

// The process's one ODBC environment; it lives as long as the process.
SQLHENV environment()
{
    static const SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e)))
            SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

// Values are fetched into bound buffers of at most this many bytes; a longer value is read
// on its own, whole, when asked for.
constexpr SQLLEN longestCell = 512;

} // namespace

// The driver's connection; row sets that outlive their DbConnection keep it until they go.
class DbSession
{
public:
    SQLHDBC dbc = SQL_NULL_HDBC;
    ~DbSession()
    {
        if (dbc == SQL_NULL_HDBC)
            return;
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
};

// One statement handle with its bound values and, after a query, the bound columns of its
// rows. Columns are fetched as UTF-8 text into buffers bound once per run, so a row costs the
// driver one call and a value no conversion until it is read.
class DbStatement
{
public:
    explicit DbStatement(std::shared_ptr<DbSession> s) : session(std::move(s))
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session->dbc, &handle))) {
            const Failure failure = diagnostics(SQL_HANDLE_DBC, session->dbc);
            handle = SQL_NULL_HSTMT;
            throw failure;
        }
    }
    ~DbStatement()
    {
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    DbStatement(const DbStatement &) = delete;
    DbStatement &operator=(const DbStatement &) = delete;

    Failure failure() const { return diagnostics(SQL_HANDLE_STMT, handle); }

    // Ends what a former run left: its cursor, its columns and its values.
    void reset()
    {
        SQLFreeStmt(handle, SQL_CLOSE);
        releaseRows();
        columns.clear();
    }

    // Binds the values to the statement's markers. A prepared statement runs again and again
    // with values of the same kinds, so a marker keeps its binding while its kind stays and a
    // text fits the buffer bound before: the driver then reads the new value from the same
    // place, and only the buffer and its length change.
    bool bind(const QVariantList &values)
    {
        if (params.size() != size_t(values.size())) {
            SQLFreeStmt(handle, SQL_RESET_PARAMS);
            params.clear();
            params.resize(size_t(values.size()));
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!bindParam(params[size_t(i)], SQLUSMALLINT(i + 1), values.at(i)))
                return false;
        }
        return true;
    }

    // Describes the result's columns and binds them to one buffer; false on a driver failure.
    bool bindColumns()
    {
        SQLSMALLINT count = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(handle, &count)))
            return false;
        columns.resize(size_t(count));
        size_t bytes = 0;
        for (SQLSMALLINT c = 0; c < count; ++c) {
            Column &column = columns[size_t(c)];
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(SQLDescribeCol(handle, SQLUSMALLINT(c + 1), name, sizeof name,
                                              &nameLength, &type, &size, &digits, &nullable)))
                return false;
            column.name = QString::fromUtf8(reinterpret_cast<const char *>(name),
                                            std::min<int>(nameLength, sizeof name - 1));
            // Room for the column's characters in UTF-8; longer ones are read on their own.
            const SQLLEN need
                = size == 0 ? longestCell : SQLLEN(std::min<SQLULEN>(size, 4096)) * 4 + 1;
            column.width = std::clamp<SQLLEN>(need, 32, longestCell);
            column.offset = bytes;
            bytes += size_t(column.width);
        }
        if (count == 0)
            return true; // no rows to read
        buffer.reset(new char[bytes]);
        for (SQLSMALLINT c = 0; c < count; ++c) {
            Column &column = columns[size_t(c)];
            if (!SQL_SUCCEEDED(SQLBindCol(handle, SQLUSMALLINT(c + 1), SQL_C_CHAR,
                                          buffer.get() + column.offset, column.width,
                                          &column.indicator)))
                return false;
        }
        return true;
    }

    // The next row: false at the end. Throws on a driver failure.
    bool fetch()
    {
        longValues.clear();
        if (!buffer)
            return false; // a statement without a result, or read to its end
        const SQLRETURN r = SQLFetch(handle);
        if (r == SQL_NO_DATA) {
            releaseRows();
            return false;
        }
        if (!SQL_SUCCEEDED(r))
            throw failure();
        return true;
    }

    bool isNull(int place) const { return columns[size_t(place)].indicator == SQL_NULL_DATA; }

    QString value(int place) const
    {
        const Column &column = columns[size_t(place)];
        const SQLLEN length = column.indicator;
        if (length == SQL_NULL_DATA)
            return {};
        if (length != SQL_NO_TOTAL && length < column.width)
            return QString::fromUtf8(buffer.get() + column.offset, length);
        return longValue(place);
    }

    // Releases the buffer of a row set read to its end; the column names stay.
    void releaseRows()
    {
        if (buffer) {
            SQLFreeStmt(handle, SQL_UNBIND);
            buffer.reset();
        }
        longValues.clear();
    }

    struct Column
    {
        QString name;
        SQLLEN width = 0;
        size_t offset = 0;
        SQLLEN indicator = SQL_NULL_DATA;
    };
    enum class ParamKind { Unbound, Null, Integer, Real, Text };
    struct Param
    {
        ParamKind kind = ParamKind::Unbound;
        // A text's buffer: its size is what the binding allows, the text is at its start.
        QByteArray bytes;
        qint64 integer = 0;
        double real = 0;
        SQLLEN indicator = 0;
    };

    std::shared_ptr<DbSession> session;
    SQLHSTMT handle = SQL_NULL_HSTMT;
    std::vector<Param> params;
    std::vector<Column> columns;

private:
    // The shortest text buffer bound: most values are short codes, numbers and stamps.
    static constexpr qsizetype shortestTextBuffer = 64;

    bool bindParam(Param &p, SQLUSMALLINT place, const QVariant &v)
    {
        // Binds the marker anew unless it is bound as that kind already.
        const auto bindAs = [&](ParamKind kind, SQLSMALLINT cType, SQLSMALLINT sqlType,
                                SQLULEN size, SQLPOINTER buffer, SQLLEN length) {
            if (p.kind == kind)
                return true;
            p.kind = kind;
            return SQL_SUCCEEDED(SQLBindParameter(handle, place, SQL_PARAM_INPUT, cType, sqlType,
                                                  size, 0, buffer, length, &p.indicator));
        };
        const int type = v.typeId();
        if (!v.isValid() || v.isNull() || (type == QMetaType::QString && v.toString().isNull())) {
            p.indicator = SQL_NULL_DATA;
            return bindAs(ParamKind::Null, SQL_C_CHAR, SQL_VARCHAR, 1, nullptr, 0);
        }
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short
            || type == QMetaType::UInt) {
            p.integer = v.toLongLong();
            p.indicator = 0;
            return bindAs(ParamKind::Integer, SQL_C_SBIGINT, SQL_BIGINT, 0, &p.integer, 0);
        }
        if (type == QMetaType::Double) {
            p.real = v.toDouble();
            p.indicator = 0;
            return bindAs(ParamKind::Real, SQL_C_DOUBLE, SQL_DOUBLE, 0, &p.real, 0);
        }
        // The text is encoded straight into the marker's buffer, which has room for the most
        // bytes its UTF-16 units can take.
        const QString text = v.toString();
        const qsizetype room = text.size() * 3;
        if (p.kind != ParamKind::Text || room > p.bytes.size()) {
            // A longer text needs a larger buffer, bound in place of the old one.
            p.kind = ParamKind::Unbound;
            p.bytes = QByteArray(std::max(room, shortestTextBuffer), '\0');
        }
        QStringEncoder toUtf8(QStringEncoder::Utf8);
        p.indicator = SQLLEN(toUtf8.appendToBuffer(p.bytes.data(), text) - p.bytes.data());
        return bindAs(ParamKind::Text, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(p.bytes.size()),
                      p.bytes.data(), SQLLEN(p.bytes.size()));
    }

    // A value longer than its buffer, read whole from the driver once.
    QString longValue(int place) const
    {
        const auto kept = longValues.constFind(place);
        if (kept != longValues.cend())
            return kept.value();
        QByteArray bytes;
        char piece[4096];
        for (;;) {
            SQLLEN length = 0;
            const SQLRETURN r = SQLGetData(handle, SQLUSMALLINT(place + 1), SQL_C_CHAR, piece,
                                           sizeof piece, &length);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                throw failure();
            if (length == SQL_NULL_DATA)
                break;
            const qsizetype got = (length == SQL_NO_TOTAL || length >= SQLLEN(sizeof piece))
                ? qsizetype(sizeof piece) - 1
                : qsizetype(length);
            bytes.append(piece, got);
            if (r == SQL_SUCCESS)
                break;
        }
        const QString text = QString::fromUtf8(bytes);
        longValues.insert(place, text);
        return text;
    }

    std::unique_ptr<char[]> buffer;
    mutable QHash<int, QString> longValues;
};

int DbRowSet::columnIndex(const QString &column) const
{
    if (!statement_ || atEnd_)
        throw Failure(QStringLiteral("3021"), QStringLiteral("No current record"));
    // Names match without regard to case, as the server folds unquoted names to lower case.
    const auto &columns = statement_->columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == column)
            return int(i);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: ") + column);
}

QString DbRowSet::value(const QString &column) const
{
    return statement_->value(columnIndex(column));
}

bool DbRowSet::isNull(const QString &column) const
{
    return statement_->isNull(columnIndex(column));
}

int DbRowSet::columnAt(QLatin1StringView column) const
{
    if (!statement_)
        return -1;
    const auto &columns = statement_->columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == column)
            return int(i);
    return -1;
}

void DbRowSet::checkPlace(int place) const
{
    if (!statement_ || atEnd_)
        throw Failure(QStringLiteral("3021"), QStringLiteral("No current record"));
    if (place < 0 || size_t(place) >= statement_->columns.size())
        throw Failure(QStringLiteral("3265"),
                      QStringLiteral("Item not found: ") + QString::number(place));
}

QString DbRowSet::valueAt(int place) const
{
    checkPlace(place);
    return statement_->value(place);
}

QString DbRowSet::presentValueAt(int place, QLatin1StringView name) const
{
    if (place < 0)
        throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: ") + name);
    if (isNullAt(place))
        throw Failure(QStringLiteral("94"), QStringLiteral("Invalid use of Null: ") + name);
    return valueAt(place);
}

bool DbRowSet::isNullAt(int place) const
{
    checkPlace(place);
    return statement_->isNull(place);
}

QStringList DbRowSet::columnNames() const
{
    QStringList names;
    if (!statement_)
        return names;
    for (const DbStatement::Column &column : statement_->columns)
        names << column.name;
    return names;
}

void DbRowSet::moveNext()
{
    if (!statement_)
        throw Failure(QStringLiteral("3704"), QStringLiteral("Row set is closed"));
    if (atEnd_)
        return;
    atEnd_ = !statement_->fetch();
}

void DbRowSet::close()
{
    if (statement_)
        statement_->reset();
    statement_.reset();
    atEnd_ = true;
}

DbConnection::DbConnection() = default;

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::setReporter(Reporter reporter)
{
    QMutexLocker lock(&reporterMutex);
    processReporter() = std::move(reporter);
}

void DbConnection::connectSession(int loginTimeoutSeconds)
{
    const SQLHENV env = environment();
    if (env == SQL_NULL_HENV)
        throw Failure(QStringLiteral("-2147467259"),
                      QStringLiteral("The ODBC driver manager is not available"));
    auto session = std::make_shared<DbSession>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &session->dbc))) {
        session->dbc = SQL_NULL_HDBC;
        throw diagnostics(SQL_HANDLE_ENV, env);
    }
    // A driver that refuses the bound connects with its own wait.
    if (loginTimeoutSeconds > 0)
        SQLSetConnectAttr(session->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(loginTimeoutSeconds)), 0);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN r = SQLDriverConnect(
        session->dbc, nullptr,
        reinterpret_cast<SQLCHAR *>(const_cast<char *>(connectionString_.constData())), SQL_NTS,
        out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(r)) {
        const Failure failure = diagnostics(SQL_HANDLE_DBC, session->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, session->dbc);
        session->dbc = SQL_NULL_HDBC;
        throw failure;
    }
    for (const auto &[name, value] : sessionSettings_)
        applySessionSetting(session, name, value);
    session_ = std::move(session);
}

namespace {

const QString setConfig = QStringLiteral("SELECT set_config(?, ?, false)");

} // namespace

void DbConnection::applySessionSetting(const std::shared_ptr<DbSession> &session,
                                       const QString &name, const QString &value)
{
    DbStatement statement(session);
    const QByteArray text = setConfig.toUtf8();
    if (!SQL_SUCCEEDED(SQLPrepare(statement.handle,
                                  reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())),
                                  SQLINTEGER(text.size())))
        || !statement.bind({name, value}) || !SQL_SUCCEEDED(SQLExecute(statement.handle)))
        throw statement.failure();
}

void DbConnection::setSessionSetting(const QString &name, const QString &value)
{
    auto kept = std::find_if(sessionSettings_.begin(), sessionSettings_.end(),
                             [&name](const auto &setting) { return setting.first == name; });
    std::optional<QString> before;
    if (kept != sessionSettings_.end()) {
        if (kept->second == value)
            return;
        before = kept->second;
        kept->second = value;
    } else {
        sessionSettings_.append({name, value});
    }
    if (!opened_ || lost_)
        return; // the next session takes it
    try {
        run(setConfig, {name, value}, true);
    } catch (const Failure &) {
        // A lost session hands the value to the next one; otherwise this one kept its own.
        if (!lost_) {
            auto again
                = std::find_if(sessionSettings_.begin(), sessionSettings_.end(),
                               [&name](const auto &setting) { return setting.first == name; });
            if (before)
                again->second = *before;
            else
                sessionSettings_.erase(again);
        }
        throw;
    }
}

QString DbConnection::sessionSetting(const QString &name) const
{
    for (const auto &[kept, value] : sessionSettings_) {
        if (kept == name)
            return value;
    }
    return {};
}

void DbConnection::open(const QString &odbcConnectionString)
{
    close();
    quietOdbcDriverLogs();
    connectionString_ = odbcConnectionString.toUtf8();
    connectSession();
    opened_ = true;
    lost_ = false;
    pauseMs_ = firstPauseMs;
}

bool DbConnection::isOpen() const
{
    return opened_;
}

void DbConnection::close()
{
    opened_ = false;
    lost_ = false;
    prepared_.clear();
    session_.reset();
}

bool DbConnection::comeBackNow(int loginTimeoutSeconds)
{
    if (!opened_)
        return false;
    if (lost_)
        nextAttempt_ = Clock::now();
    try {
        makeUsable(loginTimeoutSeconds);
        return true;
    } catch (const Failure &) {
        return false;
    }
}

void DbConnection::makeUsable(int loginTimeoutSeconds)
{
    if (!opened_)
        throw Failure(QStringLiteral("3704"), QStringLiteral("Connection is closed"));
    if (!lost_)
        return;
    const QDateTime now = Clock::now();
    if (now < nextAttempt_)
        throw DbConnectionLost(QStringLiteral("3709"),
                               QStringLiteral("The connection is lost; next attempt at ")
                                   + nextAttempt_.toString(QStringLiteral("HH:mm:ss")));
    prepared_.clear();
    session_.reset();
    try {
        connectSession(loginTimeoutSeconds);
    } catch (const Failure &failure) {
        pauseMs_ = std::min(pauseMs_ * 2, longestPauseMs);
        nextAttempt_ = now.addMSecs(pauseMs_);
        throw DbConnectionLost(failure.number(), failure.description());
    }
    lost_ = false;
    ++returns_;
    pauseMs_ = firstPauseMs;
    const qint64 seconds = (lostAt_.msecsTo(now) + 500) / 1000;
    report(label_, Event::Back, QStringLiteral("connection back after %1 s").arg(seconds));
}

bool DbConnection::connectionGone()
{
    if (!session_)
        return true;
    // A statement the server refused leaves the connection answering.
    try {
        DbStatement probe(session_);
        return !SQL_SUCCEEDED(SQLExecDirect(
            probe.handle, reinterpret_cast<SQLCHAR *>(const_cast<char *>("SELECT 1")), SQL_NTS));
    } catch (const Failure &) {
        return true;
    }
}

void DbConnection::lose(const Failure &failure)
{
    lost_ = true;
    pauseMs_ = firstPauseMs;
    lostAt_ = Clock::now();
    nextAttempt_ = lostAt_.addMSecs(pauseMs_);
    report(label_, Event::Lost,
           QStringLiteral("connection lost: ") + failure.number() + QStringLiteral(", ")
               + failure.description());
    throw DbConnectionLost(failure.number(), failure.description());
}

std::shared_ptr<DbStatement> DbConnection::run(const QString &sql, const QVariantList &values,
                                               bool rows)
{
    makeUsable();
    std::shared_ptr<DbStatement> statement;
    SQLRETURN r = SQL_ERROR;
    std::optional<Failure> failure;
    try {
        if (values.isEmpty()) {
            // A text without markers may hold several statements, which only the direct run
            // takes.
            const QByteArray text = sql.toUtf8();
            statement = std::make_shared<DbStatement>(session_);
            r = SQLExecDirect(statement->handle,
                              reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())),
                              SQLINTEGER(text.size()));
        } else {
            const auto kept = prepared_.constFind(sql);
            bool ready = true;
            if (kept != prepared_.cend() && kept.value().use_count() == 1) {
                statement = kept.value();
                statement->reset();
            } else {
                const QByteArray text = sql.toUtf8();
                statement = std::make_shared<DbStatement>(session_);
                ready = SQL_SUCCEEDED(
                    SQLPrepare(statement->handle,
                               reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())),
                               SQLINTEGER(text.size())));
                if (ready && kept == prepared_.cend()) {
                    if (prepared_.size() >= preparedLimit)
                        prepared_.clear();
                    prepared_.insert(sql, statement);
                }
            }
            if (ready && statement->bind(values))
                r = SQLExecute(statement->handle);
        }
        // A searched update or delete that found no row gives "no data".
        const bool failed = !(SQL_SUCCEEDED(r) || r == SQL_NO_DATA);
        if (failed || (rows && !statement->bindColumns()))
            failure = statement->failure();
    } catch (const Failure &caught) {
        failure = caught;
    }
    if (failure) {
        prepared_.remove(sql);
        if (connectionGone())
            lose(*failure);
        throw *failure;
    }
    return statement;
}

qint64 DbConnection::execute(const QString &sql, const QVariantList &values)
{
    const std::shared_ptr<DbStatement> statement = run(sql, values, false);
    SQLLEN count = 0;
    if (!SQL_SUCCEEDED(SQLRowCount(statement->handle, &count)))
        count = -1;
    if (values.isEmpty()) {
        // The later statements of a batch may fail on their own.
        for (;;) {
            const SQLRETURN r = SQLMoreResults(statement->handle);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r)) {
                const Failure failure = statement->failure();
                if (connectionGone())
                    lose(failure);
                throw failure;
            }
        }
    }
    SQLFreeStmt(statement->handle, SQL_CLOSE);
    return qint64(count);
}

DbRowSet DbConnection::query(const QString &sql, const QVariantList &values)
{
    DbRowSet rows;
    rows.statement_ = run(sql, values, true);
    rows.atEnd_ = !rows.statement_->fetch();
    return rows;
}

QStringList DbConnection::tables()
{
    makeUsable();
    QStringList names;
    try {
        DbStatement statement(session_);
        if (!SQL_SUCCEEDED(SQLTables(statement.handle, nullptr, 0, nullptr, 0, nullptr, 0,
                                     reinterpret_cast<SQLCHAR *>(const_cast<char *>("TABLE")),
                                     SQL_NTS)))
            throw statement.failure();
        for (;;) {
            const SQLRETURN r = SQLFetch(statement.handle);
            if (r == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                throw statement.failure();
            char name[1024];
            SQLLEN length = 0;
            if (!SQL_SUCCEEDED(
                    SQLGetData(statement.handle, 3, SQL_C_CHAR, name, sizeof name, &length)))
                throw statement.failure();
            if (length >= 0)
                names << QString::fromUtf8(name, std::min<SQLLEN>(length, sizeof name - 1));
        }
    } catch (const Failure &failure) {
        if (connectionGone())
            lose(failure);
        throw;
    }
    return names;
}

QString DbConnection::identifierQuote()
{
    makeUsable();
    // The driver reports the quote it escapes identifiers with.
    SQLCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(
            SQLGetInfo(session_->dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
        throw diagnostics(SQL_HANDLE_DBC, session_->dbc);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(quote));
    return text.trimmed().isEmpty() ? QString() : text.left(1);
}

} // namespace vxt
