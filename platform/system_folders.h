#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The ids the set-up window asks for.
constexpr qint32 WindowsFolderId = 0x24; // the system's configuration folder here
constexpr qint32 SystemFolderId = 0x25; // the system's program folder here

// The folder that the id names, without a closing "/"; empty for an unknown id or a folder
// that does not exist.
QString specialFolderPath(qint32 id);

} // namespace vxt
