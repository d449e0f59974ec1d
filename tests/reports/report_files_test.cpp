/*
 * Checks the two functions that start a report: one gives the comma-separated title line and
 * column size for a category number, the other builds the day's folder and the file name from
 * group, box and outlet texts. Both report through reference arguments as well as their return
 * value, so the tests preset those arguments and look at what is left after a refused call. The
 * expected folders depend on the clock, which stands at 7 March 2024 until one test moves it on.
 * Refused calls must leave path and files alone, while accepted ones create the folder and remove
 * an older report of the same name.
 */
#include "platform/prompt.h"
#include "reports/report_files.h"
#include "tests/reports/reports_fixture.h"

namespace vxt {
namespace {

class ReportFilesTest : public test::ReportsTest
{
protected:
    QString title(qint16 category, qint16 *size = nullptr)
    {
        // No category yields -7, as the sizes run from 3 to 55. A caller that reads it back knows
        // that the function did not write the argument.
        qint16 colSize = -7;
        const QString line
            = toInitialReportFirstLineTitle(objects.CircuitLabelSets, category, colSize);
        if (size)
            *size = colSize;
        return line;
    }
};

TEST_F(ReportFilesTest, EveryCategoryHasItsTitlesAndColumnCount)
{
    const std::pair<qint16, int> counts[]
        = {{21, 20}, {22, 9},  {23, 14}, {24, 7},  {25, 20}, {26, 13}, {27, 19},
           {28, 11}, {29, 7},  {30, 13}, {31, 7},  {32, 14}, {33, 11}, {34, 40},
           {35, 7},  {36, 14}, {37, 13}, {38, 56}, {39, 4}};
    for (const auto &[category, columns] : counts) {
        qint16 size = 0;
        const QStringList titles = title(category, &size).split(',');
        EXPECT_EQ(titles.size(), columns) << category;
        // The size is the index of the last column, not the number of columns: category 39 has 4
        // titles and gives 3.
        EXPECT_EQ(size, columns - 1) << category;
    }
    // Ends in a comma so that the columns of a PDU category can be appended directly. It accounts
    // for 6 columns, so category 31 with its single kWh column has 7.
    const QString pduHead = "Date,Time,PDU level,Model,Location,Status,";
    EXPECT_EQ(
        title(21),
        pduHead
            + "Circuit A max. amp.,Circuit A load amp.,Circuit A alarm amp.,Circuit A rising "
              "alert amp.,Circuit A low alert amp.,Circuit A kWh,Circuit B max. amp.,Circuit B "
              "load amp.,Circuit B alarm amp.,Circuit B rising alert amp.,Circuit B low alert "
              "amp.,Circuit B kWh,Total load amp.,Total kWh");
    EXPECT_EQ(title(22), pduHead + "Circuit A kWh,Circuit B kWh,Total kWh");
    EXPECT_EQ(title(23),
              pduHead
                  + "Outlet name,Outlet status,Outlet load amp.,Outlet alarm amp.,Outlet "
                    "rising alert amp.,Outlet low alert amp.,kWh,kVA");
    EXPECT_EQ(title(31), pduHead + "Outlet kWh");
    // Skips the 6 head columns and takes one whole sensor group of 7 plus the start of the next,
    // which shows where the numbering changes. With two groups this makes the 20 columns of the
    // table.
    EXPECT_EQ(title(25).split(',').mid(6, 8).join(','),
              "TH01 Location,TH01 Temp. reading,TH01 Temp. alarm,TH01 Temp. rising alert,TH01 "
              "Humid. reading,TH01 Humid. alarm,TH01 Humid. rising alert,TH02 Location");
    EXPECT_EQ(title(26),
              "Date,Time,Box level,Location,Status,T / TH 1,T / TH 2,Smoke / Shock 1,"
              "Smoke / Shock 2,Water 1,Water 2,Lamp 1,Lamp 2");
    EXPECT_EQ(title(27).split(',').mid(5, 8).join(','),
              "T / TH 1 Status,T / TH 1 Temp. reading,T / TH 1 Temp. alarm,T / TH 1 Temp. rising "
              "alert,T / TH 1 Humid. reading,T / TH 1 Humid. alarm,T / TH 1 Humid. rising "
              "alert,T / TH 2 Status");
    EXPECT_EQ(title(28),
              "Date,Time,Fan level,Name,Location,Status,No. of fan,CFM,Temp. sensor "
              "reading ( Celsius ),Temp. sensor alarm ( Celsius ),Temp. sensor rising "
              "alert ( Celsius )");
    EXPECT_EQ(title(29), "Date,Time,Fan level,Name,Location,Status,Fan status");
    EXPECT_EQ(title(30),
              "Date,Time,Box level,Location,Status,D1 location,D1 status,D2 location,"
              "D2 status,D3 location,D3 status,D4 location,D4 status");
    EXPECT_EQ(title(33),
              pduHead
                  + "Circuit B1 kWh,Circuit B2 kWh,Circuit B3 kWh,Circuit B4 kWh,"
                    "Total kWh");
    // A bank takes 8 columns, so the ninth title taken must already belong to Bank2. Four banks
    // give 6 + 4 * 8 + 2 = 40 columns, and the six banks of category 38 give 56.
    EXPECT_EQ(title(34).split(',').mid(6, 9).join(','),
              "Bank1 Status,Bank1 Max. amp.,Bank1 Load amp.,Bank1 Alarm amp.,Bank1 Rising alert "
              "amp.,Bank1 Low alert amp.,Bank1 kWh,Bank1 kVA,Bank2 Status");
    EXPECT_TRUE(title(34).endsWith(",Bank4 kVA,Total Load amp.,Total kWh"));
    EXPECT_TRUE(title(38).endsWith(",Bank6 kVA,Total Load amp.,Total kWh"));
    EXPECT_EQ(title(37),
              pduHead
                  + "Bank1 kWh,Bank2 kWh,Bank3 kWh,Bank4 kWh,Bank5 kWh,Bank6 kWh,"
                    "Total kWh");
    EXPECT_EQ(title(39), "Date,Time,Event,Description");
}

TEST_F(ReportFilesTest, CategoryOutsideTheTableShowsErrorAndKeepsTheColumnCount)
{
    ScriptedPrompt shown;
    setPrompt(&shown);
    // 20 and 40 are the direct neighbours of the valid range 21 to 39, where an off-by-one bound
    // would show.
    for (qint16 category : {20, 40, 0}) {
        qint16 size = 0;
        EXPECT_EQ(title(category, &size), "") << category;
        EXPECT_EQ(size, -7) << category;
    }
    // Done before the ASSERT, which returns from the test when it fails and would leave the global
    // prompt pointing at a local object that is gone.
    setPrompt(nullptr);
    ASSERT_EQ(shown.shown.size(), 3);
    EXPECT_EQ(shown.shown[0].text, "ERROR!!!");

    QString path = "kept/";
    QString name = "kept.csv";
    // Path and name are preset because a refused category must leave both as they were, besides
    // returning an empty string.
    EXPECT_EQ(toInitialReportOutputFilePath(40, "01", "03", "", path, name), "");
    EXPECT_EQ(path, "kept/");
    EXPECT_EQ(name, "kept.csv");
}

TEST_F(ReportFilesTest, FileNamesFolderOfTheDayAndReplacement)
{
    const QString today = reportFile("Temp/20240307/");
    struct Case
    {
        qint16 category;
        const char *group, *box, *outlet, *name;
    };
    // The texts enter the name unchanged, so group "1" is not padded to "01". Categories 26 and 39
    // have no box in their name and ignore that argument, which is why even ".." is accepted
    // there.
    const Case cases[] = {
        {21, "01", "03", "", "PDULog_MasterIPGroup01_BoxLevel03.csv"},
        {24, "02", "16", "7", "PDUOutletkWhLog_MasterIPGroup02_BoxLevel16_Outlet7.csv"},
        {26, "01", "0000000000000000", "", "ECBoxLog_MasterIPGroup01.csv"},
        {26, "1", "..", "", "ECBoxLog_MasterIPGroup1.csv"},
        {29, "50", "01", "", "FanUnitFanLog_MasterIPGroup50_BoxLevel01.csv"},
        {32, "01", "03", "12", "63APDUOutletLog_MasterIPGroup01_BoxLevel03_Outlet12.csv"},
        {35, "01", "03", "72", "3PHPDUOutletkWhLog_MasterIPGroup01_BoxLevel03_Outlet72.csv"},
        {39, "07", "", "", "DeviceEvent_MasterIPGroup07.csv"},
    };
    for (const Case &c : cases) {
        QString path, name;
        EXPECT_EQ(toInitialReportOutputFilePath(c.category, c.group, c.box, c.outlet, path, name),
                  today + c.name)
            << c.name;
        EXPECT_EQ(path, today);
        EXPECT_EQ(name, c.name);
    }
    EXPECT_TRUE(QFileInfo(today).isDir());

    // A second report of the same name the same day starts from an empty file; earlier days
    // keep theirs.
    writeFile(today + "DoorLog_MasterIPGroup01.csv", {"old"});
    writeFile(reportFile("Temp/20240306/DoorLog_MasterIPGroup01.csv"), {"yesterday"});
    QString path, name;
    toInitialReportOutputFilePath(30, "01", "1111", "", path, name);
    // The call itself deletes the old file and creates no new one, so nothing exists under the
    // name until the report is written.
    EXPECT_FALSE(QFileInfo::exists(today + "DoorLog_MasterIPGroup01.csv"));
    EXPECT_TRUE(QFileInfo::exists(reportFile("Temp/20240306/DoorLog_MasterIPGroup01.csv")));

    // Just after midnight the new day's folder is used.
    Clock::setFixed(QDateTime(QDate(2024, 3, 8), QTime(0, 0, 1)));
    EXPECT_EQ(toInitialReportOutputFilePath(30, "01", "", "", path, name),
              reportFile("Temp/20240308/DoorLog_MasterIPGroup01.csv"));
}

TEST_F(ReportFilesTest, LevelTextsThatAreNotDigitsBuildNoPathAndTouchNothing)
{
    // A folder where the report file would be is not deleted either.
    const QString today = reportFile("Temp/20240307/");
    QDir().mkpath(today + "PDULog_MasterIPGroup01_BoxLevel03.csv/inside");
    // Row i is used with categories[i]. The texts of row 4 would do for category 21, but 23 needs
    // an outlet and gets none; row 5 lacks the box that 22 needs.
    const char *bad[][3] = {{"../01", "03", ""}, {"01", "../../x", ""}, {"01", "03/", "1"},
                            {"", "03", ""},      {"01", "03", ""},      {"01", "", ""}};
    const qint16 categories[] = {21, 21, 21, 21, 23, 22};
    for (int i = 0; i < 6; ++i) {
        QString path = "p", name = "n";
        EXPECT_EQ(toInitialReportOutputFilePath(categories[i], bad[i][0], bad[i][1], bad[i][2],
                                                path, name),
                  "")
            << i;
        EXPECT_EQ(path, "p");
    }
    QString path, name;
    // The valid call still returns its path although a folder occupies that name, and the check
    // below shows that the folder's content survives.
    EXPECT_EQ(toInitialReportOutputFilePath(21, "01", "03", "", path, name),
              today + "PDULog_MasterIPGroup01_BoxLevel03.csv");
    EXPECT_TRUE(QFileInfo(today + "PDULog_MasterIPGroup01_BoxLevel03.csv/inside").isDir());
}

} // namespace
} // namespace vxt
