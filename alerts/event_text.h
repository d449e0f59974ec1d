#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// An EventText: category, description (with "[ requester ] : " in front when a requester is
// given), the flag as a decimal number and "-", joined by the record separator.
QString joinEventText(const QString &category, const QString &description, const QString &requester,
                      qint16 flag);

} // namespace vxt
