#pragma once

#include "platform/failure.h"

#include <QDateTime>
#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>

namespace vxt {

class DbConnection;
class DbSession;
class DbStatement;

// A statement that failed because the connection to the server is gone, or one refused
// while the connection waits for its next attempt to come back. The connection has already
// reported the loss once; callers need not report it again.
class DbConnectionLost : public Failure
{
public:
    using Failure::Failure;
};

// A forward, read-only set of rows, read by column name.
class DbRowSet
{
public:
    DbRowSet() = default;

    bool isOpen() const { return statement_ != nullptr; }
    bool atEnd() const { return atEnd_; }
    // The column's value as text; NULL reads as the empty text. An unknown column fails.
    QString value(const QString &column) const;
    // True when the column's value is NULL. An unknown column fails.
    bool isNull(const QString &column) const;
    QStringList columnNames() const;
    // The column's place, to read many rows by it; -1 for an unknown name.
    int columnAt(QLatin1StringView column) const;
    // The same reads by place; a place outside the columns fails like an unknown name.
    QString valueAt(int place) const;
    bool isNullAt(int place) const;
    // The value at a place found by columnAt; a column that is missing (place -1) or NULL fails
    // as the read of a required field does.
    QString presentValueAt(int place, QLatin1StringView name) const;
    void moveNext();
    void close();

private:
    friend class DbConnection;
    // The column's place in the current row; fails without a row or for an unknown name.
    int columnIndex(const QString &column) const;
    // Fails without a current row or for a place outside the columns.
    void checkPlace(int place) const;
    std::shared_ptr<DbStatement> statement_;
    bool atEnd_ = true;
};

// One connection through the ODBC driver manager, opened from an ODBC connection string.
// Every failing call throws vxt::Failure with the driver's error number and text.
//
// A connection that an open made usable stays usable: when a statement fails because the
// connection is gone, it throws DbConnectionLost and opens itself again before a later
// statement, first after 1 s, then after a pause that doubles up to 30 s. Statements asked
// for before the next attempt fail at once with DbConnectionLost. The loss and the return
// are reported once each.
class DbConnection
{
public:
    enum class Event { Lost, Back };
    // Told of every loss and return: the connection's label, the event, and the failure of
    // the loss or the length of the outage.
    using Reporter = std::function<void(const QString &label, Event event, const QString &detail)>;
    // The reporter of every connection of the process (none by default).
    static void setReporter(Reporter reporter);

    // Pauses between attempts to come back.
    static constexpr qint64 firstPauseMs = 1000;
    static constexpr qint64 longestPauseMs = 30000;

    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // The name the reports give this connection (by default "DbConnection").
    void setLabel(const QString &label) { label_ = label; }
    const QString &label() const { return label_; }

    void open(const QString &odbcConnectionString);
    // A setting of the server session (set_config), kept for the connection's life, a close
    // and an open included: set now when the connection is usable, and on every session it
    // opens (the first and each one after a loss) before any other statement. Setting the
    // kept value again runs nothing. A failure throws as a statement's does: after a loss the
    // value stays kept for the next session; a value the server refuses is not kept.
    void setSessionSetting(const QString &name, const QString &value);
    // The value kept for the setting; empty when none is kept.
    QString sessionSetting(const QString &name) const;
    // True from a successful open to close, also while the connection waits to come back.
    bool isOpen() const;
    // True while the connection is gone and waits for its next attempt.
    bool isLost() const { return lost_; }
    // A lost connection's next attempt made now, whatever its pause, its login waiting at
    // most loginTimeoutSeconds for the server: for a holder that cannot wait (a close). True
    // when the connection takes statements.
    bool comeBackNow(int loginTimeoutSeconds);
    // Counts the session's returns after a loss: what a holder knows of the server's rows
    // may be stale once it changes.
    quint64 sessionNumber() const { return returns_; }
    void close();

    // Runs a statement; values are bound to its "?" markers. Gives the count of affected rows.
    qint64 execute(const QString &sql, const QVariantList &values = {});
    DbRowSet query(const QString &sql, const QVariantList &values = {});
    // The names of the user tables, from the schema catalogue.
    QStringList tables();
    // The quote the server puts around identifiers.
    QString identifierQuote();

private:
    // Runs the statement: one with values on the statement prepared for its text, which is
    // kept for the next run of the same text (unless a row set still reads its rows).
    std::shared_ptr<DbStatement> run(const QString &sql, const QVariantList &values, bool rows);
    // Fails unless the connection can take a statement now; brings a lost one back when its
    // pause is over (its login bounded when a timeout is given).
    void makeUsable(int loginTimeoutSeconds = 0);
    // Opens the session on the kept connection string and gives it the kept settings; throws
    // the driver's failure. A timeout of 0 leaves the driver's own.
    void connectSession(int loginTimeoutSeconds = 0);
    // Sets one setting on the current session through a statement of its own.
    static void applySessionSetting(const std::shared_ptr<DbSession> &session, const QString &name,
                                    const QString &value);
    // After a failed statement: true when the connection itself no longer answers.
    bool connectionGone();
    [[noreturn]] void lose(const Failure &failure);

    // Prepared statements by their text; they belong to the session and go with it.
    static constexpr qsizetype preparedLimit = 1024;
    QHash<QString, std::shared_ptr<DbStatement>> prepared_;

    std::shared_ptr<DbSession> session_; // the driver's connection, while connected
    QList<std::pair<QString, QString>> sessionSettings_; // in the order they were first set
    QByteArray connectionString_;
    QString label_ = QStringLiteral("DbConnection");
    bool opened_ = false;
    bool lost_ = false;
    quint64 returns_ = 0;
    qint64 pauseMs_ = firstPauseMs;
    QDateTime lostAt_;
    QDateTime nextAttempt_;
};

} // namespace vxt
