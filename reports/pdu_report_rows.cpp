#include "reports/pdu_report_rows.h"

#include "foundation/status_texts.h"
#include "reports/backup_tree.h"
#include "reports/report_frame.h"

namespace vxt {

using namespace Qt::StringLiterals;

void setPDUReportHead(const QStringList &fields, QStringList &row)
{
    row[0] = fieldAt(fields, 1);
    row[1] = fieldAt(fields, 2);
    row[2] = fieldAt(fields, 11);
    row[3] = fieldAt(fields, 16);
    row[4] = fieldAt(fields, 18);
    row[5] = PDUConnStatusText(fieldAt(fields, 13), fieldAt(fields, 24));
}

QString pduLogFile(const QString &M_MFLevel, const QString &folder, int n)
{
    return "Box_"_L1 + M_MFLevel + u'/' + folder + "/PDU_level_"_L1 + twoDigitLevel(n - 1)
        + ".csv"_L1;
}

} // namespace vxt
