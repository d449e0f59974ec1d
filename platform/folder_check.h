#pragma once

#include <QString>

namespace vxt {

// What keeps a program from keeping its files in the folder: missing, not a folder, not
// writable (a read-only mount, another owner) or full. Empty when nothing does. The folder is
// tried for real: a small file is written, flushed to disk and removed again.
QString folderObstacle(const QString &folder);

} // namespace vxt
