/*
 * Turns caught exceptions into error log lines and builds the source names those lines carry. The
 * run templates in the header call the log writers from their catch blocks, so the writers swallow
 * whatever goes wrong while they build or write a line. Writers that receive the exception itself
 * drop it when it means a lost connection. Statement text passes through the literal masking
 * before it is logged.
 */
#include "foundation/procedure_boundary.h"

#include "foundation/logs.h"
#include "platform/db_connection.h"

namespace vxt {

QString procedureSource(QStringView name)
{
    return QStringLiteral("ERROR_").append(name);
}

QString databaseSource(QStringView member)
{
    return QStringLiteral("U_DatabaseERROR_").append(member);
}

QString mailSource(QStringView member)
{
    return QStringLiteral("UMailERROR_").append(member);
}

QString failureMessage(const std::exception &error)
{
    // A Failure keeps its own number, as in "6, Overflow"; other exceptions carry none and are
    // given 0.
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->number() + QStringLiteral(", ") + failure->description();
    return QStringLiteral("0, ") + QString::fromLocal8Bit(error.what());
}

bool isConnectionLoss(const std::exception &error)
{
    return dynamic_cast<const DbConnectionLost *>(&error) != nullptr;
}

void logFailure(const QString &source, qint16 step, const std::exception &error)
{
    if (isConnectionLoss(error))
        return;
    // The message is built inside the try as well: an exception leaving here would escape
    // runProcedure's handler, and its caller would not get the failure value.
    try {
        LogError(source, step, failureMessage(error), true, true);
    } catch (...) { }
}

void logUnknownFailure(const QString &source, qint16 step)
{
    try {
        LogError(source, step, QStringLiteral("0, Unknown failure"), true, true);
    } catch (...) { }
}

void logFailureMessage(const QString &source, qint16 step, const QString &message)
{
    try {
        LogError(source, step, message, true, true);
    } catch (...) { }
}

void logStatementFailure(const std::exception &error, const QString &sql)
{
    if (isConnectionLoss(error))
        return;
    try {
        QString number = QStringLiteral("0");
        QString description = QString::fromLocal8Bit(error.what());
        if (const auto *failure = dynamic_cast<const Failure *>(&error)) {
            number = failure->number();
            description = failure->description();
        }
        LogError(QStringLiteral("ERROR_myEXECUTE_SQL"), 0,
                 QStringLiteral("myEXECUTE_SQL, error_code=") + number + QStringLiteral(", ")
                     + description + QStringLiteral(", SQL=") + maskSqlLiterals(sql),
                 true, true);
    } catch (...) { }
}

QString maskSqlLiterals(const QString &sql)
{
    static const QString mask = QStringLiteral("***");
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Quoted identifiers are copied whole: a quote inside them starts no literal.
        if (c == QLatin1Char('"')) {
            // A doubled quote inside an identifier needs no case of its own: "a""b" is copied as
            // two adjacent pieces, which gives the same text.
            const qsizetype end = sql.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        // The E must not end a longer word: in LIKE'x' the K before it rules out the escape form,
        // so backslashes there are plain characters.
        if (c == QLatin1Char('\'')) {
            // E'...' strings take backslash escapes.
            const bool escapes = i > 0
                && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e'))
                && (i < 2 || !sql[i - 2].isLetterOrNumber());
            qsizetype j = i + 1;
            while (j < n) {
                if (escapes && sql[j] == QLatin1Char('\\')) {
                    // A backslash as the last character moves j to n + 1, which ends the scan as
                    // an unterminated literal.
                    j += 2;
                    continue;
                }
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2; // doubled quote inside the literal
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QLatin1Char('\'') + mask;
            // 'a''b' becomes '***'; an unterminated literal swallows the rest of the statement and
            // gets no closing quote.
            if (j < n)
                out += QLatin1Char('\'');
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('$')) {
            // $tag$...$tag$, where tag is empty or an identifier not starting with a digit.
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // A parameter such as $1 followed by a blank fails the first test and is copied as it
            // stands; the last test keeps a dollar sign within an identifier, as in a$b$, from
            // opening a literal.
            const bool tagOk = j < n && sql[j] == QLatin1Char('$')
                && (j == i + 1 || !sql[i + 1].isDigit())
                && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_')));
            if (tagOk) {
                // The tag keeps both dollar signs, so a literal opened by $q$ runs on past a $$ in
                // its body.
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                out += tag + mask;
                if (end < 0) {
                    i = n;
                } else {
                    out += tag;
                    i = end + tag.size();
                }
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace vxt
