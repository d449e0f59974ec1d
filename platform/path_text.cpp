/*
 * Small helpers that bring folder and path texts into one form with "/".
 */
#include "platform/path_text.h"

namespace vxt {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString slashed(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace vxt
