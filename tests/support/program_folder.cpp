/*
 * Wraps QTemporaryDir so that a failed creation throws at construction, and joins paths on a
 * closing slash: "a.ini" gives the folder plus "/a.ini".
 */
#include "tests/support/program_folder.h"

#include <stdexcept>

namespace vxt::test {

ProgramFolder::ProgramFolder() : dir_(QDir::tempPath() + QStringLiteral("/vxt-test-XXXXXX"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
}

QString ProgramFolder::path() const
{
    return dir_.path() + QLatin1Char('/');
}

QString ProgramFolder::file(const QString &relative) const
{
    return path() + relative;
}

} // namespace vxt::test
