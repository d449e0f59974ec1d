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

// One installed service as the service manager reports it while the system runs.
struct ServiceStatus
{
    QString name; // the name the service manager starts it by
    QString commandLine; // the program that runs it, with its arguments
    qint32 processId = 0; // 0 while no process runs it
    qint32 exitCode = 0; // of its last run
    QString state; // "Running", "Start Pending", "Stop Pending" or "Stopped"
};

// The list of installed services.
class ServiceCatalog
{
public:
    virtual ~ServiceCatalog() = default;
    // Every service, or nothing when the list cannot be read at all.
    virtual std::optional<QList<ServiceUnit>> units() = 0;
    // Every service with its state, or nothing when the list cannot be read at all.
    virtual std::optional<QList<ServiceStatus>> statuses() = 0;
    // Asks the service manager to start the service and returns at once, without waiting for
    // the start; false when the request could not be made.
    virtual bool requestStart(const QString &name) = 0;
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
    // The units of the folders, their states asked of systemctl (one call, names as
    // arguments); when systemctl cannot answer, every service counts as stopped.
    std::optional<QList<ServiceStatus>> statuses() override;
    // systemctl start --no-block with the name as its own argument.
    bool requestStart(const QString &name) override;

private:
    QStringList folders_;
};

// A fixed list that records the start requests (tests).
class FakeServiceCatalog : public ServiceCatalog
{
public:
    std::optional<QList<ServiceUnit>> units() override { return list; }
    std::optional<QList<ServiceStatus>> statuses() override { return statusList; }
    bool requestStart(const QString &name) override
    {
        startRequests.append(name);
        return startResult;
    }
    std::optional<QList<ServiceUnit>> list = QList<ServiceUnit> {};
    std::optional<QList<ServiceStatus>> statusList = QList<ServiceStatus> {};
    QStringList startRequests;
    bool startResult = true;
};

// The services as a fixed-width table, one line per service after a header line: columns
// DisplayName (the name), ExitCode, PathName (the command line), ProcessId and State, each
// padded with blanks to its width, the DisplayName column at least 55 characters wide.
// Lines end with CR LF.
QString serviceListingText(const QList<ServiceStatus> &services);

// The catalog in use; the systemd unit folders unless another is installed.
ServiceCatalog &serviceCatalog();
// Installs a catalog (not owned); nullptr goes back to the systemd one.
void setServiceCatalog(ServiceCatalog *replacement);

} // namespace vxt
