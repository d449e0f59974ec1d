#include "store/log_rows.h"

#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "foundation/two_digits.h"

namespace vxt {

using namespace Qt::StringLiterals;

QString groupLevelText(int group)
{
    return twoDigits(checkedIndex(group, GroupCount) + 1);
}

QString logTableName(QLatin1StringView prefix, int group, QLatin1StringView suffix)
{
    return QString(prefix) + groupLevelText(group) + suffix;
}

std::optional<PDULogTables> pduLogTablesOf(const QString &M_PDUType)
{
    if (M_PDUType == "0"_L1 || M_PDUType == "1"_L1)
        return PDULogTables {"tb_PDULogGroup"_L1, "tb_PDUOutletLogGroup"_L1, "tb_PDUkWhLogGroup"_L1,
                             "V1"_L1, 2};
    if (M_PDUType == "2"_L1)
        return PDULogTables {
            "tb_63APDULogGroup"_L1, "tb_63APDUOutletLogGroup"_L1, "tb_63APDUkWhLogGroup"_L1, {}, 4};
    if (M_PDUType == "3"_L1 || M_PDUType == "4"_L1 || M_PDUType == "5"_L1 || M_PDUType == "6"_L1)
        return PDULogTables {
            "tb_3PHPDULogGroup"_L1, "tb_3PHPDUOutletLogGroup"_L1, "tb_3PHPDUkWhLogGroup"_L1, {}, 6};
    return std::nullopt;
}

QStringList logRowStart(const QDateTime &moment, const QString &key)
{
    return {key, DateToText(moment, 1), DateToText(moment, 2)};
}

void appendBoxBlock(QStringList &values, int group, int box)
{
    const MFRecord &r = mfRecord(group, box);
    values << r.MFLevel << r.ManufacturingCode << r.Enable << r.Name << r.Location << r.MFStatus
           << r.SearchStatus << r.MaintenanceStatus;
}

} // namespace vxt
