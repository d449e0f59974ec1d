#include "platform/service_catalog.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace vxt {

SystemdUnitCatalog::SystemdUnitCatalog()
    : SystemdUnitCatalog(
        {QStringLiteral("/etc/systemd/system"), QStringLiteral("/run/systemd/system"),
         QStringLiteral("/usr/local/lib/systemd/system"), QStringLiteral("/usr/lib/systemd/system"),
         QStringLiteral("/lib/systemd/system")})
{ }

SystemdUnitCatalog::SystemdUnitCatalog(QStringList unitFolders) : folders_(std::move(unitFolders))
{ }

std::optional<QList<ServiceUnit>> SystemdUnitCatalog::units()
{
    QList<ServiceUnit> found;
    QSet<QString> seen; // an earlier folder overrides a later one, as systemd reads them
    bool anyFolder = false;
    for (const QString &folder : folders_) {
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
            ServiceUnit unit {name, {}};
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.isEmpty() || line.startsWith(QLatin1Char('#'))
                    || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
                    continue;
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    continue;
                QString value = line.mid(eq + 1).trimmed();
                if (line.left(eq).trimmed().startsWith(QLatin1String("Exec"))) {
                    qsizetype skip = 0;
                    while (skip < value.size() && QStringLiteral("-@+!:").contains(value.at(skip)))
                        ++skip;
                    value = value.mid(skip);
                }
                unit.values.append(value);
            }
            found.append(unit);
        }
    }
    if (!anyFolder)
        return std::nullopt;
    return found;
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
