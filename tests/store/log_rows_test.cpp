/*
 * Runs the log writers of a store against a PostgreSQL connection and reads the rows back, to pin
 * down which table a writer picks, what its columns hold and how many rows remain. Apart from the
 * key test, the tests run on LogRows: settings records and energy totals are filled, a ToSET_
 * writer is called, and the table is queried through the fixture's own connection. Those records
 * and totals are shared state, so the fixture resets them before and after each test. The limit
 * tests rest on one rule: a writer trims the oldest rows down to 2000 and then inserts, so a full
 * device ends at 2001. Failures are told apart by a throw, a false result or a line in the error
 * log.
 */
#include "foundation/random_source.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "store/log_idx.h"
#include "tests/store/store_fixture.h"
#include "tests/support/program_folder.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <functional>

namespace vxt {
namespace {

using namespace Qt::StringLiterals;

using test::awkwardText;

// The time the stored rows are expected to carry: Date 2024/03/07, Time 14:05:09 and an Idx that
// starts with 20240307140509. The redraw test builds its keys from it, so it has to stay equal to
// the time the store reads during a test.
const QDateTime Moment(QDate(2024, 3, 7), QTime(14, 5, 9));
// Separates the parts of an event text. Being a control character, it leaves the parts free to
// hold spaces, quotes, colons and dashes.
const QString RS = QString(QChar(30));

// Every line the error log holds under the program folder.
QStringList errorLogLines(const test::ProgramFolder &folder)
{
    QStringList lines;
    // A folder that does not exist yields no files, so a test that logged nothing gets an empty
    // list. Lines keep their order within a file, but the iterator promises no order between
    // files. The last line end of a file adds no empty entry, because empty parts are skipped.
    QDirIterator it(folder.file(QStringLiteral("Error")), {QStringLiteral("*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            lines << QString::fromLatin1(file.readAll())
                         .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return lines;
}

// Sets every named field of a record to "<tag>.<field name>", so a column read back tells
// which record and field it came from.
template<class Record> struct Field
{
    // Becomes the part of the tag behind the dot, so it has to match the column name after its
    // prefix, letter by letter.
    const char *name;
    ModelText Record::*member;
};
// Builds the text and the member pointer from the same token, so the two cannot drift apart when a
// field is renamed: VXT_FIELD(PDURecord, Model) gives "Model" and &PDURecord::Model.
#define VXT_FIELD(Record, name)                                                                    \
    Field<Record>                                                                                  \
    {                                                                                              \
#name, &Record::name                                                                       \
    }

// Both the record type and the array length are deduced, so a field table of another record type
// does not compile and no length has to be passed. Tagging sensor record 1 with "ps1" sets its
// TempLow to "ps1.TempLow". Fields that the table does not list keep their value.
template<class Record, size_t N>
void tagFields(Record &record, const Field<Record> (&fields)[N], const QString &tag)
{
    for (const Field<Record> &f : fields)
        record.*(f.member) = tag + QLatin1Char('.') + QLatin1String(f.name);
}

// Columns without a known prefix are compared with these tags. When a row gains a column, its
// field has to be listed in the matching table; otherwise the row test reads the untagged value
// and fails for that column. These 8 fields are the box part of the column counts checked further
// down.
const Field<MFRecord> boxFields[]
    = {VXT_FIELD(MFRecord, MFLevel),      VXT_FIELD(MFRecord, ManufacturingCode),
       VXT_FIELD(MFRecord, Enable),       VXT_FIELD(MFRecord, Name),
       VXT_FIELD(MFRecord, Location),     VXT_FIELD(MFRecord, MFStatus),
       VXT_FIELD(MFRecord, SearchStatus), VXT_FIELD(MFRecord, MaintenanceStatus)};
// The 01 and 02 at the end belong to the field name and not to the sensor: "ISensor03_Low02" is
// field Low02 of sensor index 2, tagged "is2.Low02".
const Field<MFISensorRecord> iSensorFields[]
    = {VXT_FIELD(MFISensorRecord, Enable),      VXT_FIELD(MFISensorRecord, Status),
       VXT_FIELD(MFISensorRecord, Type),        VXT_FIELD(MFISensorRecord, Location),
       VXT_FIELD(MFISensorRecord, SubStatus01), VXT_FIELD(MFISensorRecord, SubStatus02),
       VXT_FIELD(MFISensorRecord, Reading01),   VXT_FIELD(MFISensorRecord, Reading02),
       VXT_FIELD(MFISensorRecord, Alarm01),     VXT_FIELD(MFISensorRecord, Alarm02),
       VXT_FIELD(MFISensorRecord, Alert01),     VXT_FIELD(MFISensorRecord, Alert02),
       VXT_FIELD(MFISensorRecord, Low01),       VXT_FIELD(MFISensorRecord, Low02)};
const Field<MFOSensorRecord> oSensorFields[]
    = {VXT_FIELD(MFOSensorRecord, Enable), VXT_FIELD(MFOSensorRecord, Status),
       VXT_FIELD(MFOSensorRecord, Location), VXT_FIELD(MFOSensorRecord, SubStatus)};
// These 17 fields follow the 8 box fields in the PDU rows, under names such as "PDU_Firmware".
// Enable, Name, Location and others also exist on the box, and the differing tags "pdu." and
// "box." show a mix-up of the two records.
const Field<PDURecord> pduFields[] = {VXT_FIELD(PDURecord, PDULevel),
                                      VXT_FIELD(PDURecord, ManufacturingCode),
                                      VXT_FIELD(PDURecord, Enable),
                                      VXT_FIELD(PDURecord, Firmware),
                                      VXT_FIELD(PDURecord, RealTimeClock),
                                      VXT_FIELD(PDURecord, Model),
                                      VXT_FIELD(PDURecord, Name),
                                      VXT_FIELD(PDURecord, Location),
                                      VXT_FIELD(PDURecord, Voltage),
                                      VXT_FIELD(PDURecord, Frequency),
                                      VXT_FIELD(PDURecord, PowerFactor),
                                      VXT_FIELD(PDURecord, GroupLabel),
                                      VXT_FIELD(PDURecord, TotalNumberOfOutlet),
                                      VXT_FIELD(PDURecord, PDUStatus),
                                      VXT_FIELD(PDURecord, SearchStatus),
                                      VXT_FIELD(PDURecord, MaintenanceStatus),
                                      VXT_FIELD(PDURecord, RTCStatus)};
// Stored 18 columns per circuit, so the width of a PDU log row tells how many circuits it has. The
// kWh field here is the one the PDU log stores; the kWh tables take the counted total from
// SystemState instead.
const Field<PDUCircuitRecord> circuitFields[] = {VXT_FIELD(PDUCircuitRecord, Voltage),
                                                 VXT_FIELD(PDUCircuitRecord, Frequency),
                                                 VXT_FIELD(PDUCircuitRecord, PowerFactor),
                                                 VXT_FIELD(PDUCircuitRecord, VoltageImbalance),
                                                 VXT_FIELD(PDUCircuitRecord, LoadAmp),
                                                 VXT_FIELD(PDUCircuitRecord, AlarmAmp),
                                                 VXT_FIELD(PDUCircuitRecord, AlertAmp),
                                                 VXT_FIELD(PDUCircuitRecord, LowAmp),
                                                 VXT_FIELD(PDUCircuitRecord, MaxAmp),
                                                 VXT_FIELD(PDUCircuitRecord, kWh),
                                                 VXT_FIELD(PDUCircuitRecord, kWhTimestamp),
                                                 VXT_FIELD(PDUCircuitRecord, PeakAmp),
                                                 VXT_FIELD(PDUCircuitRecord, PeakAmpTimestamp),
                                                 VXT_FIELD(PDUCircuitRecord, ActivePower),
                                                 VXT_FIELD(PDUCircuitRecord, ApparentPower),
                                                 VXT_FIELD(PDUCircuitRecord, CircuitStatus),
                                                 VXT_FIELD(PDUCircuitRecord, CircuitBreakerStatus),
                                                 VXT_FIELD(PDUCircuitRecord, CircuitLoadAmpStatus)};
// 17 fields per sensor; with 3 leading columns, 8 box and 17 PDU fields, two sensors give the 62
// columns of the PDU sensor log.
const Field<PDUSensorRecord> pduSensorFields[] = {
    VXT_FIELD(PDUSensorRecord, SensorControl),     VXT_FIELD(PDUSensorRecord, Location),
    VXT_FIELD(PDUSensorRecord, TempReading),       VXT_FIELD(PDUSensorRecord, TempAlarm),
    VXT_FIELD(PDUSensorRecord, TempAlert),         VXT_FIELD(PDUSensorRecord, TempLow),
    VXT_FIELD(PDUSensorRecord, PeakTemp),          VXT_FIELD(PDUSensorRecord, PeakTempTimestamp),
    VXT_FIELD(PDUSensorRecord, HumidReading),      VXT_FIELD(PDUSensorRecord, HumidAlarm),
    VXT_FIELD(PDUSensorRecord, HumidAlert),        VXT_FIELD(PDUSensorRecord, HumidLow),
    VXT_FIELD(PDUSensorRecord, PeakHumid),         VXT_FIELD(PDUSensorRecord, PeakHumidTimestamp),
    VXT_FIELD(PDUSensorRecord, SensorStatus),      VXT_FIELD(PDUSensorRecord, TempReadingStatus),
    VXT_FIELD(PDUSensorRecord, HumidReadingStatus)};
// The 22 fields of the single outlet in an outlet row: 3 + 8 + 17 + 22 = 50 columns. The member
// spelling OutletMesureStatus is also the text compared with the column name, so member and column
// can only be renamed together.
const Field<PDUOutletRecord> outletFields[] = {VXT_FIELD(PDUOutletRecord, OutletLevel),
                                               VXT_FIELD(PDUOutletRecord, Name),
                                               VXT_FIELD(PDUOutletRecord, OutletType),
                                               VXT_FIELD(PDUOutletRecord, OutletControl),
                                               VXT_FIELD(PDUOutletRecord, OutletNumber),
                                               VXT_FIELD(PDUOutletRecord, OutletCircuitType),
                                               VXT_FIELD(PDUOutletRecord, LoadAmp),
                                               VXT_FIELD(PDUOutletRecord, AlarmAmp),
                                               VXT_FIELD(PDUOutletRecord, AlertAmp),
                                               VXT_FIELD(PDUOutletRecord, LowAmp),
                                               VXT_FIELD(PDUOutletRecord, MaxAmp),
                                               VXT_FIELD(PDUOutletRecord, kWh),
                                               VXT_FIELD(PDUOutletRecord, kWhTimestamp),
                                               VXT_FIELD(PDUOutletRecord, PeakAmp),
                                               VXT_FIELD(PDUOutletRecord, PeakAmpTimestamp),
                                               VXT_FIELD(PDUOutletRecord, ActivePower),
                                               VXT_FIELD(PDUOutletRecord, ApparentPower),
                                               VXT_FIELD(PDUOutletRecord, OutletOnDelayTime),
                                               VXT_FIELD(PDUOutletRecord, OutletOffDelayTime),
                                               VXT_FIELD(PDUOutletRecord, OutletMesureStatus),
                                               VXT_FIELD(PDUOutletRecord, OutletLoadAmpStatus),
                                               VXT_FIELD(PDUOutletRecord, OutletOnOffStatus)};
// 15 fields that both fan tables store. The unit's row adds the 9 sensor fields, 3 + 8 + 15 + 9 =
// 35 columns, and the fan's row adds the 5 fan fields instead, which makes 31.
const Field<FanUnitRecord> fanUnitFields[]
    = {VXT_FIELD(FanUnitRecord, FanUnitLevel),  VXT_FIELD(FanUnitRecord, ManufacturingCode),
       VXT_FIELD(FanUnitRecord, Enable),        VXT_FIELD(FanUnitRecord, Firmware),
       VXT_FIELD(FanUnitRecord, RealTimeClock), VXT_FIELD(FanUnitRecord, Model),
       VXT_FIELD(FanUnitRecord, Name),          VXT_FIELD(FanUnitRecord, Location),
       VXT_FIELD(FanUnitRecord, CFM),           VXT_FIELD(FanUnitRecord, TotalNumberOfFan),
       VXT_FIELD(FanUnitRecord, FanUnitLayout), VXT_FIELD(FanUnitRecord, FanUnitStatus),
       VXT_FIELD(FanUnitRecord, SearchStatus),  VXT_FIELD(FanUnitRecord, MaintenanceStatus),
       VXT_FIELD(FanUnitRecord, RTCStatus)};
const Field<FanUnitSensorRecord> fanSensorFields[] = {
    VXT_FIELD(FanUnitSensorRecord, SensorControl),    VXT_FIELD(FanUnitSensorRecord, CFMDriven),
    VXT_FIELD(FanUnitSensorRecord, Location),         VXT_FIELD(FanUnitSensorRecord, TempReading),
    VXT_FIELD(FanUnitSensorRecord, TempAlarm),        VXT_FIELD(FanUnitSensorRecord, TempAlert),
    VXT_FIELD(FanUnitSensorRecord, TempLow),          VXT_FIELD(FanUnitSensorRecord, SensorStatus),
    VXT_FIELD(FanUnitSensorRecord, TempReadingStatus)};
const Field<FanUnitFanRecord> fanFields[]
    = {VXT_FIELD(FanUnitFanRecord, FanLevel), VXT_FIELD(FanUnitFanRecord, FanConnection),
       VXT_FIELD(FanUnitFanRecord, FanStatus), VXT_FIELD(FanUnitFanRecord, FanOnOff),
       VXT_FIELD(FanUnitFanRecord, FanSpeed)};

// The device every row test writes: group 0, box 2, PDU and fan unit 1, outlet 71, fan 8.
constexpr int G = 0, B = 2, U = 1, Outlet = 71, Fan = 8;

// What a column of a log row must hold, told by its name alone: "ISensor03_Type" comes from
// inside sensor 2, "Circuit02_kWh" from circuit 1 (or its counted energy in a kWh table).
QString expectedValue(const QString &column, bool kWhTable)
{
    // Needs exactly two digits before the underscore, which separates "Outlet72_kWh", one of many
    // outlets in a kWh row, from "Outlet_OutletLevel", the single outlet of an outlet row.
    static const QRegularExpression numbered(
        QStringLiteral("^(ISensor|OSensor|Circuit|Sensor|Outlet)(\\d\\d)_(.+)$"));
    // The underscore after the group decides between FanUnitSensor, FanUnit and Fan:
    // "FanUnit_FanUnitLevel" can match neither of the other two. What follows the first underscore
    // is taken whole as the field name.
    static const QRegularExpression prefixed(
        QStringLiteral("^(PDU|Outlet|FanUnitSensor|FanUnit|Fan)_(.+)$"));
    if (const auto m = numbered.match(column); m.hasMatch()) {
        // Column names count from 01 while the tags use the zero-based index of the record, so
        // "OSensor01_Status" is expected to hold "os0.Status".
        const int index = m.captured(2).toInt() - 1;
        const QString kind = m.captured(1);
        // The kWh tables hold the running totals of SystemState and not the record field.
        // "Circuit02_kWh" is expected as "ckwh1" there but as "c1.kWh" in a PDU log, and
        // "Outlet72_kWh" as "okwh71".
        if (kWhTable && m.captured(3) == QLatin1String("kWh"))
            return (kind == QLatin1String("Circuit") ? QStringLiteral("ckwh")
                                                     : QStringLiteral("okwh"))
                + QString::number(index);
        // These short tags have to agree with the ones tagDevice() builds; a change on one side
        // alone makes the comparison of the columns concerned fail.
        static const QMap<QString, QString> tags {
            {"ISensor", "is"}, {"OSensor", "os"}, {"Circuit", "c"}, {"Sensor", "ps"}};
        return tags.value(kind) + QString::number(index) + QLatin1Char('.') + m.captured(3);
    }
    if (const auto m = prefixed.match(column); m.hasMatch()) {
        static const QMap<QString, QString> tags {{"PDU", "pdu"},
                                                  {"Outlet", "o"},
                                                  {"FanUnitSensor", "fus"},
                                                  {"FanUnit", "fu"},
                                                  {"Fan", "fan"}};
        return tags.value(m.captured(1)) + QLatin1Char('.') + m.captured(2);
    }
    // Neither pattern matched, so the column belongs to the box: "MFLevel" gives "box.MFLevel".
    // The box's Name is the exception, which the row test handles itself because tagDevice()
    // replaces that tag.
    return QStringLiteral("box.") + column;
}

// googletest builds a new fixture object for each test, so each one gets its own program folder,
// and the error lines it reads come from its own calls.
class LogRows : public test::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        resetSystemState();
        resetSettingsRecords();
        // errorLogLines() searches the "Error" folder below this path, so the setting has to name
        // the same folder. Otherwise the checks for an empty log would pass without proving
        // anything. It is set after the resets, so they cannot undo it.
        currentSettings().ProgramFolder = folder.path();
        // The tests on failing PDU writers read their lines from the file, so logging to file has
        // to be on; message boxes stay off because nobody is there to close them.
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        currentSettings().Debug.show_error_popmsg = QStringLiteral("0");
    }
    void TearDown() override
    {
        StoreTest::TearDown();
        resetSettingsRecords();
        resetSystemState();
        // The redraw test seeds the random source, and that fixed sequence must not carry over
        // into the keys of the next test.
        resetRandomSource();
    }

    // Every field the rows carry, tagged; the other elements stay at "-".
    void tagDevice()
    {
        tagFields(mfRecord(G, B), boxFields, QStringLiteral("box"));
        // Replaces the tag "box.Name" set one step earlier, so the order matters. In this way each
        // row test also checks that the text of awkwardText() comes back from the database
        // unchanged.
        mfRecord(G, B).Name = awkwardText();
        // The loops tag each element with its own index, so a writer that stores sensor 1 under
        // the columns of sensor 0 is caught by the tag and not merely by an empty value.
        for (int s = 0; s < MFISensorCount; ++s)
            tagFields(mfISensorRecord(G, B, s), iSensorFields, QStringLiteral("is%1").arg(s));
        for (int p = 0; p < MFOSensorCount; ++p)
            tagFields(mfOSensorRecord(G, B, p), oSensorFields, QStringLiteral("os%1").arg(p));
        tagFields(pduRecord(G, B, U), pduFields, QStringLiteral("pdu"));
        for (int c = 0; c < PDUCircuitCount; ++c)
            tagFields(pduCircuitRecord(G, B, U, c), circuitFields, QStringLiteral("c%1").arg(c));
        for (int s = 0; s < PDUSensorCount; ++s)
            tagFields(pduSensorRecord(G, B, U, s), pduSensorFields, QStringLiteral("ps%1").arg(s));
        // Just this one outlet is tagged, as is the one fan further down. A writer that picked a
        // neighbouring index would store "-" and fail the comparison.
        tagFields(pduOutletRecord(G, B, U, Outlet), outletFields, QStringLiteral("o"));
        tagFields(fanUnitRecord(G, B, U), fanUnitFields, QStringLiteral("fu"));
        tagFields(fanUnitSensorRecord(G, B, U, 0), fanSensorFields, QStringLiteral("fus"));
        tagFields(fanUnitFanRecord(G, B, U, Fan), fanFields, QStringLiteral("fan"));
        SystemState &state = systemState();
        // The totals get tags without a dot, "ckwh0" or "okwh71", so a kWh row that took the
        // record's own kWh field, such as "c0.kWh", would be noticed.
        for (int c = 0; c < PDUCircuitCount; ++c)
            state.CircuitKWhTotal(G, B, U, c) = QStringLiteral("ckwh%1").arg(c);
        for (int o = 0; o < PDUOutletCount; ++o)
            state.OutletKWhTotal(G, B, U, o) = QStringLiteral("okwh%1").arg(o);
    }

    // The one row of a table as column -> value, in table order.
    QList<std::pair<QString, QString>> onlyRow(const QString &table)
    {
        QList<std::pair<QString, QString>> row;
        DbRowSet rows = db.connection().query(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        // An empty table gives an empty list. Callers compare the size with ASSERT_EQ first, so
        // the test stops there before it indexes into the row.
        if (rows.atEnd())
            return row;
        // A database null is shown as "<null>", which keeps it apart from an empty text and from
        // the "-" of an unset field.
        for (const QString &column : rows.columnNames())
            row << std::pair {column,
                              rows.isNull(column) ? QStringLiteral("<null>") : rows.value(column)};
        // The first row has been copied by now, so stepping on is harmless, and a second row is
        // reported without discarding the first.
        rows.moveNext();
        EXPECT_TRUE(rows.atEnd()) << "more than one row in " << table.toStdString();
        return row;
    }

    // The plan of the trim's row choice for a device: the server reads the oldest rows of
    // the device from an index in the trim's order, without sorting the table's rows.
    QString trimPlan(const QString &table, const QList<std::pair<QString, QString>> &keys)
    {
        // With no keys the clause stays empty and the plan is that of an event table, which is
        // trimmed as a whole. Otherwise the keys are joined with AND, and their values are bound
        // in the same order as the placeholders.
        QString where;
        QVariantList bound;
        for (const auto &[column, value] : keys) {
            where += (where.isEmpty() ? u" WHERE "_s : u" AND "_s) + u'"' + column + u"\" = ?"_s;
            bound << value;
        }
        DbConnection &conn = db.connection();
        // On a small table the planner may prefer to read and sort everything even where a fitting
        // index exists. With sequential scans discouraged, a Sort that remains in the plan means
        // that no index delivers the device's rows in the order Date, Time, Idx.
        conn.execute(u"SET enable_seqscan = off"_s);
        DbRowSet rows = conn.query(u"EXPLAIN SELECT \"Idx\" FROM \""_s + table + u'"' + where
                                       + u" ORDER BY \"Date\" ASC, \"Time\" ASC, \"Idx\" ASC "
                                         "LIMIT 1"_s,
                                   bound);
        // EXPLAIN returns the plan as one text line per row, so the lines are joined before the
        // caller searches them for "Index" and "Sort".
        QString plan;
        for (; !rows.atEnd(); rows.moveNext())
            plan += rows.valueAt(0) + u'\n';
        // The setting belongs to the session, which the test goes on using, so it is put back for
        // the queries that follow.
        conn.execute(u"RESET enable_seqscan"_s);
        return plan;
    }

    // The condition goes into the statement as SQL, so it is meant for the literals written in
    // these tests. Both texts are filled in by one arg() call, which does not search inserted text
    // for place markers, so the percent sign of a LIKE pattern does no harm.
    qint64 countWhere(const QString &table, const QString &condition)
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE %2").arg(table, condition));
        return rows.value(QStringLiteral("n")).toLongLong();
    }

    // n rows of one device, one day apart from 2020/01/02 on, keyed "seed000001" and up.
    void seedRows(const QString &table, int n, const QString &prefix,
                  const QList<std::pair<QString, QString>> &keys, int firstYear = 2020)
    {
        // The day offset i starts at 1, which is why the first date is January 2nd. Idx and Date
        // rise together, so the oldest rows are also the lowest keys and "the first 500" means the
        // same in either order. 2500 rows from 2020 reach 2026/11/05, past the time of the store's
        // own rows; from 2010 they end at 2016/11/05.
        QString columns = QStringLiteral("\"Idx\", \"Date\", \"Time\"");
        QString values = QStringLiteral("'%1' || lpad(i::text, 6, '0'), "
                                        "to_char(date '%2-01-01' + i, 'YYYY/MM/DD'), '12:00:00'")
                             .arg(prefix)
                             .arg(firstYear);
        QVariantList bound;
        // Each key adds a column, a placeholder and a bound value in step, so the three lists stay
        // aligned. With no keys the rows get just Idx, Date and Time.
        for (const auto &[column, value] : keys) {
            columns += QStringLiteral(", \"%1\"").arg(column);
            values += QStringLiteral(", ?");
            bound << value;
        }
        // The first arg() call fills the markers 1 to 3 in one pass, and the second fills the
        // remaining one with the row count. With n = 0 the series is empty and no row is inserted,
        // which one of the tests below relies on.
        db.connection().execute(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %3 FROM "
                                               "generate_series(1, %4) AS i")
                                    .arg(table, columns, values)
                                    .arg(n),
                                bound);
    }

    test::ProgramFolder folder;
};

TEST(LogIdx, MomentThenThreeRoundedDrawsThenZerosToTwentyFive)
{
    const QDateTime moment(QDate(2026, 3, 7), QTime(14, 5, 9));
    struct Case
    {
        std::array<double, 3> draws;
        const char *key;
    };
    // The last case uses fractions that a double holds exactly, so the products are true halves:
    // 12.5 becomes 12, 37.5 becomes 38 and 62.5 becomes 62. Rounding halves upward would give 13,
    // 38 and 63.
    const Case cases[] = {
        {{0.07, 0.42, 0.999}, "2026030714050974210000000"}, // the 7, 42, 100 of the example
        {{0.0, 0.01, 0.04}, "2026030714050901400000000"}, // three one-digit numbers: eight zeros
        {{0.999, 0.996, 0.9999}, "2026030714050910010010000"}, // three "100": two zeros
        {{0.125, 0.375, 0.625}, "2026030714050912386200000"}, // halves go to the even number
    };
    for (const Case &c : cases) {
        const QString key = logIdxOf(moment, c.draws);
        EXPECT_EQ(key, QLatin1String(c.key));
        EXPECT_EQ(key.size(), LogIdxLength);
    }
}

TEST_F(LogRows, EveryWriterFillsItsGroupTableColumnByColumn)
{
    tagDevice();
    struct Case
    {
        const char *table;
        // The width of the whole row, a check that no column was added or lost. For the PDU logs
        // it is 3 + 8 + 17 plus 18 per circuit: 64 with two circuits, 100 with four and 136 with
        // six. The kWh rows have one column per circuit and 72 for the outlets instead: 28 + 2 +
        // 72 = 102, then 104 and 106.
        int columns;
        std::function<void(U_Database &)> write;
    };
    const QString t1 = QStringLiteral("1"), t2 = QStringLiteral("2");
    const Case cases[] = {
        {"tb_MFLogGroup01", 65,
         [](U_Database &s) {
             s.ToSET_MFLog(G, B);
         }},
        {"tb_DoorLogGroup01", 27,
         [](U_Database &s) {
             s.ToSET_DoorLog(G, B);
         }},
        {"tb_FanUnitLogGroup01", 35,
         [](U_Database &s) {
             s.ToSET_FanUnitLog(G, B, U);
         }},
        {"tb_FanUnitFanLogGroup01", 31,
         [](U_Database &s) {
             s.ToSET_FanUnitFanLog(G, B, U, Fan);
         }},
        {"tb_PDULogGroup01V1", 64,
         [](U_Database &s) {
             // The last argument is the PDU type as text, and it chooses the table. Across these
             // cases "0" and "1" lead to the V1 tables, "2" to the 63A tables and "3", "5" and "6"
             // to the 3PH tables.
             s.ToSET_PDULog(G, B, U, "1");
         }},
        {"tb_63APDULogGroup01", 100,
         [](U_Database &s) {
             s.ToSET_PDULog(G, B, U, "2");
         }},
        {"tb_3PHPDULogGroup01", 136,
         [](U_Database &s) {
             s.ToSET_PDULog(G, B, U, "5");
         }},
        {"tb_PDUSensorLogGroup01", 62,
         [](U_Database &s) {
             s.ToSET_PDUSensorLog(G, B, U);
         }},
        {"tb_PDUOutletLogGroup01V1", 50,
         [](U_Database &s) {
             s.ToSET_PDUOutletLog(G, B, U, Outlet, "0");
         }},
        {"tb_63APDUOutletLogGroup01", 50,
         [](U_Database &s) {
             s.ToSET_PDUOutletLog(G, B, U, Outlet, "2");
         }},
        {"tb_3PHPDUOutletLogGroup01", 50,
         [](U_Database &s) {
             s.ToSET_PDUOutletLog(G, B, U, Outlet, "6");
         }},
        {"tb_PDUkWhLogGroup01V1", 102,
         [](U_Database &s) {
             // Of the writers here, this one reports its success as a result, so the result is
             // checked along with the row.
             EXPECT_TRUE(s.ToSET_PDUkWhLog(G, B, U, "0"));
         }},
        {"tb_63APDUkWhLogGroup01", 104,
         [](U_Database &s) {
             EXPECT_TRUE(s.ToSET_PDUkWhLog(G, B, U, "2"));
         }},
        {"tb_3PHPDUkWhLogGroup01", 106,
         [](U_Database &s) {
             EXPECT_TRUE(s.ToSET_PDUkWhLog(G, B, U, "3"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        c.write(store);
        const auto row = onlyRow(table);
        ASSERT_EQ(row.size(), c.columns);
        const bool kWhTable = table.contains(QLatin1String("kWh"));
        // The first three columns, Idx, Date and Time, come from the clock and the random draws
        // rather than from a record, so they are checked on their own after the loop.
        for (qsizetype i = 3; i < row.size(); ++i) {
            const auto &[column, value] = row.at(i);
            // Only the column called exactly "Name" is the box's; "PDU_Name" or "Outlet_Name"
            // still hold their tags.
            const QString expected
                = column == QLatin1String("Name") ? awkwardText() : expectedValue(column, kWhTable);
            EXPECT_EQ(value, expected) << column.toStdString();
        }
        EXPECT_EQ(row.at(0).first, "Idx");
        EXPECT_EQ(row.at(0).second.size(), LogIdxLength);
        // Just the first 14 characters are fixed. The rest comes from random draws, so the length
        // is all that can be checked about it.
        EXPECT_TRUE(row.at(0).second.startsWith(QLatin1String("20240307140509")));
        EXPECT_EQ(row.at(1), std::pair(QStringLiteral("Date"), QStringLiteral("2024/03/07")));
        EXPECT_EQ(row.at(2), std::pair(QStringLiteral("Time"), QStringLiteral("14:05:09")));
    }
    EXPECT_TRUE(errorLogLines(folder).isEmpty());
}

// Indices are zero-based and table suffixes one higher, so group 49 writes to the tables ending in
// 50. The box level "01" is there to show that it does not lead to the table of group 01 either.
TEST_F(LogRows, TheTableNameComesFromTheGroupNumberNotFromStoredText)
{
    // A stored level that is no table suffix changes nothing.
    ipdGroupRecord(49).GroupLevel = QStringLiteral("01\"; DROP TABLE \"tb_MF");
    mfRecord(49, 0).MFLevel = QStringLiteral("01");
    store.ToSET_MFLog(49, 0);
    store.ToSET_DeviceEvent(49, QStringLiteral("Connection") + RS + "up" + RS + "1" + RS + "-");
    EXPECT_EQ(countOf("tb_MFLogGroup50"), 1);
    EXPECT_EQ(countOf("tb_EventIPDGroup50"), 1);
    EXPECT_EQ(countOf("tb_MFLogGroup01"), 0);
    // A group outside 0..49 is no table: the failure reaches the caller.
    EXPECT_THROW(store.ToSET_MFLog(50, 0), IndexOutOfRange);
    EXPECT_THROW(store.ToSET_DeviceEvent(-1, QStringLiteral("a") + RS + "b" + RS + "1" + RS + "-"),
                 IndexOutOfRange);
}

// The limit applies before the insert: with 2000 rows nothing goes, with 2001 one goes, and with
// 2500 the oldest 500 go. The new row then brings the device to 2001 in each case.
TEST_F(LogRows, AWriteTrimsTheDeviceToItsLimitAndLeavesOtherDevicesAlone)
{
    mfRecord(G, B).MFLevel = QStringLiteral("03");
    const QString table = QStringLiteral("tb_MFLogGroup01");
    struct Case
    {
        int seeded;
        int deleted; // the oldest seeds gone
    };
    // The loop reuses one table, so it is emptied first; the keys of the seeds would otherwise
    // repeat.
    for (const Case c : {Case {2000, 0}, Case {2001, 1}, Case {2500, 500}}) {
        SCOPED_TRACE(c.seeded);
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_MFLogGroup01\""));
        seedRows(table, c.seeded, QStringLiteral("seed"), {{"MFLevel", "03"}});
        // Older rows of another box: a trim that ignored the key would take these first.
        seedRows(table, 5, QStringLiteral("other"), {{"MFLevel", "04"}}, 2010);
        store.ToSET_MFLog(G, B);
        EXPECT_EQ(countWhere(table, QStringLiteral("\"MFLevel\" = '03'")), 2001);
        EXPECT_EQ(countWhere(table, QStringLiteral("\"MFLevel\" = '04'")), 5);
        EXPECT_EQ(countWhere(table, QStringLiteral("\"Idx\" LIKE 'seed%'")), c.seeded - c.deleted);
        // Exactly the oldest went: the first seed left is the one after them.
        EXPECT_EQ(
            countWhere(
                table,
                QStringLiteral("\"Idx\" = 'seed%1'").arg(c.deleted + 1, 6, 10, QLatin1Char('0'))),
            1);
    }
}

// For each table, 2500 seeds of the device shrink to 2000 and the new row makes 2001. The second
// key set differs in a single column and its rows are dated from 2010, so a trim that left that
// column out of its condition would delete these five first.
TEST_F(LogRows, EveryFamilyTrimsByItsOwnKeysAndEventTablesAsAWhole)
{
    mfRecord(G, B).MFLevel = QStringLiteral("03");
    pduRecord(G, B, U).PDULevel = QStringLiteral("02");
    pduOutletRecord(G, B, U, Outlet).OutletLevel = QStringLiteral("72");
    fanUnitRecord(G, B, U).FanUnitLevel = QStringLiteral("02");
    fanUnitFanRecord(G, B, U, Fan).FanLevel = QStringLiteral("09");
    const QString event = QStringLiteral("Connection") + RS + "up" + RS + "1" + RS + "-";
    using Keys = QList<std::pair<QString, QString>>;
    struct Case
    {
        const char *table;
        Keys device;
        Keys other; // one key differs; empty for the event tables
        std::function<void(U_Database &)> write;
    };
    const Case cases[] = {
        {"tb_63APDUOutletLogGroup01",
         {{"MFLevel", "03"}, {"PDU_PDULevel", "02"}, {"Outlet_OutletLevel", "72"}},
         {{"MFLevel", "03"}, {"PDU_PDULevel", "02"}, {"Outlet_OutletLevel", "71"}},
         [](U_Database &s) {
             s.ToSET_PDUOutletLog(G, B, U, Outlet, "2");
         }},
        {"tb_FanUnitFanLogGroup01",
         {{"MFLevel", "03"}, {"FanUnit_FanUnitLevel", "02"}, {"Fan_FanLevel", "09"}},
         {{"MFLevel", "03"}, {"FanUnit_FanUnitLevel", "01"}, {"Fan_FanLevel", "09"}},
         [](U_Database &s) {
             s.ToSET_FanUnitFanLog(G, B, U, Fan);
         }},
        {"tb_PDUSensorLogGroup01",
         {{"MFLevel", "03"}, {"PDU_PDULevel", "02"}},
         {{"MFLevel", "04"}, {"PDU_PDULevel", "02"}},
         [](U_Database &s) {
             s.ToSET_PDUSensorLog(G, B, U);
         }},
        {"tb_PDUkWhLogGroup01V1",
         {{"MFLevel", "03"}, {"PDU_PDULevel", "02"}},
         {{"MFLevel", "03"}, {"PDU_PDULevel", "01"}},
         [](U_Database &s) {
             EXPECT_TRUE(s.ToSET_PDUkWhLog(G, B, U, "1"));
         }},
        {"tb_EventIPDGroup01",
         {},
         {},
         [&](U_Database &s) {
             s.ToSET_DeviceEvent(G, event);
         }},
        {"tb_SystemEvent",
         {},
         {},
         [&](U_Database &s) {
             s.ToSET_SystemEvent(event);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        seedRows(table, 2500, QStringLiteral("seed"), c.device);
        if (!c.other.isEmpty())
            seedRows(table, 5, QStringLiteral("other"), c.other, 2010);
        c.write(store);
        EXPECT_EQ(countOf(table), 2001 + (c.other.isEmpty() ? 0 : 5));
        EXPECT_EQ(countWhere(table, QStringLiteral("\"Idx\" LIKE 'other%'")),
                  c.other.size() ? 5 : 0);
        // The range covers the 500 oldest seeds. The store's own keys begin with a digit and the
        // others with "other", so neither falls into it.
        EXPECT_EQ(countWhere(table, QStringLiteral("\"Idx\" BETWEEN 'seed' AND 'seed000500'")), 0);
        // Asked with the same keys that the trim has to honour. An index that lacks one of them,
        // or has them in an unsuitable order, shows up as a Sort step.
        const QString plan = trimPlan(table, c.device);
        EXPECT_TRUE(plan.contains(u"Index"_s) && !plan.contains(u"Sort"_s)) << plan.toStdString();
    }
    // Each event table is trimmed on its own: the group table of group 2 kept nothing away.
    EXPECT_EQ(countOf("tb_EventIPDGroup02"), 0);
    EXPECT_TRUE(errorLogLines(folder).isEmpty());
}

// The web front end writes and deletes rows of the same tables: every row of the store counts
// what its table holds at that moment, whatever the store has written itself.
TEST_F(LogRows, RowsWrittenOrDeletedFromOutsideCountAtTheNextRow)
{
    mfRecord(G, B).MFLevel = QStringLiteral("03");
    const QString event = QStringLiteral("User") + RS + "login" + RS + "0" + RS + "-";
    using Keys = QList<std::pair<QString, QString>>;
    const Keys box {{"MFLevel", "03"}};
    // Deletes in the order of the trim, so the seeds with the lowest numbers go first and the row
    // the store has just written stays.
    const auto deleteOldest = [&](const QString &table, int n) {
        db.connection().execute(QStringLiteral("DELETE FROM \"%1\" WHERE \"Idx\" IN (SELECT "
                                               "\"Idx\" FROM \"%1\" WHERE \"MFLevel\" = '03' "
                                               "ORDER BY \"Date\", \"Time\", \"Idx\" LIMIT %2)")
                                    .arg(table)
                                    .arg(n));
    };
    struct Case
    {
        const char *name;
        const char *table;
        Keys device; // empty: the table as a whole
        int seeded; // before the store's first row
        std::function<void(const QString &)> outside;
        int writes;
        qint64 rows; // the device's rows at the end
        qint64 seedsLeft;
    };
    // Second case: 2000 seeds and one row, less 999, leave 1002, of which 1001 are seeds; ten more
    // rows make 1012, below the limit, so nothing is trimmed. A count remembered from the store's
    // first row would have deleted rows here. In the third case, 2501 rows lose 501 seeds, leaving
    // 1999 seeds and the earlier row, and the new one makes 2001.
    const Case cases[] = {
        {"emptied from outside",
         "tb_SystemEvent",
         {},
         2000,
         [&](const QString &table) {
             db.connection().execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
         },
         5,
         5,
         0},
        {"999 deleted from outside", "tb_MFLogGroup01", box, 2000,
         [&](const QString &table) { deleteOldest(table, 999); }, 10, 1012, 1001},
        // 2501 counted: the 501 oldest go in one statement, then the insert.
        {"2500 inserted from outside", "tb_MFLogGroup01", box, 0,
         [&](const QString &table) { seedRows(table, 2500, QStringLiteral("seed"), box, 2010); }, 1,
         2001, 1999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QLatin1String(c.table);
        db.connection().execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        // Dated from 2010 so that the seeds are older than the store's own rows. The trims then
        // take seeds and the expected numbers hold over several writes.
        seedRows(table, c.seeded, QStringLiteral("seed"), c.device, 2010);
        const auto write = [&] {
            if (c.device.isEmpty())
                store.ToSET_SystemEvent(event);
            else
                store.ToSET_MFLog(G, B);
        };
        // This first row gives the store a chance to see the table in its early state, before the
        // contents change behind its back.
        write();
        ASSERT_EQ(countOf(table), c.seeded + 1);
        c.outside(table);
        for (int i = 0; i < c.writes; ++i)
            write();
        EXPECT_EQ(countOf(table), c.rows);
        EXPECT_EQ(countWhere(table, QStringLiteral("\"Idx\" LIKE 'seed%'")), c.seedsLeft);
    }
    EXPECT_TRUE(errorLogLines(folder).isEmpty());
}

// Trim and insert do not succeed or fail together: a refused row leaves its trim in place. From
// 2001 rows the trim takes one, the insert fails and 2000 remain; the next row finds nothing to
// trim and restores 2001, so seed000002 is still there.
TEST_F(LogRows, ARefusedInsertComesAfterItsTrimAndARowTriedAgainCountsAgain)
{
    mfRecord(G, B).MFLevel = QStringLiteral("03");
    const QString table = QStringLiteral("tb_MFLogGroup01");
    const QString device = QStringLiteral("\"MFLevel\" = '03'");
    seedRows(table, 2001, QStringLiteral("seed"), {{"MFLevel", "03"}});
    // The trim has run when the server refuses the row: the device holds one row less, and
    // the next row trims nothing.
    db.connection().execute(QStringLiteral("ALTER TABLE \"tb_MFLogGroup01\" ADD CONSTRAINT "
                                           "no_name CHECK (\"Name\" <> 'refused')"));
    mfRecord(G, B).Name = QStringLiteral("refused");
    EXPECT_THROW(store.ToSET_MFLog(G, B), Failure);
    db.connection().execute(
        QStringLiteral("ALTER TABLE \"tb_MFLogGroup01\" DROP CONSTRAINT no_name"));
    // The name has to change as well as the constraint go, so that the next row is an ordinary
    // one.
    mfRecord(G, B).Name = QStringLiteral("box");
    EXPECT_EQ(countWhere(table, device), 2000);
    store.ToSET_MFLog(G, B);
    EXPECT_EQ(countWhere(table, device), 2001);
    EXPECT_EQ(countWhere(table, QStringLiteral("\"Idx\" = 'seed000001'")), 0);
    EXPECT_EQ(countWhere(table, QStringLiteral("\"Idx\" = 'seed000002'")), 1);

    // A row kept while the server had ended the session counts the rows that came meanwhile.
    seedRows(table, 50, QStringLiteral("later"), {{"MFLevel", "03"}}, 1980);
    // Ends the other sessions on this database, the store's among them, but spares the one that
    // runs the statement, which the fixture still needs for its queries.
    db.connection().execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                           "pg_stat_activity WHERE pid <> pg_backend_pid() AND "
                                           "datname = current_database()"));
    store.ToSET_MFLog(G, B); // finds the session gone and keeps the row
    EXPECT_EQ(store.keptRowCount(), 1);
    // The store does not try the server again until its first pause is over. Moving the clock ends
    // the pause without a real wait.
    Clock::advance(DbConnection::firstPauseMs);
    // The device holds 2051 rows by now. The kept row trims 51 of them, the 50 from 1980 and one
    // seed, and is inserted; the second row trims one more. A trim based on the count from before
    // the break would have left most of the 1980 rows.
    store.ToSET_MFLog(G, B); // writes the kept row, then its own
    EXPECT_EQ(store.keptRowCount(), 0);
    EXPECT_EQ(countWhere(table, device), 2001);
    EXPECT_EQ(countWhere(table, QStringLiteral("\"Idx\" LIKE 'later%'")), 0);
}

TEST_F(LogRows, AKeyThatARowHoldsIsDrawnAgain)
{
    // The same seed is set twice. The first run shows which six numbers will be drawn, and the
    // second makes the store draw them again: three for a key that is taken, three for the one it
    // must use instead.
    seedRandomSource(7);
    std::array<double, 6> draws {};
    for (double &d : draws)
        d = randomUnit();
    const QString taken = logIdxOf(Moment, {draws[0], draws[1], draws[2]});
    const QString next = logIdxOf(Moment, {draws[3], draws[4], draws[5]});
    // Were the two keys equal, the second attempt would collide as well and the test would say
    // nothing about a redraw.
    ASSERT_NE(taken, next);
    db.connection().execute(
        QStringLiteral("INSERT INTO \"tb_MFLogGroup01\" (\"Idx\", \"MFLevel\") VALUES (?, '09')"),
        {taken});

    // The device is over its limit as well: the trim holds with the key drawn again.
    seedRows(QStringLiteral("tb_MFLogGroup01"), 2100, QStringLiteral("seed"), {{"MFLevel", "03"}});

    // Set just before the write, so that the first draws after it are the ones for the row's key.
    seedRandomSource(7);
    mfRecord(G, B).MFLevel = QStringLiteral("03");
    store.ToSET_MFLog(G, B);
    // Both rows are checked: the new one sits under the second key, and the row that held the
    // first key keeps its own level, so it was not overwritten.
    EXPECT_EQ(cell("tb_MFLogGroup01", "Idx", next, "MFLevel"), "03");
    EXPECT_EQ(cell("tb_MFLogGroup01", "Idx", taken, "MFLevel"), "09");
    EXPECT_EQ(countWhere("tb_MFLogGroup01", QStringLiteral("\"MFLevel\" = '03'")), 2001);

    // A second row within the same second gets a key of its own.
    store.ToSET_MFLog(G, B);
    // The first write cut 2100 seeds to 2000 and the second removed one more, which leaves 1999
    // seeds and the store's two rows.
    EXPECT_EQ(countWhere("tb_MFLogGroup01", QStringLiteral("\"MFLevel\" = '03'")), 2001);
    EXPECT_EQ(countWhere("tb_MFLogGroup01", QStringLiteral("\"Idx\" LIKE 'seed%'")), 1999);
}

TEST_F(LogRows, AnUnknownPDUTypeWritesNothingAndLogsNothing)
{
    tagDevice();
    const QStringList tables {
        "tb_PDULogGroup01V1",       "tb_63APDULogGroup01",       "tb_3PHPDULogGroup01",
        "tb_PDUOutletLogGroup01V1", "tb_63APDUOutletLogGroup01", "tb_3PHPDUOutletLogGroup01",
        "tb_PDUkWhLogGroup01V1",    "tb_63APDUkWhLogGroup01",    "tb_3PHPDUkWhLogGroup01"};
    // The type is matched as exact text: " 1" and "01" would both read as the number 1, yet
    // neither is accepted. An unknown type is not treated as an error; the energy writer answers
    // false, and the others simply return.
    for (const char *type : {"7", "-", "", " 1", "01"}) {
        const QString t = QLatin1String(type);
        store.ToSET_PDULog(G, B, U, t);
        store.ToSET_PDUOutletLog(G, B, U, Outlet, t);
        EXPECT_FALSE(store.ToSET_PDUkWhLog(G, B, U, t)) << type;
    }
    for (const QString &table : tables)
        EXPECT_EQ(countOf(table), 0) << table.toStdString();
    EXPECT_TRUE(errorLogLines(folder).isEmpty());
}

TEST_F(LogRows, AKWhRowOfNoCountedEnergyHoldsDashesAndAMissedInsertIsReported)
{
    mfRecord(G, B).MFLevel = QStringLiteral("03");
    pduRecord(G, B, U).PDULevel = QStringLiteral("02");
    ASSERT_TRUE(store.ToSET_PDUkWhLog(G, B, U, "5"));
    const auto row = onlyRow("tb_3PHPDUkWhLogGroup01");
    ASSERT_EQ(row.size(), 106);
    // Column 28 is the first energy column, after 3 leading, 8 box and 17 PDU columns. The 78 from
    // there on are six circuits and 72 outlets, still at "-" because no total was set.
    for (qsizetype i = 28; i < row.size(); ++i)
        EXPECT_EQ(row.at(i).second, "-") << row.at(i).first.toStdString();

    // The statement runs but adds no row: that is no success.
    db.connection().execute(QStringLiteral(
        "CREATE FUNCTION skip_row() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; "
        "END$$; CREATE TRIGGER skip BEFORE INSERT ON \"tb_63APDUkWhLogGroup01\" FOR EACH ROW "
        "EXECUTE FUNCTION skip_row()"));
    // A BEFORE trigger that returns null makes PostgreSQL drop the row without an error. The
    // writer therefore cannot take a statement that did not fail as success; it has to look at the
    // number of rows added.
    EXPECT_FALSE(store.ToSET_PDUkWhLog(G, B, U, "2"));
    EXPECT_EQ(countOf("tb_63APDUkWhLogGroup01"), 0);

    // The server refuses the row: no success either, and nothing logged.
    db.connection().execute(QStringLiteral("ALTER TABLE \"tb_PDUkWhLogGroup01V1\" ADD CHECK "
                                           "(\"Circuit01_kWh\" <> '00000012')"));
    // The total is set to the value that the constraint refuses, and it is looked at again at the
    // end: a failed write must leave it as it was, since the caller still has that energy to
    // record.
    systemState().CircuitKWhTotal(G, B, U, 0) = QStringLiteral("00000012");
    EXPECT_FALSE(store.ToSET_PDUkWhLog(G, B, U, "1"));
    EXPECT_EQ(countOf("tb_PDUkWhLogGroup01V1"), 0);
    EXPECT_TRUE(errorLogLines(folder).isEmpty());
    // The counters are the caller's to keep.
    EXPECT_EQ(systemState().CircuitKWhTotal(G, B, U, 0), "00000012");
}

// The PDU writers catch their failures and log them with a step number, while the box, door, fan
// and event writers let them through to the caller. Code that calls either kind depends on this
// difference.
TEST_F(LogRows, PDUWritersLogTheStepReachedAndTheOthersPassTheFailureOn)
{
    tagDevice();
    for (const char *table :
         {"tb_PDULogGroup01V1", "tb_PDUSensorLogGroup01", "tb_63APDUOutletLogGroup01",
          "tb_3PHPDUkWhLogGroup01", "tb_MFLogGroup01", "tb_DoorLogGroup01", "tb_FanUnitLogGroup01",
          "tb_FanUnitFanLogGroup01", "tb_EventIPDGroup01", "tb_SystemEvent"})
        db.connection().execute(QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(table)));

    store.ToSET_PDULog(G, B, U, "0");
    store.ToSET_PDUSensorLog(G, B, U);
    store.ToSET_PDUOutletLog(G, B, U, Outlet, "2");
    EXPECT_FALSE(store.ToSET_PDUkWhLog(G, B, U, "4"));
    // The bad index is met at step 1, before any statement runs, whereas the dropped table shows
    // at step 2. The same index makes ToSET_MFLog throw; here it ends up as a log line.
    store.ToSET_PDULog(50, B, U, "2"); // no group 51
    const QStringList lines = errorLogLines(folder);
    // The lines are expected in the order of the calls. Four of them stop after the colon, because
    // the rest is the server's own message; the last one is the index error, whose text is fixed.
    // The spelling "erro_code" is part of the log format.
    const QStringList expected {"U_DatabaseERROR_ToSET_PDULog erro_code(2) : ",
                                "U_DatabaseERROR_ToSET_PDUSensorLog erro_code(1) : ",
                                "U_DatabaseERROR_ToSET_PDUOutletLog erro_code(1) : ",
                                "U_DatabaseERROR_ToSET_PDUkWhLog erro_code(2) : ",
                                "U_DatabaseERROR_ToSET_PDULog erro_code(1) : 9, Subscript out of "
                                "range"};
    ASSERT_EQ(lines.size(), expected.size()) << lines.join('\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("2024/03/07 14:05:09=") + expected.at(i)))
            << lines.at(i).toStdString();

    const QString event = QStringLiteral("a") + RS + "b" + RS + "1" + RS + "-";
    EXPECT_THROW(store.ToSET_MFLog(G, B), Failure);
    EXPECT_THROW(store.ToSET_DoorLog(G, B), Failure);
    EXPECT_THROW(store.ToSET_FanUnitLog(G, B, U), Failure);
    EXPECT_THROW(store.ToSET_FanUnitFanLog(G, B, U, Fan), Failure);
    EXPECT_THROW(store.ToSET_DeviceEvent(G, event), Failure);
    EXPECT_THROW(store.ToSET_SystemEvent(event), Failure);
    // The six writers that threw added no line of their own, so the number is the same as before.
    EXPECT_EQ(errorLogLines(folder).size(), expected.size());
}

// Here the table exists and only the insert is refused, because tagDevice() gave the PDU the name
// "pdu.Name". The insert step logs the failure under its own name, and ToSET_PDULog must not log
// it a second time: exactly one line is expected, and nothing is thrown.
TEST_F(LogRows, AFailedPDURowInsertIsLoggedByTheInsertAlone)
{
    tagDevice();
    db.connection().execute(QStringLiteral(
        "ALTER TABLE \"tb_63APDULogGroup01\" ADD CHECK (\"PDU_Name\" <> 'pdu.Name')"));
    store.ToSET_PDULog(G, B, U, "2");
    EXPECT_EQ(countOf("tb_63APDULogGroup01"), 0);
    const QStringList lines = errorLogLines(folder);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("2024/03/07 14:05:09=U_DatabaseERROR_ToInsert_PDULog erro_code(6) : ")))
        << lines[0].toStdString();
}

TEST_F(LogRows, EventRowsStoreTheFirstFourPartsOfTheirText)
{
    // Holds a single quote, double quotes and dashes, which would break or change a statement that
    // pasted the text in. It has to come back exactly as given.
    const QString description = QStringLiteral("[ admin ] : O'Brien's rack - Box 03 - \"on\"");
    store.ToSET_DeviceEvent(G,
                            QStringLiteral("Connection") + RS + description + RS + "1" + RS + "-");
    const auto row = onlyRow("tb_EventIPDGroup01");
    // Idx, Date and Time plus the four parts of the text, which fill the remaining columns in
    // their order.
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(row.at(0).second.size(), LogIdxLength);
    EXPECT_EQ(row.at(1).second, "2024/03/07");
    EXPECT_EQ(row.at(2).second, "14:05:09");
    EXPECT_EQ(row.at(3).second, "Connection");
    EXPECT_EQ(row.at(4).second, description);
    EXPECT_EQ(row.at(5).second, "1");
    EXPECT_EQ(row.at(6).second, "-");

    // A fifth part is dropped: the last column holds the fourth part, "-", and "extra" appears
    // nowhere.
    store.ToSET_SystemEvent(QStringLiteral("User") + RS + "login" + RS + "0" + RS + "-" + RS
                            + "extra");
    const auto system = onlyRow("tb_SystemEvent");
    ASSERT_EQ(system.size(), 7);
    EXPECT_EQ(system.at(3).second, "User");
    EXPECT_EQ(system.at(6).second, "-");

    // Three parts: no row, and the caller sees the failure.
    EXPECT_THROW(store.ToSET_SystemEvent(QStringLiteral("User") + RS + "login" + RS + "0"),
                 Failure);
    // Text without a separator counts as a single part and fails like three parts do. The row
    // counts that follow show that neither failure left a partly filled row behind.
    EXPECT_THROW(store.ToSET_DeviceEvent(G, QStringLiteral("no separator")), Failure);
    EXPECT_EQ(countOf("tb_SystemEvent"), 1);
    EXPECT_EQ(countOf("tb_EventIPDGroup01"), 1);
}

} // namespace
} // namespace vxt
