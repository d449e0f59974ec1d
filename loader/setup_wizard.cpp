#include "loader/setup_wizard.h"

#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "foundation/settings_record.h"
#include "loader/builtin_tables.h"
#include "loader/component_installers.h"
#include "loader/database_creation.h"
#include "loader/database_probe.h"
#include "loader/default_rows.h"
#include "loader/loader_config.h"
#include "loader/loader_config_file.h"
#include "loader/loader_environment.h"
#include "loader/loader_paths.h"
#include "loader/manager_tables.h"
#include "loader/product_profile.h"
#include "loader/service_discovery.h"
#include "loader/settings_saving.h"
#include "platform/path_text.h"
#include "platform/postgresql_clusters.h"
#include "platform/prompt.h"
#include "platform/url_opener.h"
#include "schema/progress_label.h"
#include "setup/component_conf_readers.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace vxt::loader {

namespace {

// A decimal number, blanks around it allowed.
bool isDecimalNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

// A failure of a step that raised nothing.
struct StepFailed
{
    qint16 code;
};

QString failureText(const Failure &error)
{
    return QStringLiteral("Err ") + error.number() + QStringLiteral(", ") + error.description();
}

} // namespace

SetupWizard::SetupWizard(qint16 profileIndex) : index_(profileIndex)
{
    loaderConfig(index_); // refuses an index the record does not have
    for (QTimer *timer : {&timer2_, &timer3_}) {
        timer->setSingleShot(true);
        timer->setInterval(1000);
    }
    QObject::connect(&timer2_, &QTimer::timeout, [this] { Timer2_Timer(); });
    QObject::connect(&timer3_, &QTimer::timeout, [this] { Timer3_Timer(); });
}

SetupWizard::~SetupWizard()
{
    ProgressLabel() = {};
}

void SetupWizard::setTimerInterval(int milliseconds)
{
    timer2_.setInterval(milliseconds);
    timer3_.setInterval(milliseconds);
}

void SetupWizard::changed()
{
    if (onChanged)
        onChanged();
}

void SetupWizard::caption(const QString &text)
{
    showProgressCaption(text);
}

void SetupWizard::unload()
{
    if (unloaded_)
        return;
    FormQueryUnload();
    unloaded_ = true;
    timer2_.stop();
    timer3_.stop();
    if (onUnload)
        onUnload();
}

bool SetupWizard::FormLoad()
{
    if (UnloadAllFlag()) {
        unload();
        return false;
    }
    ProgressLabel() = [this](const QString &text) {
        state_.progress = text;
        changed();
    };
    setupResult_ = false;
    unloaded_ = false;
    LoaderConfigRecord &r = loaderConfig(index_);
    r.WindowStates[1] = 1;
    const QString model = ProductProfile().ProductModel;
    state_.Label42 = model + QStringLiteral(" database name :");
    state_.Label43 = model + QStringLiteral(" database user :");
    state_.Label44 = model + QStringLiteral(" database password :");
    PlaceProgressMessage(0);
    ShowWelcomeFrame(true);
    FillSetupFormDefaults();
    changed();
    bool listed = false;
    try {
        listed = DoProcHandler_Refresh_ListProcess();
    } catch (...) { }
    if (!listed) {
        showLoaderMessage(QStringLiteral("SETUP.ERROR_StartUpLoading erro_code(10) : 0, "));
        return false;
    }
    VerifyConfiguration(r.ConfigFilePath, index_, 0);
    return true;
}

void SetupWizard::FormQueryUnload()
{
    LoaderConfigRecord &r = loaderConfig(index_);
    r.WindowStates[1] = 2;
    if (setupResult_)
        r.WindowStates[2] = 3;
}

void SetupWizard::FillSetupFormDefaults()
{
    const LoaderConfigRecord &r = loaderConfig(index_);
    state_.Text[1] = withSlash(r.Apache.RootFolder);
    state_.Text[2] = r.ApacheServicePort;
    state_.Text[4] = withSlash(r.Pgsql.RootFolder);
    state_.Text[5] = r.PgsqlAdminName;
    state_.Text[3] = r.PgsqlAdminPassword;
    // The port the configuration holds: the manager's own, else the server's entry.
    QString port = r.PgsqlServicePort;
    for (const auto &[section, key] :
         {std::pair {QStringLiteral("DB"), QStringLiteral("Port")},
          std::pair {QStringLiteral("DATABASE_CFG"), QStringLiteral("service_port")}}) {
        if (const auto value = readConfigKey(section, key, r.ConfigFilePath);
            value && !value->trimmed().isEmpty()) {
            port = value->trimmed();
            break;
        }
    }
    state_.Text[6] = port;
    // The distribution's server serving that port, where the configured folder has none.
    if (!FileExists(state_.Text[4] + QStringLiteral("bin/") + DatabaseServerExeName)) {
        if (const auto cluster = clusterOnPort(listPostgresClusters(), port))
            state_.Text[4] = cluster->rootFolder();
    }
    state_.Text[7] = r.DbName;
    state_.Text[8] = r.DbUserName;
    state_.Text[9] = r.DbUserPassword;
    state_.createNew = true;
}

void SetupWizard::cmd_Next_Click()
{
    ShowSetupFrame(true);
}

void SetupWizard::cmd_Close1_Click()
{
    const Prompt::Answer answer = prompt().ask(
        LoaderCaption,
        QStringLiteral("Are you sure to exist ") + loaderConfig(index_).AppDisplayName
            + QStringLiteral(" start-up setting?"),
        {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::No);
    if (answer == Prompt::Answer::Yes)
        unload();
}

void SetupWizard::cmdCancel_Click()
{
    unload();
}

void SetupWizard::ShowSetupFrame(bool visible)
{
    state_.setupFrameVisible = visible;
    changed();
}

void SetupWizard::ShowWelcomeFrame(bool visible)
{
    state_.welcomeVisible = visible;
    changed();
}

void SetupWizard::EnableSetupFrame(bool enabled)
{
    state_.setupFrameEnabled = enabled;
    changed();
}

void SetupWizard::PlaceProgressMessage(int)
{
    // Where the line stands is the window's business; every position makes it black.
    state_.progressRed = false;
    changed();
}

void SetupWizard::cmdApply_Click()
{
    try {
        state_.progressRed = false;
        caption(QStringLiteral("Verifying configuration ... "));
        EnableSetupFrame(false);
        timer2_.start();
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_cmdApply_Click"), 99, failureText(error), true, true);
    }
}

void SetupWizard::Timer2_Timer()
{
    // A tick while the stage runs (its captions let events run) must not start it again.
    if (inTimer2_)
        return;
    inTimer2_ = true;
    timer2_.stop();
    DoApplyButton();
    timer2_.stop();
    inTimer2_ = false;
}

void SetupWizard::DoApplyButton()
{
    qint16 step = 99;
    try {
        if (VerifyConfiguration(loaderConfig(index_).ConfigFilePath, index_, 0)) {
            step = 1;
            caption(QStringLiteral("Saving configuration ... "));
            timer3_.start();
        } else {
            step = 2;
            caption(QStringLiteral("Invalid configuration ... "));
            EnableSetupFrame(true);
        }
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_DoApplyButton"), step, failureText(error), true, true);
        EnableSetupFrame(true);
        showLoaderMessage(QStringLiteral("ERROR_DoApplyButton"));
    }
}

void SetupWizard::Timer3_Timer()
{
    if (inTimer3_)
        return;
    inTimer3_ = true;
    timer3_.stop();
    setupResult_ = DoSave();
    EnableSetupFrame(true);
    timer3_.stop();
    inTimer3_ = false;
    unload();
}

bool SetupWizard::DoSave()
{
    qint16 step = 99;
    QString message = QStringLiteral("Err 0, ");
    try {
        const auto require = [](bool passed, qint16 code) {
            if (!passed)
                throw StepFailed {code};
        };
        LoaderConfigRecord &r = loaderConfig(index_);
        const QString config = r.ConfigFilePath;
        const auto &t = state_.Text;
        require(Save_Setting(config, index_, t[1], t[2], t[6], t[7], t[8], t[9], t[4], t[6], t[5],
                             t[3]),
                50);
        const QString model = r.AppModel;
        if (model.contains(QLatin1String("VXT")))
            require(Save_Setting_for_VXT_compatible(config, index_, t[1], t[2], t[4]), 51);
        caption(QStringLiteral("Applying configuration ... "));
        require(ReadAllComponentConfig(config, index_), 52);
        step = 2;
        if (state_.createNew) {
            caption(QStringLiteral("Creating new database schema and role ... "));
            require(CreateDatabaseAndRole(index_), 53);
            step = 3;
            caption(QStringLiteral("Building database tables ... "));
            if (model.contains(QLatin1String("QMR"))) {
                require(DoDB_CreateNewTables(index_), 54);
            } else if (model.contains(QLatin1String("HTQ"))) {
                require(DoDB_CreateNewTables(index_), 55);
            } else if (model.contains(QLatin1String("PLX"))) {
                require(DoDB_CreateNewTables(index_), 56);
            } else if (model.contains(QLatin1String("VXT"))) {
                require(DoDB_CreateNewTables_For_VXT(index_, ManagerTableSelection), 57);
                QString selection = ManagerTableSelection;
                require(DoDB_TablesExistingTest_For_VXT(selection), 58);
            }
            step = 4;
            caption(QStringLiteral("Initializing database tables... "));
            require(DoDB_InitialTables(index_), 60);
        } else if (model.contains(QLatin1String("VXT"))) {
            QString selection = ManagerTableSelectionInUse;
            require(DoDB_TablesExistingTest_For_VXT(selection), 61);
        }
        step = 6;
        caption(QStringLiteral("Finising setup... "));
        // The writer reports its own failure; the start-up reads Setup again.
        toSETIniFile(ProductProfile().ProductCode, QStringLiteral("Setup"), QStringLiteral("1"),
                     config);
        return true;
    } catch (const StepFailed &failed) {
        step = failed.code;
    } catch (const Failure &error) {
        message = failureText(error);
    } catch (const std::exception &error) {
        message = QStringLiteral("Err 0, ") + QString::fromLocal8Bit(error.what());
    }
    showLoaderMessage(QStringLiteral("ERROR_DoSave error_code=") + QString::number(step));
    LogError(QStringLiteral("ERROR_DoSave"), step, message, true, true);
    return false;
}

bool SetupWizard::VerifyConfiguration(const QString &, qint16 profileIndex, qint16 mode)
{
    try {
        LoaderConfigRecord &r = loaderConfig(profileIndex);
        SetupFormState &s = state_;
        bool webPath = false, webVersion = false, webService = false;
        bool dbPath = false, dbVersion = false, dbService = false, login = false, product = false;
        PlaceProgressMessage(0);
        QString P, Q, S;
        if (mode == 0) {
            caption(QStringLiteral("Verifying Apache path ... "));
            if (!s.Text[1].isEmpty()) {
                P = withSlash(s.Text[1]) + QStringLiteral("bin/") + WebServerExeName;
                webPath = FileExists(P);
                s.TextRed[1] = !webPath;
                s.frmConfigVisible[0] = !webPath;
            }
            caption(QStringLiteral("Verifying Apache version ... "));
            const QString V = webPath ? GetExeFileVersion(P) : QString();
            if (!V.isEmpty()) {
                webVersion = true;
                s.labVersion[0] = QStringLiteral("Ver. ") + V;
                s.labVersionRed[0]
                    = !V.startsWith(r.Apache.VerMajor + QLatin1Char('.') + r.Apache.VerMinor);
            } else {
                s.labVersion[0] = QStringLiteral("Ver. ---");
                s.labVersionRed[0] = true;
            }
            caption(QStringLiteral("Verifying PostgreSQL service ... "));
            if (!s.Text[4].isEmpty()) {
                Q = withSlash(s.Text[4]) + QStringLiteral("bin/") + DatabaseServerExeName;
                dbPath = FileExists(Q);
                s.TextRed[4] = !dbPath;
                s.frmConfigVisible[1] = !dbPath;
            }
            caption(QStringLiteral("Verifying PostgreSQL version ... "));
            const QString W = dbPath ? GetExeFileVersion(Q) : QString();
            if (!W.isEmpty()) {
                dbVersion = true;
                s.labVersion[1] = QStringLiteral("Ver. ") + W;
                s.labVersionRed[1] = false;
            } else {
                s.labVersion[1] = QStringLiteral("Ver. ---");
                s.labVersionRed[1] = true;
            }
            caption(QStringLiteral("Listing services ... "));
            if (DoProcHandler_Refresh_ListProcess()) {
                caption(QStringLiteral("Scanning Apache service ... "));
                if (webPath)
                    webService
                        = CheckComponentService(P) && s.labStage[0] == QLatin1String("Running");
                else
                    s.labStage[0] = QStringLiteral("---");
                caption(QStringLiteral("Scanning PostgreSQL service ... "));
                if (dbPath)
                    dbService
                        = CheckComponentService(Q) && s.labStage[1] == QLatin1String("Running");
                else
                    s.labStage[1] = QStringLiteral("---");
            } else {
                s.result = {ResultMark::Failure, ResultMark::Failure};
            }
            caption(QStringLiteral("Verifying PostgreSQL connectivity ... "));
            const QString connectionTemplate = r.DbConnectionTemplate.isEmpty()
                ? DefaultConnectionTemplate
                : r.DbConnectionTemplate;
            if (dbService) {
                S = BuildConnectionString(connectionTemplate, QStringLiteral("localhost"),
                                          s.Text[6], QStringLiteral("postgres"), s.Text[5],
                                          s.Text[3]);
                if (S.isEmpty()) {
                    s.TextRed[5] = s.TextRed[3] = true;
                    showLoaderMessage(QStringLiteral("13"));
                } else {
                    caption(QStringLiteral("Verifying PostgreSQL authentication ... "));
                    login = DoVerify_db_schemaFrom_connectionStr(S);
                    s.TextRed[5] = s.TextRed[3] = !login;
                    if (!login)
                        showLoaderMessage(QStringLiteral("db_connection_str=")
                                          + maskConnectionPassword(S)
                                          + QStringLiteral("\r\nerror_code=12"));
                }
            } else {
                s.TextRed[5] = s.TextRed[3] = false;
            }
            if (login) {
                if (s.createNew) {
                    caption(QStringLiteral(
                        "Verifying PostgreSQL database and role (creating new)... "));
                    QString databases, roles;
                    const qint16 found
                        = DoGet_dbname_and_role(S, s.Text[7], s.Text[8], databases, roles);
                    const QList<Prompt::Answer> yesNo {Prompt::Answer::Yes, Prompt::Answer::No};
                    if (found == 0) {
                        s.TextRed[7] = s.TextRed[8] = false;
                        product = true;
                    } else if (found == 1) {
                        const QString exists
                            = s.Label43 + s.Text[8] + QStringLiteral(" already exists!");
                        if (prompt().ask(LoaderCaption,
                                         exists + QStringLiteral("\r\nDrop it and create new?"),
                                         yesNo, Prompt::Answer::No)
                            == Prompt::Answer::Yes) {
                            r.DatabaseInitialMode = QStringLiteral("new");
                        } else {
                            const bool update
                                = prompt().ask(
                                      LoaderCaption,
                                      exists + QStringLiteral("\r\nUse this role and update ")
                                          + s.Label44 + QString(s.Text[9].size(), QLatin1Char('*')),
                                      yesNo, Prompt::Answer::No)
                                == Prompt::Answer::Yes;
                            r.DatabaseInitialMode
                                = update ? QStringLiteral("update") : QStringLiteral("inuse");
                        }
                        s.TextRed[7] = s.TextRed[8] = false;
                        product = true;
                    } else if (found == 2) {
                        const bool drop
                            = prompt().ask(LoaderCaption,
                                           s.Label42 + s.Text[7]
                                               + QStringLiteral(
                                                   " already exists!\r\nDrop it and create new?"),
                                           yesNo, Prompt::Answer::No)
                            == Prompt::Answer::Yes;
                        s.TextRed[7] = false;
                        s.TextRed[8] = !drop;
                        product = drop;
                    } else {
                        s.TextRed[7] = s.TextRed[8] = true;
                    }
                } else {
                    caption(QStringLiteral(
                        "Verifying PostgreSQL database and role (use existing)... "));
                    const QString T
                        = BuildConnectionString(connectionTemplate, QStringLiteral("localhost"),
                                                s.Text[6], s.Text[7], s.Text[8], s.Text[9]);
                    product = !T.isEmpty() && DoVerify_db_schemaFrom_connectionStr(T);
                    s.TextRed[7] = s.TextRed[8] = s.TextRed[9] = !product;
                }
            } else {
                s.TextRed[7] = s.TextRed[8] = s.TextRed[9] = false;
            }
        }
        const bool dbPassed = dbPath && dbVersion && dbService && login && product;
        s.result[1] = dbPassed ? ResultMark::Success : ResultMark::Failure;
        s.frmConfigVisible[1] = !dbPassed;
        caption(dbPassed ? QStringLiteral("Verifying PostgreSQL configuration ... success")
                         : QStringLiteral("Verifying PostgreSQL configuration ... failed"));
        const bool webPassed = webPath && webVersion && webService;
        s.result[0] = webPassed ? ResultMark::Success : ResultMark::Failure;
        s.frmConfigVisible[0] = !webPassed;
        if (dbPassed)
            caption(webPassed ? QStringLiteral("Verifying Apache configuration ... success")
                              : QStringLiteral("Verifying Apache configuration ... failed"));
        s.progressRed = !(webPassed && dbPassed);
        changed();
        return webPassed && dbPassed;
    } catch (...) {
        changed();
        return false;
    }
}

bool SetupWizard::CheckComponentService(const QString &exePath)
{
    try {
        SetupFormState &s = state_;
        if (!FileExists(exePath))
            return false;
        const QString N = GetFilePart(exePath);
        const QString D = GetFolderPart(exePath);
        const QString V = GetExeFileVersion(exePath);
        QString S = QStringLiteral("Not installed");
        for (int i = 0; i < maxListProcess(); ++i) {
            const ProcessEntry &e = ListProcess().at(static_cast<std::size_t>(i));
            if (!e.ExeNameStr.isEmpty() && e.ExeNameStr == N && e.ExePathStr == D
                && e.ExeVerStr == V) {
                S = e.ExeStage;
                break;
            }
        }
        const QString R = D.left(qMax<qsizetype>(0, D.size() - 4));
        if (N == WebServerExeName) {
            const QString F = R + QStringLiteral("conf/httpd.conf");
            const QString L = DoGet_http_conf(F, QStringLiteral("Listen"), 0);
            if (L.isEmpty())
                return false;
            if (L != QLatin1String("${CFG_Apache_Listen}"))
                return true;
            const QString P = DoGet_http_conf(F, QStringLiteral("CFG_Apache_Listen"), 1);
            if (P.isEmpty())
                return false;
            s.labStage[0] = S;
            s.labStageTip[0] = QStringLiteral("Port ") + P;
            s.Text2Tag = P;
            s.TextRed[2] = s.Text[2] != P;
            changed();
            return !s.TextRed[2];
        }
        if (N == DatabaseServerExeName) {
            // The distribution runs its clusters through units of its own that name no pg_ctl:
            // the cluster on the configured port tells the state instead.
            if (S == QLatin1String("Not installed")) {
                const auto cluster = clusterOnPort(listPostgresClusters(), s.Text[6]);
                if (cluster && QDir::cleanPath(cluster->rootFolder()) == QDir::cleanPath(R))
                    S = cluster->online ? QStringLiteral("Running") : QStringLiteral("Stopped");
            }
            const QString F = databaseServerConfigFile(R, s.Text[6]);
            const QString P = DoGet_postgresql_conf(F, QStringLiteral("port"));
            bool passed = false;
            if (!P.isEmpty()) {
                s.labStage[1] = S;
                s.labStageTip[1] = QStringLiteral("Port ") + P;
                s.Text6Tag = P;
                passed = s.Text[6] == P;
            }
            s.TextRed[6] = !passed;
            changed();
            return passed;
        }
        s.TextRed[6] = false;
        changed();
        return false;
    } catch (...) {
        return false;
    }
}

bool SetupWizard::CheckInstalledServices(qint16, qint16 which, const QString &webServerExe,
                                         const QString &databaseServerExe)
{
    try {
        caption(QStringLiteral("Listing services ... "));
        if (!DoProcHandler_Refresh_ListProcess()) {
            state_.result = {ResultMark::Failure, ResultMark::Failure};
            changed();
            return false;
        }
        bool web = true, database = true;
        if (which == 0 || which == 3) {
            const QString scanning = QStringLiteral("Scanning Apache service ... ");
            caption(scanning);
            const bool checked = CheckComponentService(webServerExe);
            caption(scanning + (checked ? state_.labStage[0] : QStringLiteral("failed!")));
            web = checked && state_.labStage[0] == QLatin1String("Running");
        }
        if (which == 1 || which == 3) {
            const QString scanning = QStringLiteral("Scanning PostgreSQL service ... ");
            caption(scanning);
            const bool checked = CheckComponentService(databaseServerExe);
            caption(scanning + (checked ? state_.labStage[1] : QStringLiteral("failed!")));
            database = checked && state_.labStage[1] == QLatin1String("Running");
        }
        return web && database;
    } catch (...) {
        return false;
    }
}

void SetupWizard::cmdInstall_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    const bool web = index == 0;
    const Prompt::Answer answer = prompt().ask(
        web ? QStringLiteral("Install Apache + PHP") : QStringLiteral("Install PostgreSQL"),
        web ? QStringLiteral("Are you sure to install Apache and PHP modules?")
            : QStringLiteral("Are you sure to install PostgreSQL?"),
        {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::No);
    if (answer != Prompt::Answer::Yes)
        return;
    PlaceProgressMessage(web ? 1 : 2);
    const LoaderConfigRecord &r = loaderConfig(index_);
    if (!DoRead_INSTALLER_default(r.ConfigFilePath, index_)) {
        showLoaderMessage(QStringLiteral("Error reading installer information."));
        return;
    }
    EnableSetupFrame(false);
    const auto &t = state_.Text;
    const bool installed = web ? DoInstall_ApacheMsi(*this, index_, t[1], t[2])
                               : DoInstall_PostgreSQL(*this, index_, t[4], t[5], t[3], t[6]);
    if (installed)
        VerifyConfiguration(r.ConfigFilePath, index_, 0);
    EnableSetupFrame(true);
}

void SetupWizard::cmdOpen_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    // The desktop's own file manager; a folder that cannot be opened shows nothing.
    urlOpener().open(QUrl::fromLocalFile(index == 0 ? state_.Text[1] : state_.Text[4]).toString());
}

void SetupWizard::cmdService_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    // This system has no services console of its own to open.
    showLoaderMessage(QStringLiteral("ERROR_cmdService_Click, no services console on this system"));
}

void SetupWizard::cmdScan_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    try {
        state_.txtServiceNameTag = index == 0 ? WebServerExeName : DatabaseServerExeName;
        EnableSetupFrame(false);
        if (!ScanAndShowServices(state_.txtServiceNameTag))
            EnableSetupFrame(true); // nothing else would enable the page again
    } catch (const Failure &error) {
        showLoaderMessage(QStringLiteral("ERROR_cmdScan_Click, ") + error.description());
        EnableSetupFrame(true);
    }
}

void SetupWizard::cmdRefreshListService_Click()
{
    ScanAndShowServices(state_.txtServiceNameTag);
}

bool SetupWizard::ScanAndShowServices(const QString &exeName)
{
    SetupFormState &s = state_;
    try {
        if (!DoProcHandler_Refresh_ListProcess()) {
            showLoaderMessage(QStringLiteral("ERROR_ScanAndShowServices, "));
            return false;
        }
        s.serviceLines.clear();
        s.serviceIndexes.clear();
        s.selectedService = -1;
        s.txtServiceName.clear();
        s.txtServiceNameTip.clear();
        s.txtServiceExeVer.clear();
        s.txtServiceExeVerTip.clear();
        s.txtServicePort.clear();
        s.txtServicePortTip.clear();
        s.txtServiceStatus.clear();
        for (int i = 0; i < maxListProcess(); ++i) {
            const ProcessEntry &e = ListProcess().at(static_cast<std::size_t>(i));
            if (!e.ExeNameStr.isEmpty() && e.ExeNameStr == exeName) {
                s.serviceLines << e.DisplayName + QStringLiteral(" (") + e.PathName
                        + QLatin1Char(')');
                s.serviceIndexes << i;
            }
        }
        if (s.serviceLines.isEmpty())
            showLoaderMessage(QStringLiteral("Not found any macthing service for ") + exeName);
        else {
            s.selectedService = 0;
            ShowSelectedService();
        }
        s.showServiceVisible = true;
        changed();
        return true;
    } catch (const Failure &error) {
        showLoaderMessage(QStringLiteral("ERROR_ScanAndShowServices, ") + error.description());
        return false;
    }
}

void SetupWizard::lstServices_Click(int line)
{
    state_.selectedService = line;
    ShowSelectedService();
}

void SetupWizard::ShowSelectedService()
{
    SetupFormState &s = state_;
    s.txtServiceName.clear();
    s.txtServiceNameTip.clear();
    s.txtServiceExeVer.clear();
    s.txtServiceExeVerTip.clear();
    s.txtServicePort.clear();
    s.txtServicePortTip.clear();
    s.txtServiceStatus.clear();
    if (s.selectedService < 0 || s.selectedService >= s.serviceIndexes.size()) {
        changed();
        return;
    }
    const int i = s.serviceIndexes.at(s.selectedService);
    if (i < 0 || i >= maxListProcess()) {
        changed();
        return;
    }
    const ProcessEntry &e = ListProcess().at(static_cast<std::size_t>(i));
    s.txtServiceName = e.DisplayName;
    s.txtServiceExeVer = e.ExeVerStr;
    s.txtServiceExeVerTip = e.ExeNameStr;
    const QString R = e.ExePathStr.left(qMax<qsizetype>(0, e.ExePathStr.size() - 4));
    s.txtServiceNameTip = R;
    if (e.ExeNameStr == WebServerExeName) {
        const QString F = R + QStringLiteral("conf/httpd.conf");
        const QString V = DoGet_http_conf(F, QStringLiteral("Listen"), 0);
        if (!V.isEmpty()) {
            if (V != QLatin1String("${CFG_Apache_Listen}")) {
                if (isDecimalNumber(V)) {
                    s.txtServicePort = V;
                    s.txtServicePortTip = F;
                }
            } else {
                s.txtServicePort = DoGet_http_conf(F, QStringLiteral("CFG_Apache_Listen"), 1);
                s.txtServicePortTip = F;
            }
        }
    } else if (e.ExeNameStr == DatabaseServerExeName) {
        const QString F = databaseServerConfigFile(R, s.Text[6]);
        const QString V = DoGet_postgresql_conf(F, QStringLiteral("port"));
        if (!V.isEmpty()) {
            s.txtServicePort = V;
            s.txtServicePortTip = F;
        }
    }
    s.txtServiceStatus = e.ExeStage;
    changed();
}

void SetupWizard::cmdApplySelectedService_Click()
{
    try {
        SetupFormState &s = state_;
        s.showServiceVisible = false;
        if (s.txtServiceExeVerTip == WebServerExeName) {
            s.Text[1] = s.txtServiceNameTip;
            s.Text[2] = s.txtServicePort;
        } else if (s.txtServiceExeVerTip == DatabaseServerExeName) {
            s.Text[4] = s.txtServiceNameTip;
            s.Text[6] = s.txtServicePort;
        }
        EnableSetupFrame(true);
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_cmdApplySelectedService_Click"), 99, failureText(error),
                 true, true);
    }
}

void SetupWizard::cmdExitShowService_Click()
{
    state_.showServiceVisible = false;
    EnableSetupFrame(true);
}

} // namespace vxt::loader
