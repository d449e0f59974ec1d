#pragma once

#include "tests/support/test_database.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace vxt::fuzz {

// The application object that Qt Sql and the timers need, made once per process.
void startApplication();

// A temporary folder of this process, ending with "/"; removed at exit.
QString processFolder();

// The process's own database, cloned from the run's template. Without a reachable server the
// process ends: skipped (77) outside CI, failed under CI.
test::TestDatabase &database();

// Stops the run with the message on stderr: an oracle found a fault. Never returns.
[[noreturn]] void fault(const QString &message);

// Reads a fuzz input from the front: bytes are taken while there are any, zero after.
class InputReader
{
public:
    InputReader(const uint8_t *data, size_t size) : data_(data), size_(size) { }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    QByteArray rest() const
    {
        return QByteArray(reinterpret_cast<const char *>(data_ + pos_), qsizetype(size_ - pos_));
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace vxt::fuzz
