#include "foundation/sql_quoting.h"

#include "platform/failure.h"

namespace vxt {

namespace {

QString quoted(const QString &text, const QString &quote)
{
    if (text.contains(QChar(0)))
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    QString doubled = text;
    doubled.replace(quote, quote + quote);
    return quote + doubled + quote;
}

} // namespace

QString sqlTextLiteral(const QString &text)
{
    return quoted(text, QStringLiteral("'"));
}

QString sqlQuotedIdentifier(const QString &name, const QString &quote)
{
    if (name.isEmpty())
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    return quoted(name, quote.isEmpty() ? QStringLiteral("\"") : quote);
}

} // namespace vxt
