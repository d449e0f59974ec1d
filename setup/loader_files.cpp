/*
 * Gives the shared INI and text file routines the loader's way of reporting. toGETIniFile and the
 * two line-list routines pass the shared result on and log the failure text when that result is
 * empty. The routines for whole texts and ReadIniValue catch every exception themselves and turn
 * it into a box or a silent empty value. readConfigKey and writeSucceeded translate the results (a
 * path, "#NULL" or nothing) into an optional or a bool.
 */
#include "setup/loader_files.h"

#include "foundation/ini_text_file.h"
#include "foundation/logs.h"
#include "platform/file_replacement.h"
#include "platform/profile_string.h"
#include "platform/single_byte.h"
#include "platform/text_stream.h"
#include "setup/loader_boundary.h"

#include <QFile>
#include <QStringDecoder>

namespace vxt::loader {

namespace {

void logRoutineFailure(const char *routine, const QString &failure)
{
    WriteErrorLogFile(QString::fromLatin1(routine) + QStringLiteral(", ") + failure);
}

QString decodeUnicode(const QByteArray &bytes)
{
    // Without a recognised byte order mark the bytes are taken as UTF-8. A decoding error throws
    // instead of letting replacement characters through, and ReadText_TXT_File turns that into its
    // box.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QString toSETIniFile(const QString &section, const QString &key, const QString &value,
                     const QString &filePath)
{
    // The vxt:: qualifier is needed here and in the wrappers below: without it a call with these
    // arguments would find this function itself and recurse.
    return vxt::toSETIniFile(section, key, value, filePath);
}

QString toGETIniFile(const QString &section, const QString &key, QString &value,
                     const QString &filePath, qint32 bufferSize)
{
    QString failure;
    const QString result = vxt::toGETIniFile(section, key, value, filePath, bufferSize, &failure);
    // A missing key comes back as "#NULL", not as the empty text, so it is not logged.
    if (result.isEmpty())
        logRoutineFailure("toGETIniFile", failure);
    return result;
}

QString toDELIniSection(const QString &section, const QString &filePath)
{
    return deletePrivateProfileSection(section, filePath) ? filePath : QString();
}

QString toSETTextFile(const QString &filePath, const QStringList &lines, qint32 openMode)
{
    QString failure;
    const QString result = vxt::toSETTextFile(filePath, lines, openMode, &failure);
    if (result.isEmpty())
        logRoutineFailure("toSETTextFile", failure);
    return result;
}

QString toGETTextFile(const QString &filePath, QStringList &lines)
{
    QString failure;
    const QString result = vxt::toGETTextFile(filePath, lines, &failure);
    if (result.isEmpty())
        logRoutineFailure("toGETTextFile", failure);
    return result;
}

QString ReadText_TXT_File(const QString &filePath, bool unicode)
{
    try {
        QString content;
        if (unicode) {
            QFile file(filePath);
            if (!file.open(QIODevice::ReadOnly))
                throw Failure(QStringLiteral("53"), QStringLiteral("File not found"));
            content = decodeUnicode(file.readAll());
        } else {
            TextStream stream;
            stream.open(filePath, TextStream::ForReading);
            // An empty file leaves content empty and ends in the same "" as a failure, but without
            // a box.
            if (!stream.atEndOfStream())
                content = stream.readAll();
            stream.close();
        }
        // Mixed line ends become CR LF and a missing last one is added: "a\nb\r\nc" splits into
        // "a", "b\r" and "c" and comes back as "a\r\nb\r\nc\r\n".
        QStringList lines = content.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast(); // the line end of the last line starts no further line
        QString text;
        for (QString &line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            text += line + QStringLiteral("\r\n");
        }
        return text;
    } catch (...) {
        showLoaderMessage(QStringLiteral("ERROR_ReadText_TXT_File"));
        return {};
    }
}

bool WriteText_TXT_File(const QString &filePath, const QString &text, bool unicode)
{
    try {
        // The text is encoded before replaceFileContent is entered, so an exception in the
        // encoding leaves the file untouched. toUtf8 adds no byte order mark.
        replaceFileContent(filePath, unicode ? text.toUtf8() : toSingleByte(text));
        return true;
    } catch (...) {
        showLoaderMessage(QStringLiteral("ERROR_WriteText_TXT_File, UNICODE_mode=")
                          + (unicode ? QStringLiteral("True") : QStringLiteral("False"))
                          + QStringLiteral(", strPath=") + filePath);
        return false;
    }
}

QString ReadIniValue(const QString &section, const QString &key, const QString &filePath,
                     qint32 bufferSize)
{
    try {
        QString value;
        const int size = bufferSize == 0 ? 1000 : bufferSize;
        // The default is empty, so a caller cannot tell a missing key from a key without a value.
        const int count = getPrivateProfileString(section, key, QString(), value, size, filePath);
        return value.left(count);
    } catch (...) {
        return {};
    }
}

std::optional<QString> readConfigKey(const QString &section, const QString &key,
                                     const QString &filePath, qint32 bufferSize)
{
    QString value;
    const QString result = toGETIniFile(section, key, value, filePath, bufferSize);
    // A key that literally holds "#NULL" counts as missing too.
    if (result.isEmpty() || result == IniMissingValue || value.isEmpty()
        || value == IniMissingValue)
        return std::nullopt;
    return value;
}

void keepOwnerOnly(const QString &filePath)
{
    // This sets the whole permission set rather than adding to it, so the rights of group and
    // others go, and any execute right with them.
    QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool writeSucceeded(const QString &result)
{
    return !result.isEmpty() && result != IniMissingValue;
}

} // namespace vxt::loader
