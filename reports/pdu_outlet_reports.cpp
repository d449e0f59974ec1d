// Outlet log reports and outlet kWh reports of the three PDU families.
#include "alerts/manager_objects.h"
#include "foundation/reading_texts.h"
#include "foundation/status_texts.h"
#include "reports/backup_tree.h"
#include "reports/pdu_report_rows.h"
#include "reports/report_frame.h"
#include "reports/report_generators.h"
#include "store/device_table.h"

#include <cmath>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// A reading that spells a number and holds no "-".
bool isPlainNumber(const QString &text)
{
    // Refusing any "-" rules out the dash that stands for a missing reading, and negative numbers
    // along with it.
    return !text.isEmpty() && !text.contains(u'-') && isNumericText(text);
}

// Voltage times load over 100000, with one or two decimals.
QString computedKVA(const QString &voltage, const QString &load)
{
    // With either reading unusable there is no product to show, so the cell gets a dash and not a
    // zero.
    if (!isPlainNumber(voltage) || !isPlainNumber(load))
        return u"-"_s;
    const double value = voltage.trimmed().toDouble() * load.trimmed().toDouble() / 100000.0;
    // Rounded as the decimal number it shows (15 digits), half away from zero: 0.345 gives
    // 0.35, though the nearest double lies below it.
    const double hundredths = std::round(QString::number(value * 100.0, 'g', 15).toDouble());
    // Two decimals are written first and a single closing zero is dropped, so at least one decimal
    // remains. Voltage 2000 with load 120 gives 2.4, and with load 100 it gives 2.0; 2300 with 150
    // keeps both digits, 3.45.
    QString text = QString::number(hundredths / 100.0, 'f', 2);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

// olderWidthAccepted: the PDU family also takes the 48-field lines, which lack the two power
// fields.
void rewriteOutletLog(bool olderWidthAccepted, const QStringList &f, const QString &line,
                      QStringList &row)
{
    // Lines of 50 fields are accepted for all families, 48 only where the older width is allowed;
    // anything else becomes an invalid row.
    const bool current = f.size() == 50;
    if (!current && !(olderWidthAccepted && f.size() == 48)) {
        setInvalidRow(row, line);
        return;
    }
    setPDUReportHead(f, row);
    row[6] = fieldAt(f, 29);
    // The on/off state is the last field in either width, so its index moves with the line's
    // length.
    row[7] = OnOffText(fieldAt(f, current ? 49 : 47));
    row[8] = AmpText(fieldAt(f, 34));
    row[9] = AmpText(fieldAt(f, 35));
    row[10] = AmpText(fieldAt(f, 36));
    row[11] = AmpText(fieldAt(f, 37));
    row[12] = KWhText(fieldAt(f, 39));
    // Three cases for cell 13. Families without the older width always show field 44. The PDU
    // family shows it only if a 50-field line really has a value there; for an empty field, a dash
    // or a 48-field line the value is computed from fields 19 and 34.
    if (!olderWidthAccepted)
        row[13] = RoundedReadingText(fieldAt(f, 44));
    else if (current && !fieldAt(f, 44).isEmpty() && fieldAt(f, 44) != u"-"_s)
        row[13] = RoundedReadingText(fieldAt(f, 44));
    else
        row[13] = computedKVA(fieldAt(f, 19), fieldAt(f, 34));
}

// One outlet's counter of a kWh line; the counters follow the circuits' (2, 4 or 6).
void rewriteOutletKWh(int circuits, const QString &M_OutletLevel, const QStringList &f,
                      const QString &line, QStringList &row)
{
    // The same two widths for every family: 102 or 78 fields with two circuits. This is stricter
    // than the PDU kWh report, which takes a two-circuit line from 30 fields on, so a line can be
    // valid there and invalid here.
    if (f.size() != 100 + circuits && f.size() != 76 + circuits) {
        setInvalidRow(row, line);
        return;
    }
    setPDUReportHead(f, row);
    // Converted for each accepted line; the level is the same for the whole report, only the line
    // changes.
    const int outlet = levelToInt16(M_OutletLevel);
    // Outlet 0 would read a circuit's counter.
    if (outlet < 1)
        throw IndexOutOfRange();
    // The circuits' counters start at field 28 and the outlets' follow them. With two circuits
    // outlet 1 is field 30; with six, outlet 1 is field 34.
    row[6] = KWhText(fieldAt(f, outlet + 27 + circuits));
}

// Each outlet has its own file in the folder of its PDU. n picks the PDU, while box and outlet
// stay fixed for the report.
QString outletLogFile(const QString &M_MFLevel, const QString &folder, const QString &M_OutletLevel,
                      int n)
{
    return "Box_"_L1 + M_MFLevel + "/PDU_"_L1 + twoDigitLevel(n - 1) + u'/' + folder
        + "/Outlet_level_"_L1 + lastTwoDigits(M_OutletLevel) + ".csv"_L1;
}

using Rewrite = std::function<void(const QStringList &, const QString &, QStringList &)>;

// The common body of the six generators below. The source is passed in as a function because the
// log reports read one file per outlet and the kWh reports one file per PDU.
QString outletReport(const ManagerObjects &objects, QStringView name, qint16 category,
                     const std::function<QString(int)> &source, const Rewrite &rewrite,
                     const ReportRange &range, const QString &M_GroupLevel,
                     const QString &M_MFLevel, const QString &M_PDULevel,
                     const QString &M_OutletLevel)
{
    const ReportMember member {name, category, ReportMember::Selection::UnitMask, source, rewrite};
    // The PDU is the level being selected, within the box M_MFLevel. The outlet level goes along
    // as the last argument, which the reports without outlets leave empty.
    return runReportFrame(objects.CircuitLabelSets, member, range, M_GroupLevel, M_PDULevel,
                          M_MFLevel, M_OutletLevel);
}

} // namespace

// The file lambda captures the generator's parameters by reference, which holds because
// outletReport finishes before they go away. The rewrite lambda captures nothing: olderWidth is
// pasted in as a literal, and a run-time value in its place would need a capture.
#define VXT_OUTLET_LOG_REPORT(generator, category, folder, olderWidth)                             \
    QString generator(                                                                             \
        const ManagerObjects &objects, const QString &M_Year_From, const QString &M_Month_From,    \
        const QString &M_Year_To, const QString &M_Month_To, const QString &M_GroupLevel,          \
        const QString &M_MFLevel, const QString &M_PDULevel, const QString &M_OutletLevel)         \
    {                                                                                              \
        return outletReport(                                                                       \
            objects, u"" #generator, category,                                                     \
            [&](int n) {                                                                           \
                return outletLogFile(M_MFLevel, QStringLiteral(folder), M_OutletLevel, n);         \
            },                                                                                     \
            [](const QStringList &f, const QString &l, QStringList &r) {                           \
                rewriteOutletLog(olderWidth, f, l, r);                                             \
            },                                                                                     \
            {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel, M_MFLevel,           \
            M_PDULevel, M_OutletLevel);                                                            \
    }

// Here the outlet does not appear in the file path. It goes into the rewrite lambda instead, which
// picks that outlet's counter from the PDU's kWh line and so has to capture M_OutletLevel.
#define VXT_OUTLET_KWH_REPORT(generator, category, folder, circuits)                               \
    QString generator(                                                                             \
        const ManagerObjects &objects, const QString &M_Year_From, const QString &M_Month_From,    \
        const QString &M_Year_To, const QString &M_Month_To, const QString &M_GroupLevel,          \
        const QString &M_MFLevel, const QString &M_PDULevel, const QString &M_OutletLevel)         \
    {                                                                                              \
        return outletReport(                                                                       \
            objects, u"" #generator, category,                                                     \
            [&](int n) { return pduLogFile(M_MFLevel, QStringLiteral(folder), n); },               \
            [&](const QStringList &f, const QString &l, QStringList &r) {                          \
                rewriteOutletKWh(circuits, M_OutletLevel, f, l, r);                                \
            },                                                                                     \
            {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel, M_MFLevel,           \
            M_PDULevel, M_OutletLevel);                                                            \
    }

// Only the PDU family accepts the 48-field lines. The kWh generators read the same folders as the
// PDU kWh reports, and their circuit count (2, 4 or 6) must fit the family, since it sets both the
// accepted widths and the first outlet's field.
VXT_OUTLET_LOG_REPORT(ToGENCsvFile_Log_PDUOutlet, 23, "PDUOutletLog", true)
VXT_OUTLET_LOG_REPORT(ToGENCsvFile_Log_63APDUOutlet, 32, "63APDUOutletLog", false)
VXT_OUTLET_LOG_REPORT(ToGENCsvFile_Log_3PHPDUOutlet, 36, "3PHPDUOutletLog", false)
VXT_OUTLET_KWH_REPORT(ToGENCsvFile_Log_PDUOutletkWh, 24, "PDUkWhLog", 2)
VXT_OUTLET_KWH_REPORT(ToGENCsvFile_Log_63APDUOutletkWh, 31, "63APDUkWhLog", 4)
VXT_OUTLET_KWH_REPORT(ToGENCsvFile_Log_3PHPDUOutletkWh, 35, "3PHPDUkWhLog", 6)

#undef VXT_OUTLET_LOG_REPORT
#undef VXT_OUTLET_KWH_REPORT

} // namespace vxt
