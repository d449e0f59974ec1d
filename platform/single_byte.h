#pragma once

#include "platform/failure.h"

#include <QByteArray>
#include <QString>

namespace vxt {

// Files and digests hold one byte per character, the character's code (Latin-1). A character
// that needs more than one byte cannot be held and fails rather than being replaced silently.
inline QByteArray toSingleByte(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (code > 0xFF)
            throw Failure(QStringLiteral("5"),
                          QStringLiteral("Invalid procedure call or argument"));
        bytes[i] = static_cast<char>(code);
    }
    return bytes;
}

inline QString fromSingleByte(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace vxt
