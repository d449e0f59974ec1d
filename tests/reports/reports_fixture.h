#pragma once

#include "alerts/manager_objects.h"
#include "foundation/process_state.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "store/backup_setting_record.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Failure messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vxt::test {

// A program folder with a backup folder and a web root of its own, the error log on, the
// clock frozen and the circuit labels the main window fills.
class ReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetProcessState();
        SetAppVersionInfo(0);
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        backupSettingRecord().Path = folder.file(QStringLiteral("backup/"));
        backupSettingRecord().DataControl = QStringLiteral("1");
        systemState().ApacheWebPath = folder.file(QStringLiteral("www/"));
        objects.CircuitLabelSets[0] = {"Circuit A", "Circuit B", "-", "-", "-", "-"};
        objects.CircuitLabelSets[1]
            = {"Circuit B1", "Circuit B2", "Circuit B3", "Circuit B4", "-", "-"};
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    }
    void TearDown() override { resetProcessState(); }

    QString backupRoot() const { return folder.file(QStringLiteral("backup/VXT_Backup/")); }
    // The day folder of group "01" unless another is named.
    QString dayFolder(int year, int month, int day, const QString &group = "01") const
    {
        return backupRoot()
            + QStringLiteral("Year_%1/Month_%2/Date_%3/MasterIPGroup_%4/")
                  .arg(year)
                  .arg(month, 2, 10, QLatin1Char('0'))
                  .arg(day, 2, 10, QLatin1Char('0'))
                  .arg(group);
    }
    // Writes a backup file as the daily backup does: lines joined and ended by CR LF.
    void writeFile(const QString &path, const QStringList &lines, bool endWithLineBreak = true)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes = lines.join(QStringLiteral("\r\n")).toLatin1();
        if (endWithLineBreak && !lines.isEmpty())
            bytes += "\r\n";
        file.write(bytes);
    }
    QByteArray bytesOf(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }
    // The file cut at CR LF; a file that ends with CR LF gives a last empty element.
    QStringList linesOf(const QString &path) const
    {
        return QString::fromLatin1(bytesOf(path)).split(QStringLiteral("\r\n"));
    }
    // The report path the generators give, as a file of the web site.
    QString reportFile(const QString &relative) const
    {
        return systemState().ApacheWebPath + QStringLiteral("VXT-03/") + relative;
    }
    QStringList errorLogLines() const
    {
        QStringList lines;
        QDirIterator it(folder.file(QStringLiteral("Error")), {QStringLiteral("*.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromLatin1(file.readAll())
                             .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }
    // Every file below the folder, relative to it, sorted.
    QStringList filesBelow(const QString &top) const
    {
        QStringList files;
        QDirIterator it(top, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(top).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    ProgramFolder folder;
    ManagerObjects objects;
};

// A line of n fields "f0".."f<n-1>", with the given fields set.
inline QStringList fieldsOf(int n, std::initializer_list<std::pair<int, QString>> set = {})
{
    QStringList fields;
    for (int i = 0; i < n; ++i)
        fields << QStringLiteral("f%1").arg(i);
    for (const auto &[at, value] : set)
        fields[at] = value;
    return fields;
}

} // namespace vxt::test
