#pragma once

#include <QString>
#include <functional>

namespace vxt {

// The file and folder hands of the system, over std::filesystem. None of them throws.

// Copies every file and folder inside the source folder into the destination folder (made
// when missing), replacing files already there. False when anything was left uncopied.
bool copyFolderContentsInto(const QString &sourceFolder, const QString &destinationFolder);

// Copies a file, a folder or a pattern ("*" and "?" in the last part). The destination is a
// folder to copy into when it ends with "/" or is an existing folder, else the new name; its
// missing folders are made. Files already there are replaced.
bool copyPathTo(const QString &source, const QString &destination);

// What a delete is meant for.
enum class DeleteTarget { File, Folder, FileOrFolder };

// Deletes a regular file or a folder with everything in it, but only when the path, with ".."
// and links resolved, lies strictly inside the confining folder; a link itself is never
// deleted as a file or a folder. True when nothing is left at the path (also when nothing
// was there), false when refused or when the delete failed.
bool deleteConfined(const QString &path, const QString &confiningFolder, DeleteTarget target);

// True when a regular file (a link to one counts) exists at the path.
bool regularFileExists(const QString &path);

// Makes every missing folder of the path that is followed by a "/"; the root is never made,
// the last part of a path without a closing "/" is taken as a file name. Failures are
// ignored; the process's current folder is never changed.
void makeFolderTree(const QString &path);

// Whether the free space of the file system holding the path can be learnt.
bool canQueryFreeSpace(const QString &path);
// Replaces the free-space query (tests: a root that cannot be queried); empty restores it.
void setFreeSpaceQuery(std::function<bool(const QString &)> query);

} // namespace vxt
