#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace vxt::loader {

// The loader's INI and text file routines: the shared ones, with the loader's reporting.
// The first group appends "<routine>, <number>, <description>" to the error log on an
// unexpected failure (no time stamp, whatever the debug switches say) and gives the empty
// text; on success each gives the file path.
QString toSETIniFile(const QString &section, const QString &key, const QString &value,
                     const QString &filePath);
// A missing key reads as "#NULL"; a failure also sets the value to "#NULL".
QString toGETIniFile(const QString &section, const QString &key, QString &value,
                     const QString &filePath, qint32 bufferSize);
// Deletes the whole section; a missing section is no failure.
QString toDELIniSection(const QString &section, const QString &filePath);
// Mode 2 replaces the file, 8 appends; lines joined by CR LF, none after the last.
QString toSETTextFile(const QString &filePath, const QStringList &lines, qint32 openMode);
// One element per line; a file ending with a line end gives a last, empty element.
QString toGETTextFile(const QString &filePath, QStringList &lines);

// The second group shows "ERROR_..." in a box on failure. "Unicode" files are UTF-8 here
// (a file with a UTF-16 or UTF-8 byte order mark is read as such); ANSI files one byte per
// character.
// Every line followed by CR LF; empty on failure.
QString ReadText_TXT_File(const QString &filePath, bool unicode);
// Creates or replaces the file with the text unchanged.
bool WriteText_TXT_File(const QString &filePath, const QString &text, bool unicode);
// The value, or the empty text when missing or on any failure (silent). Size 0 means 1000.
QString ReadIniValue(const QString &section, const QString &key, const QString &filePath,
                     qint32 bufferSize = 0);

// The loader's reading rule for Config.ini: a 256-character buffer; the key is missing when
// the read fails or the value is empty or "#NULL". The value is given untrimmed.
constexpr qint32 ConfigBufferSize = 256;
// The passwords' keys hold their scrambled form, three characters for each of the password's:
// this buffer holds that of the longest password the set-up accepts.
constexpr qint32 ConfigPasswordBufferSize = 1024;
std::optional<QString> readConfigKey(const QString &section, const QString &key,
                                     const QString &filePath, qint32 bufferSize = ConfigBufferSize);
// Config.ini keeps the passwords (scrambled, not encrypted): a copy of a template put in its
// place is made readable by its owner only, as a Config.ini written anew is.
void keepOwnerOnly(const QString &filePath);
// A write succeeded when the routine gave neither the empty text nor "#NULL".
bool writeSucceeded(const QString &result);

} // namespace vxt::loader
