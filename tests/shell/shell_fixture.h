#pragma once

#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/logs.h"
#include "foundation/process_state.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/program_windows.h"
#include "platform/prompt.h"
#include "platform/url_opener.h"
#include "shell/main_window_host.h"
#include "tests/support/program_folder.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace vxt::test {

// Stands in for the main window: records what the shell asks of it.
class RecordedMainWindow : public MainWindowHost
{
public:
    void open() override { ++opens; }
    bool isOpen() const override { return opens > 0 && !unloaded; }
    bool isClosing() const override
    {
        if (failOnClosingQuery)
            throw std::runtime_error("closing state unreadable");
        return closing;
    }
    void beginClosing() override
    {
        closing = true;
        ++closingStarts;
    }

    int opens = 0;
    bool unloaded = false;
    bool closing = false;
    int closingStarts = 0;
    bool failOnClosingQuery = false;
};

// A window of the program that only records its close.
class RecordedWindow : public ProgramWindow
{
public:
    explicit RecordedWindow(QString name) : name_(std::move(name)) { registerWindow(this); }
    ~RecordedWindow() override { unregisterWindow(this); }
    QString windowName() const override { return name_; }
    void closeWindow() override
    {
        ++closes;
        unregisterWindow(this);
    }
    int closes = 0;

private:
    QString name_;
};

// Fresh program-wide state, a program folder of the test's own with its Config.ini, and
// scripted message boxes.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetProcessState();
        setPrompt(&prompts);
        setUrlOpener(&urls);
        setShellPollInterval(2);
        for (ProgramWindow *window : openWindows())
            unregisterWindow(window);
        SettingsRecord &settings = settingsRecords()[0];
        settings.ProgramFolder = folder.path();
        settings.ConfigFileName = QStringLiteral("Config.ini");
        settings.ConfigFilePath = config();
        SetAppVersionInfo(0);
    }
    void TearDown() override
    {
        setPrompt(nullptr);
        setUrlOpener(nullptr);
        setShellPollInterval(1000);
        for (ProgramWindow *window : openWindows())
            unregisterWindow(window);
        resetProcessState();
    }

    QString config() const { return folder.file(QStringLiteral("Config.ini")); }
    void set(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_FALSE(toSETIniFile(section, key, value, config()).isEmpty());
    }
    QString get(const QString &section, const QString &key)
    {
        QString value;
        toGETIniFile(section, key, value, config(), 256);
        return value;
    }
    void writeFile(const QString &relative, const QByteArray &content)
    {
        QFile file(folder.file(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Switches the error and track logs to file (and keeps their boxes shut).
    void logToFiles()
    {
        DebugSettings &debug = currentSettings().Debug;
        debug.log_error_tofile = QStringLiteral("1");
        debug.log_track_tofile = QStringLiteral("1");
        debug.show_error_popmsg = QStringLiteral("0");
        debug.show_track_popmsg = QStringLiteral("0");
    }
    // Every line of the log files under the folder ("Error" or "Track").
    QStringList logLines(const QString &kind)
    {
        QStringList lines;
        QDirIterator it(folder.file(kind), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            for (const QByteArray &line : readFile(it.next()).split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << QString::fromLatin1(line.trimmed());
        return lines;
    }
    bool logHas(const QString &kind, const QString &part)
    {
        for (const QString &line : logLines(kind))
            if (line.contains(part))
                return true;
        return false;
    }

    ProgramFolder folder;
    ScriptedPrompt prompts;
    RecordingUrlOpener urls;
    RecordedMainWindow mainWindow;
};

} // namespace vxt::test
