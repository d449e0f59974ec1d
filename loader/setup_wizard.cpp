/*
 * Runs the first-time set-up as steps over one shared state_: handlers change it, changed()
 * reports it, and the window redraws from it. Apply goes through two single-shot timers: the first
 * tick verifies the boxes with VerifyConfiguration, and only when that passes does the second tick
 * run DoSave, which writes the configuration, makes or checks the database and then marks the
 * set-up as done. FormLoad has to come first, because it fills the boxes and hooks up the progress
 * line that later steps write to. Choices made during verification, such as what happens to an
 * existing role, are left in the configuration record. The services panel and the installers feed
 * the same boxes.
 */
#include "loader/setup_wizard.h"

#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "foundation/scrambler.h"
#include "foundation/settings_record.h"
#include "loader/builtin_tables.h"
#include "loader/component_installers.h"
#include "loader/database_creation.h"
#include "loader/database_probe.h"
#include "loader/default_rows.h"
#include "loader/identifier_length.h"
#include "loader/loader_config.h"
#include "loader/loader_config_file.h"
#include "loader/loader_environment.h"
#include "loader/loader_paths.h"
#include "loader/manager_tables.h"
#include "loader/product_profile.h"
#include "loader/product_role_rights.h"
#include "loader/service_discovery.h"
#include "loader/settings_saving.h"
#include "platform/db_connection.h"
#include "platform/path_text.h"
#include "platform/postgresql_clusters.h"
#include "platform/prompt.h"
#include "platform/url_opener.h"
#include "schema/progress_label.h"
#include "setup/component_conf_readers.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"
#include "setup/superuser_password.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>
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
    // Becomes the error_code of the box and the log entry. It is thrown by the require helper in
    // DoSave and caught in the same method, so it does not leave it.
    qint16 code;
};

// Number "0" with description "no route" gives "Err 0, no route". DoSave builds the same prefix by
// hand for failures that carry no number.
QString failureText(const Failure &error)
{
    return QStringLiteral("Err ") + error.number() + QStringLiteral(", ") + error.description();
}

// SHOW answers with one row whose column bears the setting's own name, so the same word serves as
// statement and column key. The name is joined in unquoted, and the callers here pass literals. No
// row gives an empty text.
QString single(DbConnection &connection, const QString &setting)
{
    DbRowSet rows = connection.query(QStringLiteral("SHOW ") + setting);
    const QString value = rows.atEnd() ? QString() : rows.value(setting);
    rows.close();
    return value;
}

// Forwards every box and keeps the text of the last message, the reason a step gave.
class ReasonPrompt : public Prompt
{
public:
    // Holds a reference only, so the prompt it forwards to has to outlive it.
    explicit ReasonPrompt(Prompt &next) : next_(next) { }
    bool message(const QString &caption, const QString &text) override
    {
        // Noted before the box is forwarded, so the text is there whatever the next prompt
        // returns.
        last = text;
        return next_.message(caption, text);
    }
    // Questions pass through without touching the kept text: a question is not the reason why a
    // step failed.
    Answer ask(const QString &caption, const QString &text, const QList<Answer> &buttons,
               Answer defaultAnswer) override
    {
        return next_.ask(caption, text, buttons, defaultAnswer);
    }
    // Stays until the next message or until someone clears it. DoSave clears it before a step so
    // that an older box is not quoted as the reason of a later failure.
    QString last;

private:
    Prompt &next_;
};

// Installs itself for the life of one step sequence.
class ReasonScope
{
public:
    // The current prompt is read before setPrompt replaces it. The other way round, the forwarder
    // would forward to itself.
    ReasonScope() : previous_(prompt()), reasons(previous_) { setPrompt(&reasons); }
    // Runs on each way out, exceptions included. Without it the global prompt would go on pointing
    // at an object that is gone.
    ~ReasonScope() { setPrompt(&previous_); }
    // A copy would put the old prompt back when it died, while the first scope was still in use.
    ReasonScope(const ReasonScope &) = delete;
    ReasonScope &operator=(const ReasonScope &) = delete;

private:
    // Has to be declared before reasons: members are initialised in the order of declaration, and
    // reasons is built from this reference.
    Prompt &previous_;

public:
    ReasonPrompt reasons;
};

// The connection template of the record, the default when it names none.
QString connectionTemplateOf(const LoaderConfigRecord &r)
{
    return r.DbConnectionTemplate.isEmpty() ? DefaultConnectionTemplate : r.DbConnectionTemplate;
}

// The superuser's login on the maintenance database, as the boxes of the window give it.
QString superuserConnection(const SetupFormState &s, const QString &connectionTemplate)
{
    // Logs in to the database "postgres", since the product's own database may not exist yet. Box
    // 6 is the port, 5 the superuser's name and 3 the password. The result can be empty when the
    // template does not yield a string, which VerifyConfiguration checks before it connects.
    return BuildConnectionString(connectionTemplate, QStringLiteral("localhost"), s.Text[6],
                                 QStringLiteral("postgres"), s.Text[5], s.Text[3]);
}

// Whether the existing role of Text8 may stay the product's ("use this role", "update its
// password", "Use existing"): it may have no right beyond the product's. A refusal is shown
// with its reason and changes nothing. takeCreateRoleAway (the apply): the CREATEROLE an
// earlier set-up left goes, on the connection that found it.
bool existingRoleMayServe(const SetupFormState &s, const QString &config, const QString &superuser,
                          const QString &connectionTemplate, bool takeCreateRoleAway = false)
{
    const QString &role = s.Text[8];
    // Both a refusing verdict and a caught failure end up in this text; empty at the end means
    // that the role may stay.
    QString refusal;
    // Follows the work: it says "read" until the role is about to be altered, then "changed", so
    // the one catch below can name what went wrong.
    QString failing = QStringLiteral(" cannot be read: ");
    try {
        DbConnection connection;
        connection.open(superuser);
        // Handed over as a callable, so that the login attempts are made only if the role check
        // calls for them.
        const auto logsInKnown = [&] {
            const auto works = [&](const QString &password) {
                return roleLogsIn(connectionTemplate, QStringLiteral("localhost"), s.Text[6], role,
                                  password);
            };
            // The box comes first, then the password kept in the configuration. When the user
            // types a new password for an existing role, the server still knows the old one, and
            // the kept password can show that the role is the product's.
            if (works(s.Text[9]))
                return true;
            // Tried only when it is there and differs from the box, which spares a second login
            // with a password that has just failed.
            const QString keptPassword = keptRolePassword(config);
            return !keptPassword.isEmpty() && keptPassword != s.Text[9] && works(keptPassword);
        };
        // The caption ends in " :".
        QString box = s.Label43;
        // Takes off colons and blanks from the end in whatever order they come: "VXT database user
        // :" becomes "VXT database user", ready to stand in quotes.
        while (box.endsWith(QLatin1Char(':')) || box.endsWith(QLatin1Char(' ')))
            box.chop(1);
        const ProductRoleVerdict verdict = checkProductRole(
            connection, role, logsInKnown, QStringLiteral("the box \"") + box + QLatin1Char('"'));
        refusal = verdict.refusal;
        // Verification leaves takeCreateRoleAway at false and so only reads. The role is altered
        // in DoSave, after the user has applied, and only if the verdict found nothing to refuse.
        if (refusal.isEmpty() && verdict.dropCreateRole && takeCreateRoleAway) {
            failing = QStringLiteral(" cannot be changed: ");
            connection.execute(dropCreateRoleStatement(role, connection.identifierQuote()));
            showProgressCaption(dropCreateRoleLine(role));
        }
        connection.close();
    } catch (const Failure &error) {
        // A connection that cannot be opened lands here too, so a role that could not be checked
        // is refused like one with too many rights.
        refusal = QStringLiteral("the rights of the role ") + role + failing + error.description();
    }
    if (refusal.isEmpty())
        return true;
    // Nothing was changed: the window stays open for another role.
    showLoaderMessage(refusal);
    return false;
}

// Why the database or role name of the boxes is longer than the server keeps a name, the box
// red; empty when both fit, or when the server's limit cannot be read (the probe fails then).
QString namesTheServerWouldCut(SetupFormState &s, const QString &superuser)
{
    // Asked from the server on each call, because the longest name it keeps is a property of that
    // server and not of this program.
    qsizetype limit = 0;
    try {
        DbConnection connection;
        connection.open(superuser);
        limit = serverNameLimit(connection);
        connection.close();
    } catch (const Failure &) {
        return {};
    }
    // Ties each box to its caption and its configuration key, so one loop checks both names. The
    // captions are references into the state and are read within this call only.
    const struct
    {
        std::size_t box;
        const QString &caption;
        const char *key;
    } names[] = {{7, s.Label42, "[DB] DatabaseName"}, {8, s.Label43, "[DB] UserName"}};
    // The first name that is too long ends the loop. If both are, the database box turns red now
    // and the role box is examined once the first one fits.
    for (const auto &n : names) {
        const QString problem = nameLengthProblem(QLatin1String(n.key), s.Text[n.box], limit);
        s.TextRed[n.box] = !problem.isEmpty();
        // The caption loses its last two characters only when they are " :", so "VXT database name
        // :" is quoted as "VXT database name".
        if (!problem.isEmpty())
            return problem + QStringLiteral("; name a shorter one in the box \"")
                + n.caption.chopped(n.caption.endsWith(QLatin1String(" :")) ? 2 : 0)
                + QLatin1Char('"');
    }
    return {};
}

} // namespace

SetupWizard::SetupWizard(qint16 profileIndex) : index_(profileIndex)
{
    loaderConfig(index_); // refuses an index the record does not have
    // Each stage of the apply waits for one tick. The pause gives control back to the event loop,
    // which lets the window draw the caption and the disabled page before a long step begins.
    for (QTimer *timer : {&timer2_, &timer3_}) {
        timer->setSingleShot(true);
        timer->setInterval(1000);
    }
    // The lambdas hold this without a context object. That works because the timers are members: a
    // connection ends with its sender, so no tick can outlive the wizard.
    QObject::connect(&timer2_, &QTimer::timeout, [this] { Timer2_Timer(); });
    QObject::connect(&timer3_, &QTimer::timeout, [this] { Timer3_Timer(); });
}

// The progress hook is shared by the whole program and FormLoad put a lambda holding this into it.
// Emptying it keeps a later caption from calling into a destroyed wizard. It also means that two
// wizards cannot take turns: the end of one silences the line of the other.
SetupWizard::~SetupWizard()
{
    ProgressLabel() = {};
}

// Sets the pause before verifying and the one before saving alike. On a timer that is already
// waiting, Qt begins the wait anew with the new length.
void SetupWizard::setTimerInterval(int milliseconds)
{
    timer2_.setInterval(milliseconds);
    timer3_.setInterval(milliseconds);
}

// Call it after the state has been written, because the listener draws what it finds at that
// moment. Without a listener the wizard runs on, just undrawn.
void SetupWizard::changed()
{
    if (onChanged)
        onChanged();
}

// Goes through the same shared function as the progress lines of steps outside this class instead
// of writing state_.progress directly.
void SetupWizard::caption(const QString &text)
{
    showProgressCaption(text);
}

// May be called more than once, for instance by a button and again while onUnload closes the
// window: only the first call acts. The flag is set before onUnload for that reason, and FormLoad
// clears it for the next run. Stopping the timers keeps a cancel during a pause from being
// followed by a verification or a save.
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
    // The program is already shutting down, so the form goes away before the boxes are filled or a
    // server is asked.
    if (UnloadAllFlag()) {
        unload();
        return false;
    }
    // Installed before the first caption of the loading, because the verification at the end
    // already reports its steps through it.
    ProgressLabel() = [this](const QString &text) {
        state_.progress = text;
        changed();
    };
    // A window closed without a finished save must not look like a success left over from an
    // earlier run; FormQueryUnload reads this flag.
    setupResult_ = false;
    unloaded_ = false;
    LoaderConfigRecord &r = loaderConfig(index_);
    // Entry 1 is 1 from here on and becomes 2 when the form unloads.
    r.WindowStates[1] = 1;
    const QString model = ProductProfile().ProductModel;
    // The three captions end in " :" on purpose: they are followed directly by a value in the
    // questions, and the refusal texts cut that ending off before quoting them.
    state_.Label42 = model + QStringLiteral(" database name :");
    state_.Label43 = model + QStringLiteral(" database user :");
    state_.Label44 = model + QStringLiteral(" database password :");
    PlaceProgressMessage(0);
    ShowWelcomeFrame(true);
    // The boxes have to be filled before the verification below, which reads them and not the
    // record.
    FillSetupFormDefaults();
    changed();
    bool listed = false;
    // An exception here counts the same as a list that could not be read; both end in the one
    // message below.
    try {
        listed = DoProcHandler_Refresh_ListProcess();
    } catch (...) { }
    if (!listed) {
        showLoaderMessage(QStringLiteral("SETUP.ERROR_StartUpLoading erro_code(10) : 0, the "
                                         "service list cannot be read"));
        return false;
    }
    // The result is not used. This first pass colours the boxes and shows the versions, so that
    // the user starts from what was found; the window opens even when a check fails. It can
    // already ask about an existing role or database, since createNew starts as true.
    VerifyConfiguration(r.ConfigFilePath, index_, 0);
    return true;
}

// Called by unload before the form counts as gone. Entry 2 is set to 3 only when DoSave returned
// true, which is how a completed set-up differs from a closed window in the record.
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
    // The answers an earlier, unfinished set-up saved come back; the record's values else.
    const auto saved = [&r](const char *section, const char *key, const QString &otherwise,
                            bool scrambled = false) {
        // Scrambled passwords are read with a buffer size of their own. A missing file entry and a
        // failed read both come back as no value.
        const auto value
            = readConfigKey(QLatin1String(section), QLatin1String(key), r.ConfigFilePath,
                            scrambled ? ConfigPasswordBufferSize : ConfigBufferSize);
        // A key that holds only blanks counts as not answered, so the record's value is taken.
        if (!value || value->trimmed().isEmpty())
            return otherwise;
        // Blanks are trimmed from the stored text before it is unscrambled, not after: a password
        // that itself begins or ends with a blank comes back whole.
        const QString text = scrambled ? ScrambleText2(value->trimmed(), 2) : value->trimmed();
        return text.isEmpty() ? otherwise : text;
    };
    // The folders are kept with their closing slash, because "bin/" and file names are appended to
    // them directly.
    state_.Text[1] = withSlash(r.Apache.RootFolder);
    state_.Text[2] = r.ApacheServicePort;
    state_.Text[4] = withSlash(r.Pgsql.RootFolder);
    // The file keeps the full path of the server program while the box wants the root folder. A
    // saved path of /srv/pg/bin/ plus the program's name loses that tail and leaves /srv/pg/. A
    // path of another shape, or one whose program is gone, does not replace the configured folder.
    const QString savedExe = saved("DATABASE_CFG", "bin_file_full_path", QString());
    const QString exeTail = QStringLiteral("bin/") + DatabaseServerExeName;
    if (savedExe.endsWith(exeTail) && FileExists(savedExe))
        state_.Text[4] = savedExe.chopped(exeTail.size());
    state_.Text[5] = saved("DATABASE_CFG", "admin_name", r.PgsqlAdminName);
    state_.Text[3] = saved("DATABASE_CFG", "admin_pass", r.PgsqlAdminPassword, true);
    // The port the configuration holds: the manager's own, else the server's entry.
    const QString port
        = saved("DB", "Port", saved("DATABASE_CFG", "service_port", r.PgsqlServicePort));
    state_.Text[6] = port;
    // The distribution's server serving that port, where the configured folder has none.
    if (!FileExists(state_.Text[4] + exeTail)) {
        // If no cluster serves the port, the configured folder stays in the box, and the
        // verification marks it red where the user can correct it.
        if (const auto cluster = clusterOnPort(listPostgresClusters(), port))
            state_.Text[4] = cluster->rootFolder();
    }
    state_.Text[7] = saved("DB", "DatabaseName", r.DbName);
    state_.Text[8] = saved("DB", "UserName", r.DbUserName);
    state_.Text[9] = saved("DB", "UserPassword", r.DbUserPassword, true);
    // The choice between a new and an existing database is not among the restored answers; each
    // load begins with "create new".
    state_.createNew = true;
    // No version has been read yet, so the headings show the recorded ones.
    setHeadings(QString(), QString());
    state_.passwordNote = SuperuserPasswordKept()
        ? QStringLiteral("The PostgreSQL password is kept in Config.ini (scrambled, readable by "
                         "its owner only) until the set-up completes, for this window's next run; "
                         "then it is removed.")
        : QStringLiteral("The PostgreSQL password is not written to Config.ini.");
}

// Called with empty texts at load and with the versions found after a verification. With modules
// named Apache and PHP, a web version "2.4.58" and an engine 8.1, the first heading reads "( 1 )
// Apache 2.4 + PHP 8.1".
void SetupWizard::setHeadings(const QString &webVersion, const QString &databaseVersion)
{
    const LoaderConfigRecord &r = loaderConfig(index_);
    QString major, minor, revision, build;
    SplitVersion(PhpVersionText(), major, minor, revision, build);
    // Put together before twoParts runs, because twoParts writes into the same major and minor
    // variables. Without both parts of a PHP version the text falls back to "7.0".
    const QString engine = !major.isEmpty() && !minor.isEmpty() ? major + QLatin1Char('.') + minor
                                                                : QStringLiteral("7.0");
    // The version found, once a verification has read one; the record's until then.
    const auto twoParts = [&](const QString &found, const ComponentInfo &recorded) {
        if (found.isEmpty())
            return recorded.VerMajor + QLatin1Char('.') + recorded.VerMinor;
        SplitVersion(found, major, minor, revision, build);
        return major + QLatin1Char('.') + minor;
    };
    state_.Label32 = QStringLiteral("( 1 ) ") + r.ApacheModuleName + QLatin1Char(' ')
        + twoParts(webVersion, r.Apache) + QStringLiteral(" + ") + r.PhpModuleName
        + QLatin1Char(' ') + engine;
    state_.Label36 = QStringLiteral("( 2 ) ") + r.PgsqlModuleName + QLatin1Char(' ')
        + twoParts(databaseVersion, r.Pgsql);
}

// Finds a server by asking it. The two ways to fail matter to the caller: false with an empty
// reason means there was nothing to ask or its programs were not found, false with a reason means
// that the login or the queries were refused. On success the folder box, the stage labels and the
// reported configuration path are filled in, and exePath names the server program.
bool SetupWizard::findServerByLogin(QString &exePath, QString &reason)
{
    SetupFormState &s = state_;
    LoaderConfigRecord &r = loaderConfig(index_);
    const QString port = s.Text[6].trimmed();
    bool numeric = false;
    const int number = port.toInt(&numeric);
    // The limit of 65535 also makes the cast to quint16 below exact: 70000 would otherwise wrap to
    // 4464 and probe another port.
    if (!numeric || number <= 0 || number > 65535)
        return false;
    caption(QStringLiteral("Looking for the PostgreSQL server on port ") + port
            + QStringLiteral(" ... "));
    {
        // Nothing listening: no server to ask, and nothing to report beyond the red folder.
        QTcpSocket probe;
        // A plain connection first, with a wait of at most five seconds, tells "nobody listens"
        // from "login refused" before the database driver is involved.
        probe.connectToHost(QStringLiteral("localhost"), static_cast<quint16>(number));
        if (!probe.waitForConnected(5000))
            return false;
        probe.abort();
    }
    const QString connectionTemplate
        = r.DbConnectionTemplate.isEmpty() ? DefaultConnectionTemplate : r.DbConnectionTemplate;
    const QString S = BuildConnectionString(connectionTemplate, QStringLiteral("localhost"), port,
                                            QStringLiteral("postgres"), s.Text[5], s.Text[3]);
    // A reason has to be given here: VerifyConfiguration treats an empty one as "not tried" and
    // would not mark the login boxes.
    if (S.isEmpty()) {
        reason = QStringLiteral("the superuser's connection string cannot be built from the "
                                "template ")
            + connectionTemplate;
        return false;
    }
    DbConnection connection;
    try {
        connection.open(S);
    } catch (const Failure &error) {
        // A driver may fail without a text. The substitute keeps the reason from being empty,
        // which would hide the refusal from the caller.
        reason = error.description().trimmed();
        if (reason.isEmpty())
            reason = QStringLiteral("the server gave no reason");
        return false;
    }
    // Four separate questions on one connection. server_version_num is a plain number, for example
    // 150004 for PostgreSQL 15.4.
    QString version, configFile, dataDirectory, serverPort;
    try {
        version = single(connection, QStringLiteral("server_version_num"));
        configFile = single(connection, QStringLiteral("config_file"));
        dataDirectory = single(connection, QStringLiteral("data_directory"));
        serverPort = single(connection, QStringLiteral("port"));
        connection.close();
    } catch (const Failure &error) {
        // A login that may not read where the server keeps its files.
        reason = error.description().trimmed();
        if (reason.isEmpty())
            reason = QStringLiteral("the server does not say where it keeps its files");
        return false;
    }
    const DatabaseServerLayout layout
        = databaseServerLayout(version, configFile, dataDirectory, withSlash(s.Text[4]));
    // The login worked, yet without the programs there is no folder to put into the box. Only the
    // progress line tells this; reason stays empty, so the caller does not blame the name or the
    // password.
    if (layout.rootFolder.isEmpty()) {
        caption(QStringLiteral("The PostgreSQL server on port ") + port
                + QStringLiteral(" keeps its data in ") + dataDirectory
                + QStringLiteral(", but its programs were not found"));
        return false;
    }
    // State and record are changed from here on only, when nothing can fail any more; the earlier
    // exits leave the folder box as the user typed it.
    s.Text[4] = layout.rootFolder;
    r.PgsqlReportedConfPath = configFile;
    // The answered login is the proof that the server runs, so no entry in the service list is
    // needed for this label.
    s.labStage[1] = QStringLiteral("Running");
    s.labStageTip[1] = QStringLiteral("Port ") + serverPort;
    s.Text6Tag = serverPort;
    exePath = layout.rootFolder + QStringLiteral("bin/") + DatabaseServerExeName;
    caption(QStringLiteral("PostgreSQL server on port ") + port + QStringLiteral(": programs in ")
            + layout.rootFolder + QStringLiteral("bin/, configuration ") + configFile);
    return true;
}

void SetupWizard::cmd_Next_Click()
{
    ShowSetupFrame(true);
}

// Asks first, with No as the default answer, whereas cmdCancel_Click closes without a question.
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

// The page is disabled while a stage, an installer or the services panel is at work. Whoever
// disables it has to see that some later path enables it again, or the user is left with a dead
// page.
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

// Returns at once; the verification begins with the tick of timer2_. The page is disabled before
// the timer starts, so a second click cannot come in between.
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
    // Drops a start made while the stage was running, which would otherwise run the verification a
    // second time.
    timer2_.stop();
    inTimer2_ = false;
}

// The step number goes into the log: 99 while verifying, 1 once the save is being scheduled, 2
// once the configuration was found invalid.
void SetupWizard::DoApplyButton()
{
    qint16 step = 99;
    try {
        if (VerifyConfiguration(loaderConfig(index_).ConfigFilePath, index_, 0)) {
            step = 1;
            caption(QStringLiteral("Saving configuration ... "));
            // The save gets a tick of its own, so its caption is drawn first. The page stays
            // disabled until Timer3_Timer has finished.
            timer3_.start();
        } else {
            step = 2;
            caption(QStringLiteral("Invalid configuration ... "));
            // The timers are idle now, and the user can correct the red boxes and apply again.
            EnableSetupFrame(true);
        }
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_DoApplyButton"), step, failureText(error), true, true);
        EnableSetupFrame(true);
        showLoaderMessage(QStringLiteral("ERROR_DoApplyButton: ") + error.description());
    }
}

void SetupWizard::Timer3_Timer()
{
    if (inTimer3_)
        return;
    inTimer3_ = true;
    timer3_.stop();
    // Has to be stored before unload below, where FormQueryUnload turns it into the window state
    // that marks success.
    setupResult_ = DoSave();
    EnableSetupFrame(true);
    timer3_.stop();
    inTimer3_ = false;
    // The form closes after a failed save as well; DoSave has shown and logged the reason by then.
    unload();
}

// Saves the settings, reads them back, then either builds the database with its tables and first
// rows or checks the tables of an existing one, and marks the set-up as done at the very end. A
// step that fails ends the sequence by an exception, so nothing after it runs. What earlier steps
// wrote stays.
bool SetupWizard::DoSave()
{
    qint16 step = 99;
    // Doubles as a sign: if it still has exactly this value after the catches, the failure came
    // from a step that raised nothing, and the reason is added to it.
    QString message = QStringLiteral("Err 0, ");
    QString reason;
    // The steps report in their own boxes; the last of them is the reason of a failure.
    ReasonScope scope;
    try {
        LoaderConfigRecord &r = loaderConfig(index_);
        const QString config = r.ConfigFilePath;
        const auto &t = state_.Text;
        // The step itself runs while the arguments are evaluated; this only judges its result. The
        // reason joins the general sentence with the last box, as in "the default rows could not
        // be written (permission denied)".
        const auto require = [&](bool passed, qint16 code, const QString &what) {
            if (passed)
                return;
            reason = what;
            if (!scope.reasons.last.isEmpty())
                reason += QStringLiteral(" (") + scope.reasons.last + QLatin1Char(')');
            throw StepFailed {code};
        };
        // Goes right before a step, so that its failure quotes only a box shown during that step.
        const auto stepStarts = [&] {
            scope.reasons.last.clear();
        };
        if (!state_.createNew) {
            // The role is checked again on the connection that changes it, before its password
            // is kept: what is left of an earlier set-up's CREATEROLE goes.
            const QString connectionTemplate = connectionTemplateOf(r);
            if (!existingRoleMayServe(state_, config,
                                      superuserConnection(state_, connectionTemplate),
                                      connectionTemplate, true))
                throw Failure(QStringLiteral("0"), scope.reasons.last);
        }
        require(Save_Setting(config, index_, t[1], t[2], t[6], t[7], t[8], t[9], t[4], t[6], t[5],
                             t[3]),
                50, QStringLiteral("the settings could not be written to ") + config);
        const QString model = r.AppModel;
        if (model.contains(QLatin1String("VXT"))) {
            stepStarts();
            require(Save_Setting_for_VXT_compatible(config, index_, t[1], t[2], t[4]), 51,
                    QStringLiteral("the manager's sections could not be written to ") + config);
        }
        caption(QStringLiteral("Applying configuration ... "));
        stepStarts();
        // The later steps work from the record and not from the boxes, so the file just written is
        // loaded into it. The role and database named in the messages below come from there too.
        require(ReadAllComponentConfig(config, index_), 52,
                QStringLiteral("the saved settings could not be read back from ") + config);
        step = 2;
        // Used in this method only to explain a failure: it tells a missing template from one that
        // lacks a statement.
        const QString schema = r.AppFolder + QStringLiteral("/VXT-03_DBSchema.ini");
        // Takes a text in which each character stands for one missing table. The lookup can return
        // several parts separated by commas, of which the first is the name shown.
        const auto missingTables = [](const QString &left) {
            QStringList names;
            for (const QChar c : left)
                names << DoGet_TableNames_For_VXT(QString(c)).section(QLatin1Char(','), 0, 0);
            // Keeps the box readable: with seven tables missing, five are named and " and 2 more"
            // follows.
            constexpr qsizetype named = 5;
            const QString more = names.size() > named
                ? QStringLiteral(" and %1 more").arg(names.size() - named)
                : QString();
            return QStringLiteral("tables missing in the database: ")
                + names.mid(0, named).join(QStringLiteral(", ")) + more;
        };
        if (state_.createNew) {
            caption(QStringLiteral("Creating new database schema and role ... "));
            stepStarts();
            require(CreateDatabaseAndRole(index_), 53,
                    QStringLiteral("the role ") + r.DbUserName
                        + QStringLiteral(" and the database ") + r.DbName
                        + QStringLiteral(" could not be made"));
            // From here a failure with an exception is reported as 3; a step that merely returns
            // false reports its own code from 54 to 58 instead.
            step = 3;
            caption(QStringLiteral("Building database tables ... "));
            const QString tables = QStringLiteral("the tables could not be built");
            stepStarts();
            // The first match wins if a model text contains more than one of these names. The
            // first three branches make the same call and differ only in the code reported.
            if (model.contains(QLatin1String("QMR"))) {
                require(DoDB_CreateNewTables(index_), 54, tables);
            } else if (model.contains(QLatin1String("HTQ"))) {
                require(DoDB_CreateNewTables(index_), 55, tables);
            } else if (model.contains(QLatin1String("PLX"))) {
                require(DoDB_CreateNewTables(index_), 56, tables);
            } else if (model.contains(QLatin1String("VXT"))) {
                require(DoDB_CreateNewTables_For_VXT(index_, ManagerTableSelection), 57,
                        FileExists(schema) ? tables + QStringLiteral(" from ") + schema
                                           : QStringLiteral("the schema template ") + schema
                                + QStringLiteral(" is missing"));
                // A copy, because the test below changes it: afterwards it holds the characters of
                // the tables that are missing.
                QString selection = ManagerTableSelection;
                stepStarts();
                // Run as a statement of its own before require. C++ does not fix the order in
                // which arguments are evaluated, so inside the call missingTables could read the
                // selection before the test had reduced it.
                const bool complete = DoDB_TablesExistingTest_For_VXT(selection);
                require(complete, 58,
                        FileExists(schema) ? missingTables(selection) + QStringLiteral(" (")
                                + schema + QStringLiteral(" has no statement for them)")
                                           : QStringLiteral("the schema template ") + schema
                                + QStringLiteral(" is missing"));
            }
            // Default rows go only into tables made in this run; an existing database keeps its
            // contents.
            step = 4;
            caption(QStringLiteral("Initializing database tables... "));
            stepStarts();
            require(DoDB_InitialTables(index_), 60,
                    QStringLiteral("the default rows could not be written"));
        } else if (model.contains(QLatin1String("VXT"))) {
            // For an existing database nothing is built. A different selection is tested, and one
            // missing table is enough to fail with 61.
            QString selection = ManagerTableSelectionInUse;
            stepStarts();
            const bool complete = DoDB_TablesExistingTest_For_VXT(selection);
            require(complete, 61, missingTables(selection));
        }
        // The Setup mark is written after every step that can stop the sequence, so an interrupted
        // set-up is not taken for a finished one. The superuser's password is removed only now for
        // the same reason: a failed run still finds it.
        step = 6;
        caption(QStringLiteral("Finising setup... "));
        // The window's next run was what the superuser's password was kept for.
        if (SuperuserPasswordKept())
            toSETIniFile(QStringLiteral("DATABASE_CFG"), QStringLiteral("admin_pass"), QString(),
                         config);
        // The writer reports its own failure; the start-up reads Setup again.
        toSETIniFile(ProductProfile().ProductCode, QStringLiteral("Setup"), QStringLiteral("1"),
                     config);
        return true;
    } catch (const StepFailed &failed) {
        // The step's own code replaces the coarse stage number. Exceptions caught below keep the
        // stage number, since they do not say which call raised them.
        step = failed.code;
    } catch (const Failure &error) {
        message = failureText(error);
        reason = error.description();
    } catch (const std::exception &error) {
        message = QStringLiteral("Err 0, ") + QString::fromLocal8Bit(error.what());
        reason = QString::fromLocal8Bit(error.what());
    }
    // Only a StepFailed leaves the bare prefix here. For exceptions the text is already in the
    // message and would otherwise stand there twice.
    if (!reason.isEmpty() && message == QLatin1String("Err 0, "))
        message += reason;
    showLoaderMessage(QStringLiteral("ERROR_DoSave error_code=") + QString::number(step)
                      + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    LogError(QStringLiteral("ERROR_DoSave"), step, message, true, true);
    return false;
}

// Checks what the boxes say, marks each box and returns true only if every required part passed.
// It also changes things beyond the colours: it can ask the user, replace the folder box by the
// one a server reports and set DatabaseInitialMode in the record. The checks run for mode 0, the
// value passed by the calls in this class.
bool SetupWizard::VerifyConfiguration(const QString &, qint16 profileIndex, qint16 mode)
{
    try {
        LoaderConfigRecord &r = loaderConfig(profileIndex);
        SetupFormState &s = state_;
        // All start as false, so a check that is not reached counts as failed and not as passed.
        bool webPath = false, webVersion = false, webService = false;
        bool dbPath = false, dbVersion = false, dbService = false, login = false, product = false;
        PlaceProgressMessage(0);
        QString P, Q, S, V, W;
        // The web front end's server is optional, as for the unattended set-up.
        const bool webThere = mode != 0 || webServerInstalled(s.Text[1], WebServerExeName);
        const QString noWebServer = QStringLiteral("No web server at ") + s.Text[1]
            + QStringLiteral(": its checks and its installation are skipped");
        if (mode == 0) {
            if (webThere) {
                caption(QStringLiteral("Verifying Apache path ... "));
                // Built once and used three times: to test the file, to read its version and to
                // find its service.
                P = withSlash(s.Text[1]) + QStringLiteral("bin/") + WebServerExeName;
                webPath = FileExists(P);
                s.TextRed[1] = !webPath;
                s.frmConfigVisible[0] = !webPath;
                caption(QStringLiteral("Verifying Apache version ... "));
                V = webPath ? GetExeFileVersion(P) : QString();
                if (!V.isEmpty()) {
                    webVersion = true;
                    s.labVersion[0] = QStringLiteral("Ver. ") + V;
                    // A version other than the recorded one, say 2.2.x where 2.4 is expected, is
                    // shown in red but does not fail the verification; being readable is enough
                    // for webVersion.
                    s.labVersionRed[0]
                        = !V.startsWith(r.Apache.VerMajor + QLatin1Char('.') + r.Apache.VerMinor);
                } else {
                    s.labVersion[0] = QStringLiteral("Ver. ---");
                    s.labVersionRed[0] = true;
                }
            } else {
                caption(noWebServer);
                s.TextRed[1] = false;
                s.labVersion[0] = QStringLiteral("Ver. ---");
                s.labVersionRed[0] = true;
                s.labStage[0] = QStringLiteral("---");
            }
            caption(QStringLiteral("Verifying PostgreSQL service ... "));
            // With an empty folder Q stays empty and dbPath false, and the search by login further
            // down can still find the server.
            if (!s.Text[4].isEmpty()) {
                Q = withSlash(s.Text[4]) + QStringLiteral("bin/") + DatabaseServerExeName;
                dbPath = FileExists(Q);
                s.TextRed[4] = !dbPath;
                s.frmConfigVisible[1] = !dbPath;
            }
            caption(QStringLiteral("Verifying PostgreSQL version ... "));
            W = dbPath ? GetExeFileVersion(Q) : QString();
            if (!W.isEmpty()) {
                dbVersion = true;
                s.labVersion[1] = QStringLiteral("Ver. ") + W;
                // The database version is not compared with the recorded one: any version that can
                // be read is accepted.
                s.labVersionRed[1] = false;
            } else {
                s.labVersion[1] = QStringLiteral("Ver. ---");
                s.labVersionRed[1] = true;
            }
            caption(QStringLiteral("Listing services ... "));
            bool listed = false;
            // Refreshed before the two scans, because CheckComponentService looks the programs up
            // in this list.
            if (DoProcHandler_Refresh_ListProcess()) {
                listed = true;
                caption(QStringLiteral("Scanning Apache service ... "));
                // The order within the condition matters: CheckComponentService writes
                // labStage[0], and only then is the label compared. A matching port on a stopped
                // service is not enough.
                if (webPath)
                    webService
                        = CheckComponentService(P) && s.labStage[0] == QLatin1String("Running");
                else
                    s.labStage[0] = QStringLiteral("---");
                caption(QStringLiteral("Scanning PostgreSQL service ... "));
                // Wipes the stage of an earlier run. The test for an unknown server below reads
                // "---" as "nothing learned", so an old "Running" would keep the login from being
                // tried.
                s.labStage[1] = QStringLiteral("---");
                if (dbPath)
                    dbService
                        = CheckComponentService(Q) && s.labStage[1] == QLatin1String("Running");
            } else {
                s.result = {ResultMark::Failure, ResultMark::Failure};
            }
            const QString connectionTemplate = connectionTemplateOf(r);
            // The connection string is masked before it is shown, because it contains the
            // superuser's password.
            const auto refused = [&](const QString &connection, const QString &reason) {
                s.TextRed[5] = s.TextRed[3] = true;
                showLoaderMessage(QStringLiteral("db_connection_str=")
                                  + maskConnectionPassword(connection)
                                  + QStringLiteral("\r\nerror_code=12: ") + reason);
            };
            // A server that neither the folder entered nor the service list knows (the
            // distribution's, one of its own): it is asked where it keeps its programs.
            bool loginTried = false;
            if (listed
                && (!dbPath || s.labStage[1] == QLatin1String("---")
                    || s.labStage[1] == QLatin1String("Not installed"))) {
                QString exe, reason;
                if (findServerByLogin(exe, reason)) {
                    // The search has already logged in with the superuser's name and password, so
                    // the authentication further down is not repeated.
                    loginTried = login = true;
                    Q = exe;
                    dbPath = FileExists(Q);
                    s.TextRed[4] = !dbPath;
                    s.TextRed[5] = s.TextRed[3] = s.TextRed[6] = false;
                    // The folder may have changed, so the version is read again from the program
                    // that the server pointed to.
                    W = dbPath ? GetExeFileVersion(Q) : QString();
                    dbVersion = !W.isEmpty();
                    s.labVersion[1]
                        = QStringLiteral("Ver. ") + (dbVersion ? W : QStringLiteral("---"));
                    s.labVersionRed[1] = !dbVersion;
                    // A server that answers counts as a running service even if the list has no
                    // entry for it.
                    dbService = true;
                } else if (!reason.isEmpty()) {
                    // Marks the login as tried, so the branch for a missing service below does not
                    // turn the boxes black again.
                    loginTried = true;
                    refused(superuserConnection(s, connectionTemplate), reason);
                }
            }
            // Comes after the search, which may have replaced W; an empty version makes the
            // heading fall back to the recorded one.
            setHeadings(V, W);
            caption(QStringLiteral("Verifying PostgreSQL connectivity ... "));
            if (dbService) {
                // Also needed when the search has already logged in: the checks of the names and
                // the role below connect with this string.
                S = superuserConnection(s, connectionTemplate);
                if (S.isEmpty()) {
                    s.TextRed[5] = s.TextRed[3] = true;
                    login = false;
                    showLoaderMessage(QStringLiteral("13: the superuser's connection string "
                                                     "cannot be built from the template ")
                                      + connectionTemplate);
                } else if (!loginTried) {
                    caption(QStringLiteral("Verifying PostgreSQL authentication ... "));
                    QString reason;
                    login = connectionWorks(S, reason);
                    s.TextRed[5] = s.TextRed[3] = !login;
                    if (!login)
                        refused(S, reason);
                }
            } else if (!loginTried) {
                // No login was attempted, so nothing speaks against the name or the password, and
                // their boxes are not left red from an earlier run.
                s.TextRed[5] = s.TextRed[3] = false;
            }
            // Names the server would cut reach whatever holds the cut name: refused first.
            const QString tooLong = login ? namesTheServerWouldCut(s, S) : QString();
            if (!tooLong.isEmpty()) {
                product = false;
                showLoaderMessage(tooLong);
            } else if (login) {
                if (s.createNew) {
                    caption(QStringLiteral(
                        "Verifying PostgreSQL database and role (creating new)... "));
                    // The result decides the branch: 0 means that both names are free, 1 that the
                    // role exists, 2 that the database exists, and anything else that the question
                    // could not be answered, which turns both boxes red.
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
                        // No is the default in each of these questions, so pressing Enter drops
                        // nothing.
                        if (prompt().ask(LoaderCaption,
                                         exists + QStringLiteral("\r\nDrop it and create new?"),
                                         yesNo, Prompt::Answer::No)
                            == Prompt::Answer::Yes) {
                            // The answers are kept in the record as a mode: "new" for drop and
                            // create again, "update" for keeping the role with the password of the
                            // box, "inuse" for keeping it without that update.
                            r.DatabaseInitialMode = QStringLiteral("new");
                        } else {
                            // Shows one asterisk per character, so a password of six letters
                            // appears as ******.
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
                        s.TextRed[7] = false;
                        // A role that is to be dropped needs no check of its rights, and the short
                        // circuit skips it. One that stays must pass, or the verification fails.
                        product = r.DatabaseInitialMode == QLatin1String("new")
                            || existingRoleMayServe(s, r.ConfigFilePath, S, connectionTemplate);
                        s.TextRed[8] = !product;
                    } else if (found == 2) {
                        const bool drop
                            = prompt().ask(LoaderCaption,
                                           s.Label42 + s.Text[7]
                                               + QStringLiteral(
                                                   " already exists!\r\nDrop it and create new?"),
                                           yesNo, Prompt::Answer::No)
                            == Prompt::Answer::Yes;
                        // Keeping the database is not on offer in this mode: a No ends the
                        // verification as failed, and the user can name another one or choose to
                        // use the existing one.
                        s.TextRed[7] = false;
                        s.TextRed[8] = !drop;
                        product = drop;
                    } else {
                        s.TextRed[7] = s.TextRed[8] = true;
                    }
                } else {
                    caption(QStringLiteral(
                        "Verifying PostgreSQL database and role (use existing)... "));
                    // Uses the product's role and database instead of the superuser's, since these
                    // are the values the program will work with later.
                    const QString T
                        = BuildConnectionString(connectionTemplate, QStringLiteral("localhost"),
                                                s.Text[6], s.Text[7], s.Text[8], s.Text[9]);
                    const bool logsIn = !T.isEmpty() && DoVerify_db_schemaFrom_connectionStr(T);
                    // A failed login does not tell whether the database or the password was wrong,
                    // so both boxes turn red.
                    s.TextRed[7] = s.TextRed[9] = !logsIn;
                    // Its password goes into Config.ini as well.
                    product = logsIn
                        && existingRoleMayServe(s, r.ConfigFilePath, S, connectionTemplate);
                    s.TextRed[8] = !product;
                }
            } else {
                // Without a superuser login nothing is known about these names, so marks of an
                // earlier run are taken away.
                s.TextRed[7] = s.TextRed[8] = s.TextRed[9] = false;
            }
        }
        const bool dbPassed = dbPath && dbVersion && dbService && login && product;
        s.result[1] = dbPassed ? ResultMark::Success : ResultMark::Failure;
        // Replaces the value set by the path check above: the frame now appears for a failure in
        // any of the database checks.
        s.frmConfigVisible[1] = !dbPassed;
        caption(dbPassed ? QStringLiteral("Verifying PostgreSQL configuration ... success")
                         : QStringLiteral("Verifying PostgreSQL configuration ... failed"));
        if (!webThere) {
            // Nothing to install or check: the manager runs without its web front end.
            s.result[0] = ResultMark::None;
            s.frmConfigVisible[0] = false;
            s.progressRed = !dbPassed;
            // Repeated as the last line, because the message of success for PostgreSQL would
            // otherwise hide that the web server was skipped.
            if (dbPassed)
                caption(noWebServer);
            changed();
            return dbPassed;
        }
        const bool webPassed = webPath && webVersion && webService;
        s.result[0] = webPassed ? ResultMark::Success : ResultMark::Failure;
        s.frmConfigVisible[0] = !webPassed;
        // The web result is shown only if the database passed; otherwise the line keeps the
        // database failure, which is the one to solve first.
        if (dbPassed)
            caption(webPassed ? QStringLiteral("Verifying Apache configuration ... success")
                              : QStringLiteral("Verifying Apache configuration ... failed"));
        s.progressRed = !(webPassed && dbPassed);
        changed();
        return webPassed && dbPassed;
    } catch (...) {
        // An exception counts as a failed verification. The redraw shows the marks set up to that
        // point.
        changed();
        return false;
    }
}

// Returns whether the port in the component's own configuration agrees with the box, not whether
// the service runs. The state found goes into labStage, and the callers compare that with
// "Running" themselves.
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
        // An entry counts only if name, folder and version agree, so a second installation of the
        // same program elsewhere is not mistaken for this one. The first match is taken; with none
        // the state stays "Not installed".
        for (int i = 0; i < maxListProcess(); ++i) {
            const ProcessEntry &e = ListProcess().at(static_cast<std::size_t>(i));
            if (!e.ExeNameStr.isEmpty() && e.ExeNameStr == N && e.ExePathStr == D
                && e.ExeVerStr == V) {
                S = e.ExeStage;
                break;
            }
        }
        // Cuts the four characters of "bin/", turning /srv/web/bin/ into /srv/web/. The qMax keeps
        // the length from going below zero for a very short path.
        const QString R = D.left(qMax<qsizetype>(0, D.size() - 4));
        if (N == WebServerExeName) {
            const QString F = R + QStringLiteral("conf/httpd.conf");
            const QString L = DoGet_http_conf(F, QStringLiteral("Listen"), 0);
            if (L.isEmpty())
                return false;
            if (L != QLatin1String("${CFG_Apache_Listen}"))
                return true;
            // Listen only refers to a variable here, so the port is looked up under the variable's
            // own name in the same file.
            const QString P = DoGet_http_conf(F, QStringLiteral("CFG_Apache_Listen"), 1);
            if (P.isEmpty())
                return false;
            s.labStage[0] = S;
            s.labStageTip[0] = QStringLiteral("Port ") + P;
            s.Text2Tag = P;
            // Compared as text, so the box has to match character for character; "080" does not
            // equal "80".
            s.TextRed[2] = s.Text[2] != P;
            changed();
            return !s.TextRed[2];
        }
        if (N == DatabaseServerExeName) {
            // The distribution runs its clusters through units of its own that name no pg_ctl:
            // the cluster on the configured port tells the state instead.
            if (S == QLatin1String("Not installed")) {
                const auto cluster = clusterOnPort(listPostgresClusters(), s.Text[6]);
                // cleanPath removes the closing slash and doubled separators, so
                // /usr/lib/postgresql/15/ and /usr/lib/postgresql/15 count as the same folder. A
                // cluster on the port with other programs says nothing about this one.
                if (cluster && QDir::cleanPath(cluster->rootFolder()) == QDir::cleanPath(R))
                    S = cluster->online ? QStringLiteral("Running") : QStringLiteral("Stopped");
            }
            const QString F = databaseServerConfigFile(R, s.Text[6]);
            // A file that is not there has no port to read (and its reader's box no reason).
            const QString P
                = FileExists(F) ? DoGet_postgresql_conf(F, QStringLiteral("port")) : QString();
            // Stays false when the file is missing or names no port, and then the port box turns
            // red as for a wrong number.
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

// Looks at the web server for 0, the database for 1 and both for 3. A part that was not asked for
// counts as passed, so the result speaks only of the parts examined.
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
            // Both are needed: the port of the configuration matches the box, and the service is
            // running.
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
    // The installer's details are read into the record before anything is disabled, so this early
    // return leaves the page usable.
    if (!DoRead_INSTALLER_default(r.ConfigFilePath, index_)) {
        showLoaderMessage(QStringLiteral("Error reading installer information."));
        return;
    }
    EnableSetupFrame(false);
    const auto &t = state_.Text;
    const bool installed = web ? DoInstall_ApacheMsi(*this, index_, t[1], t[2])
                               : DoInstall_PostgreSQL(*this, index_, t[4], t[5], t[3], t[6]);
    // The verification is repeated for its effect on the boxes and marks, which should show the
    // component just installed; its result is not needed here.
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
        // Kept in the state so that cmdRefreshListService_Click can repeat the scan for the same
        // program.
        state_.txtServiceNameTag = index == 0 ? WebServerExeName : DatabaseServerExeName;
        // The page stays disabled while the services panel is open. Applying a service or leaving
        // the panel enables it again.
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

// Returns true when the panel was opened, even if no service matched. A list that cannot be read
// returns false before anything is cleared, so a panel already open keeps its lines.
bool SetupWizard::ScanAndShowServices(const QString &exeName)
{
    SetupFormState &s = state_;
    try {
        if (!DoProcHandler_Refresh_ListProcess()) {
            showLoaderMessage(
                QStringLiteral("ERROR_ScanAndShowServices, the service list cannot be read"));
            return false;
        }
        // Both lists are emptied together because they run side by side: line n on the screen
        // belongs to the process entry in serviceIndexes[n].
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
        // Opened with an empty list too, which lets the user refresh or leave.
        s.showServiceVisible = true;
        changed();
        return true;
    } catch (const Failure &error) {
        showLoaderMessage(QStringLiteral("ERROR_ScanAndShowServices, ") + error.description());
        return false;
    }
}

// The line is stored as it comes, even -1 for no selection; ShowSelectedService does the range
// check.
void SetupWizard::lstServices_Click(int line)
{
    state_.selectedService = line;
    ShowSelectedService();
}

// Empties the details first, so a selection out of range shows blank fields and not those of the
// previous service. The tips filled here are more than hints: cmdApplySelectedService_Click reads
// the root folder and the program name back from them.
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
    // The indexes were taken at the last scan, while other steps refresh the process list too. A
    // shorter list would otherwise be read past its end.
    if (i < 0 || i >= maxListProcess()) {
        changed();
        return;
    }
    const ProcessEntry &e = ListProcess().at(static_cast<std::size_t>(i));
    s.txtServiceName = e.DisplayName;
    s.txtServiceExeVer = e.ExeVerStr;
    s.txtServiceExeVerTip = e.ExeNameStr;
    // The folder ends in "bin/"; without these four characters it is the root folder that the
    // boxes expect.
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
        const QString V
            = FileExists(F) ? DoGet_postgresql_conf(F, QStringLiteral("port")) : QString();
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
        // The program name in the tip tells which pair of boxes to fill. With nothing selected the
        // tip is empty, neither branch applies and the boxes keep their values.
        if (s.txtServiceExeVerTip == WebServerExeName) {
            s.Text[1] = s.txtServiceNameTip;
            s.Text[2] = s.txtServicePort;
        } else if (s.txtServiceExeVerTip == DatabaseServerExeName) {
            s.Text[4] = s.txtServiceNameTip;
            s.Text[6] = s.txtServicePort;
        }
        // The values are only copied; they are checked when the user applies.
        EnableSetupFrame(true);
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_cmdApplySelectedService_Click"), 99, failureText(error),
                 true, true);
    }
}

void SetupWizard::cmdExitShowService_Click()
{
    // Leaves the boxes as they were and enables the page that cmdScan_Click had disabled.
    state_.showServiceVisible = false;
    EnableSetupFrame(true);
}

} // namespace vxt::loader
