#include "loader/default_rows.h"

#include "foundation/date_text.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "foundation/sql_quoting.h"
#include "loader/loader_config.h"
#include "loader/manager_tables.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "schema/progress_label.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QRegularExpression>

namespace vxt::loader {

namespace {

QString row(const QStringList &values)
{
    QStringList literals;
    for (const QString &value : values)
        literals << sqlTextLiteral(value);
    return QLatin1Char('(') + literals.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString insert(const QString &table, const QList<QStringList> &rows, const QString &key,
               const QString &ending)
{
    QStringList texts;
    for (const QStringList &values : rows)
        texts << row(values);
    return QStringLiteral("INSERT INTO ") + sqlQuotedIdentifier(table) + QStringLiteral(" VALUES ")
        + texts.join(QStringLiteral(", ")) + QStringLiteral(" ON CONFLICT (")
        + sqlQuotedIdentifier(key) + ending;
}

} // namespace

QList<QStringList> defaultUserRows(const QString &adminDigest)
{
    const QString fixed = QStringLiteral("2011/01/01 00:00:00");
    QList<QStringList> users {{QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("admin"),
                               adminDigest, QStringLiteral("1"), fixed}};
    for (const char *id : {"01", "02", "03", "04"})
        users.append({QLatin1String(id), QStringLiteral("0"), {}, {}, QStringLiteral("0"), fixed});
    return users;
}

QString defaultAdminPasswordDigest(const QString &configPath)
{
    // md5sum prints lower case; the manager compares the upper-case form.
    static const QRegularExpression digest(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    static QString reported;
    const std::optional<QString> value = readConfigKey(
        QStringLiteral("DATABASE_CFG"), QStringLiteral("default_admin_digest"), configPath);
    if (!value)
        return ShippedAdminPasswordDigest;
    const QString text = value->trimmed();
    if (digest.match(text).hasMatch())
        return text.toUpper();
    // Read twice in a set-up: said once.
    if (reported != configPath + QLatin1Char('|') + text) {
        reported = configPath + QLatin1Char('|') + text;
        const QString reason = QStringLiteral("[DATABASE_CFG] default_admin_digest of ")
            + configPath
            + QStringLiteral(" is not 32 hexadecimal digits: the shipped digest is used");
        // Whatever the debug switches say: the administrator's login depends on it.
        WriteErrorLogFile(errorLogLine(QStringLiteral("defaultAdminPasswordDigest"), 1, reason));
        showProgressCaption(reason);
    }
    return ShippedAdminPasswordDigest;
}

QStringList defaultUserRowUpdates(const QString &adminDigest)
{
    QStringList statements;
    for (const QStringList &values : defaultUserRows(adminDigest)) {
        statements << QStringLiteral("UPDATE ")
                + sqlQuotedIdentifier(QStringLiteral("tb_SystemUser")) + QStringLiteral(" SET ")
                + sqlQuotedIdentifier(QStringLiteral("Enable")) + QStringLiteral(" = ")
                + sqlTextLiteral(values.at(1)) + QStringLiteral(", ")
                + sqlQuotedIdentifier(QStringLiteral("UserID")) + QStringLiteral(" = ")
                + sqlTextLiteral(values.at(2)) + QStringLiteral(", ")
                + sqlQuotedIdentifier(QStringLiteral("Password")) + QStringLiteral(" = ")
                + sqlTextLiteral(values.at(3)) + QStringLiteral(", ")
                + sqlQuotedIdentifier(QStringLiteral("SystemCreated")) + QStringLiteral(" = ")
                + sqlTextLiteral(values.at(4)) + QStringLiteral(", ")
                + sqlQuotedIdentifier(QStringLiteral("LastDateModified")) + QStringLiteral(" = ")
                + sqlTextLiteral(values.at(5)) + QStringLiteral(" WHERE ")
                + sqlQuotedIdentifier(QStringLiteral("SystemUserID")) + QStringLiteral(" = ")
                + sqlTextLiteral(values.at(0)) + QLatin1Char(';');
    }
    return statements;
}

QStringList defaultRowStatements(const QString &model, const QString &buildCode,
                                 const QString &adminDigest, const QString &programFolder,
                                 const QString &timeStamp)
{
    const QString nothing = QStringLiteral(") DO NOTHING ");
    const QList<QStringList> users = defaultUserRows(adminDigest);
    QString path = programFolder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path.replace(QLatin1Char('\\'), QLatin1String("#SL"));
    QList<QStringList> recipients;
    for (const char *id : {"00", "01", "02", "03", "04"})
        recipients.append({QLatin1String(id), {}, timeStamp});
    return {
        insert(QStringLiteral("tb_SystemStatus"),
               {{QStringLiteral("Service"), QStringLiteral("0")},
                {QStringLiteral("Model"), model},
                {QStringLiteral("Version"), buildCode},
                {QStringLiteral("Merivane"), QStringLiteral("0")},
                {QStringLiteral("ClientNumber"), QStringLiteral("5")},
                {QStringLiteral("NodeNumber"), QStringLiteral("50")},
                {QStringLiteral("Timezone"), QStringLiteral("SYS")}},
               QStringLiteral("Idx"), QStringLiteral(") DO NOTHING;")),
        insert(QStringLiteral("tb_SystemUser"), users, QStringLiteral("SystemUserID"), nothing),
        insert(QStringLiteral("tb_BackupSetting"),
               {{QStringLiteral("SystemIndex"), QStringLiteral("1"), QStringLiteral("0"), path,
                 timeStamp}},
               QStringLiteral("Idx"), nothing),
        insert(QStringLiteral("tb_SMTPServer"),
               {{QStringLiteral("SystemIndex"), QStringLiteral("0"), QStringLiteral("192.168.0.1"),
                 QStringLiteral("25"), QStringLiteral("192.168.0.1"), QStringLiteral("110"),
                 QStringLiteral("user@example.com"), QStringLiteral("User name"),
                 QStringLiteral("-"), QStringLiteral("600"), timeStamp}},
               QStringLiteral("Idx"), nothing),
        insert(QStringLiteral("tb_SMTPRecipient"), recipients, QStringLiteral("RecipientID"),
               nothing),
    };
}

bool DoDB_InitialTables(qint16 index)
{
    qint16 step = 99;
    QString statement;
    bool secret = false;
    try {
        const LoaderConfigRecord &r = loaderConfig(index);
        const QString timeStamp = DateToText(Clock::now(), 0);
        const QStringList statements = defaultRowStatements(
            r.AppModel, r.AppBuildCode, defaultAdminPasswordDigest(r.ConfigFilePath), r.AppFolder,
            timeStamp);
        DbConnection connection;
        connection.open(productConnectionString(index));
        step = 1;
        static const qint16 steps[] = {3, 4, 6, 7, 8};
        for (qsizetype i = 0; i < statements.size(); ++i) {
            step = steps[i];
            statement = statements.at(i);
            secret = i == 1; // the user rows carry the administrator's digest
            connection.execute(statement);
        }
        step = 9;
        connection.close();
        return true;
    } catch (...) {
        showLoaderMessage(QStringLiteral("ERROR_DoDB_InitialTables error_code=")
                          + QString::number(step));
        showLoaderMessage(QStringLiteral("ERROR_DoDB_InitialTables SQLStr=")
                          + (secret ? maskSqlLiterals(statement) : statement));
        return false;
    }
}

} // namespace vxt::loader
