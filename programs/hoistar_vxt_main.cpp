#include "loader/loader_config.h"
#include "loader/product_profile.h"
#include "loader/startup_sequence.h"
#include "loader/unattended_setup.h"
#include "loader/windowed_startup.h"
#include "platform/console_lines.h"
#include "setup/display.h"
#include "setup/program_home.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exit codes.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1; // the start-up or the set-up failed; the reason is on stderr
constexpr int ExitUsage = 2; // an unknown option or a missing value
constexpr int ExitNeedsUnattended = 3; // no display and no --unattended

const char *const Usage
    = "Usage: Hoistar_VXT [--home DIR] [--unattended [--password-file FILE]\n"
      "                   [--reset-role-password]]\n"
      "\n"
      "Prepares the machine for the manager VXT: Config.ini, the database role, the database,\n"
      "its tables and default rows. On a desktop the set-up window asks for the answers.\n"
      "\n"
      "  --home DIR            the program folder (default: VXT_HOME, else the program's own\n"
      "                        folder); templates it lacks are taken from beside the programs\n"
      "  --unattended          set up without a window: the answers come from Config.ini and\n"
      "                        the environment; one line per step on stdout, the reason of a\n"
      "                        failure on stderr; a machine already set up is left as it is\n"
      "  --password-file FILE  the product role's password: the first line of FILE (\"-\" reads\n"
      "                        standard input); without it a password is generated; either way\n"
      "                        it is stored scrambled in Config.ini and never printed\n"
      "  --reset-role-password give the product role the new password even when it exists\n"
      "                        already and does not log in with the password given (or the\n"
      "                        one Config.ini keeps); without it such a role is left as it\n"
      "                        is and the set-up stops, since another installation may use it\n"
      "  --version             the product, its model, version and build\n"
      "  --help                this text\n"
      "\n"
      "The superuser connection of --unattended: PGHOST (a host or a socket folder), PGPORT,\n"
      "PGUSER and PGPASSWORD, or a password file (PGPASSFILE, ~/.pgpass); what is not given\n"
      "comes from Config.ini ([DB] Host, [DB] Port, [DATABASE_CFG] admin_name). The\n"
      "superuser's password is never written to Config.ini.\n"
      "\n"
      "Exit codes: 0 done, 1 the start-up or the set-up failed, 2 a wrong command line,\n"
      "3 no display and no --unattended.\n";

struct Options
{
    bool help = false;
    bool version = false;
    bool unattended = false;
    bool resetRolePassword = false;
    QString home;
    QString passwordFile;
    QString error;
};

Options parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const auto value = [&](QString &into) {
            if (i + 1 >= argc || QString::fromLocal8Bit(argv[i + 1]).isEmpty())
                options.error = argument + QStringLiteral(" needs a value");
            else
                into = QString::fromLocal8Bit(argv[++i]);
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            options.help = true;
        else if (argument == QLatin1String("--version"))
            options.version = true;
        else if (argument == QLatin1String("--unattended"))
            options.unattended = true;
        else if (argument == QLatin1String("--reset-role-password"))
            options.resetRolePassword = true;
        else if (argument == QLatin1String("--home"))
            value(options.home);
        else if (argument == QLatin1String("--password-file"))
            value(options.passwordFile);
        else
            options.error = QStringLiteral("unknown option ") + argument;
        if (!options.error.isEmpty())
            break;
    }
    if (options.error.isEmpty() && !options.passwordFile.isEmpty() && !options.unattended)
        options.error = QStringLiteral("--password-file goes with --unattended");
    if (options.error.isEmpty() && options.resetRolePassword && !options.unattended)
        options.error = QStringLiteral("--reset-role-password goes with --unattended");
    return options;
}

// The identity the loader's window shows, from the manager's product profile.
QString versionText()
{
    vxt::loader::SelectProductProfile(4);
    vxt::loader::SetAppVersionInfo(0);
    const vxt::loader::LoaderConfigRecord &r = vxt::loader::loaderConfig(0);
    return QStringLiteral("Hoistar_VXT ") + r.AppDisplayName + QStringLiteral(" ( ") + r.AppModel
        + QStringLiteral(")\nVer. ") + r.AppBuildCode + QStringLiteral(" ( build ") + r.AppVersion
        + QStringLiteral(" )\n");
}

bool isSchema(const char *name)
{
    return QLatin1String(name) == QLatin1String("VXT-03_DBSchema.ini");
}

void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void printOut(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString executableFolder(const char *argv0)
{
    // Before an application object exists; /proc names the real file.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return QFileInfo(target.isEmpty() ? QString::fromLocal8Bit(argv0) : target).absolutePath();
}

int runUnattended(const Options &options, const QString &folder, const QString &exeFolder)
{
    vxt::loader::UnattendedAnswers answers = vxt::loader::unattendedAnswersFromEnvironment();
    if (!options.passwordFile.isEmpty()) {
        QString error;
        answers.rolePassword = vxt::loader::readPasswordFile(options.passwordFile, error);
        if (!error.isEmpty()) {
            printErr(QStringLiteral("Hoistar_VXT: ") + error);
            return ExitFailed;
        }
    }
    answers.resetRolePassword = options.resetRolePassword;
    // A mistyped folder is not made: only the last level of it may be missing.
    if (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QFileInfo(parent).isDir()) {
            printErr(QStringLiteral("Hoistar_VXT: the program folder ") + folder
                     + QStringLiteral(" does not exist, nor does its parent folder ") + parent
                     + QStringLiteral("; the set-up makes only the last folder of the path"));
            return ExitFailed;
        }
        if (::mkdir(folder.toLocal8Bit().constData(), 0750) != 0
            || ::chmod(folder.toLocal8Bit().constData(), 0750) != 0) {
            printErr(QStringLiteral("Hoistar_VXT: cannot make the program folder ") + folder
                     + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            return ExitFailed;
        }
    }
    printOut(QStringLiteral("Program folder: ") + folder);
    for (const char *name : {"VXT-03_DBSchema.ini", "Config._00", "Config.x86", "Config.x64"}) {
        QString reason;
        if (!vxt::loader::provideShippedFile(QString::fromLatin1(name), folder, exeFolder,
                                             isSchema(name), reason)) {
            printErr(QStringLiteral("Hoistar_VXT: ") + reason);
            return ExitFailed;
        }
    }
    vxt::loader::ConsolePrompt boxes;
    vxt::setPrompt(&boxes);
    vxt::loader::ConsoleStartupView view(stdout);
    vxt::loader::UnattendedSetup setup(answers, printOut);
    vxt::loader::LoaderStartup startup(folder, view, &setup);
    startup.onFinished = [] {
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&startup] { startup.load(); });
    QCoreApplication::exec();
    vxt::setPrompt(nullptr);
    if (startup.startupCompleted()) {
        printOut(QStringLiteral("Set-up complete."));
        return ExitDone;
    }
    if (!setup.failure().isEmpty())
        printErr(QStringLiteral("Hoistar_VXT: set-up failed: ") + setup.failure());
    if (!startup.failureLine().isEmpty())
        printErr(QStringLiteral("Hoistar_VXT: ") + startup.failureLine());
    if (setup.failure().isEmpty() && startup.failureLine().isEmpty())
        printErr(QStringLiteral("Hoistar_VXT: the start-up ended before it completed (see the "
                                "lines above)"));
    return ExitFailed;
}

// Started by the manager, the loader does not outlive it.
void endWithTheManager()
{
    const pid_t parent = ::getppid();
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(parent)).symLinkTarget();
    if (QFileInfo(program).fileName() != QLatin1String("VXT"))
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) // it ended before the request was in place
        ::_exit(ExitFailed);
}

} // namespace

// The loader: prepares the machine for the manager, then ends.
int main(int argc, char *argv[])
{
    endWithTheManager();
    const Options options = parse(argc, argv);
    if (!options.error.isEmpty()) {
        printErr(QStringLiteral("Hoistar_VXT: ") + options.error
                 + QStringLiteral(" (see Hoistar_VXT --help)"));
        return ExitUsage;
    }
    if (options.help || options.version) {
        const QString failure = vxt::writeStandardOutput(
            options.help ? QByteArray(Usage) : versionText().toLocal8Bit());
        if (!failure.isEmpty()) {
            printErr(QStringLiteral("Hoistar_VXT: ") + failure);
            return ExitFailed;
        }
        return ExitDone;
    }
    const QString exeFolder = executableFolder(argv[0]);
    QStringList arguments;
    if (!options.home.isEmpty())
        arguments << QStringLiteral("--home") << options.home;
    const QString folder = vxt::loader::resolveProgramFolder(arguments, exeFolder);
    if (!options.unattended && !vxt::loader::displayAvailable()) {
        // Nobody could answer a window here.
        printErr(QStringLiteral("Hoistar_VXT: no display, so no set-up window. To set up "
                                "without one, run:\n  ")
                 + QStringLiteral("PGHOST=... PGPORT=... PGUSER=postgres PGPASSWORD=... ")
                 + exeFolder + QStringLiteral("/Hoistar_VXT --unattended --home ") + folder
                 + QStringLiteral(" [--password-file FILE]\n(see Hoistar_VXT --help)"));
        return ExitNeedsUnattended;
    }
    if (options.unattended) {
        QCoreApplication app(argc, argv);
        return runUnattended(options, folder, exeFolder);
    }

    QApplication app(argc, argv);
    for (const char *name : {"VXT-03_DBSchema.ini", "Config._00", "Config.x86", "Config.x64"}) {
        QString reason;
        if (!vxt::loader::provideShippedFile(QString::fromLatin1(name), folder, exeFolder,
                                             isSchema(name), reason))
            printErr(QStringLiteral("Hoistar_VXT: ") + reason);
    }
    QString failureLine;
    if (vxt::loader::runWindowedStartup(folder, failureLine))
        return ExitDone;
    if (!failureLine.isEmpty())
        printErr(QStringLiteral("Hoistar_VXT: ") + failureLine);
    return ExitFailed;
}
