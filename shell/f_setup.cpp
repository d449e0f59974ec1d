#include "shell/f_setup.h"

#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "foundation/validators.h"
#include "platform/path_text.h"
#include "platform/prompt.h"
#include "platform/system_folders.h"
#include "setup/component_conf_readers.h"
#include "setup/superuser_password.h"

#include <QCoreApplication>

namespace vxt {

namespace {

const QString DefaultComponentBase = QStringLiteral("/opt/AppServ/");
const QString DefaultWebRoot = QStringLiteral("/opt/AppServ/www/");

// The folder above a last part of that name ("/x/Apache2.2/bin" gives "/x/Apache2.2/"); a
// folder whose last part has another name only gets its closing "/".
QString withoutLastPart(const QString &folder, const QString &part)
{
    QString text = folder;
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text == part || text.endsWith(QLatin1Char('/') + part))
        text.chop(part.size());
    return withSlash(text);
}

struct OptionMessage
{
    const char *notFound;
    const char *found;
};
const OptionMessage optionMessages[] = {
    {"NOT found Apache in Management PC.", "Apache has been found in Management PC."},
    {"NOT found PHP in Management PC.", "PHP has been found in Management PC."},
    {"NOT found PostgreSQL in Management PC.", "PostgreSQL has been found in Management PC."},
};

} // namespace

F_Setup::F_Setup(MainWindowHost &mainWindow)
    : windowsFolder(GetSpecialFolderPath(WindowsFolderId)),
      systemFolder(GetSpecialFolderPath(SystemFolderId)), mainWindow_(mainWindow),
      database_(SetupSucceeded)
{
    ApacheFolderEntry = DefaultComponentBase;
    PHPFolderEntry = DefaultComponentBase;
    PostgreSQLFolderEntry = QStringLiteral("/opt/PostgreSQL/9/");
    // The proposed superuser password is a setting of the machine, not a constant here.
    NewPostgreSQLPasswordEntry = loader::DefaultSuperuserPassword();
    ExistingPostgreSQLPasswordEntry = loader::DefaultSuperuserPassword();
    database_.progressCaption = [this](const QString &text) {
        progressCaption = text;
    };
}

F_Setup::~F_Setup()
{
    unregisterWindow(this);
}

QString F_Setup::title() const
{
    const VersionRecord &version = currentSettings().Version;
    return version.ProductName + QStringLiteral("( ") + version.ModelCode + QStringLiteral(" )");
}

void F_Setup::info(const QString &text)
{
    prompt().message(title(), text);
}

void F_Setup::caption(const QString &text)
{
    progressCaption = text;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void F_Setup::Form_Load()
{
    if (systemState().UnloadAllFlag != 0) {
        closeWindow();
        return;
    }
    loaded_ = true;
    registerWindow(this);
    Caption = title();
    page = Page::StartupSetting;
    SetupSucceeded = false;
}

void F_Setup::closeWindow()
{
    const bool wasLoaded = loaded_;
    loaded_ = false;
    database_.toReleaseConn();
    unregisterWindow(this);
    if (wasLoaded && SetupSucceeded)
        mainWindow_.open();
}

void F_Setup::Next()
{
    page = Page::Components;
    toDetectComponents();
}

void F_Setup::Back()
{
    installEnabled = true;
    cancelEnabled = true;
    componentsEnabled = true;
    page = Page::StartupSetting;
}

void F_Setup::toAskExitSetup()
{
    const Prompt::Answer answer = prompt().ask(
        title(), QStringLiteral("Are you sure to exist Corvane Manager start-up setting?"),
        {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::No);
    if (answer == Prompt::Answer::Yes)
        closeWindow();
}

bool F_Setup::toFindPHPFolder()
{
    const QString phpIni = windowsFolder + QStringLiteral("/php.ini");
    if (windowsFolder.isEmpty() || !FileExists(phpIni)) {
        PHPFound = false;
        return false;
    }
    QString value;
    toGETIniFile(QStringLiteral("PHP"), QStringLiteral("extension_dir"), value, phpIni, 256);
    value.remove(QLatin1Char('\''));
    value.remove(QLatin1Char('"'));
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    PHPFolder = value;
    PHPFound = true;
    return true;
}

void F_Setup::toDetectComponents()
{
    QString folder;
    ApacheFound = IsServiceInstalled(QStringLiteral("httpd"), folder);
    ApacheFolder = folder;
    toFindPHPFolder();
    PostgreSQLFound = IsServiceInstalled(QStringLiteral("pg_ctl"), folder);
    PostgreSQLFolder = folder;
    const std::array<bool, 3> found {ApacheFound, PHPFound, PostgreSQLFound};
    for (int c = 0; c < 3; ++c) {
        useExisting[c] = found[c];
        newEntriesVisible[c] = !found[c];
    }
}

void F_Setup::chooseOption(Component component, bool existing)
{
    const std::array<bool, 3> found {ApacheFound, PHPFound, PostgreSQLFound};
    const OptionMessage &messages = optionMessages[component];
    if (existing && !found[component]) {
        info(QString::fromLatin1(messages.notFound) + QStringLiteral("\r\n")
             + QStringLiteral("Please install the new one."));
        existing = false;
    } else if (!existing && found[component]) {
        info(QString::fromLatin1(messages.found) + QStringLiteral("\r\n")
             + QStringLiteral("Please use the existing one."));
        existing = true;
    }
    useExisting[component] = existing;
    newEntriesVisible[component] = !existing;
}

QString F_Setup::DoGet_http_conf_List(const QString &names, const QString &httpdConfPath)
{
    loader::InitConfigVariables();
    if (names.isEmpty())
        return QString();
    QStringList values;
    for (const QString &name : names.split(QLatin1Char(','))) {
        QString value = loader::DoGet_http_conf(httpdConfPath, name, 0);
        if (value.isEmpty()) {
            values << QStringLiteral("NA");
            continue;
        }
        if (name == QStringLiteral("Listen")) {
            if (value == QStringLiteral("${CFG_Apache_Listen}")) {
                value = loader::DoGet_http_conf(httpdConfPath, QStringLiteral("CFG_Apache_Listen"),
                                                1);
                if (value.isEmpty())
                    value = QStringLiteral("80");
            } else {
                bool numeric = false;
                const int port = value.toInt(&numeric);
                value = numeric ? QString::number(port) : QStringLiteral("80");
            }
        } else if (name == QStringLiteral("DocumentRoot")) {
            if (value == QStringLiteral("\"${CFG_Apache_DocumentRoot}\"")) {
                value = loader::DoGet_http_conf(httpdConfPath,
                                                QStringLiteral("CFG_Apache_DocumentRoot"), 1);
                if (value == QStringLiteral("${CFG_AppServ_root}/www")) {
                    value.replace(QStringLiteral("${CFG_AppServ_root}"),
                                  loader::DoGet_http_conf(httpdConfPath,
                                                          QStringLiteral("CFG_AppServ_root"), 1));
                    if (value.isEmpty())
                        value = QStringLiteral("/opt/AppServ/www");
                }
            }
        }
        values << value;
    }
    return values.join(QLatin1Char(','));
}

void F_Setup::toReadHttpdConf(const QString &httpdConfPath)
{
    const QString list = DoGet_http_conf_List(QStringLiteral("Listen,DocumentRoot"), httpdConfPath);
    const QStringList parts = list.split(QLatin1Char(','));
    if (list.isEmpty() || parts.size() != 2) {
        ApachePort = QStringLiteral("80");
        WebRootFolder = DefaultWebRoot;
        return;
    }
    if (!parts[0].isEmpty() && parts[0] != QStringLiteral("NA"))
        ApachePort = parts[0];
    if (!parts[1].isEmpty() && parts[1] != QStringLiteral("NA"))
        WebRootFolder = withSlash(QString(parts[1]).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

bool F_Setup::runHidden(const QStringList &argv, qint16 seconds, bool limitless)
{
    try {
        return limitless ? ShellAndWait(argv) : ShellAndWaitSeconds(argv, seconds);
    } catch (...) {
        return false; // could not be started
    }
}

void F_Setup::Install()
{
    progress = 0;
    installEnabled = false;
    cancelEnabled = false;
    componentsEnabled = false;
    page = Page::Processing;
    toRunSetup();
    finishInstall();
}

void F_Setup::finishInstall()
{
    if (!GoOn) {
        // An entry to correct: back to the components, nothing was installed.
        installEnabled = true;
        cancelEnabled = true;
        componentsEnabled = true;
        page = Page::Components;
        return;
    }
    if (!SetupSucceeded) {
        page = Page::Failure;
        return;
    }
    SystemState &state = systemState();
    state.ApachePath = ApacheFolder;
    state.ApachePort = ApachePort;
    state.ApacheWebPath = WebRootFolder;
    state.PHPPath = PHPFolder;
    state.PostgreSQLPath = PostgreSQLFolder;
    const QString config = currentSettings().ProgramFolder + QStringLiteral("Config.ini");
    toSETIniFile(QStringLiteral("VXT"), QStringLiteral("Setup"), QStringLiteral("1"), config);
    toSETIniFile(QStringLiteral("Apache"), QStringLiteral("Path"), ApacheFolder, config);
    toSETIniFile(QStringLiteral("Apache"), QStringLiteral("Port"), ApachePort, config);
    toSETIniFile(QStringLiteral("Apache"), QStringLiteral("WebPath"), WebRootFolder, config);
    toSETIniFile(QStringLiteral("PHP"), QStringLiteral("Path"), PHPFolder, config);
    toSETIniFile(QStringLiteral("PostgreSQL"), QStringLiteral("Path"), PostgreSQLFolder, config);
    closeWindow();
}

void F_Setup::toRunSetup()
{
    GoOn = true;
    SetupSucceeded = true;
    const QString program = currentSettings().ProgramFolder;
    const DBConnectionSettings &db = currentSettings().DB;
    const bool newApache = !useExisting[Apache];
    const bool newPHP = !useExisting[PHP];
    const bool newPostgreSQL = !useExisting[PostgreSQL];

    caption(QStringLiteral("Loading Apache configuration ... "));
    if (!newApache) {
        ApacheFolder = withoutLastPart(ApacheFolder, QStringLiteral("bin"));
        toReadHttpdConf(ApacheFolder + QStringLiteral("conf/httpd.conf"));
    } else {
        ApacheFolderEntry = ToValidInstallPath(ApacheFolderEntry);
        ApacheFolder = ApacheFolderEntry + QStringLiteral("Apache2.2/");
        if (!IsNumberInRange(ApachePortEntry, 0, 65535)) {
            info(QStringLiteral("Invalid Apache port."));
            GoOn = false;
            return;
        }
        ApachePort = ApachePortEntry;
        WebRootFolder
            = QString(ApacheFolder).replace(QStringLiteral("Apache2.2/"), QStringLiteral("www/"));
    }

    caption(QStringLiteral("Loading PHP configuration ... "));
    if (!newPHP)
        PHPFolder = withoutLastPart(PHPFolder, QStringLiteral("ext"));
    else
        PHPFolder = ToValidInstallPath(PHPFolderEntry) + QStringLiteral("php5/");

    caption(QStringLiteral("Loading PostgreSQL configuration ... "));
    if (!newPostgreSQL) {
        PostgreSQLFolder = withoutLastPart(PostgreSQLFolder, QStringLiteral("bin"));
        PostgreSQLPassword = ExistingPostgreSQLPasswordEntry;
    } else {
        PostgreSQLFolder = ToValidInstallPath(PostgreSQLFolderEntry);
        PostgreSQLPassword = NewPostgreSQLPasswordEntry;
    }
    if (!IsValidDBPasswordText(PostgreSQLPassword)) {
        info(QStringLiteral("Invalid PostgreSQL password."));
        GoOn = false;
        return;
    }
    progress += 10;

    if (newApache) {
        caption(QStringLiteral("Installing Apache ... "));
        MakeFolderTree(ApacheFolder);
        MakeFolderTree(WebRootFolder);
        caption(QStringLiteral("Copying www files to [") + ApacheFolder + QStringLiteral("] ... "));
        CopyFolderContents(program + QStringLiteral("ServerParts/Apache2.2/"), ApacheFolder);
        const QString httpdConf = ApacheFolder + QStringLiteral("conf/httpd.conf");
        QStringList lines;
        toGETTextFile(httpdConf, lines);
        const QString base = QString(ApacheFolder);
        const std::pair<QString, QString> markers[] = {
            {QStringLiteral("#####001"), base},
            {QStringLiteral("#####002"), PHPFolder + QStringLiteral("php5apache2_2.dll")},
            {QStringLiteral("#####003"), QString(base).replace(u"/Apache2.2/"_qs, u"/www/"_qs)},
            {QStringLiteral("#####004"),
             QString(base).replace(u"/Apache2.2/"_qs, u"/www/cgi-bin/"_qs)},
            {QStringLiteral("#####005"), QString(base).replace(u"/Apache2.2/"_qs, u"/icons/"_qs)},
        };
        for (QString &line : lines)
            for (const auto &[marker, value] : markers)
                line.replace(marker, QString(value).replace(QLatin1Char('\\'), QLatin1Char('/')));
        caption(QStringLiteral("Updating Apache config file (httpd.conf) ... "));
        toSETTextFile(httpdConf, lines, 2);
        caption(QStringLiteral("Installing Apache service ... "));
        if (!runHidden({ApacheFolder + QStringLiteral("bin/httpd"), QStringLiteral("-k"),
                        QStringLiteral("install"), QStringLiteral("-n"),
                        QStringLiteral("Apache2.2"), QStringLiteral("-f"), httpdConf},
                       300, false)) {
            info(QStringLiteral("CAN NOT install Apache."));
            SetupSucceeded = false;
            return;
        }
        progress += 10;
    }

    if (newPHP) {
        caption(QStringLiteral("Installing PHP ... "));
        const QString temp = QString(PHPFolder).replace(u"php5/"_qs, u"temp/"_qs);
        MakeFolderTree(PHPFolder);
        MakeFolderTree(temp);
        caption(QStringLiteral("Updating PHP config file (php.ini) ... "));
        CopyFolderContents(program + QStringLiteral("ServerParts/php5/"), PHPFolder);
        const QString phpIni = PHPFolder + QStringLiteral("php.ini");
        toSETIniFile(QStringLiteral("PHP"), QStringLiteral("extension_dir"),
                     PHPFolder + QStringLiteral("ext"), phpIni);
        toSETIniFile(QStringLiteral("Session"), QStringLiteral("session.save_path"), temp, phpIni);
        CopyFileTo(phpIni, windowsFolder + QStringLiteral("/"));
        CopyFileTo(program + QStringLiteral("ServerParts/php5/ext/php_pgsql.dll"),
                   systemFolder + QStringLiteral("/"));
        progress += 10;
    }

    if (!ApacheFound) {
        caption(QStringLiteral("Starting Apache service ... "));
        if (!runHidden({ApacheFolder + QStringLiteral("bin/httpd"), QStringLiteral("-k"),
                        QStringLiteral("restart"), QStringLiteral("-n"),
                        QStringLiteral("Apache2.2")},
                       300, false))
            info(QStringLiteral("Failure to start Apache."));
        progress += 10;
    }

    if (newPostgreSQL) {
        caption(QStringLiteral("Installing PostgreSQL ... "));
        QString prefix = PostgreSQLFolder;
        prefix.chop(1);
        // The passwords are arguments of their own, never part of a command line.
        const QStringList installer {
            program
                + QStringLiteral("ServerParts/PostgreSQL/Server/postgresql-9.0.3-2-windows.exe"),
            QStringLiteral("--unattendedmodeui"),
            QStringLiteral("minimal"),
            QStringLiteral("--mode"),
            QStringLiteral("unattended"),
            QStringLiteral("--installer-language"),
            QStringLiteral("en"),
            QStringLiteral("--servicename"),
            QStringLiteral("postgresql-9.0"),
            QStringLiteral("--servicepassword"),
            PostgreSQLPassword,
            QStringLiteral("--superpassword"),
            PostgreSQLPassword,
            QStringLiteral("--serverport"),
            QStringLiteral("5432"),
            QStringLiteral("--prefix"),
            prefix,
            QStringLiteral("--datadir"),
            PostgreSQLFolder + QStringLiteral("data"),
            QStringLiteral("--locale"),
            QStringLiteral("C")};
        if (!runHidden(installer, 0, true)) {
            info(QStringLiteral("CAN NOT install PostgreSQL."));
            SetupSucceeded = false;
            return;
        }
        progress += 10;

        caption(QStringLiteral("Installing PostgreSQL driver ... "));
        if (!runHidden({QStringLiteral("Msiexec"), QStringLiteral("/i"),
                        program + QStringLiteral("ServerParts/PostgreSQL/ODBCDriver/psqlodbc.msi"),
                        QStringLiteral("/qb")},
                       300, false)) {
            SetupSucceeded = false;
            info(QStringLiteral("CAN NOT install PostgreSQL driver."));
            return;
        }
        progress += 10;
    }

    if (PostgreSQLFound) {
        caption(QStringLiteral("Checking database [") + db.DatabaseName + QStringLiteral("] ... "));
        if (!database_.toOpenConn(database_.administrator, PostgreSQLPassword,
                                  QStringLiteral("postgres")))
            return;
        const bool databaseExists = database_.isDatabaseExist();
        if (!SetupSucceeded)
            return;
        if (databaseExists) {
            info(QStringLiteral("Database \"") + db.DatabaseName
                 + QStringLiteral("\" is already exist.\r\nPlease rename or delete the databse "
                                  "before continue the installation."));
            SetupSucceeded = false;
            return;
        }
        caption(QStringLiteral("Checking user role for database [") + db.DatabaseName
                + QStringLiteral("] ... "));
        const bool roleExists = database_.isUserExist();
        if (!SetupSucceeded)
            return;
        if (roleExists) {
            info(QStringLiteral("User role \"") + db.UserName
                 + QStringLiteral("\" is already exist.\r\nPlease rename or delete the user role "
                                  "before continue the installation."));
            SetupSucceeded = false;
            return;
        }
        database_.toReleaseConn();
    }

    caption(QStringLiteral("Bulding tables for database [") + db.DatabaseName
            + QStringLiteral("] ... "));
    progress += 10;
    database_.toInitial_DatabaseSetup(PostgreSQLPassword);
    progress = 100;
}

} // namespace vxt
