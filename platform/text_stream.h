#pragma once

#include "platform/file_replacement.h"

#include <QFile>
#include <QString>
#include <memory>

namespace vxt {

// A single-byte text stream on a file, with the open modes of the system's file services:
// 1 reading (a missing file fails, nothing is created), 2 writing (the file is created or its
// content replaced), 8 appending (the file is created or written after its content). Lines
// end with CR LF. Every failure throws vxt::Failure.
//
// Writing (mode 2) replaces the file only at close(): a stream dropped without close(), or a
// failed write, leaves the old file as it was.
class TextStream
{
public:
    enum Mode { ForReading = 1, ForWriting = 2, ForAppending = 8 };

    TextStream() = default;
    ~TextStream();
    TextStream(const TextStream &) = delete;
    TextStream &operator=(const TextStream &) = delete;

    void open(const QString &path, int mode);
    bool isOpen() const { return mode_ != 0; }

    // Writes the text unchanged; no line end is added.
    void write(const QString &text);

    // The whole remaining content; fails when nothing remains (an empty file).
    QString readAll();
    // The next line without its line end (a CR before the LF is part of the line end).
    QString readLine();
    bool atEndOfStream() const;
    // 1 plus the number of line ends read so far.
    int line() const { return line_; }

    void close();

private:
    void requireReading() const;
    void requireWriting() const;

    int mode_ = 0;
    QString path_;
    QString content_;
    qsizetype position_ = 0;
    int line_ = 1;
    std::unique_ptr<FileReplacement> replacement_;
    std::unique_ptr<QFile> appendFile_;
};

} // namespace vxt
