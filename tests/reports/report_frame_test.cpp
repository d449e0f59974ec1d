/*
 * Runs the report generators from log files to finished CSV and compares the rows. A test writes
 * log lines into day folders of the backup tree, calls a generator with a range of years and
 * months, a group and often a mask, and reads the report back through the relative path it
 * returns. An empty path means the report failed, and the error log then tells failures with a
 * logged code from the silent one. The fixture's clock names the output folder and bounds the
 * years walked. The count of probed days shows how much work the last report did.
 */
#include "reports/report_frame.h"
#include "reports/report_generators.h"
#include "tests/reports/reports_fixture.h"

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace vxt {
namespace {

using test::fieldsOf;

// An EC box log line of 65 fields: the box connected and enabled, every sensor enabled,
// connected and without alarm, and the given fields on top.
QString mfLine(const QString &date, const QString &time,
               std::initializer_list<std::pair<int, QString>> set = {})
{
    QStringList f = fieldsOf(65);
    f[1] = date;
    f[2] = time;
    f[3] = "02";
    f[5] = "1";
    f[7] = "Room 2";
    f[8] = "1";
    // The two T / TH blocks are 14 fields long. Offset 0 is the enabled flag, offset 1 the
    // connected flag, and offsets 4 and 5 are alarm flags; the other fields keep what fieldsOf
    // gave them.
    for (int s : {11, 25})
        for (int i = 0; i < 14; ++i)
            f[s + i] = i < 2 ? "1" : (i == 4 || i == 5 ? "0" : f[s + i]);
    // The smoke / shock blocks have 5 fields with the alarm flag at offset 4, so the first
    // sensor's alarm is field 43.
    for (int s : {39, 44})
        for (int i = 0; i < 5; ++i)
            f[s + i] = i < 2 ? "1" : (i == 4 ? "0" : f[s + i]);
    // Water 1 and 2 and lamp 1 and 2 have 4 fields each with the alarm flag at offset 3. The last
    // block ends at 61 + 3 = 64, the final field of the line.
    for (int s : {49, 53, 57, 61})
        for (int i = 0; i < 4; ++i)
            f[s + i] = i < 2 ? "1" : (i == 3 ? "0" : f[s + i]);
    // Applied last so that a test's own values win over the defaults. An index must stay below 65.
    for (const auto &[at, value] : set)
        f[at] = value;
    return f.join(',');
}

const QString MFTitle = "Date,Time,Box level,Location,Status,T / TH 1,T / TH 2,Smoke / Shock 1,"
                        "Smoke / Shock 2,Water 1,Water 2,Lamp 1,Lamp 2";
// One text for each of the eight sensor columns that follow the five leading columns of MFTitle.
const QString Normal = "Connected,Connected,Connected,Connected,Connected,Connected,Connected,"
                       "Connected";

class ReportFrameTest : public test::ReportsTest
{
protected:
    // Each mask character stands for one box, the first for box 1. The default selects all 16, and
    // the group is fixed to "01".
    QString mf(const QString &from, const QString &fromMonth, const QString &to,
               const QString &toMonth, const QString &mask = "1111111111111111")
    {
        return ToGENCsvFile_Log_MF(objects, from, fromMonth, to, toMonth, "01", mask);
    }
    QString boxFile(int y, int m, int d, int box) const
    {
        // The box number is padded to two digits, so box 2 is read from Box_level_02.csv.
        return dayFolder(y, m, d)
            + QStringLiteral("MFLog/Box_level_%1.csv").arg(box, 2, 10, QChar('0'));
    }
    // A report ends with a line break, so the list has an empty last element; a report without
    // rows therefore has 2 entries.
    QStringList report(const QString &relative) const { return linesOf(reportFile(relative)); }
};

TEST_F(ReportFrameTest, OldLineConversion)
{
    struct Case
    {
        const char *line, *result;
        qint16 typeBefore, typeAfter;
    };
    // The type is an output: 0 for the old form, where a line starts with =", and 1 for the other
    // form. The starting values differ from the results to show that it is written, and 7 shows
    // that an empty line leaves it alone. A missing closing quote is tolerated, so ="x gives x,
    // while a line starting with a quote is not the old form and passes unchanged.
    const Case cases[] = {
        {"", "", 7, 7},
        {"a,b,c", "a,b,c", 0, 1},
        {"=\"a\",=\"b\",=\"c\"", "a,b,c", 1, 0},
        {"=\"a\",=\"b", "a,b", 1, 0},
        {"=\"\"", "", 1, 0},
        {"=\"x", "x", 1, 0},
        {"\"=a\"", "\"=a\"", 0, 1},
    };
    for (const Case &c : cases) {
        qint16 type = c.typeBefore;
        EXPECT_EQ(toConvertOldLog_to_NewLog_format(type, c.line), c.result) << c.line;
        EXPECT_EQ(type, c.typeAfter) << c.line;
    }
    EXPECT_TRUE(errorLogLines().isEmpty());
    qint16 type = 1;
    // Two characters alone are too short to strip and raise error 5, unlike ="" above, which gives
    // an empty text without an entry. The type is still set to 0, so the form was recognised
    // before the failure.
    EXPECT_EQ(toConvertOldLog_to_NewLog_format(type, "=\""), "");
    EXPECT_EQ(type, 0);
    const QStringList errors = errorLogLines();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("=ERROR_toConvertOldLog_to_NewLog_format erro_code(3) : 5, "))
        << errors[0].toStdString();
}

TEST_F(ReportFrameTest, MonthRangeMaskAndOrderOfBoxesAndDays)
{
    // Box 1 is left out by the mask, box 16 lies beyond the mask's end.
    writeFile(boxFile(2023, 11, 5, 1), {mfLine("2023/11/05", "01:00:00")});
    writeFile(boxFile(2023, 10, 31, 2), {mfLine("2023/10/31", "outside")});
    writeFile(boxFile(2023, 11, 30, 2),
              {mfLine("2023/11/30", "10:00:00"), mfLine("2023/11/30", "11:00:00")});
    writeFile(boxFile(2023, 12, 31, 2), {mfLine("2023/12/31", "10:00:00")});
    writeFile(boxFile(2024, 1, 1, 2), {mfLine("2024/01/01", "10:00:00")});
    writeFile(boxFile(2024, 2, 29, 2), {mfLine("2024/02/29", "10:00:00")}, false);
    writeFile(boxFile(2024, 3, 1, 2), {mfLine("2024/03/01", "outside")});
    // The earliest day of all belongs to the highest box, so the expected rows can tell sorting by
    // box from sorting by date.
    writeFile(boxFile(2023, 11, 1, 16), {mfLine("2023/11/01", "10:00:00", {{3, "16"}})});
    // A day file of empty lines adds nothing.
    writeFile(boxFile(2023, 12, 1, 2), {"", ""});

    // Mask "01" drops box 1 and keeps box 2. Positions past its end count as selected, which is
    // why box 16 appears. The months run from November 2023 across the new year to the end of
    // February 2024.
    EXPECT_EQ(mf("2023", "11", "2024", "2", "01"), "Temp/20240307/ECBoxLog_MasterIPGroup01.csv");
    const QString head = ",02,Room 2,Connected,";
    // Boxes form the outer order and days the inner one: all rows of box 2 come first, then the
    // row of box 16 although its date is earlier.
    EXPECT_EQ(
        report("Temp/20240307/ECBoxLog_MasterIPGroup01.csv"),
        QStringList({MFTitle, "2023/11/30,10:00:00" + head + Normal,
                     "2023/11/30,11:00:00" + head + Normal, "2023/12/31,10:00:00" + head + Normal,
                     "2024/01/01,10:00:00" + head + Normal, "2024/02/29,10:00:00" + head + Normal,
                     "2023/11/01,10:00:00,16,Room 2,Connected," + Normal, ""}));
}

TEST_F(ReportFrameTest, EmptyRangesAndMasksGiveTheTitleLineAlone)
{
    writeFile(boxFile(2024, 1, 1, 1), {mfLine("2024/01/01", "10:00:00")});
    struct Case
    {
        const char *from, *fromMonth, *to, *toMonth, *mask;
    };
    // In turn: years inverted although the months alone would fit, months inverted within one
    // year, no box selected, and a valid range that has no logs. All four still succeed and return
    // the path.
    const Case cases[] = {{"2025", "1", "2024", "12", "1"},
                          {"2024", "3", "2024", "1", "1"},
                          {"2024", "1", "2024", "1", "0000000000000000"},
                          {"2024", "2", "2024", "12", "1"}};
    for (const Case &c : cases) {
        EXPECT_EQ(mf(c.from, c.fromMonth, c.to, c.toMonth, c.mask),
                  "Temp/20240307/ECBoxLog_MasterIPGroup01.csv")
            << c.from << c.fromMonth << c.mask;
        EXPECT_EQ(report("Temp/20240307/ECBoxLog_MasterIPGroup01.csv"), QStringList({MFTitle, ""}));
    }
}

TEST_F(ReportFrameTest, OldFormFilesComeInReverseOrderWithTheSameColumns)
{
    // Wraps each field as ="x", so a,b becomes ="a",="b".
    const auto oldForm = [](const QString &line) {
        return "=\"" + line.split(',').join("\",=\"") + "\"";
    };
    // The old form holds its newest line first, so the rows have to be turned round to come out in
    // time order. The second file is in the new form and already ascending; reversing it too would
    // break the expected order.
    writeFile(
        boxFile(2024, 1, 1, 1),
        {oldForm(mfLine("2024/01/01", "12:00:00")), oldForm(mfLine("2024/01/01", "11:00:00"))});
    writeFile(boxFile(2024, 1, 2, 1),
              {mfLine("2024/01/02", "11:00:00"), mfLine("2024/01/02", "12:00:00")});
    mf("2024", "1", "2024", "1");
    // The level 02 comes from field 3 of the line and not from the file name, which is that of box
    // 1 here.
    const QString head = ",02,Room 2,Connected,";
    EXPECT_EQ(
        report("Temp/20240307/ECBoxLog_MasterIPGroup01.csv"),
        QStringList({MFTitle, "2024/01/01,11:00:00" + head + Normal,
                     "2024/01/01,12:00:00" + head + Normal, "2024/01/02,11:00:00" + head + Normal,
                     "2024/01/02,12:00:00" + head + Normal, ""}));
}

TEST_F(ReportFrameTest, EcBoxStatesAndSensorTexts)
{
    writeFile(boxFile(2024, 1, 1, 1),
              {// Disconnected: the sensors are not read, so a short line is fine.
               "k,2024/01/01,01:00:00,02,c,1,n,Room 2,0",
               // Disabled: the sensors are still read.
               mfLine("2024/01/01", "02:00:00", {{5, "0"}, {8, "0"}}),
               mfLine("2024/01/01", "03:00:00",
                      {{11, "0"},
                       {26, "0"},
                       {16, "1"},
                       {43, "2"},
                       {50, "0"},
                       {56, "1"},
                       {57, "0"},
                       {62, "0"},
                       {64, "1"}})});
    mf("2024", "1", "2024", "1");
    // Disabled is decided before Disconnected, as the second row has both flags at 0. The same
    // holds for T / TH 1 in the third row, where the alarm in field 16 is not shown. An alarm
    // value of 2 counts as an alarm. Lamp 2 stays Connected although fields 62 and 64 say
    // otherwise, so a lamp's text follows its enabled flag.
    EXPECT_EQ(report("Temp/20240307/ECBoxLog_MasterIPGroup01.csv"),
              QStringList({MFTitle, "2024/01/01,01:00:00,02,Room 2,Disconnected,-,-,-,-,-,-,-,-",
                           "2024/01/01,02:00:00,02,Room 2,Disabled," + Normal,
                           "2024/01/01,03:00:00,02,Room 2,Connected,Disabled,Disconnected,"
                           "Alarm,Connected,Disconnected,Alarm,Disabled,Connected",
                           ""}));
}

TEST_F(ReportFrameTest, LineTooShortForItsMappingEndsTheReportKeepingEarlierRows)
{
    writeFile(boxFile(2024, 1, 1, 1), {mfLine("2024/01/01", "01:00:00")});
    // Keeps fields 0 to 40, so the alarm flag of the first smoke / shock sensor in field 43 is
    // missing.
    writeFile(boxFile(2024, 1, 2, 1), {mfLine("2024/01/02", "01:00:00").section(',', 0, 40)});
    writeFile(boxFile(2024, 1, 3, 1), {mfLine("2024/01/03", "01:00:00")});
    // The failure returns an empty path but leaves the file with the title and the first day. The
    // third day is not read any more, even though its line is complete.
    EXPECT_EQ(mf("2024", "1", "2024", "1"), "");
    EXPECT_EQ(report("Temp/20240307/ECBoxLog_MasterIPGroup01.csv"),
              QStringList({MFTitle, "2024/01/01,01:00:00,02,Room 2,Connected," + Normal, ""}));
    const QStringList errors = errorLogLines();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].endsWith("=ERROR_ToGENCsvFile_Log_MF erro_code(4) : 9, Subscript out of range"))
        << errors[0].toStdString();
}

TEST_F(ReportFrameTest, RangeThatIsNoNumberAndUnwritableFolderFail)
{
    // A regular file where the day's report folder belongs.
    QDir().mkpath(reportFile("Temp"));
    writeFile(reportFile("Temp/20240307"), {"not a folder"});
    // With the folder name taken by a regular file the report cannot be created. This case returns
    // an empty path without an entry in the error log, so the log alone does not reveal it.
    EXPECT_EQ(mf("2024", "1", "2024", "1"), "");
    EXPECT_TRUE(errorLogLines().isEmpty());

    // The next day gives a new folder name that is not blocked, so the second failure comes from
    // the month text alone.
    Clock::setFixed(QDateTime(QDate(2024, 3, 8), QTime(9, 0)));
    EXPECT_EQ(mf("2024", "January", "2024", "1"), "");
    ASSERT_EQ(errorLogLines().size(), 1);
    EXPECT_TRUE(errorLogLines()[0].endsWith("erro_code(4) : 13, Type mismatch"));
    // The title line was written before.
    EXPECT_EQ(report("Temp/20240308/ECBoxLog_MasterIPGroup01.csv"), QStringList({MFTitle, ""}));
}

TEST_F(ReportFrameTest, DoorEventAndTemperatureHumidityReports)
{
    QStringList door = fieldsOf(
        27, {{1, "2024/01/01"}, {2, "05:00:00"}, {3, "04"}, {5, "1"}, {7, "Hall"}, {8, "1"}});
    // A door has four fields starting at 11: two flags, the location and the state. Either flag at
    // 0 gives Disabled, whatever the state says; otherwise 0 is Closed and 1 is Opened. The last
    // door ends at 11 + 4 * 3 + 3 = 26, the final field.
    const char *doors[4][4] = {{"1", "1", "Front", "0"},
                               {"1", "1", "Back", "1"},
                               {"0", "1", "Side", "1"},
                               {"1", "0", "Roof", "0"}};
    for (int d = 0; d < 4; ++d)
        for (int i = 0; i < 4; ++i)
            door[11 + 4 * d + i] = doors[d][i];
    writeFile(dayFolder(2024, 1, 1) + "DoorLog/Box_level_04.csv", {door.join(',')});
    // Position 4 of the mask selects box 4, whose file was written above.
    EXPECT_EQ(ToGENCsvFile_Log_Door(objects, "2024", "1", "2024", "1", "01", "0001"),
              "Temp/20240307/DoorLog_MasterIPGroup01.csv");
    EXPECT_EQ(report("Temp/20240307/DoorLog_MasterIPGroup01.csv")[1],
              "2024/01/01,05:00:00,04,Hall,Connected,Front,Closed,Back,Opened,Side,Disabled,"
              "Roof,Disabled");

    // The last argument of dayFolder is the group, which must match the one the report asks for.
    // Fields 1 to 4 reach the report; the leading key and the two trailing fields are dropped.
    writeFile(dayFolder(2024, 1, 1, "07") + "DeviceEvent.csv",
              {"k,2024/01/01,06:00:00,Box configuration,[ admin ] : Disable EC box,1,-"});
    EXPECT_EQ(ToGENCsvFile_Event_Device(objects, "2024", "1", "2024", "1", "07"),
              "Temp/20240307/DeviceEvent_MasterIPGroup07.csv");
    EXPECT_EQ(
        report("Temp/20240307/DeviceEvent_MasterIPGroup07.csv"),
        QStringList({"Date,Time,Event,Description",
                     "2024/01/01,06:00:00,Box configuration,[ admin ] : Disable EC box", ""}));

    // Temperature and humidity values alternate in the log, from field 17 for the first sensor and
    // 31 for the second, while the report lists the three temperatures before the three
    // humidities.
    writeFile(boxFile(2024, 1, 1, 1),
              {mfLine("2024/01/01", "07:00:00",
                      {{17, "0235"},
                       {18, "455"},
                       {19, "----"},
                       {20, "---"},
                       {21, "-"},
                       {22, "600"},
                       {15, "1"},
                       {31, "1000"},
                       {32, "-"},
                       {33, "0300"},
                       {35, "0280"},
                       {34, "700"},
                       {36, "650"}}),
               mfLine("2024/01/01", "08:00:00", {{8, "0"}})});
    EXPECT_EQ(ToGENCsvFile_Log_MFTH(objects, "2024", "1", "2024", "1", "01", "1"),
              "Temp/20240307/ECBoxTHLog_MasterIPGroup01.csv");
    const QStringList th = report("Temp/20240307/ECBoxTHLog_MasterIPGroup01.csv");
    ASSERT_EQ(th.size(), 4);
    // Temperatures are stored in tenths, so 0235 becomes 023.5 with its leading zero kept and 1000
    // becomes 100.0. Humidities are copied as they are, and a value made of dashes of any length
    // shown here becomes a single dash. Field 15 alone is enough for the Alarm status.
    EXPECT_EQ(th[1],
              "2024/01/01,07:00:00,02,Room 2,Connected,Alarm,023.5,-,-,455,-,600,"
              "Connected,100.0,030.0,028.0,-,700,650");
    // A disconnected box fills all 14 sensor columns with dashes, so the row keeps its 19 columns.
    EXPECT_EQ(th[2], "2024/01/01,08:00:00,02,Room 2,Disconnected,-,-,-,-,-,-,-,-,-,-,-,-,-,-");
}

// A range of any width walks only the years the backup tree holds, up to today: the work is
// that of the logs, not of the range.
TEST_F(ReportFrameTest, AHugeRangeWalksOnlyTheYearsOfTheLogs)
{
    writeFile(dayFolder(2023, 12, 31) + "DeviceEvent.csv",
              {"k,2023/12/31,23:00:00,Box configuration,Old year,1,-"});
    writeFile(dayFolder(2024, 2, 1) + "DeviceEvent.csv",
              {"k,2024/02/01,06:00:00,Box configuration,This year,1,-"});
    // A folder dated after today holds no log of this manager.
    writeFile(dayFolder(2030, 1, 1) + "DeviceEvent.csv",
              {"k,2030/01/01,06:00:00,Box configuration,Future,1,-"});
    // The name is not a plain year number. If it were counted as a year, the number of probed days
    // below would be higher.
    QDir().mkpath(backupRoot() + "Year_2024x");
    // Each month is probed as 31 days, also the short ones, since a day that does not exist simply
    // has no file.
    const qint64 daysPerYear = 12 * 31;

    const QString events = ToGENCsvFile_Event_Device(objects, "1", "1", "9999", "12", "01");
    EXPECT_EQ(report(events),
              QStringList({"Date,Time,Event,Description",
                           "2023/12/31,23:00:00,Box configuration,Old year",
                           "2024/02/01,06:00:00,Box configuration,This year", ""}));
    // Two years, 2023 and 2024, make 744 probes. The year 2030 is left out although its folder
    // exists and lies within the range.
    EXPECT_EQ(lastReportDaysProbed(), 2 * daysPerYear);

    // The outlet report walks the same years once for each of its four PDUs.
    const QString outlets
        = ToGENCsvFile_Log_PDUOutlet(objects, "1", "1", "9999", "12", "01", "02", "1111", "7");
    EXPECT_EQ(report(outlets).size(), 2); // the title line alone
    EXPECT_EQ(lastReportDaysProbed(), 4 * 2 * daysPerYear);

    // Within the years of the logs the range still holds: from February 2024 on.
    ToGENCsvFile_Event_Device(objects, "2024", "2", "9999", "1", "01");
    // February to December are 11 months, so 341 probes. The end month 1 belongs to the year 9999
    // and does not cut 2024 short. The counter starts anew with each report, or the earlier runs
    // would be included.
    EXPECT_EQ(lastReportDaysProbed(), 11 * 31);
    EXPECT_TRUE(errorLogLines().isEmpty());
}

// Months beyond 1..12 name no folder of their own: their two-digit names would read the
// months 01..12 again (103 as 03). A range of all 16-bit months costs what one year costs and
// reports each day once.
TEST_F(ReportFrameTest, MonthsOutsideTheYearWalkNothingMore)
{
    writeFile(dayFolder(2024, 3, 3) + "DeviceEvent.csv",
              {"k,2024/03/03,06:00:00,Box configuration,Once,1,-"});
    // A line the outlet report accepts as one row, so that both generators give exactly one row
    // for the year and can share the checks below.
    QStringList outlet = fieldsOf(50,
                                  {{1, "2024/03/03"},
                                   {2, "06:00:00"},
                                   {13, "1"},
                                   {19, "2000"},
                                   {24, "1"},
                                   {34, "010"},
                                   {39, "00001234"},
                                   {44, "-"},
                                   {49, "1"}});
    writeFile(dayFolder(2024, 3, 3) + "Box_02/PDU_01/PDUOutletLog/Outlet_level_07.csv",
              {outlet.join(',')});
    const auto events = [&](const QString &from, const QString &to) {
        return ToGENCsvFile_Event_Device(objects, "2024", from, "2024", to, "01");
    };
    // Mask "1000" selects the first PDU only, the one whose outlet file was written.
    const auto outlets = [&](const QString &from, const QString &to) {
        return ToGENCsvFile_Log_PDUOutlet(objects, "2024", from, "2024", to, "01", "02", "1000",
                                          "7");
    };
    using Run = std::function<QString(const QString &, const QString &)>;
    for (const auto &[name, run] : {std::pair<const char *, Run> {"REP09", events},
                                    std::pair<const char *, Run> {"REP03", outlets}}) {
        SCOPED_TRACE(name);
        QElapsedTimer clock;
        clock.start();
        constexpr int Batch = 5;
        QString path;
        // A single report may take less than the clock's millisecond steps can show, so five are
        // timed together as the measure for the wide range.
        for (int i = 0; i < Batch; ++i)
            path = run("1", "12");
        const qint64 oneYearBatch = clock.elapsed();
        const qint64 oneYearProbes = lastReportDaysProbed();
        const QStringList oneYear = report(path);
        // Title, one row and the empty end. The check comes before the index below is used.
        ASSERT_EQ(oneYear.size(), 3);
        EXPECT_TRUE(oneYear[1].startsWith("2024/03/03,06:00:00,")) << oneYear[1].toStdString();

        clock.restart();
        EXPECT_EQ(run("-32768", "32767"), path);
        const qint64 everyMonth = clock.elapsed();
        // Same content as the one-year report: if month names repeated beyond 12, the row of March
        // would appear many times.
        EXPECT_EQ(report(path), oneYear);
        EXPECT_EQ(lastReportDaysProbed(), oneYearProbes);
        // Four batches of one-year reports, twenty of them; a second at least, which a pause of
        // a loaded machine does not reach.
        EXPECT_LE(everyMonth, std::max<qint64>(4 * oneYearBatch, 1000));

        // A month that is 3 only in its last two digits, and a first month after December.
        EXPECT_EQ(run("103", "103"), path);
        EXPECT_EQ(report(path).size(), 2);
        EXPECT_EQ(run("13", "32767"), path);
        EXPECT_EQ(report(path).size(), 2);
        // Zero means that the walk never started, not merely that it found nothing.
        EXPECT_EQ(lastReportDaysProbed(), 0);
        // Inverted once the months are cut to the year.
        EXPECT_EQ(run("4", "-5"), path);
        EXPECT_EQ(report(path).size(), 2);
    }
    EXPECT_TRUE(errorLogLines().isEmpty());
}

// Every report that takes a mask, at the mask's first and last positions: a full-length mask
// with "0" there leaves out that device and only that one.
TEST_F(ReportFrameTest, MaskEndsLeaveOutTheirDevices)
{
    using Generator = std::function<QString(const QString &mask)>;
    const QString y = "2024", m = "1";
    // These three adapters bring the generators' different signatures to one that takes only the
    // mask. The inner lambdas copy their captures because they are called after the adapter has
    // returned, when its parameter no longer exists.
    const auto box = [&](auto generator) -> Generator {
        return [=, this](const QString &mask) {
            return generator(objects, y, m, y, m, "01", mask);
        };
    };
    const auto unit = [&](auto generator) -> Generator {
        return [=, this](const QString &mask) {
            return generator(objects, y, m, y, m, "01", "02", mask);
        };
    };
    // The fixed "7" is the outlet or fan number and matches the _07 files below. The outlet kWh
    // reports read the file of the whole PDU instead.
    const auto item = [&](auto generator) -> Generator {
        return [=, this](const QString &mask) {
            return generator(objects, y, m, y, m, "01", "02", mask, "7");
        };
    };
    struct Case
    {
        const char *code;
        Generator run;
        // The number of devices a mask covers: 16 boxes in a group, or 4 PDUs or fan units in a
        // box.
        int positions;
        std::function<QString(const QString &level)> source; // below the day folder
    };
    const auto inBox = [](const QString &folder) {
        return [folder](const QString &pp) {
            return "Box_02/" + folder + "/PDU_level_" + pp + ".csv";
        };
    };
    const auto outlet = [](const QString &folder) {
        return [folder](const QString &pp) {
            return "Box_02/PDU_" + pp + "/" + folder + "/Outlet_level_07.csv";
        };
    };
    const Case cases[] = {
        {"REP01", box(ToGENCsvFile_Log_MF), 16,
         [](const QString &bb) {
             return "MFLog/Box_level_" + bb + ".csv";
         }},
        {"REP10", box(ToGENCsvFile_Log_Door), 16,
         [](const QString &bb) {
             return "DoorLog/Box_level_" + bb + ".csv";
         }},
        {"REP19", box(ToGENCsvFile_Log_MFTH), 16,
         [](const QString &bb) {
             return "MFLog/Box_level_" + bb + ".csv";
         }},
        {"REP02", unit(ToGENCsvFile_Log_PDU), 4, inBox("PDULog")},
        {"REP15", unit(ToGENCsvFile_Log_63APDU), 4, inBox("63APDULog")},
        {"REP11", unit(ToGENCsvFile_Log_3PHPDU), 4, inBox("3PHPDULog")},
        {"REP05", unit(ToGENCsvFile_Log_PDUkWh), 4, inBox("PDUkWhLog")},
        {"REP16", unit(ToGENCsvFile_Log_63APDUkWh), 4, inBox("63APDUkWhLog")},
        {"REP12", unit(ToGENCsvFile_Log_3PHPDUkWh), 4, inBox("3PHPDUkWhLog")},
        {"REP04", unit(ToGENCsvFile_Log_PDUSensor), 4, inBox("PDUSensorLog")},
        {"REP03", item(ToGENCsvFile_Log_PDUOutlet), 4, outlet("PDUOutletLog")},
        {"REP17", item(ToGENCsvFile_Log_63APDUOutlet), 4, outlet("63APDUOutletLog")},
        {"REP13", item(ToGENCsvFile_Log_3PHPDUOutlet), 4, outlet("3PHPDUOutletLog")},
        {"REP06", item(ToGENCsvFile_Log_PDUOutletkWh), 4, inBox("PDUkWhLog")},
        {"REP18", item(ToGENCsvFile_Log_63APDUOutletkWh), 4, inBox("63APDUkWhLog")},
        {"REP14", item(ToGENCsvFile_Log_3PHPDUOutletkWh), 4, inBox("3PHPDUkWhLog")},
        {"REP07", unit(ToGENCsvFile_Log_FanUnit), 4,
         [](const QString &ff) {
             return "Box_02/FanUnitLog/FanUnit_level_" + ff + ".csv";
         }},
        {"REP08", item(ToGENCsvFile_Log_FanUnitFan), 4,
         [](const QString &ff) {
             return "Box_02/FanUnit_" + ff + "/FanUnitFanLog/Fan_level_07.csv";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Several reports read the same folder, such as REP01 and REP19, so lines left from the
        // case before could be taken for this one's.
        QDir(backupRoot()).removeRecursively();
        // One line at each end of the mask, told apart by its time; a line of the EC box log's
        // width, which the PDU reports show as an invalid row with the line in it.
        const QString last = QString::number(c.positions).rightJustified(2, '0');
        writeFile(dayFolder(2024, 1, 9) + c.source("01"), {mfLine("2024/01/09", "01:00:00")});
        writeFile(dayFolder(2024, 1, 9) + c.source(last), {mfLine("2024/01/09", last + ":00:00")});
        const QString all(c.positions, '1');
        // Returns the times in the order of the report's rows, so the comparisons also check that
        // the first device comes before the last. The title line is skipped.
        const auto times = [&](const QString &mask) {
            QStringList found;
            const QString path = c.run(mask);
            EXPECT_NE(path, "") << mask.toStdString();
            for (const QString &line : report(path).mid(1))
                for (const QString &time : {QString("01:00:00"), last + ":00:00"})
                    if (line.contains(time))
                        found << time;
            return found;
        };
        // With all devices selected both lines must show up; without this, a missing time below
        // could also mean that the file was not read at all.
        EXPECT_EQ(times(all), QStringList({"01:00:00", last + ":00:00"}));
        // For four positions the masks are 0111 here and 1110 below. Reading the mask one position
        // off would leave out the wrong device or none.
        EXPECT_EQ(times("0" + all.mid(1)), QStringList({last + ":00:00"}));
        EXPECT_EQ(times(all.chopped(1) + "0"), QStringList({"01:00:00"}));
    }
    EXPECT_TRUE(errorLogLines().isEmpty());
}

TEST_F(ReportFrameTest, EventLineWithoutDescriptionEndsTheReport)
{
    // Four fields end at index 3, but the description is field 4, so the mapping runs past the end
    // of the line and fails with error 9.
    writeFile(dayFolder(2024, 1, 1) + "DeviceEvent.csv", {"k,2024/01/01,06:00:00,Box"});
    EXPECT_EQ(ToGENCsvFile_Event_Device(objects, "2024", "1", "2024", "1", "01"), "");
    ASSERT_EQ(errorLogLines().size(), 1);
    EXPECT_TRUE(errorLogLines()[0].contains("=ERROR_ToGENCsvFile_Event_Device erro_code(4) : 9,"));
}

} // namespace
} // namespace vxt
