#include "tools/demo/demo_setup.h"

#include "foundation/date_text.h"
#include "foundation/ini_text_file.h"
#include "foundation/settings_record.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "platform/failure.h"

#include <QDir>
#include <QFileInfo>

namespace vxt::demo {

QString setUpConfigFile(const QString &home, QString &error)
{
    const QString config = QDir(home).absoluteFilePath(QStringLiteral("Config.ini"));
    QString setup;
    toGETIniFile(QStringLiteral("VXT"), QStringLiteral("Setup"), setup, config, 16);
    if (!QFileInfo::exists(config) || setup.trimmed() != QLatin1String("1")) {
        error = home + QStringLiteral(" is not set up: run Hoistar_VXT --unattended --home ") + home
            + QStringLiteral(" first");
        return {};
    }
    return config;
}

bool writeServerPort(const QString &home, const QString &port, QString &error)
{
    const QString config = setUpConfigFile(home, error);
    if (config.isEmpty())
        return false;
    if (toSETIniFile(QStringLiteral("DB"), QStringLiteral("Port"), port, config).isEmpty()) {
        error = QStringLiteral("cannot write [DB] Port in ") + config;
        return false;
    }
    return true;
}

bool writeDebugSettings(const QString &home, const QMap<QString, QString> &settings, QString &error)
{
    const QString config = setUpConfigFile(home, error);
    if (config.isEmpty())
        return false;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (toSETIniFile(QStringLiteral("DEBUG_CFG"), it.key(), it.value(), config).isEmpty()) {
            error = QStringLiteral("cannot write [DEBUG_CFG] %1 in %2").arg(it.key(), config);
            return false;
        }
    }
    return true;
}

QString productConnectionString(const QString &home, QString &error)
{
    const QString config = setUpConfigFile(home, error);
    if (config.isEmpty())
        return {};
    if (!DoRead_DB_CFG(config, 0)) {
        error = QStringLiteral("cannot read the [DB] settings of ") + config;
        return {};
    }
    return currentSettings().DB.OdbcConnectionString;
}

bool pointAlarmMailAt(const QString &home, quint16 smtpPort, int intervalSeconds, QString &error)
{
    const QString product = productConnectionString(home, error);
    if (product.isEmpty())
        return false;
    try {
        DbConnection connection;
        connection.open(product);
        const QString now = DateToText(Clock::now(), 0);
        connection.execute(
            QStringLiteral("UPDATE \"tb_SMTPServer\" SET \"Enable\" = ?, \"SMTPServer\" = ?, "
                           "\"SMTPPort\" = ?, \"UserEmail\" = ?, \"UserName\" = ?, \"UserPw\" = ?, "
                           "\"Interval\" = ?, \"LastDateModified\" = ? WHERE \"Idx\" = ?"),
            {QStringLiteral("1"), QStringLiteral("127.0.0.1"), QString::number(smtpPort),
             QStringLiteral("corvane@localhost"), QStringLiteral("Corvane Manager"),
             QStringLiteral("-"), QString::number(intervalSeconds), now,
             QStringLiteral("SystemIndex")});
        connection.execute(QStringLiteral("UPDATE \"tb_SMTPRecipient\" SET \"EmailAddress\" = ?, "
                                          "\"LastDateModified\" = ? WHERE \"RecipientID\" = ?"),
                           {QStringLiteral("operator@localhost"), now, QStringLiteral("00")});
    } catch (const Failure &failure) {
        error = QStringLiteral("alarm mail settings: ") + failure.description();
        return false;
    }
    return true;
}

} // namespace vxt::demo
