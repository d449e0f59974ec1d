#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The EventText of a device event key for a dongle group (0-49). It only reads the model. A
// code it does not know gives "-" as category and description. A key field that holds no
// number, or an index that the code's phrases cannot reach, throws: the caller logs it under
// its own name and stores no event.
QString GetDeviceEventText(qint16 group, const QString &key, const QString &requester, qint16 flag);

} // namespace vxt
