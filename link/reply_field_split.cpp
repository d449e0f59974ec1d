#include "link/reply_field_split.h"

namespace vxt {

void splitReplyFields(const QList<qint16> &widths, QStringView reply, QStringList &fields)
{
    if (fields.size() < widths.size())
        fields.resize(widths.size());
    qsizetype position = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const qsizetype characters = 4 * qsizetype(widths[i]);
        fields[i]
            = position < reply.size() ? reply.mid(position, characters).toString() : QString();
        position += characters;
    }
}

} // namespace vxt
