/*
 * Copies and deletes files and folders, makes missing folders and probes file systems, reporting
 * failure through bool results where there is one. Both public copy functions choose source and
 * target names and leave each entry to copyOne, carrying on after a failed entry. Deletion works
 * in stages: it resolves the path, checks it against the confining folder, checks the entry's
 * type, and only then removes it. The one state kept between calls is the replaceable free-space
 * query.
 */
#include "platform/file_operations.h"

#include <QRegularExpression>
#include <filesystem>
#include <sys/statvfs.h>
#include <system_error>

namespace fs = std::filesystem;

namespace vxt {

namespace {

fs::path toPath(const QString &text)
{
    return fs::path(text.toStdString());
}

constexpr fs::copy_options copyOptions = fs::copy_options::recursive
    | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;

// Copies one file or folder to the exact target name.
bool copyOne(const fs::path &source, const fs::path &target)
{
    std::error_code ec;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    // Failure to make the parent is not final: the copy below then fails and reports it. Clearing
    // keeps the old error out of the next check.
    ec.clear();
    const fs::file_status status = fs::symlink_status(source, ec);
    if (ec)
        return false;
    if (fs::is_directory(status)) {
        fs::create_directories(target, ec);
        ec.clear();
    }
    fs::copy(source, target, copyOptions, ec);
    return !ec;
}

bool hasWildcard(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Returns a reference to one function-local object, so the setter's assignment is what
// canQueryFreeSpace later reads.
std::function<bool(const QString &)> &freeSpaceOverride()
{
    static std::function<bool(const QString &)> query;
    return query;
}

} // namespace

bool copyFolderContentsInto(const QString &sourceFolder, const QString &destinationFolder)
{
    std::error_code ec;
    const fs::path source = toPath(sourceFolder);
    const fs::path destination = toPath(destinationFolder);
    if (!fs::is_directory(source, ec))
        return false;
    fs::create_directories(destination, ec);
    if (!fs::is_directory(destination, ec))
        return false;
    bool allCopied = true;
    // copyOne stands left of the && so that it still runs after an earlier failure; swapped, the
    // first failure would skip every later entry.
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec))
        allCopied = copyOne(it->path(), destination / it->path().filename()) && allCopied;
    return allCopied && !ec;
}

bool copyPathTo(const QString &source, const QString &destination)
{
    std::error_code ec;
    const fs::path target = toPath(destination);
    const bool intoFolder = destination.endsWith(QLatin1Char('/')) || fs::is_directory(target, ec);
    const fs::path sourcePath = toPath(source);
    const QString lastPart = QString::fromStdString(sourcePath.filename().string());

    if (hasWildcard(lastPart)) {
        // The expression is anchored to the whole name: "*.txt" takes "a.txt" but not "a.txt.bak".
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(lastPart));
        const fs::path folder = sourcePath.parent_path();
        if (!fs::is_directory(folder, ec))
            return false;
        fs::create_directories(target, ec);
        bool allCopied = true;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const QString name = QString::fromStdString(it->path().filename().string());
            if (pattern.match(name).hasMatch())
                allCopied = copyOne(it->path(), target / it->path().filename()) && allCopied;
        }
        // A pattern that matches nothing still gives true; a listing cut short by an error gives
        // false.
        return allCopied && !ec;
    }

    // The link itself is examined, so a link whose target is gone still counts as a source.
    if (!fs::exists(fs::symlink_status(sourcePath, ec)))
        return false;
    fs::path name = sourcePath.filename();
    if (name.empty())
        name = sourcePath.parent_path().filename(); // a folder given with a closing "/"
    return copyOne(sourcePath, intoFolder ? target / name : target);
}

bool deleteConfined(const QString &path, const QString &confiningFolder, DeleteTarget target)
{
    if (path.isEmpty() || confiningFolder.isEmpty())
        return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(toPath(confiningFolder), ec), ec);
    if (ec)
        return false;
    fs::path given = toPath(path);
    // A closing "/" names the folder itself.
    while (given.has_relative_path() && given.filename().empty())
        given = given.parent_path();
    const fs::path absolute = fs::absolute(given, ec);
    if (ec)
        return false;
    // Resolve ".." and links of every part but the last: the last is what gets deleted, and a
    // link there is refused below rather than followed.
    const fs::path parent = fs::weakly_canonical(absolute.parent_path(), ec);
    if (ec)
        return false;
    const fs::path resolved = parent / absolute.filename();
    // Compares whole path parts, not text. With root /data, /data/a/../b gives "b" and passes,
    // /data gives "." and /data2/x gives "../data2/x", both refused.
    const fs::path relative = resolved.lexically_relative(root);
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return false;
    // The last part was left unresolved: /data/a/.. gives "a/..", which passes the check above yet
    // names the root itself.
    if (absolute.filename() == ".." || absolute.filename() == ".")
        return false;

    const fs::file_status status = fs::symlink_status(resolved, ec);
    // Tested before ec, because a missing entry can also set ec and must count as success.
    if (status.type() == fs::file_type::not_found)
        return true;
    if (ec)
        return false;
    const bool isFile = fs::is_regular_file(status);
    const bool isFolder = fs::is_directory(status);
    const bool allowed = (target == DeleteTarget::File && isFile)
        || (target == DeleteTarget::Folder && isFolder)
        || (target == DeleteTarget::FileOrFolder && (isFile || isFolder));
    if (!allowed)
        return false;
    if (isFolder)
        fs::remove_all(resolved, ec);
    else
        fs::remove(resolved, ec);
    return !ec && !fs::exists(fs::symlink_status(resolved, ec));
}

bool regularFileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    return fs::is_regular_file(toPath(path), ec);
}

// Works from the shortest prefix, so parents precede children: "/a/b/c.txt" tries /a, then /a/b.
void makeFolderTree(const QString &path)
{
    // Every part followed by "/" except the root.
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString part = path.left(slash);
        if (part.isEmpty())
            continue;
        std::error_code ec;
        fs::create_directory(toPath(part), ec);
    }
}

bool canQueryFreeSpace(const QString &path)
{
    // An installed query decides alone, even for an empty path.
    if (const auto &query = freeSpaceOverride())
        return query(path);
    if (path.isEmpty())
        return false;
    struct statvfs info;
    return ::statvfs(path.toLocal8Bit().constData(), &info) == 0;
}

void setFreeSpaceQuery(std::function<bool(const QString &)> query)
{
    freeSpaceOverride() = std::move(query);
}

} // namespace vxt
