#include "loader/identifier_length.h"

#include "platform/failure.h"

namespace vxt::loader {

qsizetype serverNameLimit(DbConnection &connection)
{
    DbRowSet rows = connection.query(QStringLiteral("SHOW max_identifier_length"));
    bool ok = false;
    const qsizetype limit
        = rows.atEnd() ? 0 : rows.value(QStringLiteral("max_identifier_length")).toLongLong(&ok);
    rows.close();
    if (!ok || limit <= 0)
        throw Failure(QStringLiteral("5"),
                      QStringLiteral("the server's max_identifier_length cannot be read"));
    return limit;
}

QString serverStoredName(const QString &name, qsizetype limit)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() <= limit)
        return name;
    qsizetype end = limit;
    // A continuation byte (10xxxxxx) is no character's start.
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.left(end));
}

namespace {

QString lengthWords(const QString &key, const QString &name, qsizetype limit)
{
    return key
        + QStringLiteral(" is %1 bytes long (UTF-8); the database server keeps at most %2 bytes "
                         "of a name")
              .arg(name.toUtf8().size())
              .arg(limit);
}

} // namespace

QString nameLengthProblem(const QString &key, const QString &name, qsizetype limit)
{
    if (name.toUtf8().size() <= limit)
        return {};
    return lengthWords(key, name, limit) + QStringLiteral(" and would take it for \"")
        + serverStoredName(name, limit) + QStringLiteral("\", which may be another site's");
}

QString productNameLengthProblem(const QString &databaseName, const QString &role, qsizetype limit)
{
    const QString problem
        = nameLengthProblem(QStringLiteral("[DB] DatabaseName"), databaseName, limit);
    return problem.isEmpty() ? nameLengthProblem(QStringLiteral("[DB] UserName"), role, limit)
                             : problem;
}

QString nameCutLine(const QString &key, const QString &name, qsizetype limit, const QString &what)
{
    if (name.toUtf8().size() <= limit)
        return {};
    return lengthWords(key, name, limit) + QStringLiteral(": this site's ") + what
        + QStringLiteral(" is \"") + serverStoredName(name, limit) + QLatin1Char('"');
}

} // namespace vxt::loader
