#include "platform/profile_string.h"

#include "platform/failure.h"
#include "platform/file_replacement.h"
#include "platform/single_byte.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <algorithm>
#include <ctime>
#include <list>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace vxt {

namespace {

struct Line
{
    QString text;
    QString end; // "\r\n", "\n" or, for a last line without one, ""
};

struct IniText
{
    QList<Line> lines;
};

// The file's lines; a file that cannot be opened or read fails.
IniText readIni(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("70"), QStringLiteral("Permission denied: %1").arg(path));
    const QString content = fromSingleByte(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("57"), QStringLiteral("Device I/O error: %1").arg(path));

    IniText ini;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype lf = content.indexOf(QLatin1Char('\n'), start);
        Line line;
        if (lf < 0) {
            line.text = content.mid(start);
            start = content.size();
        } else {
            line.text = content.mid(start, lf - start);
            line.end = QStringLiteral("\n");
            if (line.text.endsWith(QLatin1Char('\r'))) {
                line.text.chop(1);
                line.end = QStringLiteral("\r\n");
            }
            start = lf + 1;
        }
        ini.lines.append(line);
    }
    return ini;
}

// What tells one content of a file from the next: any write changes the change time (and
// the modification time, unless it is set back), a replacement the inode.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
            && changed.tv_nsec == other.changed.tv_nsec;
    }
};

qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

enum class FileKind { Missing, Folder, File };

FileKind identityOf(const QByteArray &name, FileIdentity &identity)
{
    struct stat status = {};
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0)
        return FileKind::Missing;
    if (S_ISDIR(status.st_mode))
        return FileKind::Folder;
    identity = {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    return FileKind::File;
}

// The parsed files read last, each with the identity it was read at. The file times come
// from a clock that ticks in steps of some milliseconds, so a file changed within the step
// of its read could keep its identity: a content is kept only once its file is older than
// SettledNs at the read.
constexpr qint64 SettledNs = 1000000000;
constexpr qsizetype CachedFiles = 8;

struct CachedFile
{
    QString path;
    FileIdentity identity;
    std::shared_ptr<const IniText> ini;
};

QMutex cacheMutex;
std::list<CachedFile> cache; // the last used first
quint64 loads = 0;

void forget(const QString &path)
{
    QMutexLocker lock(&cacheMutex);
    cache.remove_if([&path](const CachedFile &file) { return file.path == path; });
}

// Gives nothing when the file is missing. A file whose identity is the one of its last read
// is not read again.
std::shared_ptr<const IniText> load(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    FileIdentity before;
    switch (identityOf(name, before)) {
    case FileKind::Missing:
        forget(path);
        return nullptr;
    case FileKind::Folder:
        throw Failure(QStringLiteral("70"), QStringLiteral("Permission denied: %1").arg(path));
    case FileKind::File:
        break;
    }
    {
        QMutexLocker lock(&cacheMutex);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->path != path)
                continue;
            if (it->identity == before) {
                cache.splice(cache.begin(), cache, it);
                return cache.front().ini;
            }
            cache.erase(it);
            break;
        }
        ++loads;
    }
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    auto ini = std::make_shared<const IniText>(readIni(path));
    FileIdentity after;
    const qint64 newest = std::max(nanoseconds(before.modified), nanoseconds(before.changed));
    if (identityOf(name, after) == FileKind::File && after == before
        && nanoseconds(now) - newest >= SettledNs) {
        QMutexLocker lock(&cacheMutex);
        cache.push_front({path, before, ini});
        if (cache.size() > CachedFiles)
            cache.pop_back();
    }
    return ini;
}

std::optional<QString> sectionName(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

struct KeyLine
{
    QString name;
    QString value;
};

std::optional<KeyLine> keyLine(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype equals = t.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return KeyLine {t.left(equals).trimmed(), t.mid(equals + 1).trimmed()};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of the first section of that name: its header line and the line after its last.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange findSection(const IniText &ini, const QString &section)
{
    SectionRange range;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const auto name = sectionName(ini.lines[i].text);
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(*name, section))
            range.header = i;
    }
    if (range.header >= 0)
        range.end = ini.lines.size();
    return range;
}

qsizetype findKey(const IniText &ini, const SectionRange &range, const QString &key)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const auto line = keyLine(ini.lines[i].text);
        if (line && sameName(line->name, key))
            return i;
    }
    return -1;
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

int getPrivateProfileString(const QString &section, const QString &key, const QString &defaultValue,
                            QString &value, int size, const QString &path)
{
    if (size < 0)
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    QString found = defaultValue;
    if (const auto ini = load(path)) {
        const SectionRange range = findSection(*ini, section.trimmed());
        if (range.header >= 0) {
            const qsizetype line = findKey(*ini, range, key.trimmed());
            if (line >= 0)
                found = unquoted(keyLine(ini->lines[line].text)->value);
        }
    }
    value = found.left(size > 0 ? size - 1 : 0);
    return static_cast<int>(value.size());
}

bool writePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path)
{
    const QString sectionText = section.trimmed();
    const QString keyText = key.trimmed();
    if (sectionText.isEmpty() || keyText.isEmpty() || hasLineBreak(sectionText)
        || hasLineBreak(keyText) || hasLineBreak(value) || sectionText.contains(QLatin1Char(']'))
        || keyText.contains(QLatin1Char('=')) || keyText.startsWith(QLatin1Char('['))
        || keyText.startsWith(QLatin1Char(';')))
        return false;
    try {
        const std::shared_ptr<const IniText> read = load(path);
        IniText ini = read ? *read : IniText {};
        const QString crlf = QStringLiteral("\r\n");
        const SectionRange range = findSection(ini, sectionText);
        if (range.header < 0) {
            if (!ini.lines.isEmpty() && ini.lines.back().end.isEmpty())
                ini.lines.back().end = crlf;
            ini.lines.append(Line {QLatin1Char('[') + sectionText + QLatin1Char(']'), crlf});
            ini.lines.append(Line {keyText + QLatin1Char('=') + value, crlf});
        } else if (const qsizetype line = findKey(ini, range, keyText); line >= 0) {
            ini.lines[line].text = keyLine(ini.lines[line].text)->name + QLatin1Char('=') + value;
        } else {
            // After the section's last line that is not blank, so the blank lines that part it
            // from the next section stay where they are.
            qsizetype after = range.header;
            for (qsizetype i = range.header + 1; i < range.end; ++i) {
                if (!ini.lines[i].text.trimmed().isEmpty())
                    after = i;
            }
            if (ini.lines[after].end.isEmpty())
                ini.lines[after].end = crlf;
            ini.lines.insert(after + 1, Line {keyText + QLatin1Char('=') + value, crlf});
        }
        QString content;
        for (const Line &line : ini.lines)
            content += line.text + line.end;
        replaceFileContent(path, toSingleByte(content), 0600);
        forget(path);
        return true;
    } catch (const Failure &) {
        return false;
    }
}

bool deletePrivateProfileSection(const QString &section, const QString &path)
{
    try {
        const std::shared_ptr<const IniText> read = load(path);
        if (!read)
            return true;
        std::optional<IniText> ini = *read;
        const SectionRange range = findSection(*ini, section.trimmed());
        if (range.header < 0)
            return true;
        ini->lines.remove(range.header, range.end - range.header);
        QString content;
        for (const Line &line : ini->lines)
            content += line.text + line.end;
        replaceFileContent(path, toSingleByte(content), 0600);
        forget(path);
        return true;
    } catch (const Failure &) {
        return false;
    }
}

quint64 profileFileReads()
{
    QMutexLocker lock(&cacheMutex);
    return loads;
}

} // namespace vxt
