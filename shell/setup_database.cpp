/*
 * Creates the product's role and database as administrator, then makes the tables by one of two
 * routes. toInitial_DatabaseSetup hands the tables to the schema builder, while
 * toExecuteSQL_FROMFILE takes each CREATE statement from a template file and inserts the starting
 * rows itself. Both go through createRoleAndDatabase first and then work under the product role.
 * The methods share one connection and one row set, so opening a connection releases the one
 * before. Failures of the connection, the lookups or either route clear setupSucceeded_, which
 * nothing here sets back to true.
 */
#include "shell/setup_database.h"

#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/ini_text_file.h"
#include "foundation/model_array.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/sql_quoting.h"
#include "foundation/two_digits.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "schema/progress_label.h"
#include "schema/schema_table_set.h"
#include "schema/schema_validation.h"
#include "schema/table_creation.h"

#include <QCoreApplication>

namespace vxt {

namespace {

// The braces belong to the ODBC syntax for driver names. The names in square brackets are the
// places that BuildConnectionString fills.
const QString PostgresTemplate = QStringLiteral(
    "Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];Database=[DatabaseName];"
    "Uid=[UserName];Pwd=[UserPassword];");
const QString OtherTemplate = QStringLiteral(
    "Provider=MSDASQL.1;Driver={MySQL ODBC 3.51 Driver};Server=[Host];Database=[DatabaseName];"
    "User ID=[UserName];Password=[UserPassword];Persist Security Info=True;");

QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// One row of literals: ('a', 'b', ...).
QString rowOf(const QStringList &values)
{
    // Numbers are written as quoted text too, so 5 goes out as '5' and the server converts it to
    // the type of the column.
    QStringList literals;
    for (const QString &value : values)
        literals << sqlTextLiteral(value);
    return QStringLiteral("(") + literals.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// The tables of the complete builder, in the order they are made.
const char *const singleSections[] = {
    "tb_IPDGroup",      "tb_IPDongle",       "tb_MF",
    "tb_MFISensor",     "tb_MFOSensor",      "tb_PDU",
    "tb_PDUCircuitV1",  "tb_PDUOutletV1",    "tb_PDUSensor",
    "tb_FanUnit",       "tb_FanUnitFan",     "tb_FanUnitSensor",
    "tb_SystemStatus",  "tb_GeneralSetting", "tb_Request",
    "tb_Process",       "tb_SystemUser",     "tb_SystemUserLoggedin",
    "tb_SMTPServer",    "tb_SMTPRecipient",  "tb_SMTPList",
    "tb_BackupSetting",
};
// Each template here is run GroupCount times, once for every group, while an entry of
// singleSections makes a single table.
const char *const groupSections[] = {
    "tb_MFLogGroup",           "tb_DoorLogGroup",         "tb_PDULogGroupV1",
    "tb_63APDULogGroup",       "tb_3PHPDULogGroup",       "tb_PDUOutletLogGroupV1",
    "tb_63APDUOutletLogGroup", "tb_3PHPDUOutletLogGroup", "tb_PDUSensorLogGroup",
    "tb_PDUkWhLogGroupV1",     "tb_63APDUkWhLogGroup",    "tb_3PHPDUkWhLogGroup",
    "tb_FanUnitLogGroup",      "tb_FanUnitFanLogGroup",   "tb_EventIPDGroup",
};

} // namespace

// The flag is taken by reference, so the caller's variable has to outlive this object.
SetupDatabase::SetupDatabase(bool &setupSucceeded) : setupSucceeded_(setupSucceeded) { }

SetupDatabase::~SetupDatabase()
{
    toReleaseConn();
}

void SetupDatabase::caption(const QString &text)
{
    if (progressCaption)
        progressCaption(text);
    // The set-up runs as one long call, so pending events are handled here to let the new caption
    // be painted. Other handlers can therefore run between two steps. Without an application
    // object there are no events to handle.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool SetupDatabase::toOpenConn(const QString &user, const QString &password,
                               const QString &database)
{
    try {
        // Has to come before the text is built, because the release also clears connectionText_.
        toReleaseConn();
        const DBConnectionSettings &db = currentSettings().DB;
        // The letter P selects PostgreSQL and double quotes around identifiers; any other value
        // selects the MySQL driver and backticks. The statements built later pass quote_ on, so it
        // must match the server that is opened here.
        const bool postgres = db.DatabaseTypeLetter == QStringLiteral("P");
        quote_ = postgres ? QStringLiteral("\"") : QStringLiteral("`");
        // The server the manager is configured for (by default the local one on 5432).
        connectionText_ = BuildConnectionString(postgres ? PostgresTemplate : OtherTemplate,
                                                orDefault(db.Host, QStringLiteral("localhost")),
                                                orDefault(db.Port, QStringLiteral("5432")),
                                                database, user, password);
        connection_ = std::make_unique<DbConnection>();
        connection_->open(connectionText_);
        return true;
    } catch (...) {
        // The exception ends here, so callers must test the result. Both callers in this file turn
        // false into a Failure of their own, which stops their remaining steps.
        setupSucceeded_ = false;
        prompt().message(programTitle(),
                         QStringLiteral("Progress toOpenConn - Cannot connect to database"));
        return false;
    }
}

bool SetupDatabase::exists(const QString &sql, const QString &name, const QString &procedure)
{
    try {
        // A missing connection takes the same road as a failed query: message, cleared flag and
        // false. toOpenConn therefore has to succeed before any lookup.
        if (!connection_ || !connection_->isOpen())
            throw Failure(QStringLiteral("91"), QStringLiteral("Object variable not set"));
        // The name is bound to the question mark in the statement and so needs no quoting.
        rows_ = connection_->query(sql, {name});
        const bool found = !rows_.atEnd();
        rows_.close();
        return found;
    } catch (...) {
        // False is also the answer when the name is simply not found, but then setupSucceeded_
        // keeps its value. A caller that must tell the two apart has to look at the flag.
        setupSucceeded_ = false;
        if (rows_.isOpen())
            rows_.close();
        prompt().message(programTitle(),
                         QStringLiteral("Progress ") + procedure
                             + QStringLiteral(" - Cannot connect to database"));
        return false;
    }
}

// pg_database is shared by the whole server, so the lookup works from a connection to any of its
// databases. pg_roles, used for the user below, can be read from any of them as well.
bool SetupDatabase::isDatabaseExist()
{
    return exists(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ?"),
                  currentSettings().DB.DatabaseName, QStringLiteral("isDatabaseExist"));
}

bool SetupDatabase::isUserExist()
{
    return exists(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname = ?"),
                  currentSettings().DB.UserName, QStringLiteral("isUserExist"));
}

void SetupDatabase::toReleaseConn()
{
    // The text contains the password, so it is not kept longer than the connection. The row set is
    // closed before the connection it came from, and each close has its own try, so a failure in
    // the first does not skip the second. With nothing open the method only resets empty members,
    // which lets it be called at any point.
    connectionText_.clear();
    try {
        if (rows_.isOpen())
            rows_.close();
    } catch (...) { }
    try {
        if (connection_)
            connection_->close();
    } catch (...) { }
    rows_ = DbRowSet();
    connection_.reset();
}

void SetupDatabase::createRoleAndDatabase(const QString &superPassword, qint16 &step)
{
    const DBConnectionSettings &db = currentSettings().DB;
    caption(QStringLiteral("Connecting database ... "));
    // Connects to the postgres database because the product's own does not exist yet. The throw
    // leaves step at the value the caller gave it.
    if (!toOpenConn(administrator, superPassword, QStringLiteral("postgres")))
        throw Failure(QStringLiteral("3709"), QStringLiteral("Cannot connect to database"));
    step = 2;
    caption(QStringLiteral("Creating user role user = [") + db.UserName + QStringLiteral("] ... "));
    // The role comes before the database, whose OWNER clause names it. The server refuses a role
    // name that is already taken. The name is quoted as an identifier and the password as a text
    // literal, two different rules.
    connection_->execute(QStringLiteral("CREATE ROLE ") + sqlQuotedIdentifier(db.UserName, quote_)
                         + QStringLiteral(" LOGIN PASSWORD ") + sqlTextLiteral(db.UserPassword)
                         + QStringLiteral(" NOSUPERUSER INHERIT CREATEDB NOCREATEROLE"));
    step = 3;
    caption(QStringLiteral("Creating database [") + db.DatabaseName + QStringLiteral("] ... "));
    // Owned by the product role: the server grants no one else the right to create tables
    // in its public schema.
    connection_->execute(QStringLiteral("CREATE DATABASE ")
                         + sqlQuotedIdentifier(db.DatabaseName, quote_) + QStringLiteral(" OWNER ")
                         + sqlQuotedIdentifier(db.UserName, quote_));
    step = 4;
    // A PostgreSQL connection is bound to one database and one login, so work in the new database
    // under the product role needs a new one.
    toReleaseConn();
}

bool SetupDatabase::toInitial_DatabaseSetup(const QString &superPassword)
{
    // A failure in the body comes out as false, the fallback passed to runProcedure, so the
    // clean-up below still runs. The finer step count of createRoleAndDatabase goes into a
    // separate variable and leaves step at 99.
    const bool created
        = runProcedure(procedureSource(u"toInitial_DatabaseSetup"), false, [&](qint16 &step) {
              // The line names no finer step than this.
              step = 99;
              qint16 reached = 1;
              createRoleAndDatabase(superPassword, reached);
              return true;
          });
    if (!created) {
        // The body may have stopped between opening and releasing, with the administrator's
        // connection still open.
        toReleaseConn();
        setupSucceeded_ = false;
        return false;
    }
    const DBConnectionSettings &db = currentSettings().DB;
    const QString productDatabase
        = BuildDriverConnectionString(db.Host, db.DatabaseName, db.UserName, db.UserPassword,
                                      db.Port, QStringLiteral("{PostgreSQL UNICODE}"));
    const QString tables = BuildSchemaTableList();
    // ProgressLabel is shared by the program, so its target is saved, pointed at this object for
    // the table creation and then put back. Left in place, the lambda would hold a pointer to this
    // object after its end.
    const ProgressLabelTarget previous = ProgressLabel();
    ProgressLabel() = [this](const QString &text) {
        if (progressCaption)
            progressCaption(text);
    };
    // Tables that cannot be made now are made by the manager's own schema check at its start.
    CREATE_TABLES_IFNOTEXIST(tables, productDatabase);
    ProgressLabel() = previous;
    return true;
}

bool SetupDatabase::toExecuteSQL_FROMFILE(const QString &templatePath, const QString &superPassword)
{
    const bool done = runProcedure(
        procedureSource(u"toExecuteSQL_FROMFILE"), false, [&](qint16 &step) {
            step = 99;
            qint16 reached = 1;
            createRoleAndDatabase(superPassword, reached);

            const DBConnectionSettings &db = currentSettings().DB;
            const VersionRecord &version = currentSettings().Version;
            caption(QStringLiteral("Connecting database [") + db.DatabaseName
                    + QStringLiteral("] ... "));
            // Logs in as the product role, so the tables made below belong to it and not to the
            // administrator.
            if (!toOpenConn(db.UserName, db.UserPassword, db.DatabaseName))
                throw Failure(QStringLiteral("3709"), QStringLiteral("Cannot connect to database"));
            // Taken once, so all starting rows carry the same time.
            const QString now = DateToText(Clock::now(), 0);
            // The section in the template file bears the table's name, and its SQL_CREATE key
            // holds the statement.
            auto statementOf = [&](const QString &section) {
                QString sql;
                toGETIniFile(section, QStringLiteral("SQL_CREATE"), sql, templatePath, 9000);
                return sql;
            };
            // No column list is given, so the values of a row must follow the column order of the
            // CREATE statement in the template. A column added or moved there needs the same
            // change in the rows below. All rows passed in go out in one statement.
            auto insert = [&](const QString &table, const QStringList &rows) {
                connection_->execute(
                    QStringLiteral("INSERT INTO ") + sqlQuotedIdentifier(table, quote_)
                    + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", ")));
            };

            bool bulding = true; // the captions up to tb_SystemStatus keep their old spelling
            for (const char *name : singleSections) {
                const QString section = QString::fromLatin1(name);
                caption(QStringLiteral("Reading table template [") + section
                        + QStringLiteral("] ... "));
                const QString sql = statementOf(section);
                caption((bulding ? QStringLiteral("Bulding table [")
                                 : QStringLiteral("Building table ["))
                        + section + QStringLiteral("] ... "));
                // Cleared after the caption is sent, so tb_SystemStatus itself is the last table
                // with the old spelling.
                if (section == QStringLiteral("tb_SystemStatus"))
                    bulding = false;
                connection_->execute(sql);

                // Filled only for the tables named in the branches below. For the others it stays
                // empty and no INSERT is sent, since one without rows would not be valid SQL.
                QStringList rows;
                if (section == QStringLiteral("tb_IPDGroup")) {
                    for (int group = 1; group <= GroupCount; ++group)
                        rows << rowOf({twoDigits(group), twoDigits(group), u"0"_qs, u"0"_qs,
                                       u"0.0.0.0"_qs, u"-"_qs, defaultPasswordDigest, u"0"_qs,
                                       u"0"_qs, u"0"_qs, u"0"_qs, now});
                } else if (section == QStringLiteral("tb_SystemStatus")) {
                    rows << rowOf({u"Service"_qs, u"0"_qs}) << rowOf({u"Merivane"_qs, u"0"_qs})
                         << rowOf({u"Model"_qs, version.ModelCode})
                         << rowOf({u"Version"_qs, version.BuildCode})
                         << rowOf({u"Timezone"_qs, u"SYS"_qs});
                } else if (section == QStringLiteral("tb_GeneralSetting")) {
                    rows << rowOf({u"AutoDataRefresh"_qs, u"20"_qs})
                         << rowOf({u"AutoScan"_qs, u"5"_qs}) << rowOf({u"TempUnit"_qs, u"0"_qs});
                } else if (section == QStringLiteral("tb_SystemUser")) {
                    // The admin account takes index 00 with the default digest. The loop adds 01
                    // to 04 with empty text in the places of name and digest.
                    rows << rowOf(
                        {u"00"_qs, u"1"_qs, u"admin"_qs, defaultPasswordDigest, u"1"_qs, now});
                    for (int user = 1; user <= 4; ++user)
                        rows << rowOf(
                            {twoDigits(user), u"0"_qs, QString(), QString(), u"0"_qs, now});
                } else if (section == QStringLiteral("tb_SMTPServer")) {
                    rows << rowOf({u"SystemIndex"_qs, u"0"_qs, u"192.168.0.1"_qs, u"25"_qs,
                                   u"192.168.0.1"_qs, u"110"_qs, placeholderMailAddress,
                                   u"User name"_qs, u"-"_qs, u"600"_qs, now});
                } else if (section == QStringLiteral("tb_SMTPRecipient")) {
                    // Counts from 0, so this gives five rows, 00 to 04.
                    for (int recipient = 0; recipient <= 4; ++recipient)
                        rows << rowOf({twoDigits(recipient), QString(), now});
                } else if (section == QStringLiteral("tb_BackupSetting")) {
                    QString folder = currentSettings().ProgramFolder;
                    // Tested before the replacement below, because afterwards no backslash is left
                    // to recognise. The folder C:\App first becomes C:\App/ and is stored as
                    // C:#SLApp/, so a reader of the row has to turn #SL back into a backslash.
                    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
                        folder += QLatin1Char('/');
                    folder.replace(QLatin1Char('\\'), QStringLiteral("#SL"));
                    rows << rowOf({u"SystemIndex"_qs, u"1"_qs, u"0"_qs, folder, now});
                }
                if (!rows.isEmpty()) {
                    caption(QStringLiteral("Updating table [") + section
                            + QStringLiteral("] ... "));
                    insert(section, rows);
                }
            }

            for (const char *name : groupSections) {
                const QString section = QString::fromLatin1(name);
                caption(QStringLiteral("Reading table template [") + section
                        + QStringLiteral("] ... "));
                const QString sql = statementOf(section);
                for (int group = 1; group <= GroupCount; ++group) {
                    const QString gid = twoDigits(group);
                    // Works out the name for the caption only; the statement gets its group
                    // through {$GID}. The number goes before a closing V1: for group 3,
                    // tb_PDULogGroupV1 becomes tb_PDULogGroup03V1, while tb_DoorLogGroup becomes
                    // tb_DoorLogGroup03.
                    QString table = section;
                    if (table.endsWith(QStringLiteral("V1")))
                        table.insert(table.size() - 2, gid);
                    else
                        table += gid;
                    caption(QStringLiteral("Building table [") + table + QStringLiteral("] ... "));
                    // replace changes the string it is called on, so it works on a copy. Otherwise
                    // the placeholder would be gone after the first group and the following groups
                    // would repeat its statement.
                    connection_->execute(QString(sql).replace(QStringLiteral("{$GID}"), gid));
                }
            }

            for (const QString &section : {u"tb_SystemEvent"_qs, u"tb_MFOutletSchedule"_qs}) {
                caption(QStringLiteral("Reading table template [") + section
                        + QStringLiteral("] ... "));
                const QString sql = statementOf(section);
                caption(QStringLiteral("Building table [") + section + QStringLiteral("] ... "));
                connection_->execute(sql);
            }
            caption(QStringLiteral("Updating table [tb_MFOutletSchedule] ... "));
            const QString zeros(48, QLatin1Char('0'));
            // Sends one INSERT for each group, with BoxCount times MFOutletScheduleCount rows. The
            // list is declared inside the loop, so it starts empty for every group.
            for (int group = 1; group <= GroupCount; ++group) {
                QStringList rows;
                for (int box = 1; box <= BoxCount; ++box)
                    for (int schedule = 1; schedule <= MFOutletScheduleCount; ++schedule) {
                        // Group 2, box 5 and schedule 1 give mf 0205, level 01, the key 020501 and
                        // the name OutletSchedule01. The fixed two digits for each part keep the
                        // joined keys distinct.
                        const QString mf = twoDigits(group) + twoDigits(box);
                        const QString level = twoDigits(schedule);
                        rows << rowOf({mf + level, mf, level, u"OutletSchedule"_qs + level, u"0"_qs,
                                       u"0"_qs, u"0"_qs, u"-"_qs, u"01"_qs, u"01"_qs, u"00"_qs,
                                       u"00"_qs, u"0"_qs, zeros, zeros, zeros, zeros, u"0000"_qs,
                                       now});
                    }
                insert(u"tb_MFOutletSchedule"_qs, rows);
            }
            toReleaseConn();
            return true;
        });
    // The body can stop at any statement with a connection open, so it is released here as well.
    // The flag is cleared for every cause, also for those that showed no message of their own.
    if (!done) {
        toReleaseConn();
        setupSucceeded_ = false;
    }
    return done;
}

} // namespace vxt
