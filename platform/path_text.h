#pragma once

#include <QString>

namespace vxt {

// Folder and path texts as the programs write them, with "/" between the parts.

// The folder with its closing "/" (added when missing; an empty folder becomes "/").
QString withSlash(const QString &folder);

// The path with every backslash turned into "/".
QString slashed(QString path);

} // namespace vxt
