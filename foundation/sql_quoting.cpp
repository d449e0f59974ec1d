#include "foundation/sql_quoting.h"

#include "platform/failure.h"

namespace vxt {

namespace {

[[noreturn]] void invalidArgument()
{
    throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
}

// Appends quote + text + quote with each quote inside doubled. Written in place: the device
// writers name a table and its columns in every statement.
void appendQuoted(QString &out, QStringView text, QStringView quote)
{
    if (text.contains(QChar(0)))
        invalidArgument();
    out += quote;
    for (qsizetype at = 0;;) {
        const qsizetype found = text.indexOf(quote, at);
        if (found < 0) {
            out += text.mid(at);
            break;
        }
        out += text.mid(at, found + quote.size() - at);
        out += quote;
        at = found + quote.size();
    }
    out += quote;
}

} // namespace

QString sqlTextLiteral(const QString &text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    appendQuoted(literal, text, u"'");
    return literal;
}

void appendSqlQuotedIdentifier(QString &sql, QStringView name, QStringView quote)
{
    if (name.isEmpty())
        invalidArgument();
    appendQuoted(sql, name, quote.isEmpty() ? QStringView(u"\"") : quote);
}

QString sqlQuotedIdentifier(const QString &name, const QString &quote)
{
    QString identifier;
    identifier.reserve(name.size() + 2);
    appendSqlQuotedIdentifier(identifier, name, quote);
    return identifier;
}

} // namespace vxt
