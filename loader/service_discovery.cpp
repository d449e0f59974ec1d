#include "loader/service_discovery.h"

#include "foundation/blank_trim.h"
#include "foundation/file_utilities.h"
#include "loader/loader_config.h"
#include "loader/loader_environment.h"
#include "loader/loader_paths.h"
#include "platform/file_replacement.h"
#include "platform/prompt.h"
#include "platform/service_catalog.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QFileInfo>
#include <QStringList>
#include <limits>

namespace vxt::loader {

namespace {

const QString CrLf = QStringLiteral("\r\n");

struct ListingState
{
    std::array<ProcessEntry, 1000> list;
    qint16 count = 0;
    std::array<ProcessEntry, 10> components;
};

ListingState &listing()
{
    static ListingState s;
    return s;
}

[[noreturn]] void invalidCall()
{
    throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
}

[[noreturn]] void overflow()
{
    throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
}

// Mid$ with its rules: start from 1, a start beyond the end gives "", a negative length or
// a start below 1 is an invalid call.
QString mid(const QString &text, qint32 start, qint32 length)
{
    if (start < 1 || length < 0)
        invalidCall();
    return text.mid(start - 1, length);
}

qint16 width16(qint64 value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        overflow();
    return static_cast<qint16>(value);
}

// A whole number in its text; "" or anything else is a type mismatch.
qint64 toNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    return value;
}

struct Columns
{
    QString displayName, exitCode, pathName, processId, state;
};

Columns cut(const QString &line, qint16 w1, qint16 w2, qint16 w3, qint16 w4, qint16 w5)
{
    const qint32 s2 = 1 + w1;
    const qint32 s3 = s2 + w2;
    const qint32 s4 = s3 + w3;
    const qint32 s5 = s4 + w4;
    return Columns {trimBlanks(mid(line, 1, w1)), trimBlanks(mid(line, s2, w2)),
                    trimBlanks(mid(line, s3, w3)), trimBlanks(mid(line, s4, w4)),
                    trimBlanks(mid(line, s5, w5))};
}

void failListing(qint16 code)
{
    showLoaderMessage(QStringLiteral("ERROR_GetProcessHandleByWMIC, error_code=")
                      + QString::number(code));
}

QString servicePath(const ProcessEntry &entry)
{
    return entry.ExePathStr + entry.ExeNameStr;
}

QString identification(const ProcessEntry &entry)
{
    return CrLf + QStringLiteral("Path : ") + servicePath(entry) + CrLf + QStringLiteral("Ver. : ")
        + entry.ExeVerStr;
}

// Reads a component's executable and version; false when either is missing.
bool configuredComponent(const QString &configPath, const QString &section, ProcessEntry &entry)
{
    QString path;
    if (toGETIniFile(section, QStringLiteral("bin_file_full_path"), path, configPath, 256).isEmpty()
        || path.isEmpty() || path == QLatin1String("#NULL"))
        return false;
    entry.ExeNameStr = GetFilePart(path);
    entry.ExePathStr = GetFolderPart(path);
    QString version;
    if (toGETIniFile(section, QStringLiteral("version.ver"), version, configPath, 256).isEmpty()
        || version.isEmpty() || version == QLatin1String("#NULL"))
        return false;
    entry.ExeVerStr = version;
    return true;
}

enum class Outcome { Missing, Declined, Running, StartAsked };

// Records the found service in its section and, when it is not running, asks to start it.
Outcome examine(const QString &configPath, const QString &section, const ProcessEntry &entry,
                const QString &stoppedText)
{
    if (entry.ExePID < 1) {
        showLoaderMessage(QStringLiteral("Not found service or mismatched version !")
                          + identification(entry));
        return Outcome::Missing;
    }
    toSETIniFile(section, QStringLiteral("ExePID"), QString::number(entry.ExePID), configPath);
    toSETIniFile(section, QStringLiteral("ExeStage"), entry.ExeStage, configPath);
    if (entry.ExeStage == QLatin1String("Running"))
        return Outcome::Running;
    const Prompt::Answer answer = prompt().ask(
        LoaderCaption,
        QStringLiteral("Service : ") + servicePath(entry) + QStringLiteral(" is NOT running!")
            + CrLf + QStringLiteral("Start the service now?"),
        {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::No);
    if (answer != Prompt::Answer::Yes) {
        showLoaderMessage(stoppedText + identification(entry));
        return Outcome::Declined;
    }
    // Only asked for: the state is not read again.
    serviceCatalog().requestStart(entry.DisplayName);
    return Outcome::StartAsked;
}

} // namespace

std::array<ProcessEntry, 1000> &ListProcess()
{
    return listing().list;
}

qint16 &maxListProcess()
{
    return listing().count;
}

std::array<ProcessEntry, 10> &ComponentServices()
{
    return listing().components;
}

QString GetProcessHandleByWMIC()
{
    return runLoaderRoutine(
        QString(), [](qint16 code, const QString &) { failListing(code); },
        [&](qint16 &code) {
            const LoaderConfigRecord &r = activeConfig();
            const QString config = r.ConfigFilePath;
            QString output = DoRead_INIFile_thisItem(config, 0, QStringLiteral("INFO"),
                                                     QStringLiteral("wmic_services_output"));
            output.replace(QStringLiteral("{$AppServ}"), r.AppServBase);
            if (output.isEmpty())
                output = r.AppFolder + QStringLiteral("/wmic_services.txt");
            ListProcess().fill(ProcessEntry {});
            maxListProcess() = 0;
            DeleteFileOrFolder(output, QFileInfo(output).absolutePath(), DeleteTarget::File);

            const QString command = DoRead_INIFile_thisItem(config, 0, QStringLiteral("INFO"),
                                                            QStringLiteral("wmic_services_cmd"));
            bool ended = true;
            if (command.isEmpty()) {
                const auto services = serviceCatalog().statuses();
                if (!services)
                    throw Failure(QStringLiteral("53"), QStringLiteral("File not found"));
                replaceFileContent(output, serviceListingText(*services).toUtf8());
            } else {
                ended = ShellAndWait(
                    commandArguments(command, QStringLiteral("{$WMIC_OUTPUT_PATH}"), output));
            }
            if (!ended) {
                code = 1;
                failListing(code);
                return QString();
            }
            if (!FileExists(output)) {
                code = 2;
                showLoaderMessage(QStringLiteral("Not Found file ") + output);
                failListing(code);
                return QString();
            }
            return Read_wmic_output_file(output);
        });
}

QString Read_wmic_output_file(const QString &listingPath)
{
    qint16 step = 0;
    try {
        step = 1;
        QFile file(listingPath);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("53"), QStringLiteral("File not found"));
        const QString content = ReadText_TXT_File(listingPath, true);
        QStringList lines = content.split(CrLf);
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QString text;
        qint32 index = -1;
        bool header = false;
        qint16 w1 = 0, w2 = 0, w3 = 0, w4 = 0, w5 = 0;
        for (const QString &line : lines) {
            step = 2;
            text += line + CrLf;
            const QString t = trimBlanks(line);
            const QString h = trimBlanks(t.left(54));
            if (h == QLatin1String("DisplayName")) {
                step = 3;
                header = true;
                const qint64 p1 = line.indexOf(QLatin1String("DisplayName")) + 1;
                const qint64 p2 = line.indexOf(QLatin1String("ExitCode")) + 1;
                const qint64 p3 = line.indexOf(QLatin1String("PathName")) + 1;
                const qint64 p4 = line.indexOf(QLatin1String("ProcessId")) + 1;
                const qint64 p5 = line.indexOf(QLatin1String("State")) + 1;
                w1 = width16(p2 - p1);
                w2 = width16(p3 - p2);
                w3 = width16(p4 - p3);
                w4 = width16(p5 - p4);
                w5 = width16(line.size() - p5);
                continue;
            }
            if (!header)
                continue;
            step = 4;
            if (!ParseWmicServiceLine(t, w1, w2, w3, w4, w5))
                continue;
            step = 5;
            ++index;
            if (index >= int(ListProcess().size()))
                throw IndexOutOfRange();
            ProcessEntry &entry = ListProcess()[static_cast<std::size_t>(index)];
            const Columns c = cut(t, w1, w2, w3, w4, w5);
            entry.DisplayName = c.displayName;
            const qint64 exitCode = toNumber(c.exitCode);
            if (exitCode < std::numeric_limits<qint16>::min()
                || exitCode > std::numeric_limits<qint16>::max())
                overflow();
            entry.ExitCode = static_cast<qint16>(exitCode);
            entry.PathName = c.pathName;
            const qint64 processId = toNumber(c.processId);
            if (processId < std::numeric_limits<qint32>::min()
                || processId > std::numeric_limits<qint32>::max())
                overflow();
            entry.ProcessId = static_cast<qint32>(processId);
            entry.State = c.state;

            const QString &path = entry.PathName;
            bool taken = true;
            QString program;
            if (path.startsWith(QLatin1Char('"'))) {
                const qsizetype second = path.indexOf(QLatin1Char('"'), 1);
                taken = second > 0;
                program = taken ? path.mid(1, second) : QString();
            } else {
                program = path;
            }
            if (taken) {
                entry.ExePathStr = ExtractExePath(program, true);
                entry.ExeNameStr = ExtractExePath(program, false);
                entry.ExePID = entry.ProcessId;
                entry.ExeStage = entry.State;
            }
            step = 6;
            if (!entry.ExeNameStr.isEmpty() && FileExists(entry.ExePathStr + entry.ExeNameStr)) {
                const QString version = GetExeFileVersion(entry.ExePathStr + entry.ExeNameStr);
                if (!version.isEmpty())
                    entry.ExeVerStr = version;
            }
        }
        step = 7;
        maxListProcess() = static_cast<qint16>(index + 1);
        return text;
    } catch (const Failure &error) {
        showLoaderMessage(QStringLiteral("ERROR_Read_wmic_output_file : Desc=")
                          + error.description() + QStringLiteral("erl=") + QString::number(step));
    } catch (...) {
        showLoaderMessage(QStringLiteral("ERROR_Read_wmic_output_file : Desc=erl=")
                          + QString::number(step));
    }
    return {};
}

bool ParseWmicServiceLine(const QString &line, qint16 w1, qint16 w2, qint16 w3, qint16 w4,
                          qint16 w5)
{
    try {
        const Columns c = cut(line, w1, w2, w3, w4, w5);
        const qint64 exitCode = toNumber(c.exitCode);
        const qint64 processId = toNumber(c.processId);
        const auto fits32 = [](qint64 v) {
            return v >= std::numeric_limits<qint32>::min()
                && v <= std::numeric_limits<qint32>::max();
        };
        return fits32(exitCode) && fits32(processId);
    } catch (...) {
        return false;
    }
}

bool DoProcHandler_Refresh_ListProcess()
{
    GetProcessHandleByWMIC();
    if (maxListProcess() > 0)
        return true;
    showLoaderMessage(QStringLiteral("ERROR_DoProcHandler_Refresh_ListProcess, maxListProcess(")
                      + QString::number(maxListProcess()) + QStringLiteral(") : 0, "));
    return false;
}

bool CheckComponentServices(const QString &configPath)
{
    try {
        auto &components = ComponentServices();
        components.fill(ProcessEntry {});
        if (!configuredComponent(configPath, QStringLiteral("APACHE_CFG"), components[0])
            || !configuredComponent(configPath, QStringLiteral("DATABASE_CFG"), components[1]))
            return false;
        GetProcessHandleByWMIC();
        if (maxListProcess() == 0)
            return false;
        for (int i = 0; i < maxListProcess(); ++i) {
            const ProcessEntry &entry = ListProcess()[static_cast<std::size_t>(i)];
            if (entry.ExeNameStr.isEmpty())
                continue;
            for (int j = 0; j < 2; ++j) {
                ProcessEntry &component = components[static_cast<std::size_t>(j)];
                if (entry.ExeNameStr != component.ExeNameStr
                    || entry.ExePathStr != component.ExePathStr
                    || entry.ExeVerStr != component.ExeVerStr)
                    continue;
                component.ExePID = entry.ExePID;
                component.ExeStage = entry.ExeStage;
                component.DisplayName = entry.DisplayName;
                component.ExitCode = entry.ExitCode;
                component.PathName = entry.PathName;
                component.ProcessId = entry.ProcessId;
                component.State = entry.State;
            }
        }
        const Outcome web = examine(configPath, QStringLiteral("Apache"), components[0],
                                    QStringLiteral("Service is stopped !"));
        if (web == Outcome::Missing || web == Outcome::Declined)
            return false;
        const Outcome database = examine(configPath, QStringLiteral("PostgreSQL"), components[1],
                                         QStringLiteral("Service is stopped!"));
        return database == Outcome::Running || database == Outcome::StartAsked;
    } catch (...) {
        return false;
    }
}

} // namespace vxt::loader
