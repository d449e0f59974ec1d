#pragma once

#include <QString>
#include <QStringView>

namespace vxt {

// The one way a value or a name is written into a statement that cannot bind it (role and
// database statements, statements built as text): each quote character inside is doubled, so
// the value stays one literal and the name one identifier whatever it holds.

// 'text', single quotes doubled. A NUL character cannot be part of a literal: it throws
// vxt::Failure rather than cutting the statement short.
QString sqlTextLiteral(const QString &text);
// quote + name + quote, the quote doubled inside ("name" by default, or the quote the server
// reported). An empty name or a NUL character throws vxt::Failure.
QString sqlQuotedIdentifier(const QString &name, const QString &quote = QStringLiteral("\""));
// The same, appended to a statement being built.
void appendSqlQuotedIdentifier(QString &sql, QStringView name, QStringView quote);

} // namespace vxt
