#pragma once

#include "platform/failure.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace vxt {

class DbConnection;

// A forward, read-only set of rows, read by column name.
class DbRowSet
{
public:
    DbRowSet() = default;

    bool isOpen() const { return query_ != nullptr; }
    bool atEnd() const { return atEnd_; }
    // The column's value as text; NULL reads as the empty text. An unknown column fails.
    QString value(const QString &column) const;
    // True when the column's value is NULL. An unknown column fails.
    bool isNull(const QString &column) const;
    QStringList columnNames() const;
    void moveNext();
    void close();

private:
    friend class DbConnection;
    // The column's place in the current row; fails without a row or for an unknown name.
    int columnIndex(const QString &column) const;
    std::unique_ptr<QSqlQuery> query_;
    // The columns, taken once: the query builds a new record on every call.
    QSqlRecord columns_;
    bool atEnd_ = true;
};

// One connection through the ODBC driver manager, opened from an ODBC connection string.
// Every failing call throws vxt::Failure with the driver's error number and text.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    void open(const QString &odbcConnectionString);
    bool isOpen() const;
    void close();

    // Runs a statement; values are bound to its "?" markers. Gives the count of affected rows.
    qint64 execute(const QString &sql, const QVariantList &values = {});
    DbRowSet query(const QString &sql, const QVariantList &values = {});
    // The names of the user tables, from the schema catalogue.
    QStringList tables() const;
    // The quote the server puts around identifiers.
    QString identifierQuote() const;

private:
    QSqlQuery run(const QString &sql, const QVariantList &values);

    QString name_;
};

} // namespace vxt
