#include "platform/url_opener.h"

#include <QProcess>

namespace vxt {

SystemUrlOpener::SystemUrlOpener(QString browserProgram) : program_(std::move(browserProgram)) { }

bool SystemUrlOpener::open(const QString &address)
{
    const QString program = program_.isEmpty() ? QStringLiteral("xdg-open") : program_;
    QProcess process;
    process.setProgram(program);
    process.setArguments({address});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

bool RecordingUrlOpener::open(const QString &address)
{
    opened.append(address);
    return result;
}

namespace {
UrlOpener *current = nullptr;
} // namespace

UrlOpener &urlOpener()
{
    static SystemUrlOpener system;
    return current ? *current : system;
}

void setUrlOpener(UrlOpener *replacement)
{
    current = replacement;
}

} // namespace vxt
