#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The EventText of a user or settings event key: the code and one two-digit index (user,
// group or recipient). subject is the user id or mail address concerned, or empty. A code it
// does not know gives empty category and description. An index that holds no number, or a
// group index outside 0-49 for the group codes, throws: the caller logs it and stores nothing.
QString GetUserEventText(const QString &key, const QString &requester, const QString &subject,
                         qint16 flag);

} // namespace vxt
