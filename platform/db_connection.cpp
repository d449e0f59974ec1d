#include "platform/db_connection.h"

#include "platform/clock.h"
#include "platform/odbc_driver_logs.h"

#include <QAtomicInt>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

namespace vxt {

namespace {

QAtomicInt connectionCounter;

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

Failure toFailure(const QSqlError &error)
{
    QString number = error.nativeErrorCode();
    if (number.isEmpty())
        number = QStringLiteral("-2147467259");
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return Failure(number, withoutRowValues(text));
}

} // namespace

int DbRowSet::columnIndex(const QString &column) const
{
    if (!query_ || atEnd_)
        throw Failure(QStringLiteral("3021"), QStringLiteral("No current record"));
    const int index = columns_.indexOf(column);
    if (index < 0)
        throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: ") + column);
    return index;
}

QString DbRowSet::value(const QString &column) const
{
    const int index = columnIndex(column);
    const QVariant v = query_->value(index);
    return v.isNull() ? QString() : v.toString();
}

bool DbRowSet::isNull(const QString &column) const
{
    const int index = columnIndex(column);
    return query_->isNull(index);
}

int DbRowSet::columnAt(QLatin1StringView column) const
{
    for (int i = 0; i < columns_.count(); ++i)
        if (columns_.fieldName(i) == column)
            return i;
    return -1;
}

void DbRowSet::checkPlace(int place) const
{
    if (!query_ || atEnd_)
        throw Failure(QStringLiteral("3021"), QStringLiteral("No current record"));
    if (place < 0 || place >= columns_.count())
        throw Failure(QStringLiteral("3265"),
                      QStringLiteral("Item not found: ") + QString::number(place));
}

QString DbRowSet::valueAt(int place) const
{
    checkPlace(place);
    const QVariant v = query_->value(place);
    return v.isNull() ? QString() : v.toString();
}

bool DbRowSet::isNullAt(int place) const
{
    checkPlace(place);
    return query_->isNull(place);
}

QStringList DbRowSet::columnNames() const
{
    QStringList names;
    if (!query_)
        return names;
    for (int i = 0; i < columns_.count(); ++i)
        names << columns_.fieldName(i);
    return names;
}

void DbRowSet::moveNext()
{
    if (!query_)
        throw Failure(QStringLiteral("3704"), QStringLiteral("Row set is closed"));
    atEnd_ = !query_->next();
}

void DbRowSet::close()
{
    if (query_)
        query_->finish();
    query_.reset();
    columns_.clear();
    atEnd_ = true;
}

DbConnection::DbConnection()
    : name_(QStringLiteral("vxt-db-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{ }

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::setReporter(Reporter reporter)
{
    QMutexLocker lock(&reporterMutex);
    processReporter() = std::move(reporter);
}

void DbConnection::open(const QString &odbcConnectionString)
{
    close();
    quietOdbcDriverLogs();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
        db.setDatabaseName(odbcConnectionString);
        if (!db.open()) {
            const Failure failure = toFailure(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw failure;
        }
    }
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
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

void DbConnection::makeUsable()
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
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    db.close();
    if (!db.open()) {
        const Failure failure = toFailure(db.lastError());
        pauseMs_ = std::min(pauseMs_ * 2, longestPauseMs);
        nextAttempt_ = now.addMSecs(pauseMs_);
        throw DbConnectionLost(failure.number(), failure.description());
    }
    lost_ = false;
    pauseMs_ = firstPauseMs;
    const qint64 seconds = (lostAt_.msecsTo(now) + 500) / 1000;
    report(label_, Event::Back, QStringLiteral("connection back after %1 s").arg(seconds));
}

bool DbConnection::connectionGone()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen())
        return true;
    // A statement the server refused leaves the connection answering.
    QSqlQuery probe(db);
    return !probe.exec(QStringLiteral("SELECT 1"));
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

std::shared_ptr<QSqlQuery> DbConnection::run(const QString &sql, const QVariantList &values)
{
    makeUsable();
    const QSqlDatabase db = QSqlDatabase::database(name_, false);
    std::shared_ptr<QSqlQuery> q;
    bool ok = true;
    if (values.isEmpty()) {
        // A text without markers may hold several statements, which only the direct run takes.
        q = std::make_shared<QSqlQuery>(db);
        q->setForwardOnly(true);
        ok = q->exec(sql);
    } else {
        const auto kept = prepared_.constFind(sql);
        if (kept != prepared_.cend() && kept.value().use_count() == 1) {
            q = kept.value();
        } else {
            q = std::make_shared<QSqlQuery>(db);
            q->setForwardOnly(true);
            ok = q->prepare(sql);
            if (ok && kept == prepared_.cend()) {
                if (prepared_.size() >= preparedLimit)
                    prepared_.clear();
                prepared_.insert(sql, q);
            }
        }
        if (ok) {
            for (qsizetype i = 0; i < values.size(); ++i)
                q->bindValue(int(i), values.at(i));
            ok = q->exec();
        }
    }
    if (!ok) {
        const Failure failure = toFailure(q->lastError());
        prepared_.remove(sql);
        if (connectionGone())
            lose(failure);
        throw failure;
    }
    return q;
}

qint64 DbConnection::execute(const QString &sql, const QVariantList &values)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, values);
    const qint64 count = q->numRowsAffected();
    q->finish();
    return count;
}

DbRowSet DbConnection::query(const QString &sql, const QVariantList &values)
{
    DbRowSet rows;
    rows.query_ = run(sql, values);
    rows.columns_ = rows.query_->record();
    rows.atEnd_ = !rows.query_->next();
    return rows;
}

QStringList DbConnection::tables()
{
    makeUsable();
    return QSqlDatabase::database(name_, false).tables(QSql::Tables);
}

QString DbConnection::identifierQuote()
{
    makeUsable();
    // The driver reports the quote it escapes identifiers with.
    const QString escaped = QSqlDatabase::database(name_, false)
                                .driver()
                                ->escapeIdentifier(QStringLiteral("x"), QSqlDriver::TableName);
    return escaped.size() > 1 ? escaped.left(1) : QString();
}

} // namespace vxt
