/*
 * Checks the request handlers at two depths. Some tests hand a code straight to the dispatch table
 * and recognise the handler by its error line or by the name of its report. The others put a row
 * into tb_Request through submit() and let one tick of the request timer carry it to the handler.
 * CodeTable is the reference for the registered codes and for the handler names, so a newly
 * registered code needs an entry there.
 */
#include "core/request_handlers.h"

#include "tests/core/core_fixture.h"

#include <QFile>
#include <QSet>

#include <utility>

using namespace vxt;
using namespace vxt::test;
using namespace Qt::StringLiterals;

namespace {

// Has two uses here: it ends each record in a request's Input, and it separates the nine fields of
// an entry queued on a link.
const QChar RS(30);
// Separates the fields inside one record, one level below the character above.
const QChar US(31);

// The request codes and the handler each one calls, as the front end and the handlers agree.
const std::pair<const char *, const char *> CodeTable[] = {
    {"PPS01", "ToReset_PCPeakAmp"},
    {"PPS02", "ToReset_PCkWh"},
    {"PPS03", "ToSwitch_POOff"},
    {"PPS04", "ToSwitch_POOn"},
    {"PPS05", "ToChange_PName"},
    {"PPS06", "ToChange_PLocation"},
    {"PPS07", "ToChange_PCAlarmAmp"},
    {"PPS08", "ToChange_PCAlertAmp"},
    {"PPS09", "ToChange_PCLowAmp"},
    {"POS01", "ToReset_POPeakAmp"},
    {"POS02", "ToReset_POkWh"},
    {"POS03", "ToChange_POName"},
    {"POS04", "ToChange_POPowerUpDelay"},
    {"POS05", "ToChange_POAlarmAmp"},
    {"POS06", "ToChange_POAlertAmp"},
    {"POS07", "ToChange_POLowAmp"},
    {"PSS01", "ToDisable_PSensor"},
    {"PSS02", "ToEnable_PSensor"},
    {"PSS03", "ToChange_PSLocation"},
    {"PSS04", "ToChange_PSTempAlarm"},
    {"PSS05", "ToChange_PSTempAlert"},
    {"PSS06", "ToChange_PSHumidAlarm"},
    {"PSS07", "ToChange_PSHumidAlert"},
    {"PPX01", "ToChange_Detail_PDU_Settings"},
    {"PPX02", "ToChange_Detail_Outlet_Settings"},
    {"PPX03", "ToChange_Detail_THSensor_Settings"},
    {"GLO01", "ToGlobalChange_PCAllAmp"},
    {"GLO02", "ToGlobalChange_POAllAmp"},
    {"GLO03", "ToGlobalDisable_PSensor"},
    {"GLO04", "ToGlobalEnable_PSensor"},
    {"FFS01", "ToSwitch_FFOff_All"},
    {"FFS02", "ToSwitch_FFOn_All"},
    {"FFS03", "ToChange_FCFM_Low"},
    {"FFS04", "ToChange_FCFM_High"},
    {"FFS05", "ToChange_FCFM_Max"},
    {"FFS06", "ToChange_FName"},
    {"FFS07", "ToChange_FLocation"},
    {"FFS08", "ToSwitch_FFOff"},
    {"FFS09", "ToSwitch_FFOn"},
    {"FSS01", "ToDisable_FSensor"},
    {"FSS02", "ToEnable_FSensor"},
    {"FSS03", "ToChange_FSLocation"},
    {"FSS04", "ToDisable_FSCFMDriven"},
    {"FSS05", "ToEnable_FSCFMDriven"},
    {"FSS06", "ToChange_FSTempAlarm"},
    {"FSS07", "ToChange_FSTempAlert"},
    {"DRS01", "ToChange_DLocation"},
    {"SSS01", "ToChange_SLocation_I"},
    {"SSS02", "ToChange_STempAlarm"},
    {"SSS03", "ToChange_STempAlert"},
    {"SSS04", "ToChange_SHumidAlarm"},
    {"SSS05", "ToChange_SHumidAlert"},
    {"SSS06", "ToChange_SLocation_O"},
    {"MSO01", "ToDisable_MFOSensor"},
    {"MSO02", "ToEnable_MFOSensor"},
    {"MFS01", "ToChange_MFName"},
    {"MFS02", "ToChange_MFLocation"},
    {"MFS10", "ToDisable_MFISensor"},
    {"MFS11", "ToEnable_MFISensor"},
    {"MFS20", "ToDisable_PDU"},
    {"MFS21", "ToEnable_PDU"},
    {"MFS30", "ToDisable_FanUnit"},
    {"MFS31", "ToEnable_FanUnit"},
    {"MFS40", "ToDisable_Lamp"},
    {"MFS41", "ToSwitchOff_Lamp"},
    {"MFS42", "ToSwitchOn_Lamp"},
    {"MFS43", "ToAuto_Lamp"},
    {"GLO05", "ToGlobalDisable_FSensor"},
    {"GLO06", "ToGlobalEnable_FSensor"},
    {"GLO07", "ToGlobalChange_MFOSensor"},
    {"GLO08", "ToGlobalChange_MFISensor"},
    {"GLO09", "ToGlobalChange_STempAlarm"},
    {"SYS01", "ToStart_IPDConnection"},
    {"SYS02", "ToLogin_System"},
    {"SYS03", "ToLogout_System"},
    {"USE01", "PUSE01"},
    {"USE02", "PUSE02"},
    {"USE03", "PUSE03"},
    {"USE04", "PUSE04"},
    {"USE05", "PUSE05"},
    {"USE06", "PUSE06"},
    {"SET01", "PSET01"},
    {"SET02", "PSET02"},
    {"SET03", "PSET03"},
    {"SET04", "PSET04"},
    {"SET05", "PSET05"},
    {"SET06", "PSET06"},
    {"SET07", "PSET07"},
    {"SET08", "PSET08"},
    {"ALA01", "PALA01"},
    {"ALA02", "PALA02"},
    {"ALA03", "PALA03"},
    {"ALA04", "PALA04"},
    {"ALA05", "PALA05"},
    {"ALA06", "PALA06"},
    {"ALA07", "PALA07"},
    {"ALA08", "PALA08"},
    {"ALA09", "PALA09"},
    {"ALA10", "PALA10"},
    {"ALA11", "PALA11"},
    {"GEN01", "PGEN01"},
    {"GEN02", "PGEN02"},
    {"GEN03", "PGEN03"},
    {"GEN04", "PGEN04"},
    {"BAC01", "PBAC01"},
    {"BAC02", "PBAC02"},
    {"BAC03", "PBAC03"},
    {"MSS01", "ToDisable_MFOutletSchedule"},
    {"MSS02", "ToEnable_MFOutletSchedule"},
    {"MSS03", "ToChange_MOScheduleName"},
    {"MSS04", "ToChange_MOScheduleConf"},
    {"REP01", "ToExport_Log_MF"},
    {"REP02", "ToExport_Log_PDU"},
    {"REP03", "ToExport_Log_PDUOutlet"},
    {"REP04", "ToExport_Log_PDUSensor"},
    {"REP05", "ToExport_Log_PDUkWh"},
    {"REP06", "ToExport_Log_PDUOutletkWh"},
    {"REP07", "ToExport_Log_FanUnit"},
    {"REP08", "ToExport_Log_FanUnitFan"},
    {"REP09", "ToExport_Event_Device"},
    {"REP10", "ToExport_Log_Door"},
    {"REP11", "ToExport_Log_3PHPDU"},
    {"REP12", "ToExport_Log_3PHPDUkWh"},
    {"REP13", "ToExport_Log_3PHPDUOutlet"},
    {"REP14", "ToExport_Log_3PHPDUOutletkWh"},
    {"REP15", "ToExport_Log_63APDU"},
    {"REP16", "ToExport_Log_63APDUkWh"},
    {"REP17", "ToExport_Log_63APDUOutlet"},
    {"REP18", "ToExport_Log_63APDUOutletkWh"},
    {"REP19", "ToExport_Log_MFTH"},
};

// Sorted because the result is compared as a list with codes(), while CodeTable is grouped by
// subject.
QStringList tableCodes()
{
    QStringList codes;
    for (const auto &[code, handler] : CodeTable)
        codes << QString::fromLatin1(code);
    codes.sort();
    return codes;
}

// No database: the table is filled when the main window is made.
TEST(RequestHandlerTable, EveryCodeOfTheTableHasAHandlerAndNoOtherCodeHasOne)
{
    const QStringList expected = tableCodes();
    ASSERT_EQ(expected.size(), 130);
    // A set drops duplicates, so a code entered twice in CodeTable makes the sizes differ.
    ASSERT_EQ(expected.size(), QSet<QString>(expected.begin(), expected.end()).size());

    F_VXT vxt;
    EXPECT_EQ(vxt.requestHandlers().codes(), expected);
    // A table of its own gets the same codes.
    RequestDispatchTable table;
    // Registers a second time against the same main window, which shows that the codes come from
    // the function and not from the window's own table.
    registerRequestHandlers(table, vxt.objects(), vxt);
    EXPECT_EQ(table.codes(), expected);
}

class RequestHandlers : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped())
            return;
        openStore();
        // Rows left from elsewhere could be picked up by the timer tick or disturb the row checks
        // in the tests.
        sql(QStringLiteral("DELETE FROM \"tb_Request\""));
        sql(QStringLiteral("DELETE FROM \"tb_Process\""));
        // Reports are written below this path, so they land in the test's own folder. The trailing
        // slash is needed because the rest of a path is appended as plain text.
        systemState().ApacheWebPath = folder.file(QStringLiteral("www/"));
    }
    // Runs after a skipped SetUp() too, when there may be no main window, hence the check for
    // null. A link started by a request is stopped before the base class takes the fixture down.
    void TearDown() override
    {
        if (vxt && vxt->link(0))
            vxt->link(0)->ToStop_IPD();
        CoreTest::TearDown();
    }

    // A record as the front end writes it: the code in field 0, a field of its own, then the
    // arguments, joined by character 31.
    static QString record(const QString &code, const QStringList &arguments)
    {
        // For PPS05 with the arguments 1, 3, 2 and "Rack 9" the fields are 0001PPS05, web, 1, 3, 2
        // and Rack 9, so the first argument is field 2.
        return (QStringList {QStringLiteral("0001") + code, QStringLiteral("web")} + arguments)
            .join(US);
    }

    // A waiting request with its process row, taken and handled by one tick of the request
    // timer.
    void submit(const QString &id, const QStringList &records)
    {
        // Every record gets its terminator, the last one too. The request is inserted before its
        // process row, and both must be there when the timer procedure is called directly below.
        QString input;
        for (const QString &r : records)
            input += r + RS;
        // Status '1' marks the request as waiting; the tick is expected to leave it at '0'.
        sql(QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Input\", \"Output\", "
                           "\"Status\", \"Timeout\", \"UserID\", \"LastDateModified\") "
                           "VALUES (?, ?, '', '1', '0', 'operator1', '2024/03/07 14:00:00')"),
            {id, input});
        sql(QStringLiteral("INSERT INTO \"tb_Process\" VALUES (?, '01', '01', '-')"), {id});

        vxt->tmr_RequestHandler_Timer();

        // These three checks hold for every request sent this way, whatever its handler does: the
        // request is marked done, its own process row is gone and the busy flag is released for
        // the next tick.
        EXPECT_EQ(cell("tb_Request", "RequestID", id, "Status"), "0");
        EXPECT_EQ(cell("tb_Process", "Idx", id, "Idx"), "<no row>");
        EXPECT_EQ(vxt->RequestBusy, 0);
    }
};

// Each handler names itself in the error line of a failure, so a record without its arguments
// shows which handler a code reached. The three detail codes do nothing at all, and of the
// report handlers only two write a line: the others show themselves by their report below.
TEST_F(RequestHandlers, EachCodeReachesTheHandlerOfItsName)
{
    // Filled in the order of CodeTable and compared as a list below, so moving an entry in the
    // table can change the expected order.
    QStringList silent;
    for (const auto &[codeText, handlerText] : CodeTable) {
        const QString code = QString::fromLatin1(codeText);
        const QString handler = QString::fromLatin1(handlerText);
        // The error lines add up over the loop; remembering the count lets mid() pick out those of
        // this dispatch.
        const qsizetype before = errorLines().size();
        // The record holds only its first field, so a handler that needs arguments fails. The
        // dispatch must still return true, as the code itself is known.
        ASSERT_TRUE(vxt->requestHandlers().dispatch(
            QStringLiteral("R0"), QStringLiteral("operator1"), QStringLiteral("0001") + code, code))
            << codeText;
        const QStringList lines = errorLines().mid(before);
        if (lines.isEmpty())
            silent << code;
        // A code bound to the wrong handler shows up here, because the line would start with the
        // other handler's name.
        for (const QString &line : lines)
            EXPECT_TRUE(line.startsWith(u"ERROR_"_s + handler + u" erro_code("_s))
                << codeText << ": " << line.toStdString();
    }
    // REP09 and REP11 are the only report codes missing from this list, since they do write a
    // line.
    EXPECT_EQ(silent, QStringList({"PPX01", "PPX02", "PPX03", "REP01", "REP02", "REP03", "REP04",
                                   "REP05", "REP06", "REP07", "REP08", "REP10", "REP12", "REP13",
                                   "REP14", "REP15", "REP16", "REP17", "REP18", "REP19"}));
}

TEST_F(RequestHandlers, EachReportCodeBuildsItsOwnReport)
{
    backupSettingRecord().Path = folder.file(QStringLiteral("backup/"));
    backupSettingRecord().DataControl = QStringLiteral("1");
    // The row is inserted by hand because this test calls the table directly and does not go
    // through submit(). The Output starts as 'before', so even the first report has to change it.
    sql(QStringLiteral("INSERT INTO \"tb_Request\" VALUES ('R0', 'in', 'before', '0', '0', "
                       "'operator1', '2024/03/07 14:00:00')"));
    // The names are all different. That matters because one row serves every code: a report that
    // wrote nothing would leave the name of the one before it and fail the comparison.
    const std::pair<const char *, const char *> reports[] = {
        {"REP01", "ECBoxLog_MasterIPGroup05.csv"},
        {"REP02", "PDULog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP03", "PDUOutletLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {"REP04", "PDUSensorLog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP05", "PDUkWhLog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP06", "PDUOutletkWhLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {"REP07", "FanUnitLog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP08", "FanUnitFanLog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP09", "DeviceEvent_MasterIPGroup05.csv"},
        {"REP10", "DoorLog_MasterIPGroup05.csv"},
        {"REP11", "3PHPDULog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP12", "3PHPDUkWhLog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP13", "3PHPDUOutletLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {"REP14", "3PHPDUOutletkWhLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {"REP15", "63APDULog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP16", "63APDUkWhLog_MasterIPGroup05_BoxLevel03.csv"},
        {"REP17", "63APDUOutletLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {"REP18", "63APDUOutletkWhLog_MasterIPGroup05_BoxLevel03_Outlet12.csv"},
        {"REP19", "ECBoxTHLog_MasterIPGroup05.csv"},
    };
    for (const auto &[codeText, file] : reports) {
        const QString code = QString::fromLatin1(codeText);
        // The arguments 05, 03 and 12 come back in the file names as group, box level and outlet.
        // REP03 uses all three, REP02 the first two and REP01 the group alone.
        vxt->requestHandlers().dispatch(
            QStringLiteral("R0"), QStringLiteral("operator1"),
            record(code, {"05", "03", "1111", "12", "1111", "4", "2024", "1", "2024", "2"}), code);
        EXPECT_EQ(cell("tb_Request", "RequestID", "R0", "Output"),
                  u"Temp/20240307/"_s + QString::fromLatin1(file))
            << codeText;
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

// Through the intake: a request row waiting in the table, one tick of the request timer, and
// the handler's own effect.

TEST_F(RequestHandlers, ADeviceCommandIsQueuedOnTheGroupsLink)
{
    // Zero-based indices of the PDU that the request below names as 1, 3, 2.
    PDURecord &pdu = pduRecord(0, 2, 1);
    pdu.Enable = QStringLiteral("1");
    pdu.PDUStatus = QStringLiteral("1");
    pdu.OlderProtocol = 1;
    pdu.ReplySeen[0] = 1;
    pdu.Name = QStringLiteral("Old name");

    // Group 1, box 3, PDU 2.
    submit(QStringLiteral("C1"), {record(QStringLiteral("PPS05"), {"1", "3", "2", "Rack 9"})});

    // The group appears in the choice of link only: group 1 is link 0, and the entry itself starts
    // its addressing with the box.
    const QStringList queued = vxt->link(0)->deviceRequests(2);
    ASSERT_EQ(queued.size(), 1);
    const QStringList fields = queued[0].split(RS);
    // Has to hold before the fields are read by index; the entry is printed if it does not.
    ASSERT_EQ(fields.size(), 9) << queued[0].toStdString();
    // The entry's id begins with the request's id. The request's own row was deleted in submit(),
    // so this one has a row of its own, checked below.
    EXPECT_TRUE(fields[0].startsWith(u"C1"_s)) << "a process id of the request";
    // Box 3 and PDU 2 become "02" and "01", and the completion key is the request code followed by
    // the same two numbers: PPS05, 02, 01.
    EXPECT_EQ(fields.mid(1),
              QStringList({"operator1", "0x12W", "02", "01", "-", "Rack 9", "-", "PPS050201"}));
    EXPECT_EQ(cell("tb_Process", "Idx", fields[0], "GroupLevel"), "1");
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(RequestHandlers, ASettingsRequestChangesItsRow)
{
    // As the loading procedure does.
    vxt->database().ToGET_SystemSetup();
    // Confirms the starting value, so that the 45 found afterwards can only come from the request.
    ASSERT_EQ(systemState().AutoDataRefresh, "20");
    submit(QStringLiteral("S1"), {record(QStringLiteral("GEN01"), {"45"})});
    EXPECT_EQ(cell("tb_GeneralSetting", "Idx", "AutoDataRefresh", "Value"), "45");
    // The value in memory must follow the row, without the settings being loaded again.
    EXPECT_EQ(systemState().AutoDataRefresh, "45");
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

// The group settings that start a group reach the main window's own group start; a group that
// runs already is left as it is.
TEST_F(RequestHandlers, AGroupStartRequestStartsADeadGroupThroughTheMainWindowOnly)
{
    // Sets up a disabled group in memory; the call below it writes the two fields to the table as
    // well, so that the request has something to change there.
    configureGroup(0, QStringLiteral("0"), QStringLiteral("0.0.0.0"));
    ASSERT_TRUE(vxt->database().ToSET_IPDGroup(
        0, {QStringLiteral("Enable"), QStringLiteral("IPAddress")}, 2));
    // The lists hold zero-based group indices as text. The "1" is there to show that only the
    // requested group is moved.
    vxt->lbx_GroupDead = {"0", "1"};

    // The arguments begin with the group as "01", which is index 0 in memory and "G01" in the
    // table.
    submit(QStringLiteral("G1"),
           {record(QStringLiteral("SET02"), {"01", "1", "127.0.0.81", "pw"})});

    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "Enable"), "1");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "IPAddress"), "127.0.0.81");
    // The index has moved from the dead list to the process list, and the other group has stayed
    // where it was.
    EXPECT_EQ(vxt->lbx_GroupDead, QStringList({"1"}));
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"0"}));
    EXPECT_EQ(echoed.size(), 1) << "the group's address was echoed";
    // The main timer now runs, which is why TearDown() has to stop the link.
    EXPECT_TRUE(vxt->link(0)->isMainTimerEnabled());

    // Again once its link has reported the connection.
    ipdGroupRecord(0).Status = QStringLiteral("1");
    // The same settings under a new request id. A second start would show as another echo or as a
    // change of Status or of the process list.
    submit(QStringLiteral("G2"),
           {record(QStringLiteral("SET02"), {"01", "1", "127.0.0.81", "pw"})});
    EXPECT_EQ(ipdGroupRecord(0).Status, "1") << "the log tick goes on with its devices";
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"0"}));
    EXPECT_EQ(echoed.size(), 1);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(RequestHandlers, AReportRequestWritesItsPathIntoTheRequestsOutput)
{
    backupSettingRecord().Path = folder.file(QStringLiteral("backup/"));
    backupSettingRecord().DataControl = QStringLiteral("1");

    submit(QStringLiteral("P1"),
           {record(QStringLiteral("REP09"),
                   {"02", "-", "-", "-", "-", "-", "2024", "1", "2024", "2"})});

    const QString output = cell("tb_Request", "RequestID", "P1", "Output");
    EXPECT_EQ(output, "Temp/20240307/DeviceEvent_MasterIPGroup02.csv");
    // The Output is a relative path: the web path and the folder of the model code have to be put
    // in front of it to reach the file.
    QFile report(systemState().ApacheWebPath + currentSettings().Version.ModelCode + u'/' + output);
    // Stops the test if the file is missing, since the header check below needs an open file.
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << report.fileName().toStdString();
    EXPECT_TRUE(report.readAll().startsWith("Date,Time,Event,Description"));
}

// The records of one request go to their handlers in turn: a setting and a report.
TEST_F(RequestHandlers, TheRecordsOfOneRequestEachReachTheirOwnHandler)
{
    backupSettingRecord().Path = folder.file(QStringLiteral("backup/"));
    // Two records in one Input, each with its own terminator. The setting comes first, so the
    // report shows that handling goes on after a record is done.
    submit(QStringLiteral("M1"),
           {record(QStringLiteral("GEN02"), {"30"}),
            record(QStringLiteral("REP10"),
                   {"03", "-", "-", "-", "-", "-", "2024", "1", "2024", "1"})});
    EXPECT_EQ(cell("tb_GeneralSetting", "Idx", "AutoScan", "Value"), "30");
    // Only the report writes an Output, so its path must still be there when the whole request has
    // been handled.
    EXPECT_EQ(cell("tb_Request", "RequestID", "M1", "Output"),
              "Temp/20240307/DoorLog_MasterIPGroup03.csv");
}

} // namespace
