/*
 * Narrows a view from both ends past its spaces; a text of spaces only ends up empty.
 */
#include "foundation/blank_trim.h"

namespace vxt {

QStringView trimBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

QString trimBlanks(const QString &text)
{
    const QStringView kept = trimBlanks(QStringView(text));
    // Nothing was cut, so the string itself is returned without building a new one.
    if (kept.size() == text.size())
        return text;
    return kept.toString();
}

} // namespace vxt
