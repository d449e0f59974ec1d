#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vxt::test {

// A fresh program folder for one test, removed afterwards.
class ProgramFolder
{
public:
    ProgramFolder();
    // The folder, ending with "/".
    QString path() const;
    QString file(const QString &relative) const;

private:
    QTemporaryDir dir_;
};

} // namespace vxt::test
