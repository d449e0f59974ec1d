#include "platform/profile_string.h"

#include "platform/failure.h"
#include "platform/file_replacement.h"
#include "platform/single_byte.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <list>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// What a file that is not a regular one is, for the failure's text.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

// Refuses what the reader does not read: anything but a regular file, or one above the bound.
void requireReadable(const struct stat &status, const QString &path)
{
    if (!S_ISREG(status.st_mode))
        throw Failure(
            QStringLiteral("70"),
            QStringLiteral("%1 is %2, not a regular file").arg(path, kindOf(status.st_mode)));
    if (status.st_size > ProfileFileLimit)
        throw Failure(QStringLiteral("7"), QStringLiteral("%1 is larger than 1 MiB").arg(path));
}

[[noreturn]] void failRead(const QString &path, int error)
{
    throw Failure(QStringLiteral("70"),
                  QStringLiteral("cannot read %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) { }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The bytes of the file the descriptor holds, with its status before and after the read.
QByteArray readDescriptor(int fd, const QString &path, struct stat &before, struct stat &after)
{
    // The descriptor is what is read: a file put in the path's place meanwhile is not.
    if (::fstat(fd, &before) != 0)
        failRead(path, errno);
    requireReadable(before, path);
    // One byte more than the bound tells a file that grew past it after the fstat.
    QByteArray bytes(qsizetype(before.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > ProfileFileLimit)
                throw Failure(QStringLiteral("7"),
                              QStringLiteral("%1 is larger than 1 MiB").arg(path));
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, ProfileFileLimit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failRead(path, errno);
        }
        filled += n;
    }
    bytes.truncate(filled);
    if (::fstat(fd, &after) != 0)
        failRead(path, errno);
    return bytes;
}

std::optional<QByteArray> readFile(const QString &path, struct stat &before, struct stat &after)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return std::nullopt;
    // Before the open: opening a device can do something of its own.
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        failRead(path, errno);
    }
    requireReadable(status, path);
    // Without O_NONBLOCK a FIFO put in the path's place would hold the open until a writer came.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        failRead(path, errno);
    }
    return readDescriptor(fd.get(), path, before, after);
}

IniText parse(const QByteArray &bytes)
{
    const QString content = fromSingleByte(bytes);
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

std::atomic<qint64> fileTimeStep {0};

timespec seenTime(const timespec &t)
{
    const qint64 step = fileTimeStep.load();
    if (step <= 0)
        return t;
    const qint64 ns = nanoseconds(t);
    const qint64 rounded = ns - ((ns % step) + step) % step;
    return timespec {time_t(rounded / 1000000000), long(rounded % 1000000000)};
}

FileIdentity identityOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino, status.st_size, seenTime(status.st_mtim),
            seenTime(status.st_ctim)};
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

// The content kept for the path when its file is still the one it was read from.
std::shared_ptr<const IniText> kept(const QString &path)
{
    struct stat status = {};
    const bool regular
        = ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
    QMutexLocker lock(&cacheMutex);
    const auto it = std::find_if(cache.begin(), cache.end(),
                                 [&path](const CachedFile &file) { return file.path == path; });
    if (it == cache.end())
        return nullptr;
    if (regular && it->identity == identityOf(status)) {
        cache.splice(cache.begin(), cache, it);
        return cache.front().ini;
    }
    cache.erase(it);
    return nullptr;
}

// Gives nothing when the file is missing. A file whose identity is the one of its last read
// is not read again.
std::shared_ptr<const IniText> load(const QString &path)
{
    if (auto ini = kept(path))
        return ini;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct stat before = {};
    struct stat after = {};
    const std::optional<QByteArray> bytes = readFile(path, before, after);
    if (!bytes)
        return nullptr;
    auto ini = std::make_shared<const IniText>(parse(*bytes));
    const FileIdentity identity = identityOf(before);
    const qint64 newest = std::max(nanoseconds(identity.modified), nanoseconds(identity.changed));
    QMutexLocker lock(&cacheMutex);
    ++loads;
    if (identityOf(after) == identity && nanoseconds(now) - newest >= SettledNs) {
        cache.remove_if([&path](const CachedFile &file) { return file.path == path; });
        cache.push_front({path, identity, ini});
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

// Replaces the file with the lines. A content the reader would refuse is not written: the
// file stays readable as it was.
void writeLines(const IniText &ini, const QString &path)
{
    QString content;
    for (const Line &line : ini.lines)
        content += line.text + line.end;
    const QByteArray bytes = toSingleByte(content);
    if (bytes.size() > ProfileFileLimit)
        throw Failure(QStringLiteral("7"),
                      QStringLiteral("%1 would be larger than 1 MiB").arg(path));
    replaceFileContent(path, bytes, 0600);
    forget(path);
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
        writeLines(ini, path);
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
        writeLines(*ini, path);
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

void setProfileFileTimeStep(qint64 nanoseconds)
{
    fileTimeStep.store(nanoseconds);
    QMutexLocker lock(&cacheMutex);
    cache.clear();
}

std::optional<QByteArray> readProfileFile(const QString &path)
{
    struct stat before = {};
    struct stat after = {};
    return readFile(path, before, after);
}

} // namespace vxt
