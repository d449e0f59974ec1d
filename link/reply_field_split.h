#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vxt {

// Cuts a reply in pure form into fields of the given widths in bytes: field i is the
// 4 x width characters from 1 + 4 x (the widths before it), fewer or none where the reply is
// shorter, stored at fields[i] (the list grows when it is shorter than the table). The
// reply's length is not checked: the reply check has done that.
void splitReplyFields(const QList<qint16> &widths, QStringView reply, QStringList &fields);

} // namespace vxt
