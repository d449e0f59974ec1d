#include "requests/ec_box_enable_mask.h"

#include "link/device_request_entry.h"
#include "tests/requests/recording_core.h"
#include "tests/requests/requests_fixture.h"

namespace vxt {
namespace {

using test::requestRecord;

// Group index 1 (level "02") with its 16 box rows, all off except box index 2.
class EcBoxEnableMaskRequests : public test::RequestTest
{
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store.ToInitial_MF(QStringLiteral("02"));
        sql("UPDATE \"tb_MF\" SET \"Enable\" = '1', \"Name\" = 'Rack 3' WHERE \"MFID\" = '0203'");
        store.ToGET_MF(1);
        ASSERT_EQ(mfRecord(1, 2).Enable, "1");
        ASSERT_EQ(mfRecord(1, 0).Enable, "0");
        link = &addLink(1);
    }
    void mask(const QString &text, const char *group = "02")
    {
        PSET08(objects, core, "R1", "u", requestRecord("SET08", {QString::fromLatin1(group), text}),
               "SET08");
    }
    QStringList deviceEvents() { return eventsOf(QStringLiteral("tb_EventIPDGroup02")); }
    QString boxEnable(const char *mfid)
    {
        return cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), QString::fromLatin1(mfid),
                    QStringLiteral("Enable"));
    }
    qint64 rowsOfBox(const char *table)
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE \"MFID\" = '0203'")
                .arg(QString::fromLatin1(table)));
        return rows.value(QStringLiteral("n")).toLongLong();
    }
    // Box index 2 with a PDU, a fan unit, an inside sensor, an enabled schedule and queued
    // link entries.
    void populateBox2()
    {
        PDURecord &pdu = pduRecord(1, 2, 0);
        pdu.PDUID = QStringLiteral("020301");
        pdu.MFID = QStringLiteral("0203");
        pdu.PDULevel = QStringLiteral("01");
        ASSERT_TRUE(store.ToSET_PDU(1, 2, 0, {QStringLiteral("MFID")}, 1));
        FanUnitRecord &fan = fanUnitRecord(1, 2, 1);
        fan.FanUnitID = QStringLiteral("020302");
        fan.MFID = QStringLiteral("0203");
        fan.FanUnitLevel = QStringLiteral("02");
        ASSERT_TRUE(store.ToSET_FanUnit(1, 2, 1, {QStringLiteral("MFID")}, 1));
        MFISensorRecord &sensor = mfISensorRecord(1, 2, 0);
        sensor.ISensorID = QStringLiteral("020301");
        sensor.MFID = QStringLiteral("0203");
        sensor.ISensorLevel = QStringLiteral("01");
        ASSERT_TRUE(store.ToSET_MFISensor(1, 2, 0, {QStringLiteral("MFID")}, 1));
        ResetMFOutletSchedule(1, 2, 0);
        MFOutletScheduleRecord &schedule = mfOutletScheduleRecord(1, 2, 0);
        schedule.Enable = QStringLiteral("1");
        schedule.Name = QStringLiteral("Night");
        ASSERT_TRUE(store.ToSET_MFOutletSchedule(1, 2, 0, {QStringLiteral("Enable")}, 1));
        link->ToSETRequestList(2, QStringLiteral("queued"));
        link->ToSETLoopList(2, QStringLiteral("polled"));
    }

    test::RecordingCore core {objects};
    U_IPD *link = nullptr;
};

TEST_F(EcBoxEnableMaskRequests, AMaskEqualToTheBoxesOrOfAnotherLengthDoesNothing)
{
    mask(QStringLiteral("0010000000000000"));
    mask(QStringLiteral("111111111111111"));
    mask(QStringLiteral("11111111111111111"));
    EXPECT_TRUE(deviceEvents().isEmpty());
    for (qint16 box = 0; box < 16; ++box)
        EXPECT_TRUE(link->deviceRequests(box).isEmpty()) << box;
    EXPECT_EQ(boxEnable("0201"), "0");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(EcBoxEnableMaskRequests, EveryBoxSwitchedOnGetsItsFirstScanAndItsEvent)
{
    mfRecord(1, 5).PrevState = 3;
    mask(QString(16, QLatin1Char('1')));
    const QString firstScanOf5
        = QStringList({"", "", "0x07M", "05", "", "", "", "1", ""}).join(QChar(30));
    EXPECT_EQ(link->deviceRequests(5), QStringList({firstScanOf5}));
    EXPECT_EQ(mfRecord(1, 5).PrevState, -1);
    EXPECT_EQ(mfRecord(1, 5).Enable, "1");
    EXPECT_EQ(boxEnable("0206"), "1");
    EXPECT_TRUE(link->deviceRequests(2).isEmpty());
    EXPECT_EQ(link->requestOrder(2).first(), "14"); // even levels on channel 2, last in front
    EXPECT_EQ(link->requestOrder(3).first(), "15");

    const QStringList events = deviceEvents();
    ASSERT_EQ(events.size(), 15);
    EXPECT_EQ(events.first(), "EC box configuration|[ u ] : Enable EC box - Box level 01|1");
    EXPECT_EQ(events.at(2), "EC box configuration|[ u ] : Enable EC box - Box level 04|1");
    EXPECT_TRUE(core.disabledBoxes.isEmpty());
}

TEST_F(EcBoxEnableMaskRequests, ABoxSwitchedOffLosesItsDevicesAndComesBackOnTheNextMask)
{
    populateBox2();
    mask(QStringLiteral("0000000000000000"));
    EXPECT_TRUE(link->deviceRequests(2).isEmpty());
    EXPECT_TRUE(link->deviceLoop(2).isEmpty());
    EXPECT_EQ(core.disabledBoxes, (QList<std::pair<qint16, qint16>>({{1, 2}})));
    EXPECT_EQ(boxEnable("0203"), "0");
    EXPECT_EQ(cell("tb_MF", "MFID", "0203", "Name"), "-");
    EXPECT_EQ(rowsOfBox("tb_PDU"), 0);
    EXPECT_EQ(rowsOfBox("tb_FanUnit"), 0);
    EXPECT_EQ(rowsOfBox("tb_MFISensor"), 0);
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "020301", "Enable"), "0");
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "020301", "Name"), "OutletSchedule_1");
    EXPECT_EQ(mfOutletScheduleRecord(1, 2, 0).Name, "OutletSchedule_1");
    EXPECT_EQ(pduRecord(1, 2, 0).PDUID, "-");
    EXPECT_EQ(fanUnitRecord(1, 2, 1).FanUnitID, "-");
    EXPECT_EQ(mfISensorRecord(1, 2, 0).ISensorID, "-");
    EXPECT_EQ(deviceEvents(),
              QStringList({"EC box configuration|[ u ] : Disable EC box - Box level 03|1"}));

    mask(QStringLiteral("0010000000000000"));
    EXPECT_EQ(boxEnable("0203"), "1");
    ASSERT_EQ(link->deviceRequests(2).size(), 1);
    EXPECT_EQ(entryField(splitRequestEntry(link->deviceRequests(2).first()), EntryKey), "0x07M");
    EXPECT_EQ(deviceEvents().size(), 2);
}

TEST_F(EcBoxEnableMaskRequests, ACharacterOtherThanZeroOrOneStopsTheMaskAtItsBox)
{
    mask(QStringLiteral("11x1111111111111"));
    EXPECT_EQ(boxEnable("0201"), "1");
    EXPECT_EQ(boxEnable("0202"), "1");
    EXPECT_EQ(boxEnable("0204"), "0");
    EXPECT_EQ(deviceEvents().size(), 2);
    EXPECT_EQ(errorLines(), QStringList({"ERROR_PSET08 erro_code(6) : 0,"}));
}

TEST_F(EcBoxEnableMaskRequests, BoxesWithoutARowAreSkippedWithoutEvent)
{
    // Group index 2 has no box rows at all.
    mask(QString(16, QLatin1Char('1')), "03");
    EXPECT_TRUE(eventsOf(QStringLiteral("tb_EventIPDGroup03")).isEmpty());
    EXPECT_TRUE(errorLines().isEmpty());

    mask(QString(16, QLatin1Char('1')), "51");
    EXPECT_EQ(errorLines(), QStringList({"ERROR_PSET08 erro_code(4) : 9, Subscript out of range"}));
}

} // namespace
} // namespace vxt
