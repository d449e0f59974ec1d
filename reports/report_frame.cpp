#include "reports/report_frame.h"

#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "reports/backup_tree.h"
#include "reports/report_yield.h"
#include "store/device_table.h"

#include <QDir>
#include <QSet>
#include <algorithm>

namespace vxt {

using namespace Qt::StringLiterals;

QString toConvertOldLog_to_NewLog_format(qint16 &Src_Log_Type, const QString &Src_LogStr)
{
    return runProcedure(procedureSource(u"toConvertOldLog_to_NewLog_format"), QString(),
                        [&](qint16 &step) -> QString {
                            step = 99;
                            if (Src_LogStr.isEmpty())
                                return {};
                            step = 1;
                            if (!Src_LogStr.startsWith("=\""_L1)) {
                                Src_Log_Type = 1;
                                return Src_LogStr;
                            }
                            step = 2;
                            Src_Log_Type = 0;
                            QString text = Src_LogStr;
                            text.replace("\",=\""_L1, ","_L1);
                            if (text.endsWith(u'"')) {
                                step = 3;
                                // From the third character to the one before the last.
                                if (text.size() < 3)
                                    throw Failure(u"5"_s, u"Invalid procedure call or argument"_s);
                                return text.mid(2, text.size() - 3);
                            }
                            step = 4;
                            return text.mid(2);
                        });
}

bool isSelectedByMask(const QString &mask, int n)
{
    return n > mask.size() || mask.at(n - 1) != u'0';
}

const QString &fieldAt(const QStringList &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields.at(n);
}

void setInvalidRow(QStringList &row, const QString &line)
{
    for (QString &cell : row)
        cell = u"-"_s;
    if (!row.isEmpty())
        row[0] = "INVALID("_L1 + line + u')';
}

namespace {

qint64 &daysProbed()
{
    static qint64 count = 0;
    return count;
}

// The years the backup tree holds: one "Year_" folder each below the root, read once, so that
// a range of any width costs no more than the logs that exist.
QSet<int> backupYears(const QString &root)
{
    QSet<int> years;
    const QStringList folders
        = QDir(root).entryList({"Year_*"_L1}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        bool ok = false;
        const int year = folder.mid(5).toInt(&ok);
        if (ok && QString::number(year) == folder.mid(5))
            years.insert(year);
    }
    return years;
}

} // namespace

qint64 lastReportDaysProbed()
{
    return daysProbed();
}

QString runReportFrame(const CircuitLabelSetArray &labels, const ReportMember &member,
                       const ReportRange &range, const QString &M_GroupLevel, const QString &mask,
                       const QString &nameLevel, const QString &M_OutletLevel)
{
    return runProcedure(procedureSource(member.name), QString(), [&](qint16 &step) -> QString {
        step = 99;
        daysProbed() = 0;
        const QString root = backupRootFolder();
        QString T_CSVPath;
        QString T_CSVName;
        const QString reportPath = toInitialReportOutputFilePath(
            member.category, M_GroupLevel, nameLevel, M_OutletLevel, T_CSVPath, T_CSVName);
        if (reportPath.isEmpty())
            return {};
        qint16 col_size = 0;
        const QString title = toInitialReportFirstLineTitle(labels, member.category, col_size);
        toWriteTextFileString(reportPath, title + "\r\n"_L1, 8);
        yieldToEventLoop();

        step = 4;
        const int yearFrom = levelToInt16(range.M_Year_From);
        const int monthFrom = levelToInt16(range.M_Month_From);
        const int yearTo = levelToInt16(range.M_Year_To);
        const int monthTo = levelToInt16(range.M_Month_To);
        const int levels = member.selection == ReportMember::Selection::BoxMask ? 16
            : member.selection == ReportMember::Selection::UnitMask             ? 4
                                                                                : 1;
        // No log is older than the first year of the tree nor newer than today.
        const QSet<int> years = backupYears(root);
        const int firstYear
            = years.isEmpty() ? yearTo + 1 : *std::min_element(years.begin(), years.end());
        const int walkFrom = std::max(yearFrom, firstYear);
        const int walkTo = std::min(yearTo, Clock::now().date().year());
        qint16 Src_Log_Type = 0;
        for (int n = 1; n <= levels; ++n) {
            if (member.selection != ReportMember::Selection::None && !isSelectedByMask(mask, n))
                continue;
            const QString source = member.source(n);
            for (int year = walkFrom; year <= walkTo; ++year) {
                if (!years.contains(year))
                    continue;
                // Only the twelve month folders a year has: a month outside them would come
                // back through its two-digit name as a month walked already.
                const int firstMonth = std::max(year == yearFrom ? monthFrom : 1, 1);
                const int lastMonth = std::min(year == yearTo ? monthTo : 12, 12);
                for (int month = firstMonth; month <= lastMonth; ++month) {
                    for (int day = 1; day <= 31; ++day) {
                        const QString path
                            = backupDayFolder(root, year, month, day, M_GroupLevel) + source;
                        ++daysProbed();
                        if (!FileExists(path))
                            continue;
                        QStringList lines;
                        const QString read = toGETTextFile(path, lines);
                        yieldToEventLoop();
                        if (read.isEmpty())
                            continue;
                        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
                            if (lines[i].isEmpty())
                                continue;
                            const QString line
                                = toConvertOldLog_to_NewLog_format(Src_Log_Type, lines[i]);
                            QStringList row(col_size + 1);
                            member.rewrite(splitFields(line), line, row);
                            lines[i] = row.join(u',');
                        }
                        QStringList collected;
                        for (const QString &line : lines)
                            if (!line.isEmpty())
                                collected << line;
                        if (collected.isEmpty())
                            continue;
                        // Files of the old form hold their lines newest first.
                        if (Src_Log_Type == 0)
                            std::reverse(collected.begin(), collected.end());
                        collected << QString();
                        toSETTextFile(reportPath, collected, 8);
                        yieldToEventLoop();
                    }
                }
            }
        }

        step = 5;
        if (!FileExists(reportPath))
            return {};
        QString folder = T_CSVPath;
        folder.remove(systemState().ApacheWebPath + currentSettings().Version.ModelCode + u'/',
                      Qt::CaseSensitive);
        folder.replace(u'\\', u'/');
        return folder + T_CSVName;
    });
}

} // namespace vxt
