#include "platform/service_catalog.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <algorithm>

namespace vxt {

SystemdUnitCatalog::SystemdUnitCatalog()
    : SystemdUnitCatalog(
        {QStringLiteral("/etc/systemd/system"), QStringLiteral("/run/systemd/system"),
         QStringLiteral("/usr/local/lib/systemd/system"), QStringLiteral("/usr/lib/systemd/system"),
         QStringLiteral("/lib/systemd/system")})
{ }

SystemdUnitCatalog::SystemdUnitCatalog(QStringList unitFolders) : folders_(std::move(unitFolders))
{ }

namespace {

struct UnitLine
{
    QString key;
    QString value;
};

struct UnitFile
{
    QString name;
    QList<UnitLine> lines;
};

// The unit files of the folders; nothing when none of the folders exists.
std::optional<QList<UnitFile>> readUnitFiles(const QStringList &folders)
{
    QList<UnitFile> found;
    QSet<QString> seen; // an earlier folder overrides a later one, as systemd reads them
    bool anyFolder = false;
    for (const QString &folder : folders) {
        QDir dir(folder);
        if (!dir.exists())
            continue;
        anyFolder = true;
        const QStringList names = dir.entryList({QStringLiteral("*.service")},
                                                QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &name : names) {
            if (seen.contains(name))
                continue;
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            seen.insert(name);
            UnitFile unit {name, {}};
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.isEmpty() || line.startsWith(QLatin1Char('#'))
                    || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
                    continue;
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    continue;
                const QString key = line.left(eq).trimmed();
                QString value = line.mid(eq + 1).trimmed();
                if (key.startsWith(QLatin1String("Exec"))) {
                    qsizetype skip = 0;
                    while (skip < value.size() && QStringLiteral("-@+!:").contains(value.at(skip)))
                        ++skip;
                    value = value.mid(skip);
                }
                unit.lines.append(UnitLine {key, value});
            }
            found.append(unit);
        }
    }
    if (!anyFolder)
        return std::nullopt;
    return found;
}

QString stateText(const QString &activeState)
{
    if (activeState == QLatin1String("active"))
        return QStringLiteral("Running");
    if (activeState == QLatin1String("activating") || activeState == QLatin1String("reloading"))
        return QStringLiteral("Start Pending");
    if (activeState == QLatin1String("deactivating"))
        return QStringLiteral("Stop Pending");
    return QStringLiteral("Stopped");
}

// "Key=Value" blocks, one per unit, parted by blank lines, keyed by the unit's Id.
QHash<QString, QHash<QString, QString>> showBlocks(const QString &output)
{
    QHash<QString, QHash<QString, QString>> blocks;
    QHash<QString, QString> block;
    const auto flush = [&] {
        if (block.contains(QStringLiteral("Id")))
            blocks.insert(block.value(QStringLiteral("Id")), block);
        block.clear();
    };
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.isEmpty()) {
            flush();
            continue;
        }
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq > 0)
            block.insert(text.left(eq), text.mid(eq + 1));
    }
    flush();
    return blocks;
}

} // namespace

std::optional<QList<ServiceUnit>> SystemdUnitCatalog::units()
{
    const auto files = readUnitFiles(folders_);
    if (!files)
        return std::nullopt;
    QList<ServiceUnit> found;
    for (const UnitFile &file : *files) {
        ServiceUnit unit {file.name, {}};
        for (const UnitLine &line : file.lines)
            unit.values.append(line.value);
        found.append(unit);
    }
    return found;
}

std::optional<QList<ServiceStatus>> SystemdUnitCatalog::statuses()
{
    const auto files = readUnitFiles(folders_);
    if (!files)
        return std::nullopt;
    QList<ServiceStatus> found;
    QStringList names;
    for (const UnitFile &file : *files) {
        if (file.name.contains(QLatin1String("@."))) // a template runs no service itself
            continue;
        ServiceStatus status;
        status.name = file.name;
        for (const UnitLine &line : file.lines) {
            if (line.key == QLatin1String("ExecStart")) {
                status.commandLine = line.value;
                break;
            }
        }
        status.state = QStringLiteral("Stopped");
        found.append(status);
        names.append(file.name);
    }
    if (names.isEmpty())
        return found;

    QProcess systemctl;
    systemctl.setProgram(QStringLiteral("systemctl"));
    systemctl.setArguments(QStringList {QStringLiteral("show"), QStringLiteral("--no-pager"),
                                        QStringLiteral("--property=Id,MainPID,ExecMainStatus,"
                                                       "ActiveState"),
                                        QStringLiteral("--")}
                           + names);
    systemctl.setStandardInputFile(QProcess::nullDevice());
    systemctl.start();
    if (!systemctl.waitForFinished(30000)) {
        systemctl.kill();
        systemctl.waitForFinished(1000);
        return found;
    }
    const auto blocks = showBlocks(QString::fromUtf8(systemctl.readAllStandardOutput()));
    for (ServiceStatus &status : found) {
        const auto block = blocks.constFind(status.name);
        if (block == blocks.constEnd())
            continue;
        status.processId = block->value(QStringLiteral("MainPID")).toInt();
        status.exitCode = block->value(QStringLiteral("ExecMainStatus")).toInt();
        status.state = stateText(block->value(QStringLiteral("ActiveState")));
    }
    return found;
}

bool SystemdUnitCatalog::requestStart(const QString &name)
{
    if (name.isEmpty())
        return false;
    QProcess systemctl;
    systemctl.setProgram(QStringLiteral("systemctl"));
    systemctl.setArguments(
        {QStringLiteral("start"), QStringLiteral("--no-block"), QStringLiteral("--"), name});
    systemctl.setStandardInputFile(QProcess::nullDevice());
    systemctl.setStandardOutputFile(QProcess::nullDevice());
    systemctl.setStandardErrorFile(QProcess::nullDevice());
    return systemctl.startDetached();
}

QString serviceListingText(const QList<ServiceStatus> &services)
{
    const QStringList headers
        = {QStringLiteral("DisplayName"), QStringLiteral("ExitCode"), QStringLiteral("PathName"),
           QStringLiteral("ProcessId"), QStringLiteral("State")};
    QList<QStringList> rows;
    for (const ServiceStatus &s : services)
        rows.append({s.name, QString::number(s.exitCode), s.commandLine,
                     QString::number(s.processId), s.state});
    QList<qsizetype> widths;
    for (qsizetype c = 0; c < headers.size(); ++c) {
        qsizetype width = headers[c].size();
        for (const QStringList &row : rows)
            width = std::max(width, row[c].size());
        widths.append(width + 2);
    }
    // So that no other column name stands within the first 54 characters of the header.
    widths[0] = std::max<qsizetype>(widths[0], 55);
    const auto line = [&](const QStringList &cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size(); ++c)
            text += cells[c].leftJustified(widths[c], QLatin1Char(' '));
        return text + QStringLiteral("\r\n");
    };
    QString text = line(headers);
    for (const QStringList &row : rows)
        text += line(row);
    return text;
}

namespace {
ServiceCatalog *current = nullptr;
} // namespace

ServiceCatalog &serviceCatalog()
{
    static SystemdUnitCatalog systemd;
    return current ? *current : systemd;
}

void setServiceCatalog(ServiceCatalog *replacement)
{
    current = replacement;
}

} // namespace vxt
