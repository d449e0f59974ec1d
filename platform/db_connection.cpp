#include "platform/db_connection.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace vxt {

namespace {

QAtomicInt connectionCounter;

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
    query_.reset();
    columns_.clear();
    atEnd_ = true;
}

DbConnection::DbConnection()
    : name_(QStringLiteral("vxt-db-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{}

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::open(const QString &odbcConnectionString)
{
    close();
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
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void DbConnection::close()
{
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery DbConnection::run(const QString &sql, const QVariantList &values)
{
    if (!isOpen())
        throw Failure(QStringLiteral("3704"), QStringLiteral("Connection is closed"));
    QSqlQuery q(QSqlDatabase::database(name_, false));
    q.setForwardOnly(true);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        throw toFailure(q.lastError());
    return q;
}

qint64 DbConnection::execute(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(sql, values);
    return q.numRowsAffected();
}

DbRowSet DbConnection::query(const QString &sql, const QVariantList &values)
{
    DbRowSet rows;
    rows.query_ = std::make_unique<QSqlQuery>(run(sql, values));
    rows.columns_ = rows.query_->record();
    rows.atEnd_ = !rows.query_->next();
    return rows;
}

QStringList DbConnection::tables() const
{
    if (!isOpen())
        throw Failure(QStringLiteral("3704"), QStringLiteral("Connection is closed"));
    return QSqlDatabase::database(name_, false).tables(QSql::Tables);
}

QString DbConnection::identifierQuote() const
{
    if (!isOpen())
        throw Failure(QStringLiteral("3704"), QStringLiteral("Connection is closed"));
    // The driver reports the quote it escapes identifiers with.
    const QString escaped = QSqlDatabase::database(name_, false).driver()->escapeIdentifier(
        QStringLiteral("x"), QSqlDriver::TableName);
    return escaped.size() > 1 ? escaped.left(1) : QString();
}

} // namespace vxt
