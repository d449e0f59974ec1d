// The dongle group and IP dongle tables, one row per group.
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "platform/clock.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// A column added here also adds a value to the insert, so the table must gain it at the same
// position.
constexpr DeviceColumn<IPDGroupRecord> ipdGroupColumns[] = {
    {"GroupID"_L1, &IPDGroupRecord::GroupID},
    {"GroupLevel"_L1, &IPDGroupRecord::GroupLevel},
    {"Enable"_L1, &IPDGroupRecord::Enable},
    {"CmdPwControl"_L1, &IPDGroupRecord::CmdPwControl},
    {"IPAddress"_L1, &IPDGroupRecord::IPAddress},
    {"DevicePw"_L1, &IPDGroupRecord::DevicePw},
    {"CmdPw"_L1, &IPDGroupRecord::CmdPw},
    {"Status"_L1, &IPDGroupRecord::Status},
    {"SearchStatus"_L1, &IPDGroupRecord::SearchStatus},
    {"MaintenanceStatus"_L1, &IPDGroupRecord::MaintenanceStatus},
    {"PwStatus"_L1, &IPDGroupRecord::PwStatus},
    {"LastDateModified"_L1, &IPDGroupRecord::LastDateModified},
};
// The key column must be spelled exactly as in the column list, letter case included, or key()
// throws Item not found.
constexpr DeviceTable<IPDGroupRecord> tb_IPDGroup {"tb_IPDGroup"_L1, "GroupID"_L1, ipdGroupColumns};

// Name comes before Pw in the table, after it in the record.
constexpr DeviceColumn<IPDongleRecord> ipDongleColumns[] = {
    {"GroupID"_L1, &IPDongleRecord::GroupID},
    {"GroupLevel"_L1, &IPDongleRecord::GroupLevel},
    {"Name"_L1, &IPDongleRecord::Name},
    {"Pw"_L1, &IPDongleRecord::Pw},
    {"Location"_L1, &IPDongleRecord::Location},
    {"DHCP"_L1, &IPDongleRecord::DHCP},
    {"IPAddress"_L1, &IPDongleRecord::IPAddress},
    {"Subnet"_L1, &IPDongleRecord::Subnet},
    {"Gateway"_L1, &IPDongleRecord::Gateway},
    {"Port"_L1, &IPDongleRecord::Port},
    {"SerialNumber"_L1, &IPDongleRecord::SerialNumber},
    {"MACAddress"_L1, &IPDongleRecord::MACAddress},
    {"Firmware"_L1, &IPDongleRecord::Firmware},
    {"LastDateModified"_L1, &IPDongleRecord::LastDateModified},
};
constexpr DeviceTable<IPDongleRecord> tb_IPDongle {"tb_IPDongle"_L1, "GroupID"_L1, ipDongleColumns};

} // namespace

// Fills the group records from their table. Reading a single group relies on its GroupID being in
// the model already, because that id is the search key.
void U_Database::ToGET_IPDGroup(qint16 M_GroupLevel)
{
    quietly([&] {
        // 99 reads every group; otherwise the one row keyed by the group record's id.
        if (M_GroupLevel == 99) {
            openRowSet(selectStatement(tb_IPDGroup.name, {}, "GroupLevel"_L1));
        } else {
            // 99 has to be sorted out before this point, since the level is used here as a record
            // index. An id that was never set is bound as an empty text and not as NULL.
            const QString &groupId = ipdGroupRecord(M_GroupLevel).GroupID;
            openRowSet(selectStatement(tb_IPDGroup.name, "GroupID"_L1, {}), {bindable(groupId)});
        }
        readRows(
            tb_IPDGroup, "GroupLevel"_L1, GroupCount,
            [](int group) -> IPDGroupRecord & { return ipdGroupRecord(group); }, true);
    });
}

bool U_Database::ToSET_IPDGroup(qint16 M_GroupLevel, const QStringList &M_FieldChanged,
                                qint16 M_FieldNum)
{
    // The record is looked up through the lambda, so a level out of range fails inside
    // writeRowQuietly and not while its arguments are being built.
    return writeRowQuietly(
        tb_IPDGroup, [&]() -> IPDGroupRecord & { return ipdGroupRecord(M_GroupLevel); },
        M_FieldChanged, M_FieldNum);
}

// Here 99 has no special meaning: the level has to be that of one group.
void U_Database::ToGET_IPDongle(qint16 M_GroupLevel)
{
    quietly([&] {
        // The search id comes from the group record, not from the dongle record about to be
        // filled, so the group has to be loaded first.
        const QString &groupId = ipdGroupRecord(M_GroupLevel).GroupID;
        openRowSet(selectStatement(tb_IPDongle.name, "GroupID"_L1, {}), {bindable(groupId)});
        readRows(tb_IPDongle, "GroupLevel"_L1, GroupCount,
                 [](int group) -> IPDongleRecord & { return ipDongleRecord(group); });
    });
}

bool U_Database::ToSET_IPDongle(qint16 M_GroupLevel, const QStringList &M_FieldChanged,
                                qint16 M_FieldNum)
{
    // The key is GroupID of the dongle record itself, so that field must be set before the write
    // even when the group record already has it.
    return writeRowQuietly(
        tb_IPDongle, [&]() -> IPDongleRecord & { return ipDongleRecord(M_GroupLevel); },
        M_FieldChanged, M_FieldNum);
}

void U_Database::ToDEL_IPDongle(qint16 M_GroupLevel)
{
    quietly([&] {
        // Unlike the read, this takes the id from the dongle record, so the record must still hold
        // it when the row is deleted.
        deleteDeviceRows(tb_IPDongle.name, "GroupID"_L1, ipDongleRecord(M_GroupLevel).GroupID);
    });
}

// Clears the three connection states in the table only; the group records in memory keep their
// values.
void U_Database::ToSET_IPDGroupDisconnected()
{
    quietly([&] {
        const QString stamp = DateToText(Clock::now(), 0);
        // There is no WHERE clause, so every group's row changes and all get the same time stamp.
        // The zeros are quoted because the columns hold texts.
        execute("UPDATE "_L1 + quoted(tb_IPDGroup.name) + " SET "_L1 + quoted(u"Status")
                    + " = '0', "_L1 + quoted(u"SearchStatus") + " = '0', "_L1 + quoted(u"PwStatus")
                    + " = '0', "_L1 + quoted(u"LastDateModified") + " = ? "_L1,
                {bindable(stamp)});
    });
}

} // namespace vxt
