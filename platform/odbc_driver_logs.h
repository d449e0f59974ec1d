#pragma once

#include <QString>

namespace vxt {

// Debian's odbcinst.ini switches the PostgreSQL driver's communication log on for every
// program, and the driver reads that setting from the driver section alone, whatever the
// connection string says. Before the first connection of this process, unixODBC is pointed
// at a copy of the system's driver list with the driver logs off; the system's files and
// other programs are left alone. Does nothing when no driver log is on.
void quietOdbcDriverLogs();

// The same for a given system folder and copy folder (tests). The copy folder is made with
// mode 0700 and must be ours; false when nothing was done.
bool quietOdbcDriverLogs(const QString &systemFolder, const QString &copyFolder);

} // namespace vxt
