#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace vxt::loader {

// What the start window shows: the product line, the progress caption, the version line.
// The program's window layer puts a real window behind it.
class StartupView
{
public:
    virtual ~StartupView() = default;
    virtual void setWindowCaption(const QString &caption) = 0;
    virtual void setWindowIcon(const QString &picturePath) = 0;
    virtual void setTitle(const QString &text) = 0;
    virtual void setProgressCaption(const QString &text) = 0;
    virtual void setVersionText(const QString &text) = 0;
    virtual void setVisible(bool visible) = 0;
};

// Keeps what it was told (no window; tests and headless runs).
class RecordingStartupView : public StartupView
{
public:
    void setWindowCaption(const QString &caption) override { windowCaption = caption; }
    void setWindowIcon(const QString &picturePath) override { icon = picturePath; }
    void setTitle(const QString &text) override { title = text; }
    void setProgressCaption(const QString &text) override { captions.append(text); }
    void setVersionText(const QString &text) override { version = text; }
    void setVisible(bool shown) override { visible = shown; }

    QString windowCaption;
    QString icon;
    QString title;
    QStringList captions; // every progress caption in order
    QString version = QStringLiteral("--");
    bool visible = false;
};

// Writes the title, the version line and the progress captions to the console (the program
// without a window layer), one line each.
class ConsoleStartupView : public StartupView
{
public:
    explicit ConsoleStartupView(FILE *stream = stderr) : stream_(stream) { }
    void setWindowCaption(const QString &) override { }
    void setWindowIcon(const QString &) override { }
    void setTitle(const QString &text) override;
    void setProgressCaption(const QString &text) override;
    void setVersionText(const QString &text) override;
    void setVisible(bool) override { }

private:
    FILE *stream_;
};

} // namespace vxt::loader
