/*
 * Builds the system description as text from what QSysInfo reports, splitting the kernel release
 * at its first dash.
 */
#include "platform/os_information.h"

#include <QStringList>
#include <QSysInfo>

namespace vxt {

QString osInformationListing()
{
    const QString kernel = QSysInfo::kernelVersion(); // "6.1.0-18-amd64"
    const qsizetype dash = kernel.indexOf(QLatin1Char('-'));
    const QString version = dash < 0 ? kernel : kernel.left(dash);
    // For the release above, Version is "6.1.0" and BuildNumber "18-amd64"; without a dash the
    // whole release is the version and the build stays empty.
    const QString build = dash < 0 ? QString() : kernel.mid(dash + 1);
    const QString architecture
        = QSysInfo::WordSize == 64 ? QStringLiteral("64-bit") : QStringLiteral("32-bit");
    const QStringList properties = {
        QStringLiteral("BuildNumber=") + build,
        QStringLiteral("Caption=") + QSysInfo::prettyProductName(),
        QStringLiteral("CountryCode="),
        QStringLiteral("CSDVersion="),
        QStringLiteral("OSArchitecture=") + architecture,
        QStringLiteral("Version=") + version,
    };
    QString text;
    // Properties without a value still get their "Name=" line.
    for (const QString &line : properties)
        text += QStringLiteral("\r\n") + line + QStringLiteral("\r\n");
    return text;
}

} // namespace vxt
