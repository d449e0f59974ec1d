#include "link/device_request_entry.h"

#include "foundation/system_state.h"

namespace vxt {

QStringList splitRequestEntry(const QString &entry)
{
    // Cut in place, as split cuts on a separator: every request is split when it is sent and
    // again when its reply comes. An empty separator splits between characters, as split does.
    const QString &rs = systemState().RS;
    if (rs.isEmpty())
        return entry.split(rs);
    QStringList fields;
    fields.reserve(EntryFieldCount);
    forEachEntryField(entry, [&fields](int, QStringView field) {
        fields.append(field.toString());
        return true;
    });
    return fields;
}

QString entryField(const QStringList &fields, int n)
{
    return n >= 0 && n < fields.size() ? fields.at(n) : QString();
}

QStringView entryFieldView(const QString &entry, int n)
{
    QStringView found;
    forEachEntryField(entry, [&](int i, QStringView field) {
        if (i == n)
            found = field;
        return i < n;
    });
    return found;
}

EntryFieldSpan entryFieldSpan(QStringView entry, qsizetype start)
{
    // A character at a time: the separator is one character, and the fields are short.
    const QStringView rs = systemState().RS;
    const qsizetype n = entry.size();
    if (!rs.isEmpty()) {
        const QChar *p = entry.data();
        for (qsizetype i = start; i + rs.size() <= n; ++i) {
            if (p[i] == rs.front() && entry.sliced(i, rs.size()) == rs)
                return {i, i + rs.size()};
        }
    }
    return {n, -1};
}

QString joinRequestEntry(const QStringList &fields)
{
    return fields.join(systemState().RS);
}

int entryNumber(const QString &field)
{
    return entryNumber(QStringView(field));
}

int entryNumber(QStringView field)
{
    const QStringView text = field.trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        // Far beyond any level; kept from growing without bound.
        if (value > 1000000)
            value = 1000000;
    }
    return int(negative ? -value : value);
}

} // namespace vxt
