#include "platform/text_stream.h"

#include "platform/failure.h"
#include "platform/single_byte.h"

#include <QDir>
#include <QFileInfo>

namespace vxt {

namespace {

[[noreturn]] void fail(const char *number, const QString &description)
{
    throw Failure(QString::fromLatin1(number), description);
}

} // namespace

TextStream::~TextStream()
{
    // An unclosed writing stream is dropped; the old file stays.
    replacement_.reset();
    appendFile_.reset();
}

void TextStream::open(const QString &path, int mode)
{
    if (isOpen())
        fail("55", QStringLiteral("File already open"));
    const QFileInfo info(path);
    switch (mode) {
    case ForReading: {
        if (!info.exists())
            fail("53", QStringLiteral("File not found: %1").arg(path));
        QFile file(path);
        if (info.isDir() || !file.open(QIODevice::ReadOnly))
            fail("70", QStringLiteral("Permission denied: %1").arg(path));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            fail("57", QStringLiteral("Device I/O error: %1").arg(path));
        content_ = fromSingleByte(bytes);
        position_ = 0;
        line_ = 1;
        break;
    }
    case ForWriting:
        if (!info.absoluteDir().exists())
            fail("76", QStringLiteral("Path not found: %1").arg(path));
        replacement_ = std::make_unique<FileReplacement>(path);
        break;
    case ForAppending: {
        if (!info.absoluteDir().exists())
            fail("76", QStringLiteral("Path not found: %1").arg(path));
        auto file = std::make_unique<QFile>(path);
        if (info.isDir() || !file->open(QIODevice::WriteOnly | QIODevice::Append))
            fail("70", QStringLiteral("Permission denied: %1").arg(path));
        appendFile_ = std::move(file);
        break;
    }
    default:
        fail("5", QStringLiteral("Invalid procedure call or argument"));
    }
    path_ = path;
    mode_ = mode;
}

void TextStream::requireReading() const
{
    if (mode_ != ForReading)
        fail("54", QStringLiteral("Bad file mode"));
}

void TextStream::requireWriting() const
{
    if (mode_ != ForWriting && mode_ != ForAppending)
        fail("54", QStringLiteral("Bad file mode"));
}

void TextStream::write(const QString &text)
{
    requireWriting();
    const QByteArray bytes = toSingleByte(text);
    if (replacement_) {
        replacement_->write(bytes);
    } else if (appendFile_->write(bytes) != bytes.size()) {
        fail("57", QStringLiteral("Device I/O error: %1").arg(path_));
    }
}

QString TextStream::readAll()
{
    requireReading();
    if (position_ >= content_.size())
        fail("62", QStringLiteral("Input past end of file"));
    const QString rest = content_.mid(position_);
    line_ += static_cast<int>(rest.count(QLatin1Char('\n')));
    position_ = content_.size();
    return rest;
}

QString TextStream::readLine()
{
    requireReading();
    if (position_ >= content_.size())
        fail("62", QStringLiteral("Input past end of file"));
    const qsizetype end = content_.indexOf(QLatin1Char('\n'), position_);
    QString text;
    if (end < 0) {
        text = content_.mid(position_);
        position_ = content_.size();
    } else {
        text = content_.mid(position_, end - position_);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        position_ = end + 1;
        ++line_;
    }
    return text;
}

bool TextStream::atEndOfStream() const
{
    requireReading();
    return position_ >= content_.size();
}

void TextStream::close()
{
    if (!isOpen())
        return;
    const int mode = mode_;
    mode_ = 0;
    content_.clear();
    if (mode == ForWriting) {
        auto replacement = std::move(replacement_);
        replacement->commit();
    } else if (mode == ForAppending) {
        auto file = std::move(appendFile_);
        if (!file->flush())
            fail("57", QStringLiteral("Device I/O error: %1").arg(path_));
        file->close();
        if (file->error() != QFileDevice::NoError)
            fail("57", QStringLiteral("Device I/O error: %1").arg(path_));
    }
}

} // namespace vxt
