/*
 * Feeds hand-made log files to the report generators and compares the CSV reports they write. A
 * test builds lines from numbered filler fields, overwrites the ones it cares about, stores them
 * under the day, box and unit folders, runs a generator for January 2024 and reads the report back
 * without its title. The width of a line decides its layout: a PDU line of a width the generator
 * does not know becomes an INVALID row, while a value that cannot be read ends the report with an
 * empty result and an error line. Filler that shows up in an expected cell, such as f3.6, tells
 * which field the cell came from.
 */
#include "reports/report_generators.h"
#include "tests/reports/reports_fixture.h"

namespace vxt {
namespace {

using test::fieldsOf;

// A PDU line of n fields: date, time, PDU level 03, model, location, enabled and connected.
QStringList pduLine(int n, const QString &time = "10:00:00")
{
    QStringList f = fieldsOf(n);
    f[1] = "2024/01/05";
    f[2] = time;
    f[11] = "03";
    f[13] = "1";
    f[16] = "M-63";
    f[18] = "Rack 4";
    f[24] = "1";
    return f;
}

// The six cells a valid PDU row starts with. The report moves the level in front of the model and
// turns the enabled and connected fields into one word.
const QString Head = "2024/01/05,10:00:00,03,M-63,Rack 4,Connected";

class PDUReportsTest : public test::ReportsTest
{
protected:
    // The file of PDU p (1-based) of box "02" in one of its log folders, on 5 January 2024.
    QString pduFile(const QString &folder, int p) const
    {
        // The folder of the day and the name of the file both matter, as the generators find their
        // input by path alone.
        return dayFolder(2024, 1, 5)
            + QStringLiteral("Box_02/%1/PDU_level_0%2.csv").arg(folder).arg(p);
    }
    // The report lines after the title, without the final empty element.
    QStringList rows(const QString &relative) const
    {
        // Four rows give six elements: the title, the rows and the empty one after the last line
        // end. mid(1, 4) keeps the rows.
        QStringList lines = linesOf(reportFile(relative));
        EXPECT_EQ(lines.last(), "");
        return lines.mid(1, lines.size() - 2);
    }
    using Pdu
        = QString (*)(const ManagerObjects &, const QString &, const QString &, const QString &,
                      const QString &, const QString &, const QString &, const QString &);
    // Covers January 2024 for group "01" and box "02". Character n of the mask, counted from 1,
    // selects PDU n.
    QString run(Pdu generator, const QString &mask = "1111")
    {
        return generator(objects, "2024", "1", "2024", "1", "01", "02", mask);
    }
};

TEST_F(PDUReportsTest, PDUFamilyLogTakesBothLayoutsAndSumsTheCircuits)
{
    QStringList full = pduLine(64);
    const char *a[] = {"123", "200", "180", "010", "250", "01234567"}; // load..max, kWh
    const char *b[] = {"045", "201", "181", "011", "251", "00000100"};
    for (int i = 0; i < 6; ++i) {
        // In the layout of 64 fields the two circuits start at fields 32 and 50.
        full[32 + i] = a[i];
        full[50 + i] = b[i];
    }
    QStringList shortLayout = pduLine(56, "11:00:00");
    for (int i = 0; i < 6; ++i) {
        // The layout of 56 fields holds the same values at 28 and 42, so its row must equal the
        // first one but for the time.
        shortLayout[28 + i] = a[i];
        shortLayout[42 + i] = b[i];
    }
    QStringList dashes = pduLine(64, "12:00:00");
    // Dashes of either length stand for a missing value, here the load of both circuits.
    dashes[32] = "---";
    dashes[50] = "-";
    // 60 fields lie between the two layouts and fit neither.
    const QString odd = pduLine(60, "14:00:00").join(',');
    writeFile(pduFile("PDULog", 1), {full.join(','), shortLayout.join(','), dashes.join(','), odd});

    EXPECT_EQ(run(ToGENCsvFile_Log_PDU), "Temp/20240307/PDULog_MasterIPGroup01_BoxLevel02.csv");
    const QStringList r = rows("Temp/20240307/PDULog_MasterIPGroup01_BoxLevel02.csv");
    ASSERT_EQ(r.size(), 4);
    // The last of the five current fields comes first in the report. One decimal is split off a
    // current, so "123" gives 12.3; a kWh text loses its first digit and gets two decimals, so
    // "01234567" gives 12345.67. The final cells are the sums 12.3 + 4.5 = 16.8 and 12345.67 +
    // 1.00 = 12346.67.
    const QString cells = ",25.0,12.3,20.0,18.0,01.0,12345.67,25.1,04.5,20.1,18.1,01.1,00001.00,"
                          "16.8,12346.67";
    EXPECT_EQ(r[0], Head + cells);
    EXPECT_EQ(r[1], QString(Head).replace("10:00:00", "11:00:00") + cells);
    const QStringList d = r[2].split(',');
    // Cells 7 and 13 are the loads of the circuits and 18 is their sum, which is "-" when neither
    // has a value.
    EXPECT_EQ((QStringList {d[7], d[13], d[18]}), (QStringList {"-", "-", "-"}));
    // A refused line is kept whole in the first cell and padded with dashes to the 20 cells a
    // valid row has after splitting at... the same count as the 6 head cells, two times 6 and the
    // 2 sums.
    QStringList invalid(20, "-");
    invalid[0] = "INVALID(" + odd + ")";
    EXPECT_EQ(r[3], invalid.join(','));
}

TEST_F(PDUReportsTest, BankFamiliesTakeOnlyTheirWidthAndRoundTheApparentPower)
{
    QStringList line = pduLine(136);
    for (int n = 0; n < 6; ++n) {
        // A bank takes 18 fields and the first one starts at field 28, so bank n begins at 28, 46,
        // 64, 82, 100 and 118.
        const int b = 28 + 18 * n;
        line[b + 4] = "010";
        line[b + 9] = "00012345";
        line[b + 14] = "0123456";
        line[b + 15] = "1";
        line[b + 16] = "0";
        line[b + 17] = "2";
    }
    // The changes to single banks: a power that rounds up, a missing power, a first state field of
    // "0" and a second one of "1".
    line[28 + 14] = "0123556";
    line[46 + 14] = "-------";
    line[64 + 15] = "0";
    line[82 + 16] = "1";
    const QString sixtyThree = pduLine(100).join(',');
    writeFile(pduFile("3PHPDULog", 2), {line.join(','), sixtyThree});
    EXPECT_NE(run(ToGENCsvFile_Log_3PHPDU, "0100"), "");
    const QStringList r = rows("Temp/20240307/3PHPDULog_MasterIPGroup01_BoxLevel02.csv");
    ASSERT_EQ(r.size(), 2);
    const QStringList c = r[0].split(',');
    // Six head cells, six banks of 8 cells and two totals.
    ASSERT_EQ(c.size(), 56);
    // The current 01.0 is field 32 and the cell before it field 36. The power "0123556" stands for
    // 1.23556 and is rounded to 01.24, where the unchanged "0123456" of a later bank gives 01.23.
    EXPECT_EQ(c.mid(6, 8),
              QStringList({"Amp. rising alert", "f3.6", "01.0", "f3.3", "f3.4", "f3.5", "00123.45",
                           "01.24"}));
    // Cell 6 + 8n + k is cell k of bank n: this is the missing power of the second bank. The next
    // two lines read the state cells of the third and fourth.
    EXPECT_EQ(c[6 + 8 + 7], "-");
    EXPECT_EQ(c[6 + 16], "-");
    EXPECT_EQ(c[6 + 24], "Circuit breaker tripped");
    EXPECT_EQ(c[6 + 32 + 7], "01.23");
    // Six times 1.0 and six times 123.45.
    EXPECT_EQ(c[54], "06.0");
    EXPECT_EQ(c[55], "00740.70");
    EXPECT_TRUE(r[1].startsWith("INVALID(" + sixtyThree + "),-,"));

    // The 63 A family: four banks, the missing two count as "-".
    QStringList four = pduLine(100);
    for (int n = 0; n < 4; ++n) {
        // "100" is 10.0 and "00100000" is 1000.00, so four banks add up to 40.0 and 4000.00.
        four[28 + 18 * n + 4] = "100";
        four[28 + 18 * n + 9] = "00100000";
        four[28 + 18 * n + 14] = "0000000";
    }
    // The line of 136 fields that was valid in the three-phase report is refused here.
    writeFile(pduFile("63APDULog", 1), {four.join(','), line.join(',')});
    EXPECT_NE(run(ToGENCsvFile_Log_63APDU), "");
    const QStringList r63 = rows("Temp/20240307/63APDULog_MasterIPGroup01_BoxLevel02.csv");
    ASSERT_EQ(r63.size(), 2);
    EXPECT_EQ(r63[0].split(',').size(), 40);
    EXPECT_TRUE(r63[0].endsWith(",40.0,04000.00")) << r63[0].toStdString();
    EXPECT_TRUE(r63[1].startsWith("INVALID("));
}

TEST_F(PDUReportsTest, ApparentPowerThatIsNoNumberEndsTheBankReport)
{
    QStringList line = pduLine(100);
    // Unlike a field of dashes, which becomes "-", a letter between the digits cannot be turned
    // into a number. The whole report ends, with no INVALID row.
    line[28 + 14] = "12x4567";
    writeFile(pduFile("63APDULog", 1), {line.join(',')});
    EXPECT_EQ(run(ToGENCsvFile_Log_63APDU), "");
    const QStringList errors = errorLogLines();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("=ERROR_ToGENCsvFile_Log_63APDU erro_code(4) : 13, "));
}

TEST_F(PDUReportsTest, KWhReportsAcceptTheirWidthsAndTotalTheCircuits)
{
    // The circuits' kWh are fields 28 and 29. 102 and 104 fields are accepted, and so are 30,
    // which is just enough to hold them; 29 is one too few.
    QStringList two = pduLine(102);
    two[28] = "00012345";
    two[29] = "00000100";
    QStringList dashes = pduLine(30);
    dashes[28] = "--------";
    dashes[29] = "-";
    const QString tooShort = pduLine(29).join(',');
    QStringList wide = pduLine(104);
    // The sum comes to 99999.99, the largest value that fits the five digits before the point.
    wide[28] = "09999998";
    wide[29] = "00000001";
    writeFile(pduFile("PDUkWhLog", 4), {two.join(','), dashes.join(','), tooShort, wide.join(',')});
    EXPECT_NE(run(ToGENCsvFile_Log_PDUkWh, "0001"), "");
    // Six head cells, two circuits and the total make 9.
    QStringList invalid(9, "-");
    invalid[0] = "INVALID(" + tooShort + ")";
    EXPECT_EQ(rows("Temp/20240307/PDUkWhLog_MasterIPGroup01_BoxLevel02.csv"),
              QStringList({Head + ",00123.45,00001.00,00124.45", Head + ",-,-,-", invalid.join(','),
                           Head + ",99999.98,00000.01,99999.99"}));

    struct Case
    {
        Pdu generator;
        const char *folder, *report;
        int accepted[2], refused[2], cells;
    };
    // Both families accept a short and a long layout. The three-phase widths are each two fields
    // larger, for its two more banks, and the widths 80 and 104 of the 63 A family are refused
    // there.
    const Case cases[] = {
        {ToGENCsvFile_Log_63APDUkWh, "63APDUkWhLog", "63APDUkWhLog", {80, 104}, {102, 106}, 11},
        {ToGENCsvFile_Log_3PHPDUkWh, "3PHPDUkWhLog", "3PHPDUkWhLog", {82, 106}, {80, 104}, 13},
    };
    for (const Case &c : cases) {
        QStringList lines;
        for (int width : {c.accepted[0], c.accepted[1], c.refused[0], c.refused[1]}) {
            QStringList f = pduLine(width);
            // Fills six banks in any case; the 63 A report reads the first four of them.
            for (int n = 28; n < 34; ++n)
                f[n] = "00010000";
            lines << f.join(',');
        }
        writeFile(pduFile(c.folder, 1), lines);
        EXPECT_NE(run(c.generator, "1000"), "");
        const QStringList r
            = rows(QStringLiteral("Temp/20240307/%1_MasterIPGroup01_BoxLevel02.csv").arg(c.report));
        ASSERT_EQ(r.size(), 4) << c.folder;
        // Taking away the six head cells and the total leaves 4 or 6 banks.
        const int banks = c.cells - 7;
        QString expected = Head;
        for (int n = 0; n < banks; ++n)
            expected += ",00100.00";
        expected += banks == 4 ? ",00400.00" : ",00600.00";
        EXPECT_EQ(r[0], expected) << c.folder;
        EXPECT_EQ(r[1], expected) << c.folder;
        EXPECT_TRUE(r[2].startsWith("INVALID(")) << c.folder;
        EXPECT_TRUE(r[3].startsWith("INVALID(")) << c.folder;
        // The line inside INVALID brings its own commas, one less than its fields. With 106
        // fields, 105 of the parts are due to them, and the rest must be the 11 cells of the
        // report.
        EXPECT_EQ(r[3].split(',').size() - (pduLine(c.refused[1]).size() - 1), c.cells) << c.folder;
    }
}

TEST_F(PDUReportsTest, SensorReportOfEveryPDUType)
{
    QStringList line = pduLine(62);
    // Field 13 set to "0" turns the state cell to Disabled although field 24 still says "1".
    line[13] = "0";
    line[29] = "Inlet";
    line[30] = "0235";
    line[31] = "----";
    line[32] = "-";
    line[36] = "455";
    line[37] = "---";
    line[38] = "600";
    const QString odd = pduLine(63).join(',');
    // 62 fields is the one width tried here that is accepted; one less and one more both give
    // INVALID rows.
    writeFile(pduFile("PDUSensorLog", 1), {line.join(','), pduLine(61).join(','), odd});
    // PDU 2 has a file too, but the mask leaves it out.
    writeFile(pduFile("PDUSensorLog", 2), {pduLine(62).join(',')});
    EXPECT_EQ(run(ToGENCsvFile_Log_PDUSensor, "1000"),
              "Temp/20240307/PDUSensorLog_MasterIPGroup01_BoxLevel02.csv");
    const QStringList r = rows("Temp/20240307/PDUSensorLog_MasterIPGroup01_BoxLevel02.csv");
    ASSERT_EQ(r.size(), 3);
    // The second sensor lies 17 fields after the first: name at 29 and 46, then three values from
    // 30 and 47 with the point after the third character, and three from 36 and 53 with the point
    // after the second. "0235" becomes 023.5, and the filler f47 becomes "f47.".
    EXPECT_EQ(r[0],
              "2024/01/05,10:00:00,03,M-63,Rack 4,Disabled,Inlet,023.5,-,-,45.5,-,60.0,"
              "f46,f47.,f48.,f49.,f5.3,f5.4,f5.5");
    EXPECT_TRUE(r[1].startsWith("INVALID(") && r[1].contains("),-,"));
    EXPECT_TRUE(r[2].startsWith("INVALID(" + odd + ")"));
}

TEST_F(PDUReportsTest, OutletLogTakesItsOutletOfEachSelectedPDU)
{
    const auto outletFile = [&](const QString &folder, int p, const QString &outlet) {
        return dayFolder(2024, 1, 5)
            + QStringLiteral("Box_02/PDU_0%1/%2/Outlet_level_%3.csv").arg(p).arg(folder, outlet);
    };
    QStringList current = pduLine(50);
    // With "-" in the power field the report works the power out itself: 200.0 times 1.0 divided
    // by 1000 gives 0.2.
    current[19] = "2000";
    current[29] = "Server 7";
    current[34] = "010";
    current[39] = "00001234";
    current[44] = "-";
    current[49] = "1";
    QStringList noVoltage = current;
    noVoltage[2] = "11:00:00";
    // Without a voltage there is nothing to work it out from, and the cell becomes "-".
    noVoltage[19] = "----";
    // The layout of 48 fields has its on/off state in field 47, not 49, and no stored power. 230.0
    // times 1.5 divided by 1000 is 0.345, shown as 0.35.
    QStringList older = pduLine(48, "12:00:00");
    older[19] = "2300";
    older[29] = "Old";
    older[34] = "015";
    older[47] = "1";
    older[44] = "0099999"; // not a power field in this layout
    writeFile(outletFile("PDUOutletLog", 1, "07"),
              {current.join(','), noVoltage.join(','), older.join(',')});
    QStringList third = pduLine(50, "13:00:00");
    // A stored power is used as it is, "0100000" giving 01.00, with nothing worked out.
    third[44] = "0100000";
    writeFile(outletFile("PDUOutletLog", 3, "07"), {third.join(',')});
    writeFile(outletFile("PDUOutletLog", 2, "07"), {pduLine(50, "14:00:00").join(',')});
    EXPECT_EQ(
        ToGENCsvFile_Log_PDUOutlet(objects, "2024", "1", "2024", "1", "01", "02", "1010", "7"),
        "Temp/20240307/PDUOutletLog_MasterIPGroup01_BoxLevel02_Outlet7.csv");
    const QStringList r = rows("Temp/20240307/PDUOutletLog_MasterIPGroup01_BoxLevel02_Outlet7.csv");
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0], Head + ",Server 7,ON,01.0,f3.5,f3.6,f3.7,00012.34,0.2");
    EXPECT_TRUE(r[1].endsWith(",-")) << r[1].toStdString();
    EXPECT_EQ(r[2],
              "2024/01/05,12:00:00,03,M-63,Rack 4,Connected,Old,ON,01.5,f3.5,f3.6,f3.7,"
              "39.,0.35");
    EXPECT_TRUE(r[3].startsWith("2024/01/05,13:00:00,03,"));
    EXPECT_TRUE(r[3].endsWith(",01.00"));

    // The bank families take 50 fields only and always the stored apparent power.
    QStringList bank = current;
    bank[44] = "0012345";
    writeFile(outletFile("63APDUOutletLog", 1, "12"), {bank.join(','), older.join(',')});
    EXPECT_NE(
        ToGENCsvFile_Log_63APDUOutlet(objects, "2024", "1", "2024", "1", "01", "02", "1", "12"),
        "");
    const QStringList b
        = rows("Temp/20240307/63APDUOutletLog_MasterIPGroup01_BoxLevel02_Outlet12.csv");
    ASSERT_EQ(b.size(), 2);
    EXPECT_TRUE(b[0].endsWith(",00012.34,00.12")) << b[0].toStdString();
    // Six head cells and eight for the outlet.
    QStringList invalid(14, "-");
    invalid[0] = "INVALID(" + older.join(',') + ")";
    EXPECT_EQ(b[1], invalid.join(','));

    // An empty apparent power field is no number for them.
    bank[44] = "";
    writeFile(outletFile("3PHPDUOutletLog", 1, "01"), {bank.join(',')});
    EXPECT_EQ(
        ToGENCsvFile_Log_3PHPDUOutlet(objects, "2024", "1", "2024", "1", "01", "02", "1", "1"), "");
    ASSERT_EQ(errorLogLines().size(), 1);
    EXPECT_TRUE(errorLogLines()[0].contains("=ERROR_ToGENCsvFile_Log_3PHPDUOutlet erro_code(4)"));
}

TEST_F(PDUReportsTest, OutletKWhComesFromTheKWhFilesAtTheOutletsField)
{
    struct Case
    {
        QString (*generator)(const ManagerObjects &, const QString &, const QString &,
                             const QString &, const QString &, const QString &, const QString &,
                             const QString &, const QString &);
        const char *folder, *report;
        int width, first, last;
    };
    // The outlets follow the circuits or banks, so outlet 1 is at 28 + 2, 28 + 4 or 28 + 6. From
    // there 72 outlets end at the last field of the line: 30 + 71 = 101 of 102 fields.
    const Case cases[] = {
        {ToGENCsvFile_Log_PDUOutletkWh, "PDUkWhLog", "PDUOutletkWhLog", 102, 30, 101},
        {ToGENCsvFile_Log_63APDUOutletkWh, "63APDUkWhLog", "63APDUOutletkWhLog", 104, 32, 103},
        {ToGENCsvFile_Log_3PHPDUOutletkWh, "3PHPDUkWhLog", "3PHPDUOutletkWhLog", 106, 34, 105},
    };
    for (const Case &c : cases) {
        QStringList line = pduLine(c.width);
        line[c.first] = "01234567";
        line[c.last] = "--------";
        QStringList second = line;
        second[11] = "04";
        // A line two fields shorter is no layout of the family and must give an INVALID row
        // between the valid ones.
        writeFile(pduFile(c.folder, 1), {line.join(','), pduLine(c.width - 2).join(',')});
        writeFile(pduFile(c.folder, 2), {second.join(',')});
        // Both ends of the range are tried: the first outlet has a value, the last one only
        // dashes. The two runs write different files, as the outlet is part of the name.
        for (const auto &[outlet, cell] : {std::pair {"1", "12345.67"}, {"72", "-"}}) {
            EXPECT_NE(c.generator(objects, "2024", "1", "2024", "1", "01", "02", "1100", outlet),
                      "")
                << c.folder;
            const QStringList r
                = rows(QStringLiteral("Temp/20240307/%1_MasterIPGroup01_BoxLevel02_Outlet%2.csv")
                           .arg(c.report, outlet));
            ASSERT_EQ(r.size(), 3) << c.folder;
            EXPECT_EQ(r[0], Head + "," + cell) << c.folder;
            EXPECT_TRUE(r[1].startsWith("INVALID(")) << c.folder;
            EXPECT_EQ(r[2], QString(Head).replace(",03,", ",04,") + "," + cell) << c.folder;
        }
    }
    EXPECT_TRUE(errorLogLines().isEmpty());
}

TEST_F(PDUReportsTest, OutletWithoutAFieldOfItsOwnEndsTheOutletKWhReport)
{
    // 78 fields are 28, two circuits and 48 outlets, so outlet 48 is the last field, number 77.
    writeFile(pduFile("PDUkWhLog", 1), {pduLine(78).join(',')});
    // Outlet 49 would lie one past the end, and 0 is no outlet. Both end the report with an empty
    // result and one error line, while 48 still gives a report.
    for (const char *outlet : {"48", "49", "0"}) {
        const QString result = ToGENCsvFile_Log_PDUOutletkWh(objects, "2024", "1", "2024", "1",
                                                             "01", "02", "1", outlet);
        EXPECT_EQ(result.isEmpty(), QString(outlet) != "48") << outlet;
    }
    EXPECT_EQ(errorLogLines().size(), 2);
    EXPECT_TRUE(errorLogLines()[0].contains("=ERROR_ToGENCsvFile_Log_PDUOutletkWh erro_code(4)"));
}

TEST_F(PDUReportsTest, FanUnitAndFanReports)
{
    // Fields shared by fan unit lines of 35 fields and fan lines of 31. Field 19 is the speed of
    // the unit and 22 its connection.
    const auto fanLine = [](int n, const QString &cfm) {
        QStringList f = fieldsOf(n);
        f[1] = "2024/01/05";
        f[2] = "10:00:00";
        f[11] = "02";
        f[13] = "1";
        f[17] = "Fan tray";
        f[18] = "Top";
        f[19] = cfm;
        f[20] = "6";
        f[22] = "1";
        return f;
    };
    QStringList unit = fanLine(35, "2");
    unit[29] = "0235";
    unit[30] = "----";
    unit[31] = "0400";
    QStringList off = fanLine(35, "-");
    off[22] = "0";
    writeFile(dayFolder(2024, 1, 5) + "Box_02/FanUnitLog/FanUnit_level_02.csv",
              {unit.join(','), off.join(','), fanLine(35, "0").join(',')});
    EXPECT_EQ(ToGENCsvFile_Log_FanUnit(objects, "2024", "1", "2024", "1", "01", "02", "0100"),
              "Temp/20240307/FanUnitLog_MasterIPGroup01_BoxLevel02.csv");
    const QStringList r = rows("Temp/20240307/FanUnitLog_MasterIPGroup01_BoxLevel02.csv");
    ASSERT_EQ(r.size(), 3);
    // Speed "2" reads High. The temperatures in fields 29 to 31 get one decimal, and dashes become
    // "-".
    EXPECT_EQ(r[0], "2024/01/05,10:00:00,02,Fan tray,Top,Connected,6,High,023.5,-,040.0");
    EXPECT_TRUE(r[1].startsWith("2024/01/05,10:00:00,02,Fan tray,Top,Disconnected,6,OFF,"));
    // Speed "0" counts as off, just like the "-" in the row before.
    EXPECT_EQ(r[2].split(',')[7], "OFF");

    // Fan 3 of fan units 1 and 4: the fan's states decide in their order.
    const auto fan
        = [&](const char *conn, const char *failure, const char *onOff, const char *speed) {
              // The speed of the unit in field 19 stays "1" here, so the words expected below must
              // come from the fan's own field 30.
              QStringList f = fanLine(31, "1");
              f[27] = conn;
              f[28] = failure;
              f[29] = onOff;
              f[30] = speed;
              return f.join(',');
          };
    // No connection gives Failure first of all. Then an off fan is OFF even with its failure field
    // set, then the failure field decides, and the speed comes last.
    writeFile(dayFolder(2024, 1, 5) + "Box_02/FanUnit_01/FanUnitFanLog/Fan_level_03.csv",
              {fan("0", "0", "1", "1"), fan("1", "1", "0", "1"), fan("1", "1", "1", "1"),
               fan("1", "0", "1", "3")});
    writeFile(dayFolder(2024, 1, 5) + "Box_02/FanUnit_02/FanUnitFanLog/Fan_level_03.csv",
              {fan("1", "0", "1", "1")});
    writeFile(dayFolder(2024, 1, 5) + "Box_02/FanUnit_04/FanUnitFanLog/Fan_level_03.csv",
              {fan("1", "0", "1", "2")});
    EXPECT_EQ(
        ToGENCsvFile_Log_FanUnitFan(objects, "2024", "1", "2024", "1", "01", "02", "1001", "3"),
        "Temp/20240307/FanUnitFanLog_MasterIPGroup01_BoxLevel02.csv");
    QStringList statuses;
    // Keeps the level and the state cell. All rows say 02, including those from the folder of unit
    // 4, since the level is read from the line and not from the path.
    for (const QString &row : rows("Temp/20240307/FanUnitFanLog_MasterIPGroup01_BoxLevel02.csv"))
        statuses << row.section(',', 2, 2) + ":" + row.section(',', 6);
    EXPECT_EQ(statuses, QStringList({"02:Failure", "02:OFF", "02:Failure", "02:Max.", "02:High"}));
    EXPECT_EQ(
        ToGENCsvFile_Log_FanUnitFan(objects, "2024", "1", "2024", "1", "01", "02", "1", "../3"),
        "");

    // A fan line where a fan unit line belongs is too short.
    writeFile(dayFolder(2024, 1, 6) + "Box_02/FanUnitLog/FanUnit_level_01.csv",
              {fan("1", "0", "1", "1")});
    EXPECT_EQ(ToGENCsvFile_Log_FanUnit(objects, "2024", "1", "2024", "1", "01", "02", "1"), "");
    // One line only: the fan report for "../3" returned an empty text without logging anything.
    ASSERT_EQ(errorLogLines().size(), 1);
    EXPECT_TRUE(errorLogLines()[0].contains("=ERROR_ToGENCsvFile_Log_FanUnit erro_code(4) : 9,"));
}

} // namespace
} // namespace vxt
