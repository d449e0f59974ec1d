/*
 * Runs the product's database set-up without a window: the answers come from a struct and
 * Config.ini, and the console stands in for the dialogs. showModal() wraps apply() and turns a
 * false return or an exception into a failure text. apply() loads Config.ini into the shared
 * configuration record, fills the wizard's form state, refuses unusable names and passwords,
 * questions the server as superuser and then hands over to the wizard's DoSave(). Values travel
 * through that record, the form's Text entries and process-wide settings such as
 * DefaultSuperuserPassword(), so the order of the steps matters.
 */
#include "loader/unattended_setup.h"

#include "foundation/settings_record.h"
#include "loader/database_probe.h"
#include "loader/identifier_length.h"
#include "loader/loader_config.h"
#include "loader/loader_config_file.h"
#include "loader/product_profile.h"
#include "loader/product_role_rights.h"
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
#include <optional>

namespace vxt::loader {

namespace {

// A variable holding blanks alone comes back empty, the same as an unset one, so apply() falls
// back to the configured value for both.
QString env(const char *name)
{
    return qEnvironmentVariable(name).trimmed();
}

// The flush keeps lines sent to stdout and stderr in the order they were written, even when stdout
// goes to a file or pipe and would be buffered.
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

// Gives the first row's value, or an empty string when there is no row; callers cannot tell a
// missing row from an empty value. The value is taken out before the row set is closed.
QString single(DbConnection &connection, const QString &sql, const QString &column)
{
    DbRowSet rows = connection.query(sql);
    const QString value = rows.atEnd() ? QString() : rows.value(column);
    rows.close();
    return value;
}

// The text's code points: a pair of surrogates is one character, a lone one stands for itself.
QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end is not read past. U+1F600, stored as D83D DE00, becomes one entry, and the extra
        // step of i skips its second half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points << QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else {
            points << c.unicode();
        }
    }
    return points;
}

// Names a character for an error message. Control characters are put into words because printing
// them raw would break or hide part of the line.
QString characterName(char32_t c)
{
    if (c == 0)
        return QStringLiteral("a NUL character");
    if (c == '\r')
        return QStringLiteral("a carriage return");
    if (c == '\n')
        return QStringLiteral("a line feed");
    if (c < 0x20 || c == 0x7F)
        return QStringLiteral("the control character %1").arg(uint(c));
    // Pads the code to four hex digits: 0xE9 gives "00e9", then U+00E9. toUpper() applies to the
    // second operand alone, so the quoted character keeps its own case.
    return QStringLiteral("\"") + QString::fromUcs4(&c, 1)
        + QStringLiteral("\" (U+%1)").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// A control character cannot stand inside a Config.ini value.
QString controlCharacterIn(const QString &text)
{
    // Stops at the first control character; an empty result means there is none, which callers
    // test with isEmpty().
    for (const char32_t c : codePoints(text))
        if (c < 0x20 || c == 0x7F)
            return characterName(c);
    return {};
}

} // namespace

// Returns the first problem found, or an empty string when the password can be kept. An empty
// password passes, because apply() reads it as "none given". The messages name at most the
// offending character and do not repeat the whole password.
QString rolePasswordProblem(const QString &password)
{
    const QString what = QStringLiteral("the role's password");
    const QList<char32_t> characters = codePoints(password);
    if (characters.size() > MaxRolePasswordLength)
        return what
            + QStringLiteral(" is %1 characters long; Config.ini keeps at most %2")
                  .arg(characters.size())
                  .arg(MaxRolePasswordLength);
    if (const QString control = controlCharacterIn(password); !control.isEmpty())
        return what + QStringLiteral(" holds ") + control
            + QStringLiteral(", which Config.ini cannot keep");
    // The limit is inclusive: U+00FF passes, while the euro sign, U+20AC, is refused.
    for (const char32_t c : characters)
        if (c > 0xFF)
            return what + QStringLiteral(" holds the character ") + characterName(c)
                + QStringLiteral("; Config.ini keeps characters up to U+00FF only");
    return {};
}

// Returns an empty string for a usable name, otherwise a sentence that starts with the caller's
// words in what, to which apply() adds where to change the name.
QString connectionNameProblem(const QString &what, const QString &name)
{
    // Has to come first: front() and back() further down need at least one character.
    if (name.isEmpty())
        return what + QStringLiteral(" is empty");
    const QString quoted = what + QStringLiteral(" \"") + name + QStringLiteral("\"");
    // This message leaves out the quoted name, since a line break or similar inside it would
    // garble the output.
    if (const QString control = controlCharacterIn(name); !control.isEmpty())
        return what + QStringLiteral(" holds ") + control
            + QStringLiteral(", which Config.ini cannot keep");
    // The driver would read such a name otherwise than it was written.
    for (const QChar c : name)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}')
            || c == QLatin1Char('='))
            return quoted + QStringLiteral(" holds \"") + c
                + QStringLiteral("\", which the connection string cannot carry in a name");
    if (name.front().isSpace() || name.back().isSpace())
        return quoted
            + QStringLiteral(" begins or ends with a blank, which the connection string drops");
    return {};
}

// Fills the superuser's answers alone. The role's password and the reset switch keep the values
// the struct starts with, so the caller has to set them separately.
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

// Reads the first line of the file, or of standard input when path is "-". Whenever the result is
// empty, error has been set; on success error is left untouched, so the caller should pass it in
// empty.
QString readPasswordFile(const QString &path, QString &error)
{
    QFile file;
    const bool standardInput = path == QLatin1String("-");
    // The comma expression sets the file name first and then yields the result of open(), so both
    // branches give one success flag.
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly)
                                      : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("cannot read the role's password from ") + path
            + QStringLiteral(": ") + file.errorString();
        return {};
    }
    // At most 4096 bytes are read and taken as UTF-8; anything after the first line is ignored.
    QString line = QString::fromUtf8(file.readLine(4096));
    // Strips line ends of either style but no blanks: "abc \r\n" becomes "abc ", with its trailing
    // blank still part of the password.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty())
        error = QStringLiteral("the role's password read from ")
            + (standardInput ? QStringLiteral("standard input") : path)
            + QStringLiteral(" is empty");
    return line;
}

// Draws 24 characters from the operating system's random source. The alphabet omits the
// look-alikes I, O, l, 0 and 1, and its plain ASCII passes the character checks of
// rolePasswordProblem().
QString generatedPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    // sizeof counts the closing NUL, so 58 - 1 = 57 symbols remain and bounded() gives an index
    // from 0 to 56.
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(
            alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof alphabet - 1))]);
    return password;
}

// Keeps the text in messages besides printing it, so it can be read back later; the title is
// dropped and the message counts as acknowledged.
bool ConsolePrompt::message(const QString &, const QString &text)
{
    messages.append(text);
    printLine(stderr, text);
    return true;
}

// Does not wait for input: the caller's default is the decision, and the list of allowed answers
// is ignored. The printed line records what was chosen.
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

// Returns true on failure as well, meaning only that the set-up has run its course. Whether it
// worked shows in failure_, which is cleared at the start so that an earlier run's reason does not
// linger.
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
    // Covers an exception whose text is empty. Success has already returned above, so an empty
    // failure_ stands for success alone.
    if (failure_.isEmpty())
        failure_ = QStringLiteral("the set-up did not complete");
    return true;
}

bool UnattendedSetup::apply()
{
    LoaderConfigRecord &r = activeConfig();
    const QString config = r.ConfigFilePath;
    // Stores the reason and yields false, so each refusal below is a single return statement that
    // showModal() can report.
    const auto fail = [this](const QString &reason) {
        failure_ = reason;
        return false;
    };
    // The superuser's password is given at each run; Config.ini never keeps it.
    SuperuserPasswordKept() = false;
    // What Config.ini holds is what the set-up proposes.
    if (!DoRead_DB_CFG(config, 0))
        return fail(QStringLiteral("cannot read the [DB] settings of ") + config);
    // The password an earlier run of this folder kept, tried before the one given.
    const QString keptPassword = keptRolePassword(config);
    SetupWizard wizard(0);
    // One line per step: the captions of each single table are left out.
    ProgressLabel() = [this](const QString &caption) {
        if (!caption.trimmed().isEmpty() && !caption.contains(QLatin1String("[tb_")))
            say_(caption.trimmed());
    };
    // Runs before the Text entries are read, because the port, the superuser's name, the database
    // and the role below all start from these defaults.
    wizard.FillSetupFormDefaults();
    SetupFormState &s = wizard.state();
    // A reference into the wizard's state, so what is written here is what DoSave() works with.
    // Entries used below: 3 superuser password, 4 server programs' folder, 5 superuser name, 6
    // port, 7 database, 8 role, 9 role password.
    auto &t = s.Text;

    // A given answer wins over the configured value. The superuser's password has no such fallback
    // and may stay empty.
    const QString host = answers_.superuserHost.isEmpty() ? r.DbHost : answers_.superuserHost;
    const QString port = answers_.superuserPort.isEmpty() ? t[6] : answers_.superuserPort;
    const QString name = answers_.superuserName.isEmpty() ? t[5] : answers_.superuserName;
    t[5] = name;
    t[3] = answers_.superuserPassword;
    // The machine's own superuser password is the one a missing admin_pass stands for; empty
    // leaves it to the driver's password file.
    DefaultSuperuserPassword() = answers_.superuserPassword;
    t[6] = port;
    // The superuser's host is kept apart from DbHost. With /var/run/postgresql as the host,
    // PgsqlAdminHost takes that socket folder while DbHost stays as Config.ini had it.
    r.PgsqlAdminHost = host;
    // The manager reaches the server the way the superuser did, unless that was a socket.
    if (!host.startsWith(QLatin1Char('/')))
        r.DbHost = host;
    r.DbPort = port;

    // What cannot be carried through is refused before anything changes.
    for (const auto &[what, value] :
         {std::pair {QStringLiteral("[DB] Host"), r.DbHost}, {QStringLiteral("[DB] Port"), port}})
        if (const QString control = controlCharacterIn(value); !control.isEmpty())
            return fail(what + QStringLiteral(" holds ") + control
                        + QStringLiteral(", which Config.ini cannot keep"));
    for (const auto &[what, value] :
         {std::pair {QStringLiteral("the database name ([DB] DatabaseName)"), t[7]},
          {QStringLiteral("the role name ([DB] UserName)"), t[8]}})
        if (const QString problem = connectionNameProblem(what, value); !problem.isEmpty())
            return fail(problem + QStringLiteral("; name another in ") + config);
    if (const QString problem = rolePasswordProblem(answers_.rolePassword); !problem.isEmpty())
        return fail(problem);
    const QString role = t[8];
    // PostgreSQL keeps names starting with pg_ for its own roles, so such a role could not be
    // created later; this stops the run before a connection is made.
    if (role.startsWith(QLatin1String("pg_")))
        return fail(QStringLiteral("the role ") + role
                    + QStringLiteral(" is a reserved role of the database server (pg_*); name "
                                     "another in [DB] UserName of ")
                    + config);

    say_(QStringLiteral("Connecting to the database server as ") + name + QStringLiteral(" (")
         + host + QStringLiteral(", port ") + port + QStringLiteral(") ..."));
    // Connects to the maintenance database postgres, because the product's own database may not
    // exist yet. The same string serves the search for the database and role further down.
    const QString admin = BuildConnectionString(ReadConnectionStringTemplate(config), host, port,
                                                QStringLiteral("postgres"), name, t[3]);
    if (admin.isEmpty())
        return fail(QStringLiteral("the superuser connection cannot be built from the settings"));
    DbConnection connection;
    try {
        // Caught here rather than in showModal() so that the message can name the user, host and
        // port that were tried.
        connection.open(admin);
    } catch (const Failure &error) {
        return fail(QStringLiteral("cannot connect to the database server as ") + name
                    + QStringLiteral(" on ") + host + QStringLiteral(" port ") + port
                    + QStringLiteral(": ") + error.description());
    }
    // The cast to text gives "true" or "false". A query without a row yields an empty string and
    // is refused as well.
    if (single(connection,
               QStringLiteral("SELECT rolsuper::text AS s FROM pg_roles WHERE "
                              "rolname = current_user"),
               QStringLiteral("s"))
        != QLatin1String("true"))
        return fail(name + QStringLiteral(" is not a superuser of the database server"));
    // The limit comes from the connected server, so this check has to wait for the connection.
    // PostgreSQL shortens an overlong identifier with a mere notice, and the object would then
    // bear another name than Config.ini.
    if (const QString problem = productNameLengthProblem(t[7], role, serverNameLimit(connection));
        !problem.isEmpty())
        return fail(problem + QStringLiteral("; name a shorter one in ") + config);
    const bool given = !answers_.rolePassword.isEmpty();
    // Which of the passwords the set-up knows the existing role logs in with, found once: the
    // one kept in Config.ini first, then the one given. Empty words: neither.
    std::optional<std::pair<QString, QString>> known;
    // Tries the logins on first use and remembers the outcome. The empty pair is stored before the
    // attempts, so "neither works" is remembered too and not tried again. The attempts go through
    // DbHost, the manager's route, not through a superuser's socket. A given password equal to the
    // kept one is not tried twice.
    const auto knownLogin = [&]() -> const std::pair<QString, QString> & {
        if (!known) {
            const auto works = [&r, &role](const QString &password) {
                return roleLogsIn(r.DbConnectionTemplate, r.DbHost, r.DbPort, role, password);
            };
            known.emplace();
            if (!keptPassword.isEmpty() && works(keptPassword))
                known.emplace(keptPassword, QStringLiteral("the password kept in ") + config);
            else if (given && answers_.rolePassword != keptPassword && works(answers_.rolePassword))
                known.emplace(answers_.rolePassword,
                              QStringLiteral("the password of --password-file"));
        }
        return *known;
    };
    // The product role's password is given to no role with more rights than the product's,
    // whatever the options.
    const ProductRoleVerdict verdict = checkProductRole(
        connection, role, [&] { return !knownLogin().second.isEmpty(); },
        QStringLiteral("[DB] UserName of ") + config);
    // Ends the run whatever resetRolePassword says, and before a password is chosen or the wizard
    // saves anything.
    if (!verdict.refusal.isEmpty())
        return fail(verdict.refusal);
    const QString version = single(connection, QStringLiteral("SHOW server_version_num"),
                                   QStringLiteral("server_version_num"));
    // PostgreSQL shows config_file and data_directory only to superusers and roles with a matching
    // right, so these queries rely on the superuser check above.
    const QString configFile
        = single(connection, QStringLiteral("SHOW config_file"), QStringLiteral("config_file"));
    const QString dataDirectory = single(connection, QStringLiteral("SHOW data_directory"),
                                         QStringLiteral("data_directory"));
    connection.close();
    const DatabaseServerLayout layout
        = databaseServerLayout(version, configFile, dataDirectory, withSlash(t[4]));
    // The folder worked out from the running server replaces the configured one; when none was
    // found, the configured folder stays.
    if (!layout.rootFolder.isEmpty())
        t[4] = layout.rootFolder;
    r.PgsqlReportedConfPath = configFile;
    QString cluster;
    // A matching port is not enough, since the server may be on another machine that uses the same
    // port as a local cluster. The data directories must agree too, and cleanPath() makes
    // "/data/main/" equal to "/data/main". The result is used for the printed line alone.
    if (const auto listed = clusterOnPort(listPostgresClusters(), port);
        listed && QDir::cleanPath(listed->dataDirectory) == QDir::cleanPath(dataDirectory))
        cluster = QStringLiteral(", cluster ") + listed->version + QLatin1Char('/') + listed->name
            + QStringLiteral(" (unit ") + listed->unitName() + QLatin1Char(')');
    // server_version_num is major * 10000 + minor from version 10 on.
    const int versionNumber = version.toInt();
    // 160004 prints as 16.4. A smaller number such as 90624, or text that toInt() turns into 0, is
    // printed as the server reported it.
    const QString versionText = versionNumber >= 100000
        ? QStringLiteral("%1.%2").arg(versionNumber / 10000).arg(versionNumber % 10000)
        : version;
    say_(QStringLiteral("Database server: PostgreSQL ") + versionText + cluster
         + QStringLiteral(", programs ") + withSlash(t[4]) + QStringLiteral("bin/, configuration ")
         + configFile);

    // Provisional: if the role turns out to exist and logs in with a known password, that password
    // replaces this one below.
    t[9] = given ? answers_.rolePassword : generatedPassword();

    QString databases, roles;
    const qint16 found = DoGet_dbname_and_role(admin, t[7], role, databases, roles);
    // Two or more means that the database exists, 1 that only the role does, and anything lower
    // that neither does. An existing database ends the run even with --reset-role-password.
    if (found >= 2)
        return fail(QStringLiteral("the database ") + t[7]
                    + QStringLiteral(" exists already and set-up is not complete; the "
                                     "unattended set-up never drops a database: drop it or name "
                                     "another in [DB] DatabaseName of ")
                    + config);
    if (found == 1) {
        // A role this run did not make may serve another installation: it is used as it is
        // when it logs in, and changed only when the command line says so.
        const auto &[password, works] = knownLogin();
        // The password that works goes into the form, so Config.ini and the server agree. If the
        // kept one works and --password-file gives another, the kept one wins and the given one is
        // not applied.
        if (!works.isEmpty()) {
            t[9] = password;
            r.DatabaseInitialMode = QStringLiteral("inuse");
            say_(QStringLiteral("The role ") + role + QStringLiteral(" exists and logs in with ")
                 + works
                 + (verdict.dropCreateRole ? QStringLiteral(": it keeps its password")
                                           : QStringLiteral(": it stays as it is")));
        } else if (answers_.resetRolePassword) {
            // Reached when no known password works and the command line allows the change; the
            // role then gets the password chosen for t[9] above.
            r.DatabaseInitialMode = QStringLiteral("update");
            say_(QStringLiteral("The role ") + role
                 + QStringLiteral(" exists: it keeps its rights and gets the new password "
                                  "(--reset-role-password)"));
        } else {
            return fail(
                QStringLiteral("the role ") + role
                + QStringLiteral(" exists already and does not log in with ")
                + (given ? QStringLiteral("the password of --password-file")
                         : QStringLiteral("the password kept in ") + config)
                + QStringLiteral("; another installation may use it, so the set-up leaves it as "
                                 "it is. Give its password with --password-file FILE, name "
                                 "another role in [DB] UserName of ")
                + config
                + QStringLiteral(", or give it the new password with --reset-role-password (an "
                                 "installation that uses it then needs that password)"));
        }
    } else {
        // Neither the database nor the role exists, so both are to be created, with the password
        // from t[9].
        r.DatabaseInitialMode = QStringLiteral("new");
    }
    // In "inuse" mode a generated password has been replaced by the working one, so announcing it
    // would mislead.
    if (!given && r.DatabaseInitialMode != QLatin1String("inuse"))
        say_(QStringLiteral("The role's password is generated"));
    s.createNew = true;
    // Everything DoSave() relies on, in the form and in the record, has to be set by now. It gives
    // back no reason of its own, so the failure text points to the lines already printed.
    if (!wizard.DoSave())
        return fail(QStringLiteral("the apply sequence stopped (see the lines above)"));
    say_(QStringLiteral("The role's password is kept scrambled in ") + config
         + QStringLiteral(" ([DB] UserPassword)"));
    return true;
}

} // namespace vxt::loader
