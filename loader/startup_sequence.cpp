#include "loader/startup_sequence.h"

#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "loader/config_upgrade.h"
#include "loader/http_conf_verification.h"
#include "loader/loader_config.h"
#include "loader/loader_config_file.h"
#include "loader/loader_environment.h"
#include "loader/loader_paths.h"
#include "loader/product_profile.h"
#include "loader/product_role_recheck.h"
#include "loader/service_discovery.h"
#include "platform/file_replacement.h"
#include "platform/os_information.h"
#include "platform/program_windows.h"
#include "platform/prompt.h"
#include "setup/component_conf_readers.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vxt::loader {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Info = QStringLiteral("INFO");

QString productSection()
{
    return ProductProfile().ProductCode;
}

QString outputPath(const char *key, const char *defaultName)
{
    const LoaderConfigRecord &r = activeConfig();
    QString path = DoRead_INIFile_thisItem(r.ConfigFilePath, 0, Info, QString::fromLatin1(key));
    path.replace(QStringLiteral("{$AppServ}"), r.AppServBase);
    return path.isEmpty() ? r.AppFolder + QLatin1Char('/') + QString::fromLatin1(defaultName)
                          : path;
}

void deleteFile(const QString &path)
{
    DeleteFileOrFolder(path, QFileInfo(path).absolutePath(), DeleteTarget::File);
}

bool secondOsQuery(const QString &version)
{
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (version.isEmpty() || dot <= 0)
        return false;
    return version.left(dot) != QLatin1String("5");
}

} // namespace

class LoaderStartup::Window : public ProgramWindow
{
public:
    Window(QString name, std::function<void()> close) : name_(std::move(name)), close_(close)
    {
        registerWindow(this);
    }
    ~Window() override { unregisterWindow(this); }
    QString windowName() const override { return name_; }
    void closeWindow() override { close_(); }

private:
    QString name_;
    std::function<void()> close_;
};

void bindLoaderLogs()
{
    bindLogs(LogBinding {
        []() -> const DebugSettings & {
            static DebugSettings switches;
            const LoaderConfigRecord &r = activeConfig();
            switches.show_error_popmsg = r.show_error_popmsg;
            switches.log_error_tofile = r.log_error_tofile;
            switches.show_track_popmsg = r.show_track_popmsg;
            switches.log_track_tofile = r.log_track_tofile;
            return switches;
        },
        [] { return activeConfig().AppFolder; },
        LoaderCaption,
    });
}

void CreateMailCacheFolder()
{
    MakeFolderTree(activeConfig().AppFolder + QStringLiteral("/EmailServ/Cache/"));
}

QString Read_wmic_OSinfo_file(const QString &filePath, bool withArchitecture)
{
    try {
        QStringList keys = {QStringLiteral("BuildNumber"), QStringLiteral("Caption"),
                            QStringLiteral("CountryCode"), QStringLiteral("CSDVersion"),
                            QStringLiteral("Version")};
        if (withArchitecture)
            keys.append(QStringLiteral("OSArchitecture"));
        QStringList values;
        for (const QString &key : keys)
            values.append(ReadIniValue(QStringLiteral("OS"), key, filePath).trimmed());
        return values.join(QChar(31));
    } catch (const Failure &error) {
        showLoaderMessage(QStringLiteral("ERROR_Read_wmic_OSinfo_file : Desc=")
                          + error.description() + QStringLiteral("erl=0"));
        return {};
    }
}

QString RunWmicOsInfo(bool withArchitecture)
{
    try {
        const LoaderConfigRecord &r = activeConfig();
        const QString output = outputPath("wmic_osinfo_output", "wmic_osinfo.ini");
        deleteFile(output);
        const QString command
            = DoRead_INIFile_thisItem(r.ConfigFilePath, 0, Info, QStringLiteral("wmic_osinfo_cmd"));
        if (command.isEmpty()) {
            replaceFileContent(output, osInformationListing().toUtf8());
        } else if (!ShellAndWait(
                       commandArguments(command, QStringLiteral("{$WMIC_OUTPUT_PATH}"), output))) {
            return {};
        }
        QString text = ReadText_TXT_File(output, true);
        text.replace(CrLf + CrLf, CrLf);
        WriteText_TXT_File(output, QStringLiteral("[OS]") + CrLf + text, true);
        if (!FileExists(output))
            return {};
        return Read_wmic_OSinfo_file(output, withArchitecture);
    } catch (...) {
        return {};
    }
}

bool UpdateAppServPathNow(bool onlyBeforeSetup, bool webServer, bool scriptingEngine, bool database,
                          const QString &baseFolder, const QString &configPath)
{
    const auto report = [](qint16 code) {
        showLoaderMessage(QStringLiteral("ERROR_UpdateAppServPathNow, error_code=")
                          + QString::number(code));
    };
    return runLoaderRoutine(
        false, [&](qint16 code, const QString &) { report(code); },
        [&](qint16 &code) {
            if (baseFolder.isEmpty()) // a program folder at the root has no base
                throw Failure(QStringLiteral("5"),
                              QStringLiteral("Invalid procedure call or argument"));
            QString base = baseFolder;
            if (!base.endsWith(QLatin1Char('/')))
                base += QLatin1Char('/');
            const auto setup = readConfigKey(productSection(), QStringLiteral("Setup"), configPath);
            if (onlyBeforeSetup && setup && *setup == QLatin1String("1"))
                return true;
            const auto fail = [&](qint16 failed) {
                code = failed;
                report(code);
                return false;
            };
            if (!writeSucceeded(toSETIniFile(QStringLiteral("BASE_PATH"), QStringLiteral("AppServ"),
                                             base, configPath)))
                return fail(1);
            const auto rebase = [&](const QString &section, const char *key, qint16 readCode,
                                    qint16 writeCode) {
                const auto value = readConfigKey(section, QString::fromLatin1(key), configPath);
                if (!value)
                    return fail(readCode);
                QString path = value->trimmed();
                path.replace(DefaultAppServBase, base);
                if (!writeSucceeded(
                        toSETIniFile(section, QString::fromLatin1(key), path, configPath)))
                    return fail(writeCode);
                return true;
            };
            const auto component = [&](const QString &section, qint16 binRead, qint16 binWrite,
                                       qint16 confRead, qint16 confWrite) {
                return rebase(section, "bin_file_full_path", binRead, binWrite)
                    && rebase(section, "conf_file_full_path", confRead, confWrite);
            };
            if (database && !component(QStringLiteral("DATABASE_CFG"), 102, 2, 103, 3))
                return false;
            if (webServer && !component(QStringLiteral("APACHE_CFG"), 104, 4, 105, 5))
                return false;
            if (scriptingEngine && !component(QStringLiteral("PHP_CFG"), 104, 4, 105, 5))
                return false;
            return true;
        });
}

bool ReadSetupFlag(const QString &configPath, qint16 index)
{
    try {
        const auto setup = readConfigKey(productSection(), QStringLiteral("Setup"), configPath);
        loaderConfig(index).SetupFlag
            = setup && *setup == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    } catch (...) {
        return false;
    }
}

LoaderStartup::LoaderStartup(QString programFolder, StartupView &view, FirstTimeSetup *setup)
    : folder_(std::move(programFolder)), view_(view), setup_(setup),
      instance_(folder_ + QStringLiteral("/.Hoistar_VXT.lock"))
{
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { aboutTimerTick(); });
}

LoaderStartup::~LoaderStartup() = default;

bool LoaderStartup::startWindowOpen() const
{
    return start_ != nullptr;
}

bool LoaderStartup::aboutWindowOpen() const
{
    return about_ != nullptr;
}

void LoaderStartup::caption(const QString &text)
{
    view_.setProgressCaption(text);
    QCoreApplication::processEvents();
}

QString LoaderStartup::productIcon() const
{
    const LoaderConfigRecord &r = activeConfig();
    const QString code = ProductProfile().ProductCode;
    if (!FileExists(r.AppFolder + QLatin1Char('/') + code))
        return {};
    const QString content = r.AppFolder + QLatin1Char('/') + r.AppModel
        + QStringLiteral("/Content/Images/") + code + QStringLiteral(".ico");
    if (FileExists(content))
        return content;
    const QString assets = r.AppFolder + QLatin1Char('/') + r.AppModel
        + QStringLiteral("/assets/images/") + code + QStringLiteral(".ico");
    return FileExists(assets) ? assets : QString();
}

void LoaderStartup::load()
{
    start_
        = std::make_unique<Window>(QStringLiteral("frm_Startup"), [this] { closeStartWindow(); });
    try {
        activeIndex() = 0;
        LoaderConfigRecord &r = activeConfig();
        r.AppFolder = folder_;
        r.ConfigFileName = QStringLiteral("Config.ini");
        r.ConfigFileExt = QStringLiteral(".ini");
        r.ConfigFilePath = folder_ + QStringLiteral("/Config.ini");
        bindLoaderLogs();
        SelectProductProfile(4);
        SetAppVersionInfo(0);
        if (const QString icon = productIcon(); !icon.isEmpty())
            view_.setWindowIcon(icon);
        const QString windowCaption
            = r.AppDisplayName + QStringLiteral(" ( ") + r.AppModel + QLatin1Char(')');
        view_.setWindowCaption(windowCaption);
        startupCompleted_ = false;
        if (!instance_.acquire()) {
            // Only a lock held by a running loader is that; anything else has its own reason.
            prompt().message(windowCaption,
                             instance_.heldByOther() ? QStringLiteral("System is already opened.")
                                                     : instance_.failure());
            UnloadAllFlag() = true;
        } else {
            UnloadAllFlag() = false;
            CreateMailCacheFolder();
            DoCheckAndUpgradeConfig(r.ConfigFilePath, 0);
            if (!UnloadAllFlag())
                StartUpLoading();
        }
    } catch (...) {
        UnloadAllFlag() = true;
    }
    closeStartWindow();
}

ConfigTemplate configTemplateFor(const QString &osArchitecture)
{
    if (osArchitecture.isEmpty())
        return {QStringLiteral("Config._00"), QStringLiteral("Creating configuration file ...")};
    if (osArchitecture.startsWith(QLatin1String("64")))
        return {QStringLiteral("Config.x64"),
                QStringLiteral("Creating configuration file (x64) ...")};
    return {QStringLiteral("Config.x86"), QStringLiteral("Creating configuration file (x86) ...")};
}

bool LoaderStartup::StartUpLoading()
{
    qint16 code = 99;
    QString failure = QStringLiteral("0, "); // a stage that merely failed raised nothing
    stageReason_.clear();
    try {
        if (runStages(code))
            return true;
        failure += stageReason_;
    } catch (const Failure &error) {
        failure = error.number() + QStringLiteral(", ") + error.description();
    } catch (const std::exception &error) {
        failure = QStringLiteral("0, ") + QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("0, Unknown failure");
    }
    startupCompleted_ = false;
    failureCode_ = code;
    // Without a time stamp, unlike the lines of LogError.
    failureLine_ = QStringLiteral("ERROR_StartUpLoading erro_code(") + QString::number(code)
        + QStringLiteral(") : ") + failure;
    const LoaderConfigRecord &r = activeConfig();
    if (r.show_error_popmsg == QLatin1String("1"))
        showLoaderMessage(failureLine_);
    if (r.log_error_tofile == QLatin1String("1"))
        WriteErrorLogFile(failureLine_);
    UnloadAllFlag() = true;
    closeStartWindow();
    return false;
}

// The stages; a stage that fails sets its code and gives false.
bool LoaderStartup::runStages(qint16 &code)
{
    LoaderConfigRecord &r = activeConfig();
    const QString config = r.ConfigFilePath;
    const auto fail = [&](qint16 failedCode, const QString &reason = QString()) {
        code = failedCode;
        stageReason_ = reason;
        return false;
    };
    // 0: the labels.
    const ProductProfileRecord &profile = ProductProfile();
    view_.setTitle(r.AppDisplayName + QStringLiteral(" ( ") + profile.ModelLabelPrefix
                   + (profile.ModelLabelPrefix.isEmpty() ? QString() : QStringLiteral(" "))
                   + r.AppModel + QLatin1Char(')'));
    view_.setVersionText(QStringLiteral("Ver. ") + r.AppBuildCode + QStringLiteral(" ( build ")
                         + r.AppVersion + QStringLiteral(" )"));
    view_.setWindowCaption(r.AppDisplayName + QStringLiteral(" ( ") + r.AppModel
                           + QLatin1Char(')'));
    view_.setVisible(true);
    // 1
    if (FileExists(config))
        toSETIniFile(QStringLiteral("DEBUG_CFG"), QStringLiteral("close_app_now"),
                     QStringLiteral("0"), config);
    // 2, 3
    caption(QStringLiteral("Loading OS information ..."));
    const QString noOs = QStringLiteral("the operating system's information cannot be read");
    if (!ParseOsInfo(0, RunWmicOsInfo(false), false))
        return fail(1, noOs);
    if (secondOsQuery(r.OsVersion) && !ParseOsInfo(0, RunWmicOsInfo(true), true))
        return fail(1, noOs);
    // 4
    if (!FileExists(config)) {
        const ConfigTemplate chosen = configTemplateFor(r.OsArchitecture);
        caption(chosen.caption);
        const QString source = r.AppFolder + QLatin1Char('/') + chosen.fileName;
        if (FileExists(source)) {
            CopyFileTo(source, config);
            keepOwnerOnly(config);
            if (FileExists(config)
                && toSETIniFile(profile.ProductCode, QStringLiteral("Setup"), QStringLiteral("0"),
                                config)
                    != config)
                return fail(2, QStringLiteral("Setup cannot be written to ") + config);
        }
    }
    // 5
    if (!FileExists(config))
        return fail(2,
                    config + QStringLiteral(" is missing and so is its template ") + r.AppFolder
                        + QLatin1Char('/') + configTemplateFor(r.OsArchitecture).fileName);
    if (!UpdateAppServPathNow(true, true, true, true, GetAppServRootPath(r.AppFolder), config))
        return fail(2,
                    QStringLiteral("the components' base folder cannot be written to ") + config);
    caption(QStringLiteral("Preparing component data (1) ..."));
    if (!InitConfigVariables())
        return fail(3, QStringLiteral("the web server's variable table cannot be prepared"));
    caption(QStringLiteral("Loading component data (2) ..."));
    if (!ReadDebugConfig(config, 0))
        return fail(4, QStringLiteral("the debug switches cannot be read from ") + config);
    caption(QStringLiteral("Loading component data (3) ..."));
    if (!DoSet_default_CFG(config, 0))
        return fail(5, QStringLiteral("the defaults cannot be set from ") + config);
    caption(QStringLiteral("Loading component data (4) ..."));
    if (!DoTest_access_right(config, 0))
        return fail(6, config + QStringLiteral(" cannot be written"));
    // 10
    for (std::size_t i = 1; i < r.WindowStates.size(); ++i)
        r.WindowStates[i] = 0;
    r.WindowStates[0] = 1;
    loadAbout();
    caption(QStringLiteral("Loading component data (5) ..."));
    if (!ReadSetupFlag(config, 0))
        return fail(7, QStringLiteral("Setup cannot be read from ") + config);
    const bool setUpBefore = r.SetupFlag == QLatin1String("1");
    if (!setUpBefore) {
        caption(QStringLiteral("Entering first time setup ..."));
        view_.setVisible(false);
        ShowFirstTimeSetup();
        view_.setVisible(true);
    }
    if (!ReadSetupFlag(config, 0))
        return fail(9, QStringLiteral("Setup cannot be read from ") + config);
    if (r.SetupFlag != QLatin1String("1"))
        return fail(10,
                    QStringLiteral("set-up is not complete ([") + profile.ProductCode
                        + QStringLiteral("] Setup of ") + config
                        + QStringLiteral(" is not \"1\")"));
    // A set-up folder's role may have been given more since: it is read at every run.
    if (setUpBefore) {
        const QString refusal
            = recheckProductRole(config, [this](const QString &line) { caption(line); });
        if (!refusal.isEmpty())
            return fail(12, refusal);
    }
    caption(QStringLiteral("Loading component data (6) ..."));
    code = 11;
    ReStartupLoading();
    view_.setVisible(false);
    startupCompleted_ = true;
    failureCode_ = 0;
    failureLine_.clear();
    return true;
}

bool LoaderStartup::ShowFirstTimeSetup()
{
    if (!setup_) {
        showLoaderMessage(QStringLiteral(
            "The first-time setup is not available in this build: set-up stays incomplete."));
        return false;
    }
    return setup_->showModal();
}

bool LoaderStartup::ReStartupLoading()
{
    QString reason;
    try {
        const LoaderConfigRecord &r = activeConfig();
        const QString config = r.ConfigFilePath;
        if (!DoRead_BASE_CFG(config, 0) || !ReadAllComponentConfig(config, 0))
            throw Failure(QStringLiteral("0"),
                          QStringLiteral("the settings cannot be read from ") + config);
        // Without the web front end's server there is no service pair to check and no
        // httpd.conf to verify.
        if (!webServerConfigured(config)) {
            caption(QStringLiteral("No web server installed: its service and httpd.conf checks "
                                   "are skipped"));
            return true;
        }
        if (!DoProcHandler_Refresh_ListProcess())
            reason = QStringLiteral("the service list cannot be read");
        else if (!CheckComponentServices(config))
            reason = QStringLiteral("the services of the web server and the database server are "
                                    "not both running");
        else if (!DoVerifyUpdate_http_conf(
                     r.Apache.ConfPath, r.AppServBase, r.ApacheWwwRoot, r.ApacheServicePort,
                     r.Apache.VerMajor, r.Apache.VerMinor, r.Php.VerMajor, QStringLiteral("root"),
                     QStringLiteral("localhost"), QStringLiteral("error"), false))
            reason = r.Apache.ConfPath + QStringLiteral(" does not match the settings");
        else
            return true;
    } catch (const Failure &error) {
        reason = error.description();
    } catch (const std::exception &error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) { }
    showLoaderMessage(QStringLiteral("ERROR_ReStartupLoading")
                      + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    return false;
}

void LoaderStartup::StartAppNow()
{
    qint16 code = 99;
    try {
        const LoaderConfigRecord &r = activeConfig();
        const QString &model = r.AppModel;
        QString program;
        for (const char *other : {"QMR", "HTQ", "PLX"}) {
            if (model.contains(QLatin1String(other))) {
                program = r.AppFolder + QLatin1Char('/') + QLatin1String(other);
                break;
            }
        }
        if (program.isEmpty()) {
            if (model.contains(QLatin1String("VXT")))
                return; // the manager starts the loader, never the other way round
            showLoaderMessage(QStringLiteral("Invalid: Start the App here!"));
        }
        code = 1;
        QString message;
        if (!program.isEmpty() && FileExists(program)) {
            caption(QStringLiteral("Starting ") + model + QStringLiteral(" ..."));
            code = 2;
            if (ShellExecuteAndWait(program, {}, QStringLiteral("runas")))
                return;
            code = 3;
            message = QStringLiteral("error_code=3, failed to start ") + model + QStringLiteral("!")
                + CrLf + QLatin1Char('(') + program + QLatin1Char(')');
        } else {
            code = 4;
            message
                = QStringLiteral("error_code=4, file not found (") + program + QStringLiteral(")!");
        }
        LogError(QStringLiteral("ERROR_StartAppNow"), code, message, true, true);
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_StartAppNow"), code,
                 QStringLiteral("erro_code(") + QString::number(code) + QStringLiteral(") : ")
                     + error.number() + QStringLiteral(", ") + error.description(),
                 true, true);
    }
}

void LoaderStartup::loadAbout()
{
    if (about_)
        return;
    about_ = std::make_unique<Window>(QStringLiteral("frm_About"), [this] { closeAboutWindow(); });
    LoaderConfigRecord &r = activeConfig();
    if (UnloadAllFlag()) {
        closeAboutWindow();
        return;
    }
    r.WindowStates[3] = 1;
    timer_.start();
}

void LoaderStartup::closeStartWindow()
{
    if (!start_)
        return;
    LoaderConfigRecord &r = activeConfig();
    r.WindowStates[0] = 2;
    if (startupCompleted_)
        StartAppNow();
    UnloadAllFlag() = true;
    start_.reset();
    checkFinished();
}

void LoaderStartup::closeAboutWindow()
{
    if (!about_)
        return;
    timer_.stop();
    UnloadAllFlag() = true;
    activeConfig().WindowStates[3] = 2;
    UnloadOtherForms(QStringLiteral("frm_About"));
    about_.reset();
    checkFinished();
}

void LoaderStartup::aboutTimerTick()
{
    if (!about_)
        return;
    if (UnloadAllFlag()) {
        timer_.stop();
        closeAboutWindow();
    }
    if (activeConfig().WindowStates[2] == 3) {
        ReStartupLoading();
        UnloadAllFlag() = true;
    }
}

void LoaderStartup::checkFinished()
{
    if (finished_ || start_ || about_ || !openWindows().isEmpty())
        return;
    finished_ = true;
    instance_.release();
    if (onFinished)
        onFinished();
}

} // namespace vxt::loader
