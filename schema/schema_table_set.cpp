/*
 * Holds the fixed set of schema tables and expands it into the full list of names. A plain entry
 * gives one name, a per-group entry gives fifty, one for each group. The result is stored in a
 * process-wide text, which stays empty until BuildSchemaTableList has run.
 */
#include "schema/schema_table_set.h"

#include <QStringList>

namespace vxt {

namespace {

// The suffix follows the group number, so it has an effect only on per-group entries; a plain name
// that ends in "V1" is written out in full.
struct Entry
{
    const char *name;
    bool perGroup;
    const char *suffix = "";
};

const Entry tableSet[] = {
    {"tb_3PHPDULogGroup", true},
    {"tb_3PHPDUOutletLogGroup", true},
    {"tb_3PHPDUkWhLogGroup", true},
    {"tb_63APDULogGroup", true},
    {"tb_63APDUOutletLogGroup", true},
    {"tb_63APDUkWhLogGroup", true},
    {"tb_BackupSetting", false},
    {"tb_DoorLogGroup", true},
    {"tb_EventIPDGroup", true},
    {"tb_FanUnit", false},
    {"tb_FanUnitFan", false},
    {"tb_FanUnitFanLogGroup", true},
    {"tb_FanUnitLogGroup", true},
    {"tb_FanUnitSensor", false},
    {"tb_GeneralSetting", false},
    {"tb_IPDGroup", false},
    {"tb_IPDongle", false},
    {"tb_MF", false},
    {"tb_MFISensor", false},
    {"tb_MFLogGroup", true},
    {"tb_MFOSensor", false},
    {"tb_MFOutletSchedule", false},
    {"tb_PDU", false},
    {"tb_PDUCircuitV1", false},
    {"tb_PDULogGroup", true, "V1"},
    {"tb_PDUOutletLogGroup", true, "V1"},
    {"tb_PDUOutletV1", false},
    {"tb_PDUSensor", false},
    {"tb_PDUSensorLogGroup", true},
    {"tb_PDUkWhLogGroup", true, "V1"},
    {"tb_Process", false},
    {"tb_Request", false},
    {"tb_SMTPList", false},
    {"tb_SMTPRecipient", false},
    {"tb_SMTPServer", false},
    {"tb_SystemEvent", false},
    {"tb_SystemStatus", false},
    {"tb_SystemUser", false},
    {"tb_SystemUserLoggedin", false},
};

} // namespace

QString &SchemaTableList()
{
    static QString list;
    return list;
}

QString BuildSchemaTableList()
{
    QStringList names;
    for (const Entry &entry : tableSet) {
        const QString name = QLatin1String(entry.name);
        if (!entry.perGroup) {
            names << name;
            continue;
        }
        // "tb_PDULogGroup" with suffix "V1" becomes "tb_PDULogGroup01V1" to "tb_PDULogGroup50V1",
        // all placed together where the entry stands in the set.
        for (int group = 1; group <= 50; ++group)
            names << name + QStringLiteral("%1").arg(group, 2, 10, QLatin1Char('0'))
                    + QLatin1String(entry.suffix);
    }
    // Replaces the stored list instead of adding to it, so a repeated call gives the same text.
    SchemaTableList() = names.join(QLatin1Char(','));
    return SchemaTableList();
}

} // namespace vxt
