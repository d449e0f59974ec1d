#include "foundation/ini_text_file.h"

#include "platform/failure.h"
#include "platform/profile_string.h"
#include "platform/text_stream.h"

namespace vxt {

namespace {

bool isWritingMode(qint32 openMode)
{
    return openMode == TextStream::ForWriting || openMode == TextStream::ForAppending;
}

QString writeText(const QString &filePath, const QString &text, qint32 openMode)
{
    if (!isWritingMode(openMode))
        return QString();
    try {
        TextStream stream;
        stream.open(filePath, openMode);
        stream.write(text);
        stream.close();
        return filePath;
    } catch (const Failure &) {
        return QString();
    }
}

} // namespace

QString toGETIniFile(const QString &section, const QString &key, QString &value,
                     const QString &filePath, qint32 bufferSize)
{
    try {
        QString buffer;
        const int count
            = getPrivateProfileString(section, key, IniMissingValue, buffer, bufferSize, filePath);
        value = buffer.left(count);
        return filePath;
    } catch (const Failure &) {
        value = IniMissingValue;
        return QString();
    }
}

QString toSETIniFile(const QString &section, const QString &key, const QString &value,
                     const QString &filePath)
{
    return writePrivateProfileString(section, key, value, filePath) ? filePath : QString();
}

QString toSETTextFile(const QString &filePath, const QStringList &lines, qint32 openMode)
{
    return writeText(filePath, lines.join(QStringLiteral("\r\n")), openMode);
}

QString toGETTextFile(const QString &filePath, QStringList &lines)
{
    lines.clear();
    try {
        TextStream stream;
        stream.open(filePath, TextStream::ForReading);
        stream.readAll();
        const int count = stream.line();
        stream.close();

        stream.open(filePath, TextStream::ForReading);
        QStringList read(count);
        qsizetype index = 0;
        while (!stream.atEndOfStream()) {
            const QString line = stream.readLine();
            if (index < read.size())
                read[index] = line;
            else
                read.append(line); // the file grew between the two reads
            ++index;
        }
        lines = read;
        stream.close();
        return filePath;
    } catch (const Failure &) {
        return QString();
    }
}

QString toWriteTextFileString(const QString &filePath, const QString &text, qint32 openMode)
{
    return writeText(filePath, text, openMode);
}

} // namespace vxt
