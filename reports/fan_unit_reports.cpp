// Fan unit and fan reports.
#include "alerts/manager_objects.h"
#include "foundation/reading_texts.h"
#include "foundation/status_texts.h"
#include "reports/backup_tree.h"
#include "reports/report_frame.h"
#include "reports/report_generators.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Cells 0 to 5 of both fan reports; the level is the fan unit's.
void fanUnitHead(const QStringList &f, QStringList &row)
{
    // Only fields that mean the same in a fan unit line and in a fan line are read here. The two
    // layouts part further on, so a field added to this head has to hold the same thing in both.
    row[0] = fieldAt(f, 1);
    row[1] = fieldAt(f, 2);
    row[2] = fieldAt(f, 11);
    row[3] = fieldAt(f, 17);
    row[4] = fieldAt(f, 18);
    row[5] = FanConnStatusText(fieldAt(f, 13), fieldAt(f, 22));
}

void rewriteFanUnit(const QStringList &f, const QString &, QStringList &row)
{
    // The head fills cells 0 to 5; the cells from 6 on belong to the calling rewrite.
    fanUnitHead(f, row);
    // Fields 19 and 20 change places in the row: 20 comes first, then 19 as the fan speed.
    row[6] = fieldAt(f, 20);
    row[7] = FanSpeedText(fieldAt(f, 19));
    // Fields 29 to 31 are temperatures in this line, whereas rewriteFan takes 29 and 30 as parts
    // of a fan's status. The two rewrites therefore cannot share a log file.
    row[8] = TemperatureText(fieldAt(f, 29));
    row[9] = TemperatureText(fieldAt(f, 30));
    row[10] = TemperatureText(fieldAt(f, 31));
}

void rewriteFan(const QStringList &f, const QString &, QStringList &row)
{
    fanUnitHead(f, row);
    // Four fields are folded into the single status cell that ends the row.
    row[6] = FanStatusText(fieldAt(f, 27), fieldAt(f, 28), fieldAt(f, 29), fieldAt(f, 30));
}

} // namespace

QString ToGENCsvFile_Log_FanUnit(const ManagerObjects &objects, const QString &M_Year_From,
                                 const QString &M_Month_From, const QString &M_Year_To,
                                 const QString &M_Month_To, const QString &M_GroupLevel,
                                 const QString &M_MFLevel, const QString &M_FanUnitLevel)
{
    // The box is fixed by M_MFLevel and n runs over the fan units. With M_MFLevel "03" the path
    // starts with "Box_03/FanUnitLog/FanUnit_level_". The lambda holds M_MFLevel by reference,
    // which is valid because the member is used only within this call.
    const ReportMember member {u"ToGENCsvFile_Log_FanUnit", 28, ReportMember::Selection::UnitMask,
                               [&](int n) {
                                   return "Box_"_L1 + M_MFLevel + "/FanUnitLog/FanUnit_level_"_L1
                                       + twoDigitLevel(n - 1) + ".csv"_L1;
                               },
                               rewriteFanUnit};
    // The fan unit is the level being selected and the box is the fixed one, so M_FanUnitLevel
    // comes before M_MFLevel.
    return runReportFrame(objects.CircuitLabelSets, member,
                          {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel,
                          M_FanUnitLevel, M_MFLevel, QString());
}

QString ToGENCsvFile_Log_FanUnitFan(const ManagerObjects &objects, const QString &M_Year_From,
                                    const QString &M_Month_From, const QString &M_Year_To,
                                    const QString &M_Month_To, const QString &M_GroupLevel,
                                    const QString &M_MFLevel, const QString &M_FanUnitLevel,
                                    const QString &M_FanLevel)
{
    // The fan level names a file; only digits may.
    if (!isLevelText(M_FanLevel))
        return {};
    // Here n picks the fan unit's directory, while the fan's file name is the same for each n. The
    // path is built only after M_FanLevel has passed the check above; otherwise the function has
    // already returned an empty text.
    const ReportMember member {u"ToGENCsvFile_Log_FanUnitFan", 29,
                               ReportMember::Selection::UnitMask,
                               [&](int n) {
                                   return "Box_"_L1 + M_MFLevel + "/FanUnit_"_L1
                                       + twoDigitLevel(n - 1) + "/FanUnitFanLog/Fan_level_"_L1
                                       + lastTwoDigits(M_FanLevel) + ".csv"_L1;
                               },
                               rewriteFan};
    return runReportFrame(objects.CircuitLabelSets, member,
                          {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel,
                          M_FanUnitLevel, M_MFLevel, QString());
}

} // namespace vxt
