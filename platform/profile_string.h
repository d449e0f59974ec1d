#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vxt {

// INI files read and written key by key, with the rules of the Windows profile-string
// functions: section and key names are found whatever their letter case, the first matching
// section and the first matching key in it win, the key name ends at the first "=" and the
// rest of the line is the value, blanks around names and values do not count, a value in a
// matching pair of double or single quotes is read without them. Files are single-byte text
// with CR LF line ends.

// A file is read again only when it changed since its last read (its inode, size, and
// modification and change times to the nanosecond tell), so a file polled every second costs
// one stat while it stays as it is. The last few files read are kept parsed.

// Only a regular file (or a symbolic link to one) of at most ProfileFileLimit bytes is read,
// opened without waiting: a FIFO, a device, a folder or a larger file is refused with a
// vxt::Failure whose description names the file and what it is, so a file put in the way can
// neither hold the reader up nor fill the memory. The bound is far above any INI file the
// system reads (the schema template is about 60 KB).
constexpr qint64 ProfileFileLimit = 1024 * 1024;

// The file's bytes as the reader takes them (the rules above); nothing when it is missing.
std::optional<QByteArray> readProfileFile(const QString &path);

// Copies the key's value, or the default when the file, section or key is missing, into
// value, cut to size - 1 characters (nothing when size is 0), and gives the count of
// characters copied. A file that exists but cannot be read, or a negative size, throws
// vxt::Failure.
int getPrivateProfileString(const QString &section, const QString &key, const QString &defaultValue,
                            QString &value, int size, const QString &path);

// Writes the key: creates the file (mode 0600, it may hold passwords) when missing, adds the
// section at the end when missing, replaces the value of an existing key in its line, or adds
// "key=value" after the last line of the section. All other lines stay as they were. The file
// is replaced in one step, keeping its owner and mode. Gives false when the write failed or
// was refused: an empty name, a line break in a name or value, "=" in a key name, "]" in a
// section name, a character that one byte cannot hold, or a file that would grow past
// ProfileFileLimit (which the reader would then refuse).
bool writePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path);

// Deletes the first section of that name, from its header to the next section's header.
// Gives true when the section is gone (also when the file or the section was missing, which
// leaves the file untouched), false when the file could not be read or replaced.
bool deletePrivateProfileSection(const QString &section, const QString &path);

// The times an INI file was read from disk, for tests and benchmarks.
quint64 profileFileReads();

// Tests: the change check sees the file times rounded down to this step, as on a file system
// with coarse times; 0 (the default) takes them as they are.
void setProfileFileTimeStep(qint64 nanoseconds);

} // namespace vxt
