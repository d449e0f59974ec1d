#pragma once

#include <QString>
#include <stdexcept>

namespace vxt {

// A failure inside a procedure. It carries the error number and description that the
// procedure's boundary writes to the error log.
class Failure : public std::runtime_error
{
public:
    Failure(QString number, QString description)
        : std::runtime_error(description.toStdString()), number_(std::move(number)),
          description_(std::move(description))
    { }
    explicit Failure(QString description) : Failure(QStringLiteral("0"), std::move(description)) { }

    const QString &number() const { return number_; }
    const QString &description() const { return description_; }

private:
    QString number_;
    QString description_;
};

// An array index from a device, the database or a request that lies outside its bound.
class IndexOutOfRange : public Failure
{
public:
    IndexOutOfRange() : Failure(QStringLiteral("9"), QStringLiteral("Subscript out of range")) { }
};

} // namespace vxt
