#pragma once

#include "reports/report_files.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <functional>

namespace vxt {

// One backup line in the current form. Lines of the old form (every cell written as ="...")
// set Src_Log_Type to 0 and lose their quoting; current lines set it to 1. An empty line
// leaves the flag as it was. A line that cannot be cut is logged and gives "".
QString toConvertOldLog_to_NewLog_format(qint16 &Src_Log_Type, const QString &Src_LogStr);

// True when position n (1-based) of a selection mask selects its device: any character but
// "0", and every position beyond the end of the mask.
bool isSelectedByMask(const QString &mask, int n);

// What one report generator puts into the common frame.
struct ReportMember
{
    enum class Selection { BoxMask, UnitMask, None };

    QStringView name; // the generator's name, for its error log source
    qint16 category;
    Selection selection;
    // The day file of the selected level n (1-based), below the group's day folder.
    std::function<QString(int n)> source;
    // Fills the report row (col_size + 1 cells) from the converted line and its fields;
    // reading a field the line lacks throws.
    std::function<void(const QStringList &fields, const QString &line, QStringList &row)> rewrite;
};

// The month range of a request, as texts read as 16-bit numbers.
struct ReportRange
{
    QString M_Year_From;
    QString M_Month_From;
    QString M_Year_To;
    QString M_Month_To;
};

// The frame every report generator runs: report file and title line, then for each selected
// level, month of the range (within 1..12 of each year) and day 1..31 the day's backup file
// rewritten line by line and appended; the report's path below the web site folder, or "" when it
// failed or no file is left.
QString runReportFrame(const CircuitLabelSetArray &labels, const ReportMember &member,
                       const ReportRange &range, const QString &M_GroupLevel, const QString &mask,
                       const QString &nameLevel, const QString &M_OutletLevel);

// The day files the last frame tested for (its walk stays within the years the backup tree
// holds, up to today).
qint64 lastReportDaysProbed();

// Field n of a line; IndexOutOfRange when the line has no such field.
const QString &fieldAt(const QStringList &fields, int n);
// The row of a line whose width the member does not take: "INVALID(" + line + ")" and "-".
void setInvalidRow(QStringList &row, const QString &line);

} // namespace vxt
