// EC box, door, EC box temperature/humidity and device event reports.
#include "alerts/manager_objects.h"
#include "foundation/reading_texts.h"
#include "foundation/status_texts.h"
#include "reports/backup_tree.h"
#include "reports/report_frame.h"
#include "reports/report_generators.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// boxHead compares this with the status text by exact match, so its spelling has to stay the one
// ConnStatusText produces for a disconnected box.
const QString Disconnected = u"Disconnected"_s;

// Cells 0 to 4 of the box reports; true when the box was disconnected.
bool boxHead(const QStringList &f, QStringList &row)
{
    row[0] = fieldAt(f, 1);
    row[1] = fieldAt(f, 2);
    row[2] = fieldAt(f, 3);
    row[3] = fieldAt(f, 7);
    // The status comes from two fields, 5 and 8, and the cell doubles as the test for the early
    // exit below.
    row[4] = ConnStatusText(fieldAt(f, 5), fieldAt(f, 8));
    if (row[4] != Disconnected)
        return false;
    // Fills up to the row's own size, so one head serves reports of different widths. The caller
    // has to pass a row that is already sized, with at least five cells.
    for (int cell = 5; cell < row.size(); ++cell)
        row[cell] = u"-"_s;
    // True tells the rewrite to stop, because the rest of the row is already filled.
    return true;
}

void rewriteMF(const QStringList &f, const QString &, QStringList &row)
{
    // Returning here keeps the dashes; going on would overwrite them with the readings of a box
    // that is not connected.
    if (boxHead(f, row))
        return;
    const auto at = [&](int n) {
        return fieldAt(f, n);
    };
    // Fields 11 and 25 start two blocks of 14 fields, read at offsets 0, 1, 4 and 5. The blocks
    // after them are shorter: they start at 39 and 44 (five fields apart), then at 49, 53, 57 and
    // 61 (four apart).
    row[5] = ConnAlarmStatusText2(at(11), at(12), at(15), at(16));
    row[6] = ConnAlarmStatusText2(at(25), at(26), at(29), at(30));
    row[7] = ConnAlarmStatusText(at(39), at(40), at(43));
    row[8] = ConnAlarmStatusText(at(44), at(45), at(48));
    row[9] = ConnAlarmStatusText(at(49), at(50), at(52));
    row[10] = ConnAlarmStatusText(at(53), at(54), at(56));
    row[11] = EnableConnText(at(57), at(58), at(60));
    row[12] = EnableConnText(at(61), at(62), at(64));
}

void rewriteDoor(const QStringList &f, const QString &, QStringList &row)
{
    if (boxHead(f, row))
        return;
    // Each door takes four fields from 11 on and two cells from 5 on. For door = 2, s is 19: cell
    // 9 gets field 21, and cell 10 gets the status made from fields 19, 20 and 22. The last door
    // ends at field 26 and cell 12.
    for (int door = 0; door < 4; ++door) {
        const int s = 11 + 4 * door;
        row[5 + 2 * door] = fieldAt(f, s + 2);
        row[6 + 2 * door] = DoorStatusText(fieldAt(f, s), fieldAt(f, s + 1), fieldAt(f, s + 3));
    }
}

void rewriteMFTH(const QStringList &f, const QString &, QStringList &row)
{
    if (boxHead(f, row))
        return;
    // The blocks are the two 14-field ones that rewriteMF reduces to one status each. For sensor =
    // 1, s is 25 and c is 12, so the row needs 19 cells.
    for (int sensor = 0; sensor < 2; ++sensor) {
        const int s = 11 + 14 * sensor;
        const int c = 5 + 7 * sensor;
        row[c] = ConnAlarmStatusText2(fieldAt(f, s), fieldAt(f, s + 1), fieldAt(f, s + 4),
                                      fieldAt(f, s + 5));
        // The line alternates a temperature with the text that belongs to it, while the row puts
        // the three temperatures first and the three texts after them. For the first sensor, field
        // 17 goes to cell 6 and field 18 to cell 9.
        row[c + 1] = TemperatureText(fieldAt(f, s + 6));
        row[c + 2] = TemperatureText(fieldAt(f, s + 8));
        row[c + 3] = TemperatureText(fieldAt(f, s + 10));
        row[c + 4] = DashOrText(fieldAt(f, s + 7));
        row[c + 5] = DashOrText(fieldAt(f, s + 9));
        row[c + 6] = DashOrText(fieldAt(f, s + 11));
    }
}

void rewriteEvent(const QStringList &f, const QString &, QStringList &row)
{
    // Field 0 is left out, so cell 0 starts with field 1.
    for (int cell = 0; cell < 4; ++cell)
        row[cell] = fieldAt(f, cell + 1);
}

// Used by both the MF and the MFTH report: they read the same log files and differ in the fields
// they pick. twoDigitLevel takes a 0-based index, hence n - 1.
QString boxLogFile(int n)
{
    return "MFLog/Box_level_"_L1 + twoDigitLevel(n - 1) + ".csv"_L1;
}

} // namespace

QString ToGENCsvFile_Log_MF(const ManagerObjects &objects, const QString &M_Year_From,
                            const QString &M_Month_From, const QString &M_Year_To,
                            const QString &M_Month_To, const QString &M_GroupLevel,
                            const QString &M_MFLevel)
{
    const ReportMember member {u"ToGENCsvFile_Log_MF", 26, ReportMember::Selection::BoxMask,
                               boxLogFile, rewriteMF};
    // The box is itself the level being selected here, so M_MFLevel goes in twice: as the
    // selection and as the box. The last argument carries an outlet level in the outlet reports
    // and has no use here.
    return runReportFrame(objects.CircuitLabelSets, member,
                          {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel,
                          M_MFLevel, M_MFLevel, QString());
}

QString ToGENCsvFile_Log_Door(const ManagerObjects &objects, const QString &M_Year_From,
                              const QString &M_Month_From, const QString &M_Year_To,
                              const QString &M_Month_To, const QString &M_GroupLevel,
                              const QString &M_MFLevel)
{
    // Same naming as boxLogFile but in the door log's own folder. The lambda captures nothing; the
    // box comes in through n alone.
    const ReportMember member {
        u"ToGENCsvFile_Log_Door", 30, ReportMember::Selection::BoxMask,
        [](int n) { return "DoorLog/Box_level_"_L1 + twoDigitLevel(n - 1) + ".csv"_L1; },
        rewriteDoor};
    return runReportFrame(objects.CircuitLabelSets, member,
                          {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel,
                          M_MFLevel, M_MFLevel, QString());
}

QString ToGENCsvFile_Log_MFTH(const ManagerObjects &objects, const QString &M_Year_From,
                              const QString &M_Month_From, const QString &M_Year_To,
                              const QString &M_Month_To, const QString &M_GroupLevel,
                              const QString &M_MFLevel)
{
    // The source is the same as for ToGENCsvFile_Log_MF; the category and the rewrite make it a
    // different report.
    const ReportMember member {u"ToGENCsvFile_Log_MFTH", 27, ReportMember::Selection::BoxMask,
                               boxLogFile, rewriteMFTH};
    return runReportFrame(objects.CircuitLabelSets, member,
                          {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel,
                          M_MFLevel, M_MFLevel, QString());
}

QString ToGENCsvFile_Event_Device(const ManagerObjects &objects, const QString &M_Year_From,
                                  const QString &M_Month_From, const QString &M_Year_To,
                                  const QString &M_Month_To, const QString &M_GroupLevel)
{
    // There is one event file and no box or unit to select, so the file function ignores its
    // argument and the level arguments below stay empty.
    const ReportMember member {u"ToGENCsvFile_Event_Device", 39, ReportMember::Selection::None,
                               [](int) { return u"DeviceEvent.csv"_s; }, rewriteEvent};
    return runReportFrame(objects.CircuitLabelSets, member,
                          {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel,
                          QString(), QString(), QString());
}

} // namespace vxt
