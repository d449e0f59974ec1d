#include "link/relay_frame.h"

#include "link/mf_command.h"

namespace vxt {

QString buildRelayFrame(const QString &relayKey, const QString &box, const QString &unit,
                        const QString &inner)
{
    const qint16 wait = static_cast<qint16>(inner.left(5).toInt());
    return BuildMFCommand(relayKey, box, unit, inner.mid(5), wait);
}

} // namespace vxt
