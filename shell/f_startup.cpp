#include "shell/f_startup.h"

#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/db_connection.h"
#include "platform/failure.h"
#include "platform/profile_string.h"
#include "platform/prompt.h"
#include "setup/role_rights.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace vxt {

namespace {

const QString ProductSection = QStringLiteral("VXT");
const QString ConfigFileName = QStringLiteral("Config.ini");
const QString DatabaseSection = QStringLiteral("DB");

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool hasSectionLine(const QByteArray &content)
{
    for (const QByteArray &line : content.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('[') && t.lastIndexOf(']') >= 1)
            return true;
    }
    return false;
}

// Why a Config.ini that is there cannot serve; empty when it can, or when it is missing (the
// set-up makes it). An unreadable, empty or garbled file would otherwise read as a set-up that
// never ran. It is read as the settings reads read it: a FIFO, a device or a file too large
// for them is refused at once.
QString configFileObstacle(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry
    {
    };
    if (::lstat(name.constData(), &entry) != 0 && errno == ENOENT)
        return {};
    std::optional<QByteArray> read;
    try {
        read = readProfileFile(path);
    } catch (const Failure &failure) {
        return failure.description();
    }
    // There, yet missing to a read: a link that leads nowhere.
    if (!read)
        return QStringLiteral("cannot read ") + path + QStringLiteral(": ") + systemReason(ENOENT);
    const QByteArray &content = *read;
    if (content.trimmed().isEmpty())
        return path + QStringLiteral(" is empty");
    if (content.contains('\0'))
        return QStringLiteral("cannot parse ") + path
            + QStringLiteral(": it holds NUL bytes (binary data, or UTF-16 text)");
    if (!hasSectionLine(content))
        return QStringLiteral("cannot parse ") + path
            + QStringLiteral(": it has no [section] line");
    return {};
}

} // namespace

F_Startup::F_Startup(QString programFolder, MainWindowHost &mainWindow, F_UnloadAll &unloadAll)
    : folder_(std::move(programFolder)), mainWindow_(mainWindow), unloadAll_(unloadAll),
      instance_(folder_ + QStringLiteral(".VXT.lock"))
{ }

QString F_Startup::loaderPath() const
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Hoistar_VXT");
    if (QFileInfo(beside).isExecutable() && QFileInfo(beside).isFile())
        return beside;
    return folder_ + QStringLiteral("Hoistar_VXT");
}

QString F_Startup::readConfig(const QString &section, const QString &key) const
{
    QString value;
    toGETIniFile(section, key, value, currentSettings().ConfigFilePath, 256);
    return value;
}

void F_Startup::Form_Load()
{
    SystemState &state = systemState();
    try {
        state.GS = QString(QChar(29));
        state.RS = QString(QChar(30));
        state.US = QString(QChar(31));
        state.QuoteChar = QString(QChar(34));

        settingsIndex() = 0;
        SettingsRecord &settings = settingsRecords()[0];
        settings.ProgramFolder = folder_;
        settings.ConfigFileName = ConfigFileName;
        settings.ConfigFilePath = folder_ + ConfigFileName;
        SetAppVersionInfo(0);
        OpenMainWindow = false;

        const bool locked = instance_.acquire();
        if (!locked && !instance_.heldByOther()) {
            // Not a second instance: the program folder cannot hold the lock.
            state.UnloadAllFlag = -1;
            folderUnusable_ = true;
            endReason_
                = QStringLiteral("the program folder cannot be used: ") + instance_.failure();
        } else if (!locked) {
            const VersionRecord &version = settings.Version;
            prompt().message(version.ProductName + QStringLiteral(" ( ") + version.ModelCode
                                 + QStringLiteral(")"),
                             version.ModelCode + QStringLiteral(" is already started."));
            state.UnloadAllFlag = -1;
            secondInstance_ = true;
            endReason_ = QStringLiteral("another VXT runs with the program folder ")
                + QDir::cleanPath(folder_) + QStringLiteral(" (") + instance_.failure()
                + QStringLiteral(")");
        } else {
            state.UnloadAllFlag = 0;
            unloadAll_.Form_Load();

            if (!configUsable()) {
                OpenMainWindow = false;
                state.UnloadAllFlag = -1;
            } else if (readConfig(ProductSection, QStringLiteral("Setup")) != QStringLiteral("1")) {
                StartLoaderAndWait();
                // What the loader left must serve as well.
                if (!configUsable()) {
                    OpenMainWindow = false;
                    state.UnloadAllFlag = -1;
                }
            }

            if (configUnusable_) {
                // Ended above.
            } else if (setupIncomplete_
                       || readConfig(ProductSection, QStringLiteral("Setup"))
                           == QStringLiteral("0")) {
                OpenMainWindow = false;
                state.UnloadAllFlag = -1;
                setupIncomplete_ = true;
            } else {
                Reload_Startup();
                if (configUnusable_) {
                    OpenMainWindow = false;
                    state.UnloadAllFlag = -1;
                } else if (state.SetupValue != QStringLiteral("0")) {
                    readComponentPaths();
                    OpenMainWindow = true;
                } else if (OpenMainWindow) {
                    if (readConfig(ProductSection, QStringLiteral("Setup"))
                        == QStringLiteral("1")) {
                        readComponentPaths();
                    } else {
                        OpenMainWindow = false;
                        state.UnloadAllFlag = -1;
                    }
                } else {
                    state.UnloadAllFlag = -1;
                }
            }
        }
    } catch (...) {
        // Any failure ends the load here; the close decides what follows.
    }
    LogTrack(QStringLiteral("F_Startup"), 1, QStringLiteral("Form.Load.errHandler"));
    Form_Unload();
}

bool F_Startup::configUsable()
{
    const QString reason = configFileObstacle(currentSettings().ConfigFilePath);
    if (reason.isEmpty())
        return true;
    configUnusable_ = true;
    endReason_ = reason;
    return false;
}

void F_Startup::Form_Unload()
{
    if (OpenMainWindow) {
        mainWindow_.open();
        return;
    }
    // Nothing opens: the unload-all step ends the program.
    systemState().UnloadAllFlag = -1;
}

void F_Startup::StartLoaderAndWait()
{
    if (!loaderMayRun) {
        OpenMainWindow = false;
        setupIncomplete_ = true;
        return;
    }
    // A loader that cannot be started throws to the load, which ends the start.
    if (ShellAndWait({loaderPath(), QStringLiteral("--home"), folder_})) {
        OpenMainWindow = true;
    } else {
        prompt().message(programTitle(), QStringLiteral("CAN NOT start Hoistar_VXT.exe"));
        OpenMainWindow = false;
    }
}

void F_Startup::Reload_Startup()
{
    SystemState &state = systemState();
    const QString &configPath = currentSettings().ConfigFilePath;

    MakeMailCacheFolder();
    toSETIniFile(ProductSection, QStringLiteral("Version"), currentSettings().Version.BuildCode,
                 configPath);

    state.WebBrowserPath = readConfig(QStringLiteral("WebBrowser"), QStringLiteral("Path"));
    state.UseDefaultBrowser = defaultBrowserFlag(state.WebBrowserPath);

    StartupLoading();
    LogTrack(QStringLiteral("F_Startup"), 1, QStringLiteral("Reload_Startup.StartupLoading END"));
    if (configUnusable_)
        return;

    state.ProcessTrackFlag
        = readConfig(QStringLiteral("DEBUG"), QStringLiteral("Process_Track")) == u"1" ? -1 : 0;
    if (readConfig(ProductSection, QStringLiteral("IO_debug")) == QStringLiteral("1")) {
        state.IODebugFlag = -1;
        QDir().mkpath(folder_ + QStringLiteral("drec"));
    } else {
        state.IODebugFlag = 0;
    }
    state.MixLogFlag = readConfig(ProductSection, QStringLiteral("debug_mix_log")) == u"1" ? -1 : 0;
    state.SetupValue = readConfig(ProductSection, QStringLiteral("Setup"));
    LogTrack(QStringLiteral("F_Startup"), 1, QStringLiteral("Reload_Startup End"));
}

void F_Startup::StartupLoading()
{
    runProcedure(procedureSource(u"StartupLoading"), [&](qint16 &step) {
        const QString &configPath = currentSettings().ConfigFilePath;
        step = 4;
        if (!DoRead_DEBUG_CFG(configPath, 0))
            throw Failure(QStringLiteral("13"),
                          QStringLiteral("Type mismatch reading the DEBUG_CFG section"));
        step = 5;
        // A file that could not be read gave every key its default: that is no file without
        // those keys, and it ends the start as an unusable Config.ini does.
        if (DoRead_DB_CFG(configPath, 0) && configUsable()) {
            warnOfDatabaseDefaults();
            warnOfProductRoleRights();
        }
    });
}

// The role may have been given more rights since the set-up: the manager changes no role, it
// says which right and how to end it, and goes on. A connection that fails is the loading's to
// report.
void F_Startup::warnOfProductRoleRights()
{
    QString warning;
    try {
        DbConnection connection;
        connection.open(currentSettings().DB.OdbcConnectionString);
        warning = loader::rightsBeyondProduct(
            loader::readRoleRights(connection, loader::connectionRole(connection)));
        connection.close();
    } catch (const Failure &) {
        return;
    }
    if (!warning.isEmpty())
        LogError(QStringLiteral("ERROR_StartupLoading"), 5,
                 warning
                     + QStringLiteral(" (its password is kept in Config.ini and by the web "
                                      "front end)"),
                 true, true, LinePriority::Warning);
}

// A Config.ini cut short still connects, with the defaults: say which keys took them, so that
// a failed connection to a server nobody named is understood.
void F_Startup::warnOfDatabaseDefaults()
{
    const DBConnectionSettings &db = currentSettings().DB;
    const struct
    {
        const char *key;
        const QString *value; // nullptr: not shown
    } keys[] = {
        {"Host", &db.Host},         {"Port", &db.Port},        {"DatabaseName", &db.DatabaseName},
        {"UserName", &db.UserName}, {"UserPassword", nullptr}, {"ConnectionString", nullptr},
    };
    QStringList missing;
    QStringList taken;
    for (const auto &k : keys) {
        const QString key = QString::fromLatin1(k.key);
        const QString value = readConfig(DatabaseSection, key);
        if (!value.isEmpty() && value != IniMissingValue)
            continue;
        missing << key;
        taken << (k.value ? key + QLatin1Char('=') + *k.value : key + QStringLiteral(" built in"));
    }
    if (missing.isEmpty())
        return;
    LogError(QStringLiteral("ERROR_StartupLoading"), 5,
             QStringLiteral("Config.ini has no [DB] ") + missing.join(QStringLiteral(", "))
                 + QStringLiteral(": the defaults apply (") + taken.join(QStringLiteral(", "))
                 + QLatin1Char(')'),
             true, true, LinePriority::Warning);
}

void F_Startup::MakeMailCacheFolder()
{
    MakeFolderTree(folder_ + QStringLiteral("EmailServ/Cache/"));
}

void F_Startup::readComponentPaths()
{
    SystemState &state = systemState();
    state.ApachePath = readConfig(QStringLiteral("Apache"), QStringLiteral("Path"));
    state.ApachePort = readConfig(QStringLiteral("Apache"), QStringLiteral("Port"));
    state.ApacheWebPath = readConfig(QStringLiteral("Apache"), QStringLiteral("WebPath"));
    state.PHPPath = readConfig(QStringLiteral("PHP"), QStringLiteral("Path"));
    state.PostgreSQLPath = readConfig(QStringLiteral("PostgreSQL"), QStringLiteral("Path"));
}

} // namespace vxt
