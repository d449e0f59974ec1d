#pragma once

#include "foundation/logs.h"
#include "foundation/process_state.h"
#include "loader/loader_config.h"
#include "loader/product_profile.h"
#include "loader/startup_sequence.h"
#include "platform/clock.h"
#include "platform/file_version.h"
#include "platform/profile_string.h"
#include "platform/prompt.h"
#include "platform/service_catalog.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vxt::test {

// A program folder of its own with Config.ini's path in the record, the VXT profile, a
// scripted prompt, fixed executable versions and a fixed service list.
class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetProcessState();
        loader::SelectProductProfile(4);
        auto &r = loader::activeConfig();
        r.AppFolder = folder.path().chopped(1);
        r.ConfigFileName = QStringLiteral("Config.ini");
        r.ConfigFilePath = r.AppFolder + QStringLiteral("/Config.ini");
        loader::bindLoaderLogs();
        setPrompt(&prompt);
        setFileVersionQuery(&versions);
        setServiceCatalog(&services);
        Clock::setFixed(QDateTime(QDate(2026, 12, 31), QTime(10, 20, 30)));
    }
    void TearDown() override
    {
        setPrompt(nullptr);
        setFileVersionQuery(nullptr);
        setServiceCatalog(nullptr);
        resetProcessState();
    }

    QString config() const { return loader::activeConfig().ConfigFilePath; }
    QString at(const QString &relative) const { return folder.file(relative); }

    void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QByteArray read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file's bytes as a string, so that a failed comparison shows readable text.
    std::string text(const QString &path) const { return read(path).toStdString(); }
    // An executable file (a script that prints nothing).
    void executable(const QString &path)
    {
        write(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    // One key of an INI file as written, "#NULL" when missing.
    static QString ini(const QString &path, const QString &section, const QString &key)
    {
        QString value;
        const int count
            = getPrivateProfileString(section, key, QStringLiteral("#NULL"), value, 1000, path);
        return value.left(count);
    }
    // Today's error log of the program folder (the clock stands on 2026/12/31).
    QByteArray errorLog() const
    {
        return read(at(QStringLiteral("Error/202612/errlog_20261231.txt")));
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto &shown : prompt.shown)
            texts.append(shown.text);
        return texts;
    }

    ProgramFolder folder;
    ScriptedPrompt prompt;
    FakeFileVersionQuery versions;
    FakeServiceCatalog services;
};

} // namespace vxt::test
