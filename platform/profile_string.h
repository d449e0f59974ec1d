#pragma once

#include <QString>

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
// section name, or a character that one byte cannot hold.
bool writePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path);

// Deletes the first section of that name, from its header to the next section's header.
// Gives true when the section is gone (also when the file or the section was missing, which
// leaves the file untouched), false when the file could not be read or replaced.
bool deletePrivateProfileSection(const QString &section, const QString &path);

// The times an INI file was read from disk, for tests and benchmarks.
quint64 profileFileReads();

} // namespace vxt
