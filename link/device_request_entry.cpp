#include "link/device_request_entry.h"

#include "foundation/system_state.h"

namespace vxt {

QStringList splitRequestEntry(const QString &entry)
{
    return entry.split(systemState().RS);
}

QString entryField(const QStringList &fields, int n)
{
    return n >= 0 && n < fields.size() ? fields.at(n) : QString();
}

QStringView entryFieldView(const QString &entry, int n)
{
    if (n < 0)
        return {};
    int i = 0;
    for (const QStringView field : QStringView(entry).tokenize(systemState().RS)) {
        if (i++ == n)
            return field;
    }
    return {};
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
