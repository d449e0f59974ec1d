#include "alerts/event_text.h"

#include "foundation/system_state.h"

namespace vxt {

QString joinEventText(const QString &category, const QString &description, const QString &requester,
                      qint16 flag)
{
    QString shown = description;
    if (!requester.isEmpty())
        shown = QStringLiteral("[ ") + requester + QStringLiteral(" ] : ") + description;
    const QString &rs = systemState().RS;
    return category + rs + shown + rs + QString::number(flag) + rs + QStringLiteral("-");
}

} // namespace vxt
