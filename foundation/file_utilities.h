#pragma once

#include "platform/file_operations.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// File, folder, shell and process utilities. Paths use "/"; the copies and deletes report
// nothing and write no log line.

// Copies everything inside the source folder into the destination folder (made when
// missing); files already there are replaced.
void CopyFolderContents(const QString &sourceFolder, const QString &destinationFolder);
// Copies a file, a folder or a pattern to the destination.
void CopyFileTo(const QString &source, const QString &destination);
// Deletes the file or folder (with everything in it) for good. The path must lie inside the
// confining folder once ".." and links are resolved; where a file is meant only a regular
// file is deleted. True when nothing is left at the path (a missing path included); false,
// silently, when refused or when the delete failed.
bool DeleteFileOrFolder(const QString &path, const QString &confiningFolder, DeleteTarget target);
// True when a file (not a folder) exists at the path.
bool FileExists(const QString &path);
// Makes every missing folder along the path; the part after the last "/" is a file name.
void MakeFolderTree(const QString &path);
// Nonzero when the free space of the path's file system can be learnt.
qint32 GetFreeDiskSpace(const QString &path);
// Finds an installed service whose definition holds the program name (exact letter case)
// and gives the program's folder, without a closing "/"; false and "" when none.
bool IsServiceInstalled(const QString &programName, QString &folder);
// WindowsFolderId or SystemFolderId; "" when it cannot be resolved.
QString GetSpecialFolderPath(qint32 folderId);
// Starts the program and polls once a poll interval for its end, at most 601 times (n + 1
// times). True when it ended; false when it still runs (it is left running). A program that
// cannot be started throws vxt::Failure to the caller.
bool ShellAndWait(const QStringList &argv);
bool ShellAndWaitSeconds(const QStringList &argv, qint16 n);
// The poll interval of the two above, 1000 ms unless shortened (tests).
void setShellPollInterval(int milliseconds);
// Opens the address in the browser, "http://" put in front when it has no "://".
bool OpenURL(const QString &address);
// Closes every open window of the program whose name differs from the given one.
void UnloadOtherForms(const QString &windowNameToKeep);
// Lets the event loop handle its pending events once, then sleeps; -1 does nothing.
void YieldAndSleep(qint32 milliseconds);

} // namespace vxt
