#pragma once

#include "loader/first_time_setup.h"
#include "platform/prompt.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vxt::loader {

// The answers of a set-up without a window. The superuser connection comes from the standard
// PostgreSQL client environment; empty values fall back on Config.ini.
struct UnattendedAnswers
{
    QString superuserHost; // PGHOST: a host name or a socket folder
    QString superuserPort; // PGPORT
    QString superuserName; // PGUSER
    QString superuserPassword; // PGPASSWORD; empty lets the driver use a password file
    QString rolePassword; // the product role's password; empty: one is generated
    // An existing role that does not log in with the password gets it all the same.
    bool resetRolePassword = false;
};

// The longest role password the set-up accepts: Config.ini's readers hold its scrambled form.
constexpr qsizetype MaxRolePasswordLength = 256;

// Why a value cannot be the product role's password, in words; empty when it can.
QString rolePasswordProblem(const QString &password);
// Why a database or role name cannot be used, in words ("the database name ..."); empty when it
// can. The names go into the connection string as they are.
QString connectionNameProblem(const QString &what, const QString &name);

// The answers from the environment (PG* variables).
UnattendedAnswers unattendedAnswersFromEnvironment();

// Reads the role's password from a file ("-": standard input): its first line, without the
// line end. Empty with the reason in error when it cannot be read or is empty.
QString readPasswordFile(const QString &path, QString &error);

// A password of 24 letters and digits from the system's random source.
QString generatedPassword();

// The set-up's apply sequence without a window: the database server reached as the superuser,
// the role and database made (never an existing database dropped), the settings saved, the
// tables and default rows built and Setup = "1" written, each step a line through say. What it
// cannot carry through, and a role it must not take over, are refused before any change: a role
// with more rights than the product's, and an existing role it cannot log in as unless told to
// reset its password. The superuser's password is never written to Config.ini.
class UnattendedSetup : public FirstTimeSetup
{
public:
    UnattendedSetup(UnattendedAnswers answers, std::function<void(const QString &)> say);
    bool showModal() override;
    // Why the set-up did not complete; empty when it did or did not run.
    const QString &failure() const { return failure_; }

private:
    bool apply();
    UnattendedAnswers answers_;
    std::function<void(const QString &)> say_;
    QString failure_;
};

// Headless boxes: the text goes to standard error, a question is logged with its default
// answer on standard output; the last box's text is kept for the failure report.
class ConsolePrompt : public Prompt
{
public:
    bool message(const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, const QList<Answer> &buttons,
               Answer defaultAnswer) override;
    QStringList messages;
};

} // namespace vxt::loader
