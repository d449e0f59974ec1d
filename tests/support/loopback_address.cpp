/*
 * Turns the process id and a device number into a loopback address, and words the message for a
 * failed bind.
 */
#include "tests/support/loopback_address.h"

#include <QCoreApplication>
#include <stdexcept>

namespace vxt::test {

QString ownLoopbackAddress(int n)
{
    if (n < 1 || n > 254)
        throw std::out_of_range("a test loopback address ends in 1 to 254");
    const qint64 pid = QCoreApplication::applicationPid();
    // Process id 4660 (0x1234) gives 128 + 18 and 52, so device 1 gets 127.146.52.1.
    return QStringLiteral("127.%1.%2.%3").arg(128 + ((pid >> 8) & 0x7F)).arg(pid & 0xFF).arg(n);
}

QString bindFailureMessage(const QString &address)
{
    return QStringLiteral("cannot bind the simulated device's ports on %1 (process %2): another "
                          "process holds them")
        .arg(address)
        .arg(QCoreApplication::applicationPid());
}

} // namespace vxt::test
