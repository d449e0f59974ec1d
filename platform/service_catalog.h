#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vxt {

// One installed service with the text values of its definition, in order.
struct ServiceUnit
{
    QString name;
    QStringList values;
};

// The list of installed services.
class ServiceCatalog
{
public:
    virtual ~ServiceCatalog() = default;
    // Every service, or nothing when the list cannot be read at all.
    virtual std::optional<QList<ServiceUnit>> units() = 0;
};

// The systemd service units found in the unit folders. The values of a unit are the values of
// its "Key=Value" lines; an Exec line's value loses its prefix characters ("-", "@", "+", "!",
// ":"), so it begins with the program's path.
class SystemdUnitCatalog : public ServiceCatalog
{
public:
    SystemdUnitCatalog();
    explicit SystemdUnitCatalog(QStringList unitFolders);
    std::optional<QList<ServiceUnit>> units() override;

private:
    QStringList folders_;
};

// A fixed list (tests).
class FakeServiceCatalog : public ServiceCatalog
{
public:
    std::optional<QList<ServiceUnit>> units() override { return list; }
    std::optional<QList<ServiceUnit>> list = QList<ServiceUnit> {};
};

// The catalog in use; the systemd unit folders unless another is installed.
ServiceCatalog &serviceCatalog();
// Installs a catalog (not owned); nullptr goes back to the systemd one.
void setServiceCatalog(ServiceCatalog *replacement);

} // namespace vxt
