#pragma once

#include "foundation/two_digits.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The log backup tree: one CSV file per device, log kind and day, below the folder of the
// backup settings. Folders are written with "/"; the names are the system's own.

// The root: the backup folder text directly followed by "VXT_Backup/" (a backslash in the
// stored text counts as a separator). Nothing is put between the two, as the system does.
QString backupRootFolder(const QString &backupPath);
// The root of the program-wide backup settings.
QString backupRootFolder();

// The day folder of a group: root, Year_, Month_, Date_ and MasterIPGroup_ with the group text
// as given; ends with "/".
QString backupDayFolder(const QString &root, int year, int month, int day,
                        const QString &groupText);

// The file of one device and day below its group's day folder, for each log kind (the
// kind's name is also its folder name); positions are 0-based. "" for an unknown kind.
QString backupFileBelowDayFolder(const QString &mode, int box, int unit, int item);

// True when the text is one or more decimal digits: the only level texts that may become a
// part of a file or folder name.
bool isLevelText(const QString &text);

// A line of a backup or report file cut at every ",". The empty line has no fields.
QStringList splitFields(const QString &line);

} // namespace vxt
