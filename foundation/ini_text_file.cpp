/*
 * Reads and writes single INI keys and whole text files through the platform's profile-string
 * calls and TextStream. Both text writers go through writeText, which turns away a mode that does
 * not write. Where a Failure is caught, it becomes an empty return value and, if the caller passed
 * a place for it, a text. Nothing is kept between calls.
 */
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

void tell(QString *failure, const Failure &error)
{
    if (failure)
        *failure = error.number() + QStringLiteral(", ") + error.description();
}

QString writeText(const QString &filePath, const QString &text, qint32 openMode,
                  QString *failure = nullptr)
{
    // Checked before the stream exists, so a wrong mode leaves the file untouched.
    if (!isWritingMode(openMode)) {
        tell(failure,
             Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument")));
        return QString();
    }
    try {
        TextStream stream;
        stream.open(filePath, openMode);
        stream.write(text);
        stream.close();
        return filePath;
    } catch (const Failure &error) {
        tell(failure, error);
        return QString();
    }
}

} // namespace

QString toGETIniFile(const QString &section, const QString &key, QString &value,
                     const QString &filePath, qint32 bufferSize, QString *failure)
{
    try {
        QString buffer;
        const int count
            = getPrivateProfileString(section, key, IniMissingValue, buffer, bufferSize, filePath);
        // count decides how much of the buffer is the value.
        value = buffer.left(count);
        return filePath;
    } catch (const Failure &error) {
        tell(failure, error);
        // A missing key gives the same value, so only the empty return tells a failure from it.
        value = IniMissingValue;
        return QString();
    }
}

QString toSETIniFile(const QString &section, const QString &key, const QString &value,
                     const QString &filePath)
{
    return writePrivateProfileString(section, key, value, filePath) ? filePath : QString();
}

QString toSETTextFile(const QString &filePath, const QStringList &lines, qint32 openMode,
                      QString *failure)
{
    return writeText(filePath, lines.join(QStringLiteral("\r\n")), openMode, failure);
}

QString toGETTextFile(const QString &filePath, QStringList &lines, QString *failure)
{
    // Cleared first and filled only after the whole second pass, so a failure while reading leaves
    // no partial list.
    lines.clear();
    try {
        TextStream stream;
        stream.open(filePath, TextStream::ForReading);
        stream.readAll();
        // The first pass runs to the end only to learn the line number there, which sizes the
        // list. The file is then opened again to read from its start.
        const int count = stream.line();
        stream.close();

        stream.open(filePath, TextStream::ForReading);
        // Elements start empty. After a closing line end the count is one more than the lines
        // read, and the untouched last element stands for it.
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
    } catch (const Failure &error) {
        tell(failure, error);
        return QString();
    }
}

QString toWriteTextFileString(const QString &filePath, const QString &text, qint32 openMode)
{
    return writeText(filePath, text, openMode);
}

} // namespace vxt
