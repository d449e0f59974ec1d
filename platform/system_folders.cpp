#include "platform/system_folders.h"

#include <QFileInfo>

namespace vxt {

QString specialFolderPath(qint32 id)
{
    QString path;
    switch (id) {
    case WindowsFolderId:
        path = QStringLiteral("/etc");
        break;
    case SystemFolderId:
        path = QStringLiteral("/usr/bin");
        break;
    default:
        return {};
    }
    return QFileInfo(path).isDir() ? path : QString();
}

} // namespace vxt
