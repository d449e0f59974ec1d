#pragma once

#include <QString>
#include <QStringList>

namespace vxt {

// Opens an address in the user's browser.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // True when the browser (or the desktop's opener) was started with the address.
    virtual bool open(const QString &address) = 0;
};

// xdg-open, or a configured browser program, started with the address as its one argument.
class SystemUrlOpener : public UrlOpener
{
public:
    explicit SystemUrlOpener(QString browserProgram = {});
    bool open(const QString &address) override;

private:
    QString program_;
};

// Records the addresses and answers with a fixed result (tests).
class RecordingUrlOpener : public UrlOpener
{
public:
    bool open(const QString &address) override;
    QStringList opened;
    bool result = true;
};

// The opener in use; xdg-open unless another is installed.
UrlOpener &urlOpener();
// Installs an opener (not owned); nullptr goes back to xdg-open.
void setUrlOpener(UrlOpener *replacement);

} // namespace vxt
