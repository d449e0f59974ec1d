#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// INI and text file access. Each operation gives the file path as the caller passed it on
// success and the empty text on failure; none logs or shows anything. Where a caller reports
// failures itself, `failure` receives the failure's number, ", " and its description.

// The value read for a key that is missing (and for any failure).
inline const QString IniMissingValue = QStringLiteral("#NULL");

// Reads one key with a buffer of `bufferSize` characters (a longer value is cut to
// bufferSize - 1). A missing file, section or key gives "#NULL" and is no failure.
QString toGETIniFile(const QString &section, const QString &key, QString &value,
                     const QString &filePath, qint32 bufferSize, QString *failure = nullptr);

// Writes one key, creating the file and the section when missing.
QString toSETIniFile(const QString &section, const QString &key, const QString &value,
                     const QString &filePath);

// Writes the lines joined by CR LF (none after the last). Mode 2 replaces the file's
// content, mode 8 adds at its end; both create a missing file.
QString toSETTextFile(const QString &filePath, const QStringList &lines, qint32 openMode,
                      QString *failure = nullptr);

// Reads the file into lines without their line ends; a file that ends with a line end gives
// a last, empty element. A missing or empty file is a failure and gives no elements.
QString toGETTextFile(const QString &filePath, QStringList &lines, QString *failure = nullptr);

// Writes the text unchanged in mode 2 or 8 (as toSETTextFile); no line end is added.
QString toWriteTextFileString(const QString &filePath, const QString &text, qint32 openMode);

} // namespace vxt
