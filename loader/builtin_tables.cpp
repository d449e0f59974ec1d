#include "loader/builtin_tables.h"

#include "foundation/two_digits.h"
#include "loader/manager_tables.h"
#include "platform/db_connection.h"

#include <utility>
#include <vector>

namespace vxt::loader {

namespace {

using Columns = std::vector<std::pair<QString, qint16>>;

struct ForeignKey
{
    QString column;
    QString parent;
    QString parentColumn;
};

QString createTable(const QString &table, const Columns &columns, const QString &key,
                    const ForeignKey *foreign = nullptr)
{
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + SQL_QuoteName(table)
        + QStringLiteral("( ");
    for (const auto &[name, width] : columns)
        sql += SQL_VarcharColumn(name, width);
    sql += SQL_PrimaryKey(key);
    if (foreign)
        sql += QStringLiteral(", FOREIGN KEY(") + SQL_QuoteName(foreign->column)
            + QStringLiteral(") REFERENCES ") + SQL_QuoteName(foreign->parent) + QLatin1Char('(')
            + SQL_QuoteName(foreign->parentColumn) + QLatin1Char(')');
    return sql + QLatin1Char(')');
}

void append(Columns &to, const Columns &more, const QString &prefix = {})
{
    for (const auto &[name, width] : more)
        to.emplace_back(prefix + name, width);
}

const Columns &voltageBlock()
{
    static const Columns c {
        {"Voltage", 4}, {"Frequency", 3}, {"PowerFactor", 3}, {"VoltageImbalance", 4}};
    return c;
}

const Columns &circuitBlock()
{
    static const Columns c {{"LoadAmp", 3},
                            {"AlarmAmp", 3},
                            {"AlertAmp", 3},
                            {"LowAmp", 3},
                            {"MaxAmp", 3},
                            {"TotalkWh", 8},
                            {"TotalkWhTimestamp", 19},
                            {"PeakAmp", 3},
                            {"PeakAmpTimestamp", 19},
                            {"ActivePower", 7},
                            {"ApparentPower", 7},
                            {"CircuitStatus", 1},
                            {"CircuitBreakerStatus", 1},
                            {"CircuitLoadAmpStatus", 1},
                            {"LoadAmpStatus", 1}};
    return c;
}

const Columns &sensorBlock()
{
    static const Columns c {
        {"SensorControl", 1},     {"Location", 16},           {"TempReading", 4},
        {"TempAlarm", 4},         {"TempAlert", 4},           {"TempLow", 4},
        {"PeakTemp", 4},          {"PeakTempTimestamp", 19},  {"HumidReading", 3},
        {"HumidAlarm", 3},        {"HumidAlert", 3},          {"HumidLow", 3},
        {"PeakHumid", 3},         {"PeakHumidTimestamp", 19}, {"SensorStatus", 1},
        {"TempReadingStatus", 1}, {"HumidReadingStatus", 1}};
    return c;
}

const Columns &outletBlock()
{
    static const Columns c {{"Name", 16},
                            {"OutletType", 1},
                            {"OutletControl", 1},
                            {"OutletNumber", 3},
                            {"OutletCircuitType", 2},
                            {"LoadAmp", 3},
                            {"AlarmAmp", 3},
                            {"AlertAmp", 3},
                            {"LowAmp", 3},
                            {"MaxAmp", 3},
                            {"TotalkWh", 8},
                            {"TotalkWhTimestamp", 19},
                            {"PeakAmp", 3},
                            {"PeakAmpTimestamp", 19},
                            {"ActivePower", 7},
                            {"ApparentPower", 7},
                            {"OutletOnDelayTime", 5},
                            {"OutletOffDelayTime", 5},
                            {"OutletMesureStatus", 1},
                            {"LoadAmpStatus", 1},
                            {"OutletOnOffStatus", 1}};
    return c;
}

const Columns &logHead()
{
    static const Columns c {
        {"Idx", 25},  {"Date", 10},     {"Time", 8},      {"PDULevel", 2},
        {"Name", 16}, {"Location", 16}, {"Firmware", 16}, {"ManufacturingCode", 16},
        {"Model", 32}};
    return c;
}

const Columns &pduPart()
{
    static const Columns c {{"RealTimeClock", 19}, {"Voltage", 4},           {"Frequency", 3},
                            {"PowerFactor", 3},    {"TempUnit", 1},          {"PanelPwControl", 1},
                            {"PanelPw", 50},       {"SerialNumber", 16},     {"PDUGroupLabel", 3},
                            {"EventPointer", 3},   {"PDUStatus", 1},         {"SearchStatus", 1},
                            {"RTCStatus", 1},      {"MaintenanceStatus", 1}, {"ChangedStatus", 1}};
    return c;
}

const Columns &statusPart()
{
    static const Columns c {
        {"PDUStatus", 1}, {"SearchStatus", 1}, {"RTCStatus", 1}, {"MaintenanceStatus", 1}};
    return c;
}

const Columns &systemEventColumns()
{
    static const Columns c {{"Idx", 25},           {"Date", 10},  {"Time", 8},    {"Event", 50},
                            {"Description", 5000}, {"Result", 1}, {"Remark", 100}};
    return c;
}

Columns pduLogColumns(int circuits, bool voltage)
{
    Columns c = logHead();
    append(c, pduPart());
    for (int n = 1; n <= circuits; ++n) {
        const QString prefix = QStringLiteral("Circuit") + twoDigits(n) + QLatin1Char('_');
        if (voltage)
            append(c, voltageBlock(), prefix);
        append(c, circuitBlock(), prefix);
    }
    return c;
}

Columns outletLogColumns()
{
    Columns c {{"Idx", 25},      {"Date", 10},       {"Time", 8},
               {"PDULevel", 2},  {"OutletLevel", 2}, {"Name", 16},
               {"Location", 16}, {"Firmware", 16},   {"ManufacturingCode", 16},
               {"Model", 32}};
    append(c, statusPart());
    append(c, outletBlock(), QStringLiteral("Outlet_"));
    return c;
}

Columns sensorLogColumns()
{
    Columns c = logHead();
    append(c, statusPart());
    for (int n = 1; n <= 2; ++n)
        append(c, sensorBlock(), QStringLiteral("TH") + twoDigits(n) + QLatin1Char('_'));
    return c;
}

Columns kwhLogColumns(int circuits, bool eventPointer)
{
    Columns c = logHead();
    if (eventPointer)
        c.emplace_back(QStringLiteral("EventPointer"), 3);
    append(c, statusPart());
    for (int n = 1; n <= circuits; ++n)
        c.emplace_back(QStringLiteral("Circuit") + twoDigits(n) + QStringLiteral("_TotalkWh"), 8);
    for (int n = 1; n <= 48; ++n)
        c.emplace_back(QStringLiteral("Outlet") + twoDigits(n) + QStringLiteral("_TotalkWh"), 8);
    return c;
}

} // namespace

QString SQL_QuoteName(const QString &name, const QString &quote)
{
    const QString q = quote.isEmpty() ? QStringLiteral("\"") : quote;
    return q + name + q;
}

QString SQL_VarcharColumn(const QString &name, qint16 width, const QString &quote)
{
    return SQL_QuoteName(name, quote) + QStringLiteral(" VARCHAR(") + QString::number(width)
        + QStringLiteral(") NOT NULL, ");
}

QString SQL_PrimaryKey(const QString &name, const QString &quote)
{
    return QStringLiteral("PRIMARY KEY(") + SQL_QuoteName(name, quote) + QLatin1Char(')');
}

QString uses_tb_SystemStatus()
{
    return createTable(QStringLiteral("tb_SystemStatus"), {{"Idx", 25}, {"Value", 25}},
                       QStringLiteral("Idx"));
}

QString uses_tb_Request()
{
    return createTable(QStringLiteral("tb_Request"),
                       {{"RequestID", 25},
                        {"Input", 5000},
                        {"Output", 5000},
                        {"Status", 1},
                        {"Timeout", 5},
                        {"UserID", 16},
                        {"LastDateModified", 19}},
                       QStringLiteral("RequestID"));
}

QString uses_tb_Process()
{
    return createTable(QStringLiteral("tb_Process"), {{"Idx", 25}, {"Value", 25}},
                       QStringLiteral("Idx"));
}

QString uses_tb_SystemUser()
{
    return createTable(QStringLiteral("tb_SystemUser"),
                       {{"SystemUserID", 16},
                        {"Enable", 1},
                        {"UserID", 16},
                        {"Password", 32},
                        {"SystemCreated", 1},
                        {"LastDateModified", 19}},
                       QStringLiteral("SystemUserID"));
}

QString uses_tb_SystemUserLoggedin()
{
    return createTable(
        QStringLiteral("tb_SystemUserLoggedin"),
        {{"Passport", 100}, {"SystemUserID", 16}, {"Status", 1}, {"LastDateModified", 32}},
        QStringLiteral("Passport"));
}

QString uses_tb_SystemSetup()
{
    return createTable(QStringLiteral("tb_SystemSetup"), {{"Idx", 25}, {"Value", 25}},
                       QStringLiteral("Idx"));
}

QString uses_tb_BackupSetting()
{
    return createTable(QStringLiteral("tb_BackupSetting"),
                       {{"Idx", 25},
                        {"DataControl", 1},
                        {"SystemControl", 1},
                        {"Path", 5000},
                        {"LastDateModified", 19}},
                       QStringLiteral("Idx"));
}

QString uses_tb_SMTPServer()
{
    return createTable(QStringLiteral("tb_SMTPServer"),
                       {{"Idx", 25},
                        {"Enable", 1},
                        {"SMTPServer", 15},
                        {"SMTPPort", 5},
                        {"POP3Server", 15},
                        {"POP3Port", 5},
                        {"UserEmail", 256},
                        {"UserName", 256},
                        {"UserPw", 16},
                        {"Interval", 5},
                        {"LastDateModified", 19}},
                       QStringLiteral("Idx"));
}

QString uses_tb_SMTPRecipient()
{
    return createTable(QStringLiteral("tb_SMTPRecipient"),
                       {{"RecipientID", 2}, {"EmailAddress", 256}, {"LastDateModified", 19}},
                       QStringLiteral("RecipientID"));
}

QStringList builtinTableStatements()
{
    QStringList s {uses_tb_SystemStatus(),
                   uses_tb_Request(),
                   uses_tb_Process(),
                   uses_tb_SystemUser(),
                   uses_tb_SystemUserLoggedin(),
                   uses_tb_SystemSetup(),
                   uses_tb_BackupSetting(),
                   uses_tb_SMTPServer(),
                   uses_tb_SMTPRecipient()};
    s << createTable(QStringLiteral("tb_SMTPList"),
                     {{"Idx", 25}, {"FileName", 5000}, {"LastDateModified", 19}},
                     QStringLiteral("Idx"));
    s << createTable(QStringLiteral("tb_SystemEvent"), systemEventColumns(), QStringLiteral("Idx"));
    s << createTable(QStringLiteral("tb_IPDGroup"),
                     {{"GroupID", 2},
                      {"GroupLevel", 2},
                      {"CmdPwControl", 1},
                      {"CmdPw", 50},
                      {"Enable", 1},
                      {"IPAddress", 15},
                      {"DevicePw", 50},
                      {"ConnStatus", 1},
                      {"SearchStatus", 1},
                      {"PwStatus", 1},
                      {"CircuitBreakerStatus", 1},
                      {"LoadAmpStatus", 1},
                      {"THStatus", 1},
                      {"MaintenanceStatus", 1},
                      {"LastDateModified", 19}},
                     QStringLiteral("GroupID"));
    const ForeignKey toGroup {QStringLiteral("GroupID"), QStringLiteral("tb_IPDGroup"),
                              QStringLiteral("GroupID")};
    const ForeignKey toPdu {QStringLiteral("PDUID"), QStringLiteral("tb_PDU"),
                            QStringLiteral("PDUID")};
    s << createTable(QStringLiteral("tb_IPDongle"),
                     {{"GroupID", 2},
                      {"GroupLevel", 2},
                      {"Name", 16},
                      {"Pw", 50},
                      {"Location", 16},
                      {"DHCP", 1},
                      {"IPAddress", 15},
                      {"Subnet", 15},
                      {"Gateway", 15},
                      {"Port", 5},
                      {"SerialNumber", 16},
                      {"MACAddress", 17},
                      {"Firmware", 16},
                      {"LastDateModified", 19}},
                     QStringLiteral("GroupLevel"), &toGroup);
    s << createTable(QStringLiteral("tb_PDU"),
                     {{"PDUID", 4},
                      {"GroupID", 2},
                      {"PDULevel", 2},
                      {"Name", 16},
                      {"Location", 16},
                      {"Firmware", 16},
                      {"ManufacturingCode", 16},
                      {"Model", 32},
                      {"RealTimeClock", 19},
                      {"Voltage", 4},
                      {"Frequency", 3},
                      {"PowerFactor", 3},
                      {"TempUnit", 1},
                      {"PanelPwControl", 1},
                      {"PanelPw", 50},
                      {"SerialNumber", 16},
                      {"PDUGroupLabel", 3},
                      {"EventPointer", 3},
                      {"LogInterval", 5},
                      {"PDUStatus", 1},
                      {"SearchStatus", 1},
                      {"RTCStatus", 1},
                      {"CircuitBreakerStatus", 1},
                      {"LoadAmpStatus", 1},
                      {"THStatus", 1},
                      {"MaintenanceStatus", 1},
                      {"ChangedStatus", 1},
                      {"LastDateModified", 19}},
                     QStringLiteral("PDUID"), &toGroup);
    Columns circuit {{"CircuitID", 6}, {"PDUID", 4}, {"CircuitLevel", 2}};
    append(circuit, circuitBlock());
    circuit.emplace_back(QStringLiteral("LastDateModified"), 19);
    s << createTable(QStringLiteral("tb_Circuit"), circuit, QStringLiteral("CircuitID"), &toPdu);
    Columns circuit3 {{"CircuitID", 6}, {"PDUID", 4}, {"CircuitLevel", 2}};
    append(circuit3, voltageBlock());
    append(circuit3, circuitBlock());
    circuit3.emplace_back(QStringLiteral("LastDateModified"), 19);
    s << createTable(QStringLiteral("tb_3PCircuit"), circuit3, QStringLiteral("CircuitID"), &toPdu);
    Columns sensor {{"SensorID", 6}, {"PDUID", 4}, {"SensorLevel", 2}};
    append(sensor, sensorBlock());
    sensor.emplace_back(QStringLiteral("LogInterval"), 5);
    sensor.emplace_back(QStringLiteral("LastDateModified"), 19);
    s << createTable(QStringLiteral("tb_THSensor"), sensor, QStringLiteral("SensorID"), &toPdu);
    Columns outlet {{"OutletID", 6}, {"PDUID", 4}, {"OutletLevel", 2}};
    append(outlet, outletBlock());
    outlet.emplace_back(QStringLiteral("LogInterval"), 5);
    outlet.emplace_back(QStringLiteral("LastDateModified"), 19);
    s << createTable(QStringLiteral("tb_Outlet"), outlet, QStringLiteral("OutletID"), &toPdu);
    s << createTable(QStringLiteral("tb_OutletSchedule"),
                     {{"ScheduleID", 6},
                      {"PDUID", 4},
                      {"ScheduleLevel", 2},
                      {"Name", 16},
                      {"Enable", 1},
                      {"OutletControl", 1},
                      {"Action", 1},
                      {"Year", 4},
                      {"Month", 2},
                      {"Date", 2},
                      {"Hour", 2},
                      {"Minute", 2},
                      {"Weekday", 1},
                      {"OutletData", 48},
                      {"LastDateModified", 19}},
                     QStringLiteral("ScheduleID"), &toPdu);
    const std::pair<const char *, Columns> families[] = {
        {"tb_EventIPDGroup", systemEventColumns()},
        {"tb_PDULogGroup", pduLogColumns(2, false)},
        {"tb_3PHLogGroup", pduLogColumns(6, true)},
        {"tb_63ALogGroup", pduLogColumns(4, true)},
        {"tb_OutletLogGroup", outletLogColumns()},
        {"tb_3PHOutletLogGroup", outletLogColumns()},
        {"tb_63AOutletLogGroup", outletLogColumns()},
        {"tb_SensorLogGroup", sensorLogColumns()},
        {"tb_kWhLogGroup", kwhLogColumns(2, false)},
        {"tb_63AkWhLogGroup", kwhLogColumns(4, false)},
        {"tb_3PHkWhLogGroup", kwhLogColumns(6, true)},
    };
    for (const auto &[family, columns] : families) {
        for (int g = 1; g <= 50; ++g)
            s << createTable(QLatin1String(family) + twoDigits(g), columns, QStringLiteral("Idx"));
    }
    return s;
}

bool DoDB_CreateNewTables(qint16 configIndex)
{
    try {
        const QStringList statements = builtinTableStatements();
        DbConnection connection;
        connection.open(productConnectionString(configIndex));
        for (const QString &statement : statements)
            connection.execute(statement);
        connection.close();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vxt::loader
