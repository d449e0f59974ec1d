#pragma once

#include <QString>
#include <QStringView>

namespace vxt {

// The text without the spaces at either end. Tabs and other white space stay, unlike
// QString::trimmed: the files and listings read with it pad their fields with spaces only.
QString trimBlanks(const QString &text);
QStringView trimBlanks(QStringView text);

} // namespace vxt
