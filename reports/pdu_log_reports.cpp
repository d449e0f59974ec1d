// PDU log and PDU kWh log reports of the three PDU families, and the PDU sensor report.
#include "alerts/manager_objects.h"
#include "foundation/reading_texts.h"
#include "foundation/status_texts.h"
#include "reports/pdu_report_rows.h"
#include "reports/report_frame.h"
#include "reports/report_generators.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Stands in for the banks or circuits a family does not have when the six-value sums are formed.
const QString Dash = u"-"_s;

// Two circuits; the short layout's blocks lack the first four fields of the full one.
void rewritePDULog(const QStringList &f, const QString &line, QStringList &row)
{
    // After 28 head fields come two blocks: 28 + 2 * 18 = 64 fields, or 28 + 2 * 14 = 56 for the
    // short layout. Another width gives no reliable field positions, so the whole line is marked
    // invalid.
    int blockSize = 0;
    int shift = 0;
    if (f.size() == 64) {
        blockSize = 18;
    } else if (f.size() == 56) {
        blockSize = 14;
        shift = 4;
    } else {
        setInvalidRow(row, line);
        return;
    }
    setPDUReportHead(f, row);
    for (int n = 0; n < 2; ++n) {
        // Taking off the shift lets the same offsets serve both layouts. For the second circuit b
        // is 46 in the full layout and 38 in the short one, so b + 4 is field 50 or field 42,
        // which there is the block's first field.
        const int b = 28 + blockSize * n - shift;
        const int c = 6 + 6 * n;
        row[c] = AmpText(fieldAt(f, b + 8));
        row[c + 1] = AmpText(fieldAt(f, b + 4));
        row[c + 2] = AmpText(fieldAt(f, b + 5));
        row[c + 3] = AmpText(fieldAt(f, b + 6));
        row[c + 4] = AmpText(fieldAt(f, b + 7));
        row[c + 5] = KWhText(fieldAt(f, b + 9));
    }
    // Totals are formed from the finished cells, not the raw fields: cells 7 and 13 are the c + 1
    // of both circuits, 11 and 17 their kWh.
    row[18] = AmpSumText(row[7], row[13]);
    row[19] = KWhSumText(row[11], row[17]);
}

// Four or six banks of full blocks.
void rewriteBankLog(int banks, const QStringList &f, const QString &line, QStringList &row)
{
    // Exact width: 100 fields for four banks, 136 for six.
    if (f.size() != 28 + 18 * banks) {
        setInvalidRow(row, line);
        return;
    }
    setPDUReportHead(f, row);
    // The sum functions below take six values. With four banks the last two stay dashes.
    QStringList loads(6, Dash);
    QStringList energies(6, Dash);
    for (int n = 0; n < banks; ++n) {
        // A bank takes 18 fields and 8 cells, so the second one starts at field 46 and cell 14.
        const int b = 28 + 18 * n;
        const int c = 6 + 8 * n;
        row[c] = CircuitStatusText(fieldAt(f, b + 15), fieldAt(f, b + 16), fieldAt(f, b + 17));
        row[c + 1] = AmpText(fieldAt(f, b + 8));
        row[c + 2] = AmpText(fieldAt(f, b + 4));
        row[c + 3] = AmpText(fieldAt(f, b + 5));
        row[c + 4] = AmpText(fieldAt(f, b + 6));
        row[c + 5] = AmpText(fieldAt(f, b + 7));
        row[c + 6] = KWhText(fieldAt(f, b + 9));
        row[c + 7] = RoundedReadingText(fieldAt(f, b + 14));
        // Kept aside for the totals, as the cells of the banks lie eight apart.
        loads[n] = row[c + 2];
        energies[n] = row[c + 6];
    }
    // The totals follow the last bank: cells 38 and 39 with four banks, 54 and 55 with six.
    row[6 + 8 * banks] = AmpSumText6(loads[0], loads[1], loads[2], loads[3], loads[4], loads[5]);
    row[7 + 8 * banks]
        = KWhSumText6(energies[0], energies[1], energies[2], energies[3], energies[4], energies[5]);
}

// The circuit counters of a kWh line and their total.
void rewriteKWhLog(int circuits, const QStringList &f, const QString &line, QStringList &row)
{
    const int count = f.size();
    // Two circuits need only the 28 head fields and their two counters, so any line from 30 fields
    // on will do. The larger families must match one of two widths: 104 or 80 fields for four
    // circuits, 106 or 82 for six.
    const bool accepted
        = circuits == 2 ? count >= 30 : count == 100 + circuits || count == 76 + circuits;
    if (!accepted) {
        setInvalidRow(row, line);
        return;
    }
    setPDUReportHead(f, row);
    QStringList energies(6, Dash);
    for (int n = 0; n < circuits; ++n) {
        // The counters follow the head directly, from field 28 on. With six circuits, fields 28 to
        // 33 go to cells 6 to 11 and the total to cell 12.
        row[6 + n] = KWhText(fieldAt(f, 28 + n));
        energies[n] = row[6 + n];
    }
    row[6 + circuits] = circuits == 2
        ? KWhSumText(energies[0], energies[1])
        : KWhSumText6(energies[0], energies[1], energies[2], energies[3], energies[4], energies[5]);
}

void rewritePDUSensor(const QStringList &f, const QString &line, QStringList &row)
{
    // 28 head fields and two sensor blocks of 17.
    if (f.size() != 62) {
        setInvalidRow(row, line);
        return;
    }
    setPDUReportHead(f, row);
    // The second sensor starts at field 45 and cell 13, and the row ends at cell 19. The block's
    // fields at offsets 5 to 7, between temperatures and humidities, are not reported.
    for (int n = 0; n < 2; ++n) {
        const int s = 28 + 17 * n;
        const int c = 6 + 7 * n;
        row[c] = fieldAt(f, s + 1);
        row[c + 1] = TemperatureText(fieldAt(f, s + 2));
        row[c + 2] = TemperatureText(fieldAt(f, s + 3));
        row[c + 3] = TemperatureText(fieldAt(f, s + 4));
        row[c + 4] = HumidityText(fieldAt(f, s + 8));
        row[c + 5] = HumidityText(fieldAt(f, s + 9));
        row[c + 6] = HumidityText(fieldAt(f, s + 10));
    }
}

using Rewrite = std::function<void(const QStringList &, const QString &, QStringList &)>;

// The common body of the generators below; they differ only in name, category, folder and rewrite.
QString pduReport(const ManagerObjects &objects, QStringView name, qint16 category,
                  const QString &folder, const Rewrite &rewrite, const ReportRange &range,
                  const QString &M_GroupLevel, const QString &M_MFLevel, const QString &M_PDULevel)
{
    // n runs over the PDUs of the one box given by M_MFLevel. The lambda refers to this function's
    // arguments, so the member must not outlive the call.
    const ReportMember member {name, category, ReportMember::Selection::UnitMask,
                               [&](int n) { return pduLogFile(M_MFLevel, folder, n); }, rewrite};
    return runReportFrame(objects.CircuitLabelSets, member, range, M_GroupLevel, M_PDULevel,
                          M_MFLevel, QString());
}

} // namespace

// The generator's name serves as the function name and, joined to u"", as the UTF-16 report name.
// The folder must be a string literal for QStringLiteral. The rewrite may be a lambda as long as
// its commas stand inside parentheses; a bare one, as in a capture list of two names, would split
// the macro argument.
#define VXT_PDU_REPORT(generator, category, folder, rewrite)                                       \
    QString generator(const ManagerObjects &objects, const QString &M_Year_From,                   \
                      const QString &M_Month_From, const QString &M_Year_To,                       \
                      const QString &M_Month_To, const QString &M_GroupLevel,                      \
                      const QString &M_MFLevel, const QString &M_PDULevel)                         \
    {                                                                                              \
        return pduReport(objects, u"" #generator, category, QStringLiteral(folder), rewrite,       \
                         {M_Year_From, M_Month_From, M_Year_To, M_Month_To}, M_GroupLevel,         \
                         M_MFLevel, M_PDULevel);                                                   \
    }

// rewritePDULog already has the signature of Rewrite. The rewrites shared by several families take
// a count first and are wrapped in a lambda that fixes it.
VXT_PDU_REPORT(ToGENCsvFile_Log_PDU, 21, "PDULog", rewritePDULog)
VXT_PDU_REPORT(ToGENCsvFile_Log_63APDU, 34, "63APDULog",
               [](const QStringList &f, const QString &l, QStringList &r) {
                   rewriteBankLog(4, f, l, r);
               })
VXT_PDU_REPORT(ToGENCsvFile_Log_3PHPDU, 38, "3PHPDULog",
               [](const QStringList &f, const QString &l, QStringList &r) {
                   rewriteBankLog(6, f, l, r);
               })
VXT_PDU_REPORT(ToGENCsvFile_Log_PDUkWh, 22, "PDUkWhLog",
               [](const QStringList &f, const QString &l, QStringList &r) {
                   // Two circuits select the lenient width test and the two-value sum in
                   // rewriteKWhLog; the four and six below take the strict test and the six-value
                   // sum.
                   rewriteKWhLog(2, f, l, r);
               })
VXT_PDU_REPORT(ToGENCsvFile_Log_63APDUkWh, 33, "63APDUkWhLog",
               [](const QStringList &f, const QString &l, QStringList &r) {
                   rewriteKWhLog(4, f, l, r);
               })
VXT_PDU_REPORT(ToGENCsvFile_Log_3PHPDUkWh, 37, "3PHPDUkWhLog",
               [](const QStringList &f, const QString &l, QStringList &r) {
                   rewriteKWhLog(6, f, l, r);
               })
VXT_PDU_REPORT(ToGENCsvFile_Log_PDUSensor, 25, "PDUSensorLog", rewritePDUSensor)

#undef VXT_PDU_REPORT

} // namespace vxt
