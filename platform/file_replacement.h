#pragma once

#include <QSaveFile>
#include <QString>
#include <sys/types.h>

namespace vxt {

// A file rewritten whole: the new content goes to a temporary file in the same folder, which
// replaces the old file only when everything was written, so a failed write never leaves it
// empty or cut. The old file's owner and mode are kept; a new file gets the given mode, or
// the usual mode (0666 less the umask) when none is given. Failures throw vxt::Failure.
class FileReplacement
{
public:
    static constexpr mode_t UsualMode = 0;

    explicit FileReplacement(const QString &path, mode_t newFileMode = UsualMode);
    ~FileReplacement(); // without commit() the old file stays as it was
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    void write(const QByteArray &bytes);
    void commit();

private:
    QSaveFile file_;
    bool committed_ = false;
};

// Replaces the file's whole content in one step (see FileReplacement).
void replaceFileContent(const QString &path, const QByteArray &content,
                        mode_t newFileMode = FileReplacement::UsualMode);

} // namespace vxt
