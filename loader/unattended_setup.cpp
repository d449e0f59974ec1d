#include "loader/unattended_setup.h"

#include "foundation/settings_record.h"
#include "loader/database_probe.h"
#include "loader/loader_config.h"
#include "loader/loader_config_file.h"
#include "loader/product_profile.h"
#include "loader/settings_saving.h"
#include "loader/setup_wizard.h"
#include "platform/db_connection.h"
#include "platform/postgresql_clusters.h"
#include "schema/progress_label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

namespace vxt::loader {

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name).trimmed();
}

void printLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

QString answerText(Prompt::Answer answer)
{
    switch (answer) {
    case Prompt::Answer::Ok:
        return QStringLiteral("OK");
    case Prompt::Answer::Cancel:
        return QStringLiteral("Cancel");
    case Prompt::Answer::Yes:
        return QStringLiteral("Yes");
    case Prompt::Answer::No:
        return QStringLiteral("No");
    }
    return {};
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString single(DbConnection &connection, const QString &sql, const QString &column)
{
    DbRowSet rows = connection.query(sql);
    const QString value = rows.atEnd() ? QString() : rows.value(column);
    rows.close();
    return value;
}

} // namespace

UnattendedAnswers unattendedAnswersFromEnvironment()
{
    UnattendedAnswers answers;
    answers.superuserHost = env("PGHOST");
    answers.superuserPort = env("PGPORT");
    answers.superuserName = env("PGUSER");
    // A password keeps its blanks.
    answers.superuserPassword = qEnvironmentVariable("PGPASSWORD");
    return answers;
}

QString readPasswordFile(const QString &path, QString &error)
{
    QFile file;
    const bool standardInput = path == QLatin1String("-");
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly)
                                      : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("cannot read the role's password from ") + path
            + QStringLiteral(": ") + file.errorString();
        return {};
    }
    QString line = QString::fromUtf8(file.readLine(4096));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty())
        error = QStringLiteral("the role's password read from ")
            + (standardInput ? QStringLiteral("standard input") : path)
            + QStringLiteral(" is empty");
    return line;
}

QString generatedPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(
            alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof alphabet - 1))]);
    return password;
}

bool ConsolePrompt::message(const QString &, const QString &text)
{
    messages.append(text);
    printLine(stderr, text);
    return true;
}

Prompt::Answer ConsolePrompt::ask(const QString &, const QString &text, const QList<Answer> &,
                                  Answer defaultAnswer)
{
    printLine(stdout,
              text + QStringLiteral(" -> ") + answerText(defaultAnswer)
                  + QStringLiteral(" (default)"));
    return defaultAnswer;
}

UnattendedSetup::UnattendedSetup(UnattendedAnswers answers,
                                 std::function<void(const QString &)> say)
    : answers_(std::move(answers)), say_(std::move(say))
{ }

bool UnattendedSetup::showModal()
{
    failure_.clear();
    try {
        if (apply())
            return true;
    } catch (const Failure &error) {
        failure_ = error.description();
    } catch (const std::exception &error) {
        failure_ = QString::fromLocal8Bit(error.what());
    }
    if (failure_.isEmpty())
        failure_ = QStringLiteral("the set-up did not complete");
    return true;
}

bool UnattendedSetup::apply()
{
    LoaderConfigRecord &r = activeConfig();
    const QString config = r.ConfigFilePath;
    const auto fail = [this](const QString &reason) {
        failure_ = reason;
        return false;
    };
    // What Config.ini holds is what the set-up proposes.
    if (!DoRead_DB_CFG(config, 0))
        return fail(QStringLiteral("cannot read the [DB] settings of ") + config);
    SetupWizard wizard(0);
    // One line per step: the captions of each single table are left out.
    ProgressLabel() = [this](const QString &caption) {
        if (!caption.trimmed().isEmpty() && !caption.contains(QLatin1String("[tb_")))
            say_(caption.trimmed());
    };
    wizard.FillSetupFormDefaults();
    SetupFormState &s = wizard.state();
    auto &t = s.Text;

    const QString host = answers_.superuserHost.isEmpty() ? r.DbHost : answers_.superuserHost;
    const QString port = answers_.superuserPort.isEmpty() ? t[6] : answers_.superuserPort;
    const QString name = answers_.superuserName.isEmpty() ? t[5] : answers_.superuserName;
    t[5] = name;
    t[3] = answers_.superuserPassword;
    // The machine's own superuser password is the one a missing admin_pass stands for; empty
    // leaves it to the driver's password file.
    DefaultSuperuserPassword() = answers_.superuserPassword;
    t[6] = port;
    r.PgsqlAdminHost = host;
    // The manager reaches the server the way the superuser did, unless that was a socket.
    if (!host.startsWith(QLatin1Char('/')))
        r.DbHost = host;

    say_(QStringLiteral("Connecting to the database server as ") + name + QStringLiteral(" (")
         + host + QStringLiteral(", port ") + port + QStringLiteral(") ..."));
    const QString admin = BuildConnectionString(ReadConnectionStringTemplate(config), host, port,
                                                QStringLiteral("postgres"), name, t[3]);
    if (admin.isEmpty())
        return fail(QStringLiteral("the superuser connection cannot be built from the settings"));
    DbConnection connection;
    try {
        connection.open(admin);
    } catch (const Failure &error) {
        return fail(QStringLiteral("cannot connect to the database server as ") + name
                    + QStringLiteral(" on ") + host + QStringLiteral(" port ") + port
                    + QStringLiteral(": ") + error.description());
    }
    if (single(connection,
               QStringLiteral("SELECT rolsuper::text AS s FROM pg_roles WHERE "
                              "rolname = current_user"),
               QStringLiteral("s"))
        != QLatin1String("true"))
        return fail(name + QStringLiteral(" is not a superuser of the database server"));
    const QString version = single(connection, QStringLiteral("SHOW server_version_num"),
                                   QStringLiteral("server_version_num"));
    const QString configFile
        = single(connection, QStringLiteral("SHOW config_file"), QStringLiteral("config_file"));
    const QString dataDirectory = single(connection, QStringLiteral("SHOW data_directory"),
                                         QStringLiteral("data_directory"));
    connection.close();
    const DatabaseServerLayout layout
        = databaseServerLayout(version, configFile, dataDirectory, withSlash(t[4]));
    if (!layout.rootFolder.isEmpty())
        t[4] = layout.rootFolder;
    r.PgsqlReportedConfPath = configFile;
    QString cluster;
    if (const auto listed = clusterOnPort(listPostgresClusters(), port);
        listed && QDir::cleanPath(listed->dataDirectory) == QDir::cleanPath(dataDirectory))
        cluster = QStringLiteral(", cluster ") + listed->version + QLatin1Char('/') + listed->name
            + QStringLiteral(" (unit ") + listed->unitName() + QLatin1Char(')');
    // server_version_num is major * 10000 + minor from version 10 on.
    const int versionNumber = version.toInt();
    const QString versionText = versionNumber >= 100000
        ? QStringLiteral("%1.%2").arg(versionNumber / 10000).arg(versionNumber % 10000)
        : version;
    say_(QStringLiteral("Database server: PostgreSQL ") + versionText + cluster
         + QStringLiteral(", programs ") + withSlash(t[4]) + QStringLiteral("bin/, configuration ")
         + configFile);

    if (answers_.rolePassword.isEmpty()) {
        t[9] = generatedPassword();
        say_(QStringLiteral("The role's password is generated"));
    } else {
        t[9] = answers_.rolePassword;
    }

    QString databases, roles;
    const qint16 found = DoGet_dbname_and_role(admin, t[7], t[8], databases, roles);
    if (found >= 2)
        return fail(QStringLiteral("the database ") + t[7]
                    + QStringLiteral(" exists already and set-up is not complete; the "
                                     "unattended set-up never drops a database: drop it or name "
                                     "another in [DB] DatabaseName of ")
                    + config);
    if (found == 1) {
        r.DatabaseInitialMode = QStringLiteral("update");
        say_(QStringLiteral("The role ") + t[8]
             + QStringLiteral(" exists: it keeps its rights and gets the new password"));
    } else {
        r.DatabaseInitialMode = QStringLiteral("new");
    }
    s.createNew = true;
    if (!wizard.DoSave())
        return fail(QStringLiteral("the apply sequence stopped (see the lines above)"));
    say_(QStringLiteral("The role's password is kept scrambled in ") + config
         + QStringLiteral(" ([DB] UserPassword)"));
    return true;
}

} // namespace vxt::loader
