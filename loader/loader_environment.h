#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// Proves that Config.ini can be written and read back, rewriting its [Enviroment] section.
// A failed step shows "ERROR_DoTest_access_right, error_code=" and its code.
bool DoTest_access_right(const QString &configPath, qint16 index);

// [DEBUG_CFG] into the record. False, silently, when a number is outside the 16-bit range;
// the keys after it are then not read.
bool ReadDebugConfig(const QString &configPath, qint16 index);

// The operating system fields from the query's text (its values joined by character 31):
// five without the architecture, six with it; any other count empties all six.
bool ParseOsInfo(qint16 index, const QString &osText, bool withArchitecture);

// The system's class from OsVersion: 5, 6, or 10 for anything else.
qint16 GetOSMajorVersion(qint16 index);

// The installer sections into the record, with the defaults of the machine's architecture.
bool DoRead_INSTALLER_default(const QString &configPath, qint16 index);

// One key, trimmed; the empty text when it is missing.
QString DoRead_INIFile_thisItem(const QString &configPath, qint16 index, const QString &section,
                                const QString &key);

} // namespace vxt::loader
