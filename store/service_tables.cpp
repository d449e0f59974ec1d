// The service status rows and the process rows the web front end shows.
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {
constexpr auto tb_SystemStatus = "tb_SystemStatus"_L1;
constexpr auto tb_Process = "tb_Process"_L1;
} // namespace

void U_Database::toSETService(const QString &M_State)
{
    // The state simply stays as it was when the table cannot be written.
    try {
        updateColumn(tb_SystemStatus, "Value"_L1, M_State, "Idx"_L1, u"Service"_s);
    } catch (const std::exception &) { }
}

void U_Database::toSETDatabase(const QString &M_Model, const QString &M_Version)
{
    try {
        updateColumn(tb_SystemStatus, "Value"_L1, M_Model, "Idx"_L1, u"Model"_s);
        updateColumn(tb_SystemStatus, "Value"_L1, M_Version, "Idx"_L1, u"Version"_s);
    } catch (const std::exception &) { }
}

void U_Database::ToSET_Process(const QString &M_Index, const QString &M_GroupLevel,
                               const QString &M_MFLevel, const QString &M_Value)
{
    // A request's process rows come and go in their turn, also through an outage.
    quietly([&] {
        changeDeviceRows(
            tb_Process, "Idx"_L1, M_Index,
            "INSERT INTO "_L1 + quoted(tb_Process) + " VALUES( ?, ?, ?, ?) "_L1,
            {bindable(M_Index), bindable(M_GroupLevel), bindable(M_MFLevel), bindable(M_Value)});
    });
}

void U_Database::ToDEL_ProcessIndex(const QString &M_Index)
{
    quietly([&] { deleteDeviceRows(tb_Process, "Idx"_L1, M_Index); });
}

void U_Database::ToDEL_ProcessGroupLevel(const QString &M_GroupLevel)
{
    quietly([&] { deleteRows(tb_Process, "GroupLevel"_L1, M_GroupLevel); });
}

void U_Database::ToDEL_ProcessMFLevel(const QString &M_MFLevel)
{
    quietly([&] { deleteRows(tb_Process, "MFLevel"_L1, M_MFLevel); });
}

void U_Database::ToDEL_ProcessALL()
{
    quietly([&] { execute("DELETE FROM "_L1 + quoted(tb_Process) + u' '); });
}

bool U_Database::toCheckIsUnique(const QString &M_ColumnName, const QString &M_Value,
                                 const QString &M_TableName)
{
    // False while the database fails, as for a taken value: callers bound their redraws.
    bool unique = false;
    quietly([&] {
        const QString column = quoted(M_ColumnName);
        const DbRowSet &rows = openRowSet("SELECT "_L1 + column + " FROM "_L1 + quoted(M_TableName)
                                              + " WHERE "_L1 + column + " = ? LIMIT 1 "_L1,
                                          {bindable(M_Value)});
        const bool found = !rows.atEnd();
        closeRowSet();
        unique = !found;
    });
    return unique;
}

} // namespace vxt
