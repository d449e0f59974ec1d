#pragma once

#include <QString>
#include <QStringList>

namespace vxt {

// A request record of tb_Request.Input, cut at the unit separator; the arguments begin at
// field 2.
QStringList splitRequestRecord(const QString &record);

// Field n of a split record. A record that stops before it throws IndexOutOfRange, so the
// handler ends through its error log line.
const QString &requestField(const QStringList &fields, int n);

} // namespace vxt
