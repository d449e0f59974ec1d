// A dongle replaced on its address while the manager reads a PDU behind it: the link logs in
// to the new dongle, and every device behind it is read as after a first connection, so the
// rows and the model end up holding what the new devices tell and nothing of the old ones.
#include "alerts/alarm_mail.h"
#include "decode/pdu_removal.h"
#include "decode/silent_devices.h"
#include "foundation/system_state.h"
#include "link/device_request_entry.h"
#include "store/smtp_settings_records.h"
#include "tests/core/simulated_bus_fixture.h"

#include <QDirIterator>
#include <functional>

using namespace vxt;
using namespace vxt::test;
using namespace vxt::sim;

namespace {

constexpr int Long = 180000; // a first scan of every device on a loaded, sanitized machine

struct PduAt
{
    int unit;
    PduProtocol before;
    PduProtocol after;
};

// The older PDU that is being read when the dongle goes, a newer one beside it, and a
// position where a PDU of the other protocol answers after the swap.
const PduAt Pdus[] = {
    {0, PduProtocol::Older, PduProtocol::Older},
    {1, PduProtocol::Newer, PduProtocol::Newer},
    {2, PduProtocol::Older, PduProtocol::Newer},
};
constexpr int FanUnit = 3;
constexpr int Outlets = 4;

class DongleSwap : public SimulatedBusTest
{
protected:
    void SetUp() override
    {
        SimulatedBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The intervals a site runs with when the settings name none (the record's own 0
        // counts every completion that is not decoded, such as a short schedule reply, as
        // a disconnection at once).
        currentSettings().Debug.debug_set_mf_disconnect_interval = 60;
        currentSettings().Debug.debug_set_pdu_disconnect_interval = 60;
        // Box 1 enabled, its devices found by its first scan.
        ASSERT_NO_FATAL_FAILURE(enableBox(0));
    }

    // One dongle with box 1 and its PDUs and fan unit; every text and reading carries the tag,
    // so what one device told cannot be taken for the other's.
    PopulationSim &taggedPopulation(bool swapped, const QByteArray &tag, int currentTenths,
                                    int circuitAlarmTenths)
    {
        BoxPlan box;
        box.level = 0;
        box.thSensors = 1;
        for (const PduAt &at : Pdus)
            box.pdus.append(PduPlan {at.unit, swapped ? at.after : at.before, Outlets, 2, 1});
        box.fanUnits = {FanUnitPlan {FanUnit, 2}};
        PopulationSim &sim = population({box});
        BoxState &state = *sim.dongle(0).box(0);
        state.name = tag + " box";
        state.location = tag + " room";
        state.th[0].temperature = swapped ? 31.5 : 21.5;
        for (PduState &pdu : state.pdus) {
            const QByteArray number = QByteArray::number(pdu.plan.unit + 1);
            pdu.name = tag + " PDU " + number;
            pdu.location = tag + " rack " + number;
            pdu.sensorLocations = {tag + " inlet", tag + " outlet"};
            pdu.manufacturingCode = tag.left(1) + pdu.manufacturingCode.mid(1);
            pdu.circuitAlarmTenths = circuitAlarmTenths;
            for (int o = 0; o < pdu.outlets.size(); ++o) {
                pdu.outlets[o].name = tag + " outlet " + QByteArray::number(o + 1);
                pdu.outlets[o].currentTenths = currentTenths + o;
            }
        }
        state.fanUnits[0].name = tag + " fans";
        state.fanUnits[0].location = tag + " top";
        state.fanUnits[0].sensorLocation = tag + " exhaust";
        return sim;
    }

    // The population answers as another dongle: another MAC address and serial number.
    static void giveAnotherIdentity(PopulationSim &sim)
    {
        DongleInfo other = sim.dongle(0).sim->info();
        other.mac = QByteArray::fromHex("001A2B3C4D99");
        other.serial = "SN0002";
        sim.dongle(0).sim->setInfo(other);
    }

    static QString pduId(int unit) { return QStringLiteral("G01010%1").arg(unit + 1); }
    static QString outletId(int unit, int outlet)
    {
        return pduId(unit) + QStringLiteral("0%1").arg(outlet + 1);
    }

    // What the rows and the model must hold for the devices of a population; empty when they
    // do, else the first difference.
    QString mismatch(PopulationSim &sim)
    {
        BoxState &box = *sim.dongle(0).box(0);
        const auto differs
            = [](const QString &where, const QString &seen, const QByteArray &wanted) -> QString {
            return seen == QLatin1String(wanted)
                ? QString()
                : QStringLiteral("%1 is \"%2\", not \"%3\"")
                      .arg(where, seen, QString::fromLatin1(wanted));
        };
        QStringList found;
        found << differs("tb_MF Name", cell("tb_MF", "MFID", "G0101", "Name"), box.name)
              << differs("tb_MF Location", cell("tb_MF", "MFID", "G0101", "Location"), box.location)
              << differs("tb_MFISensor Reading01",
                         cell("tb_MFISensor", "ISensorID", "G010101", "Reading01"),
                         temperatureText(box.th[0].temperature))
              << differs("FanUnitRecord Name", fanUnitRecord(0, 0, FanUnit).Name,
                         box.fanUnits[0].name)
              << differs("tb_FanUnit Name", cell("tb_FanUnit", "FanUnitID", pduId(FanUnit), "Name"),
                         box.fanUnits[0].name)
              << differs("tb_FanUnit Location",
                         cell("tb_FanUnit", "FanUnitID", pduId(FanUnit), "Location"),
                         box.fanUnits[0].location)
              << differs("FanUnitSensorRecord Location",
                         fanUnitSensorRecord(0, 0, FanUnit, 0).Location,
                         box.fanUnits[0].sensorLocation);
        for (const PduAt &at : Pdus) {
            const PduState &pdu = *box.pdu(at.unit);
            const QString unit = QStringLiteral(" of PDU %1").arg(at.unit + 1);
            found << differs("PDURecord Name" + unit, pduRecord(0, 0, at.unit).Name, pdu.name)
                  << differs("tb_PDU Name" + unit, cell("tb_PDU", "PDUID", pduId(at.unit), "Name"),
                             pdu.name)
                  << differs("tb_PDU Location" + unit,
                             cell("tb_PDU", "PDUID", pduId(at.unit), "Location"), pdu.location)
                  << differs("tb_PDU ManufacturingCode" + unit,
                             cell("tb_PDU", "PDUID", pduId(at.unit), "ManufacturingCode"),
                             pdu.manufacturingCode.left(8))
                  << differs("PDUCircuitRecord AlarmAmp" + unit,
                             pduCircuitRecord(0, 0, at.unit, 0).AlarmAmp,
                             currentText(pdu.circuitAlarmTenths))
                  << differs(
                         "tb_PDUCircuitV1 AlarmAmp" + unit,
                         cell("tb_PDUCircuitV1", "CircuitID", pduId(at.unit) + "01", "AlarmAmp"),
                         currentText(pdu.circuitAlarmTenths));
            for (int o = 0; o < Outlets; ++o) {
                const QString outlet = QStringLiteral(" of outlet %1").arg(o + 1) + unit;
                found << differs("PDUOutletRecord Name" + outlet,
                                 pduOutletRecord(0, 0, at.unit, o).Name, pdu.outlets[o].name)
                      << differs("tb_PDUOutletV1 Name" + outlet,
                                 cell("tb_PDUOutletV1", "OutletID", outletId(at.unit, o), "Name"),
                                 pdu.outlets[o].name)
                      << differs(
                             "tb_PDUOutletV1 LoadAmp" + outlet,
                             cell("tb_PDUOutletV1", "OutletID", outletId(at.unit, o), "LoadAmp"),
                             currentText(pdu.outlets[o].currentTenths));
            }
        }
        found.removeAll(QString());
        if (!found.isEmpty())
            for (const PduAt &at : Pdus)
                found << QStringLiteral("PDU %1: link Disconnected %2, SearchStatus \"%3\"")
                             .arg(at.unit + 1)
                             .arg(vxt->link(0)->pduLink(0, qint16(at.unit)).Disconnected)
                             .arg(pduRecord(0, 0, at.unit).SearchStatus);
        return found.join(QStringLiteral("\n"));
    }

    // Waits until the devices of the population are in the rows and the model; the last
    // difference seen when they never are.
    QString waitForDevicesOf(PopulationSim &sim)
    {
        return waitForNone([&] { return mismatch(sim); }, Long);
    }

    // Any text of the old devices left in a device row of the group.
    QString oldTextIn(const QString &table)
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" WHERE CAST(\"%1\" AS text) LIKE '%Old %'")
                .arg(table));
        return rows.atEnd() ? QString() : table;
    }

    // Alarm mail on, one recipient, the mails written to the cache folder.
    void openMailCache()
    {
        smtpServerRecord().Enable = QStringLiteral("1");
        smtpServerRecord().Interval = QStringLiteral("600");
        smtpRecipientRecords()[0].EmailAddress = QStringLiteral("ops@corvane.test");
        cache = folder.path() + MailCacheSubfolder;
        ASSERT_TRUE(QDir().mkpath(cache));
        vxt->mail().toOpenConn(db.connectionString(), QStringLiteral("P"));
        vxt->mail().setSMTPCache(cache);
    }

    // Every mail file as it stands.
    QStringList mailTexts()
    {
        QStringList texts;
        QDirIterator it(cache, {QStringLiteral("*.ini")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                texts << QString::fromLatin1(file.readAll());
        }
        return texts;
    }

    // The first mail since the swap with the title that names the device part, else "".
    QString mailOf(const QString &title, const QString &part)
    {
        for (const QString &text : mailTexts())
            if (!beforeSwap.contains(text) && text.contains(title) && text.contains(part))
                return text;
        return QString();
    }

    // Waits until the old dongle's devices are read and stored, then takes it away.
    void readAndTakeAwayTheOldDongle()
    {
        before = &taggedPopulation(false, "Old", 90, 160);
        ASSERT_TRUE(before->start()) << bindFailureMessage(address).toStdString();
        pollGroup();
        const QString first = waitForDevicesOf(*before);
        ASSERT_TRUE(first.isEmpty())
            << "the first dongle's devices: " << first.toStdString() << "\n"
            << errorLines().join("\n").toStdString();
        beforeSwap = mailTexts();
        before->stop();
    }

    PopulationSim *before = nullptr;
    PopulationSim *after = nullptr;
    QString cache;
    QStringList beforeSwap; // the mail files from before the last swap
};

TEST_F(DongleSwap, ADongleReplacedInTheMiddleOfAPduReadHasEveryDeviceReadAgain)
{
    before = &taggedPopulation(false, "Old", 90, 160);
    // Once armed, the first request of an older-protocol read goes unanswered and the test
    // takes the dongle away: it is killed in the middle of that read.
    bool armed = false;
    bool midRead = false;
    PopulationSim *old = before;
    old->dongle(0).sim->setResponder([old, &armed, &midRead](
                                         const SimRequest &request) -> std::optional<SimResponse> {
        const bool olderRead = request.kind == SimRequest::Kind::Pdu && !request.command.isEmpty()
            && (request.command.at(0) == 'h' || request.command.at(0) == 'i');
        if (armed && olderRead && !midRead) {
            midRead = true;
            return SimResponse();
        }
        return midRead ? SimResponse() : old->respond(0, request);
    });
    ASSERT_TRUE(before->start()) << bindFailureMessage(address).toStdString();
    pollGroup();

    const QString first = waitForDevicesOf(*before);
    ASSERT_TRUE(first.isEmpty()) << "the first dongle's devices: " << first.toStdString() << "\n"
                                 << errorLines().join("\n").toStdString();
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", outletId(0, 0), "LoadAmp"), "090");

    armed = true;
    ASSERT_TRUE(waitUntil([&] { return midRead; }, Long)) << "no older-protocol read went out";
    before->stop();
    after = &taggedPopulation(true, "New", 30, 140);
    ASSERT_TRUE(after->start()) << bindFailureMessage(address).toStdString();

    const QString second = waitForDevicesOf(*after);
    EXPECT_TRUE(second.isEmpty()) << "the new dongle's devices: " << second.toStdString() << "\n"
                                  << errorLines().join("\n").toStdString();
    for (const char *table :
         {"tb_MF", "tb_PDU", "tb_PDUCircuitV1", "tb_PDUOutletV1", "tb_FanUnit", "tb_FanUnitFan"})
        EXPECT_EQ(oldTextIn(QLatin1String(table)), QString()) << "an old device's text survived";
    for (const PduAt &at : Pdus) {
        const PDURecord &pdu = pduRecord(0, 0, at.unit);
        EXPECT_EQ(pdu.OlderProtocol, at.after == PduProtocol::Older ? 1 : 0)
            << "PDU " << at.unit + 1 << " is read in its own protocol";
        EXPECT_EQ(pdu.PDUStatus, QStringLiteral("1")) << "PDU " << at.unit + 1;
        EXPECT_EQ(pdu.SearchStatus, QStringLiteral("0"))
            << "PDU " << at.unit + 1 << " left in search state";
    }
}

// The new dongle's devices report alarms in their first status replies, before their texts
// are read: every mail waits for the texts of the devices it names (the box, and the PDU or
// fan unit with its circuits, outlets and sensors), then names the new devices, never the
// previous ones.
TEST_F(DongleSwap, MailsAfterTheSwapNameTheNewDevicesOnly)
{
    ASSERT_NO_FATAL_FAILURE(openMailCache());
    ASSERT_NO_FATAL_FAILURE(readAndTakeAwayTheOldDongle());

    after = &taggedPopulation(true, "New", 30, 140);
    BoxState &box = *after->dongle(0).box(0);
    box.th[0].temperature = 41.5; // over its alarm
    for (PduState &pdu : box.pdus) {
        pdu.outlets[0].currentTenths = 130; // over its alarm
        pdu.sensors[0].temperature = 41.5; // reported by the older protocol
    }
    box.fanUnits[0].temperature = 50.0; // over its alarm
    giveAnotherIdentity(*after);
    ASSERT_TRUE(after->start()) << bindFailureMessage(address).toStdString();

    struct Expected
    {
        const char *device;
        QString title;
        QString part; // finds the device's mail
        QStringList named; // what it must name of the new devices
    };
    const Expected expected[] = {
        {"box", "TH Sensor temp. alarm", "TH 1 (", {"Box level 01 (New room)"}},
        {"older PDU",
         "PDU Outlet amp. alarm",
         "PDU level 01 (",
         {"Box level 01 (New room)", "PDU level 01 (New rack 1)"}},
        {"newer PDU", "PDU Outlet amp. alarm", "PDU level 02 (", {"PDU level 02 (New rack 2)"}},
        {"PDU now of the newer protocol",
         "PDU Outlet amp. alarm",
         "PDU level 03 (",
         {"PDU level 03 (New rack 3)"}},
        {"PDU sensor",
         "TH Sensor temp. alarm",
         "PDU level 01 (",
         {"PDU level 01 (New rack 1)", "(New inlet)"}},
        {"fan unit",
         "Temp. Sensor temp. alarm",
         "Fan Unit level 04 (",
         {"Fan Unit level 04 (New top)", "(New exhaust)"}},
    };
    for (const Expected &mail : expected) {
        ASSERT_TRUE(waitUntil([&] { return !mailOf(mail.title, mail.part).isEmpty(); }, Long))
            << "no mail of the " << mail.device << " after the swap\n"
            << mailTexts().join("\n").toStdString() << errorLines().join("\n").toStdString();
        const QString text = mailOf(mail.title, mail.part);
        for (const QString &named : mail.named)
            EXPECT_TRUE(text.contains(named)) << mail.device << ": " << text.toStdString();
    }
    for (const QString &text : mailTexts()) {
        if (!beforeSwap.contains(text)) {
            EXPECT_FALSE(text.contains(QLatin1String("Old "))) << text.toStdString();
        }
    }
    EXPECT_TRUE(waitUntil([] { return heldAlarmMailKeys(0).isEmpty(); }, Long))
        << "still waiting: " << heldAlarmMailKeys(0).join(u' ').toStdString();
}

// Another dongle whose PDU at level 2 stays silent, whose fan unit is gone and whose third PDU
// now speaks the newer protocol: no mail after the swap names a text of the previous dongle;
// what the new one never told is "-".
TEST_F(DongleSwap, NoMailAfterTheSwapNamesATextOfThePreviousDongle)
{
    ASSERT_NO_FATAL_FAILURE(openMailCache());
    ASSERT_NO_FATAL_FAILURE(readAndTakeAwayTheOldDongle());

    after = &taggedPopulation(true, "New", 30, 140);
    BoxState &box = *after->dongle(0).box(0);
    box.fanUnits.clear();
    for (PduState &pdu : box.pdus)
        pdu.outlets[0].currentTenths = 130; // over its alarm
    constexpr int SilentUnit = 1;
    PopulationSim *answering = after;
    after->dongle(0).sim->setResponder(
        [answering](const SimRequest &request) -> std::optional<SimResponse> {
            if (request.kind == SimRequest::Kind::Pdu && request.unit.toInt() == SilentUnit)
                return SimResponse();
            return answering->respond(0, request);
        });
    giveAnotherIdentity(*after);
    ASSERT_TRUE(after->start()) << bindFailureMessage(address).toStdString();

    const QString silent = QStringLiteral("PDU level 0%1 (").arg(SilentUnit + 1);
    ASSERT_TRUE(
        waitUntil([&] { return !mailOf(QStringLiteral("Disconnection"), silent).isEmpty(); }, Long))
        << "no disconnection mail of the silent PDU\n"
        << mailTexts().join("\n").toStdString() << errorLines().join("\n").toStdString();
    const QString disconnection = mailOf(QStringLiteral("Disconnection"), silent);
    EXPECT_TRUE(disconnection.contains(silent + QStringLiteral("-)")))
        << disconnection.toStdString();
    EXPECT_TRUE(disconnection.contains(u"Box level 01 (New room)")) << disconnection.toStdString();
    for (int unit : {0, 2}) {
        const QString level = QStringLiteral("PDU level 0%1 (").arg(unit + 1);
        ASSERT_TRUE(waitUntil(
            [&] { return !mailOf(QStringLiteral("PDU Outlet amp. alarm"), level).isEmpty(); },
            Long))
            << "no outlet mail of PDU " << unit + 1 << "\n"
            << mailTexts().join("\n").toStdString();
        const QString outlet = mailOf(QStringLiteral("PDU Outlet amp. alarm"), level);
        EXPECT_TRUE(outlet.contains(QStringLiteral("PDU level 0%1 (New rack %1)").arg(unit + 1)))
            << outlet.toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return fanUnitRecord(0, 0, FanUnit).Enable == u"0"; }, Long))
        << "the fan unit is not found absent";
    for (const QString &text : mailTexts()) {
        if (!beforeSwap.contains(text)) {
            EXPECT_FALSE(text.contains(QLatin1String("Old "))) << text.toStdString();
        }
    }
}

// A fan unit found absent after a swap lets its held mails go, with no text of it.
TEST_F(DongleSwap, AFanUnitFoundAbsentLetsItsHeldMailsGo)
{
    ASSERT_NO_FATAL_FAILURE(openMailCache());
    mfRecord(0, 0).Location = QStringLiteral("New room");
    FanUnitRecord &fanUnit = fanUnitRecord(0, 0, FanUnit);
    fanUnit.MFID = mfRecord(0, 0).MFID;
    fanUnit.FanUnitLevel = QStringLiteral("04");
    fanUnit.FanUnitID = fanUnit.MFID + fanUnit.FanUnitLevel;
    fanUnit.Enable = QStringLiteral("1");
    holdDeviceAlarmMails(0);
    alarmMailTextsRead(0, 0, MailDevice::Box, 0);
    const QString key = QStringLiteral("FU0010003");
    EXPECT_EQ(ComposeAlarmMail(0, key), QString());
    ASSERT_EQ(heldAlarmMailKeys(0), QStringList {key});

    ToRemove_FanUnit(vxt->objects(), 0, 0, FanUnit);
    vxt->U_IPD_EventToReturnDeviceData(
        0,
        joinRequestEntry(
            {{}, {}, QStringLiteral("0x07M"), QStringLiteral("05"), {}, {}, {}, {}, {}}),
        QStringLiteral("-"));
    EXPECT_TRUE(heldAlarmMailKeys(0).isEmpty());
    EXPECT_TRUE(mailOf(QStringLiteral("Disconnection"), QStringLiteral("Fan Unit level 04 ("))
                    .contains(u"Fan Unit level 04 (-)"))
        << mailTexts().join("\n").toStdString() << errorLines().join("\n").toStdString();
}

// A close within the minute of a swap composes the mails still held, naming what was read and
// "-" for the rest.
TEST_F(DongleSwap, TheCloseComposesTheMailsStillHeld)
{
    ASSERT_NO_FATAL_FAILURE(openMailCache());
    mfRecord(0, 0).Location = QStringLiteral("New room");
    PDURecord &pdu = pduRecord(0, 0, 0);
    pdu.MFID = mfRecord(0, 0).MFID;
    pdu.PDULevel = QStringLiteral("01");
    pdu.PDUID = pdu.MFID + pdu.PDULevel;
    holdDeviceAlarmMails(0);
    alarmMailTextsRead(0, 0, MailDevice::Box, 0);
    const QString key = QStringLiteral("PP0010000");
    EXPECT_EQ(ComposeAlarmMail(0, key), QString());
    ASSERT_EQ(heldAlarmMailKeys(0), QStringList {key});

    vxt->tmr_Closing_Timer();
    ASSERT_NE(systemState().ClosedFlag, 0);
    EXPECT_TRUE(heldAlarmMailKeys(0).isEmpty());
    const QString mail = mailOf(QStringLiteral("Disconnection"), QStringLiteral("PDU level 01 ("));
    EXPECT_TRUE(mail.contains(u"Box level 01 (New room) - PDU level 01 (-)")) << mail.toStdString();
}

// After a swap, a PDU's mail that waits for its settings goes as soon as the PDU is found
// absent or silent, and every one goes a minute after the login, by a reply or, when the new
// dongle never answers, by the log tick; each with what the new dongle told, "-" for the PDU
// texts that the login forgot and no reply told again.
TEST_F(DongleSwap, UnitMailsWaitUntilTheUnitIsAbsentOrSilentOrAMinuteHasPassed)
{
    ASSERT_NO_FATAL_FAILURE(openMailCache());
    mfRecord(0, 0).Location = QStringLiteral("New room");
    for (int unit = 0; unit < 3; ++unit) {
        PDURecord &pdu = pduRecord(0, 0, unit);
        pdu.MFID = mfRecord(0, 0).MFID;
        pdu.PDULevel = QStringLiteral("0%1").arg(unit + 1);
        pdu.PDUID = pdu.MFID + pdu.PDULevel;
        pdu.Enable = QStringLiteral("1");
    }
    holdDeviceAlarmMails(0);
    alarmMailTextsRead(0, 0, MailDevice::Box, 0);
    const auto key = [](int unit) {
        return QStringLiteral("PO00200%100").arg(unit, 2, 10, QChar(u'0'));
    };
    for (int unit = 0; unit < 3; ++unit)
        EXPECT_EQ(ComposeAlarmMail(0, key(unit)), QString()) << "PDU " << unit + 1;
    // A reply of a device that is not configured: the reply road, with nothing else to do.
    const auto anyReply = [&] {
        vxt->U_IPD_EventToReturnDeviceData(
            0,
            joinRequestEntry(
                {{}, {}, QStringLiteral("0x07M"), QStringLiteral("05"), {}, {}, {}, {}, {}}),
            QStringLiteral("-"));
    };
    anyReply();
    EXPECT_EQ(heldAlarmMailKeys(0), (QStringList {key(0), key(1), key(2)}));

    const QString title = QStringLiteral("PDU Outlet amp. alarm");
    struct Release
    {
        const char *how;
        int unit;
        std::function<void()> act;
    };
    const Release releases[] = {
        {"found absent", 2,
         [&] {
             ToRemove_PDU(vxt->objects(), 0, 0, 2);
             anyReply();
         }},
        // Still searching: its first request without a reply finds it silent.
        {"found silent", 1,
         [&] {
             pduRecord(0, 0, 1).SearchStatus = QStringLiteral("1");
             vxt->U_IPD_EventToReturnDeviceData(0,
                                                joinRequestEntry({{},
                                                                  {},
                                                                  QStringLiteral("0x60W"),
                                                                  QStringLiteral("00"),
                                                                  QStringLiteral("01"),
                                                                  {},
                                                                  {},
                                                                  {},
                                                                  {}}),
                                                QStringLiteral("-"));
         }},
        {"a minute after the login", 0,
         [&] {
             Clock::advance(59 * 1000);
             anyReply();
             EXPECT_TRUE(heldAlarmMailKeys(0).contains(key(0))) << "gone before its minute";
             Clock::advance(2 * 1000);
             anyReply();
         }},
    };
    for (const Release &release : releases) {
        const QString level = QStringLiteral("PDU level 0%1 (").arg(release.unit + 1);
        release.act();
        const QString mail = mailOf(title, level);
        EXPECT_FALSE(mail.isEmpty()) << release.how << ": no mail\n"
                                     << errorLines().join("\n").toStdString();
        EXPECT_FALSE(heldAlarmMailKeys(0).contains(key(release.unit))) << release.how;
        for (int other = 0; other < release.unit; ++other)
            EXPECT_TRUE(heldAlarmMailKeys(0).contains(key(other)))
                << release.how << " let PDU " << other + 1 << "'s go";
    }
    // Its settings never came: the minute's mail names no location of it.
    EXPECT_TRUE(mailOf(title, QStringLiteral("PDU level 01 (")).contains(u"PDU level 01 (-)"));
    EXPECT_FALSE(alarmMailHoldIn(0));

    // Another swap, past the mail interval, and not one reply after it.
    Clock::advance(601 * 1000);
    beforeSwap = mailTexts();
    holdDeviceAlarmMails(0);
    EXPECT_EQ(ComposeAlarmMail(0, key(0)), QString());
    Clock::advance(59 * 1000);
    vxt->tmr_Log_Timer();
    EXPECT_EQ(heldAlarmMailKeys(0), QStringList {key(0)}) << "gone before its minute";
    Clock::advance(2 * 1000);
    vxt->tmr_Log_Timer();
    const QString silentMail = mailOf(title, QStringLiteral("PDU level 01 ("));
    EXPECT_TRUE(silentMail.contains(u"Box level 01 (New room)")) << silentMail.toStdString();
    EXPECT_TRUE(silentMail.contains(u"PDU level 01 (-)")) << silentMail.toStdString();
    EXPECT_FALSE(alarmMailHoldIn(0)) << "the hold outlived its minute";
}

} // namespace
