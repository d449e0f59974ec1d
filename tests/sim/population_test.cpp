#include "tests/support/loopback_address.h"
#include "tests/support/smtp_sink.h"
#include "tools/dongle-sim/population_sim.h"

#include <gtest/gtest.h>

namespace {

using namespace vxt::sim;

TEST(PopulationFile, ReadsDonglesBoxesAndUnits)
{
    PopulationPlan plan;
    QString error;
    ASSERT_TRUE(parsePopulation(QStringLiteral("drift 500  # fast\n"
                                               "seed 9\n"
                                               "dongle 127.0.40.7 password=pw\n"
                                               "box 3 th=1 doors=4 water=2\n"
                                               "pdu 2 protocol=older outlets=24 circuits=3\n"
                                               "fan 1 fans=9\n"
                                               "box 4\n"
                                               "dongle 127.0.40.8\n"
                                               "fault silent dongle=1 box=4 every=60 for=20\n"
                                               "fault drop dongle=2\n"),
                                plan, error))
        << error.toStdString();
    EXPECT_EQ(plan.driftMs, 500);
    EXPECT_EQ(plan.seed, 9u);
    ASSERT_EQ(plan.dongles.size(), 2);
    const DonglePlan &d = plan.dongles.first();
    EXPECT_EQ(d.address, QHostAddress(QStringLiteral("127.0.40.7")));
    EXPECT_EQ(d.password, "pw");
    ASSERT_EQ(d.boxes.size(), 2);
    EXPECT_EQ(d.boxes[0].level, 3);
    EXPECT_EQ(d.boxes[0].thSensors, 1);
    EXPECT_EQ(d.boxes[0].doors, 4);
    ASSERT_EQ(d.boxes[0].pdus.size(), 1);
    EXPECT_EQ(d.boxes[0].pdus[0].unit, 2);
    EXPECT_EQ(d.boxes[0].pdus[0].protocol, PduProtocol::Older);
    EXPECT_EQ(d.boxes[0].pdus[0].outlets, 24);
    ASSERT_EQ(d.boxes[0].fanUnits.size(), 1);
    EXPECT_EQ(d.boxes[0].fanUnits[0].fans, 9);
    EXPECT_EQ(d.boxes[1].thSensors, 2); // the defaults
    EXPECT_TRUE(plan.dongles[1].boxes.isEmpty());
    ASSERT_EQ(plan.faults.size(), 2);
    EXPECT_EQ(plan.faults[0].kind, FaultPlan::Kind::SilentBox);
    EXPECT_EQ(plan.faults[0].dongle, 0);
    EXPECT_EQ(plan.faults[0].box, 4);
    EXPECT_EQ(plan.faults[0].everySeconds, 60);
    EXPECT_EQ(plan.faults[0].forSeconds, 20);
    EXPECT_EQ(plan.faults[1].kind, FaultPlan::Kind::DroppedDongle);
    EXPECT_EQ(plan.faults[1].dongle, 1);
}

TEST(PopulationFile, RefusesWhatNoDongleCouldBe)
{
    const struct
    {
        const char *text;
        const char *where;
    } cases[] = {
        {"box 0\n", "line 1"},
        {"dongle 10.0.0.1\n", "loopback"},
        {"dongle 127.0.40.1\nbox 16\n", "line 2"},
        {"dongle 127.0.40.1\nbox 0\nbox 0\n", "there already"},
        {"dongle 127.0.40.1\nbox 0\npdu 4\n", "0 to 3"},
        {"dongle 127.0.40.1\nbox 0\npdu 0 outlets=73\n", "outlets"},
        {"dongle 127.0.40.1\nbox 0\npdu 0 protocol=w\n", "protocol"},
        {"dongle 127.0.40.1\nbox 0\nfan 0 fans=10\n", "fans"},
        {"dongle 127.0.40.1\nbox 0 th\n", "key=value"},
        {"dongles 2\n", "unknown"},
        {"dongle 127.0.40.1\nbox 0\nfault silent dongle=2 box=0\n", "dongles above"},
        {"dongle 127.0.40.1\nbox 0\nfault silent dongle=1 box=5\n", "box of its dongle"},
        {"dongle 127.0.40.1\nfault drop dongle=1 every=10 for=10\n", "shorter than every"},
        {"dongle 127.0.40.1\nfault flood dongle=1\n", "silent or drop"},
    };
    for (const auto &c : cases) {
        PopulationPlan plan;
        QString error;
        EXPECT_FALSE(parsePopulation(QString::fromLatin1(c.text), plan, error)) << c.text;
        EXPECT_TRUE(error.contains(QLatin1String(c.where))) << c.text << error.toStdString();
    }
}

// One dongle with box 0 (TH sensors, doors, water), a newer PDU and a fan unit behind it.
class PopulationReplies : public ::testing::Test
{
protected:
    PopulationReplies()
    {
        PopulationPlan plan;
        plan.driftMs = 0;
        DonglePlan dongle;
        dongle.address = QHostAddress(QStringLiteral("127.0.40.250"));
        BoxPlan box;
        box.level = 0;
        box.doors = 2;
        box.waterSensors = 1;
        box.pdus = {PduPlan {1, PduProtocol::Newer, 10, 2, 0},
                    PduPlan {3, PduProtocol::Older, 14, 2, 1}};
        box.fanUnits = {FanUnitPlan {2, 5}};
        dongle.boxes = {box};
        plan.dongles = {dongle};
        sim = std::make_unique<PopulationSim>(plan);
    }

    QByteArray answer(const QByteArray &frame)
    {
        QByteArray buffer = frame;
        const QList<SimRequest> requests = takeRequests(buffer, EvenChannelPort);
        EXPECT_EQ(requests.size(), 1);
        if (requests.isEmpty())
            return {};
        return sim->respond(0, requests.first()).chunks.join();
    }
    static QByteArray relay(const QByteArray &kind, const QByteArray &inner)
    {
        const QByteArray frame = "\x06" + kind + inner;
        return "\x06MF00MFLK" + QByteArray(kind == "PH" ? "64" : "65")
            + QByteArray::number(frame.size()).rightJustified(3, '0') + frame;
    }
    static QByteArray w3(const QByteArray &unit, const QByteArray &records, int count = 1)
    {
        return unit + "\x73\x02" + QByteArray::number(count).rightJustified(4, '0') + records
            + "00\x03\r\n";
    }

    std::unique_ptr<PopulationSim> sim;
};

TEST(PopulationTexts, TemperaturesAreFourDigitsOfTenths)
{
    const std::pair<double, QByteArray> cases[] = {{23.5, "0235"}, {0.0, "0000"},   {7.04, "0070"},
                                                   {99.9, "0999"}, {150.0, "0999"}, {-3.0, "0000"}};
    for (const auto &[celsius, text] : cases)
        EXPECT_EQ(temperatureText(celsius), text) << celsius;
}

TEST_F(PopulationReplies, BoxStatusCarriesTheReadingsWhereTheyBelong)
{
    BoxState &box = *sim->dongle(0).box(0);
    box.th[0].temperature = 36.25;
    box.th[1].humidity = 7;
    box.doorOpen[1] = true;
    const QByteArray reply = answer("\x06MF00MFIOG\r\n");
    ASSERT_EQ(reply.size(), 73);
    EXPECT_EQ(reply.left(9),
              "MF\x06"
              "00MFIO");
    EXPECT_EQ(reply.mid(10, 1), "1"); // 36.25 is past the 35.0 alarm
    EXPECT_EQ(reply.mid(11, 4), "0363"); // tenths of a degree, as the devices send them
    EXPECT_EQ(reply.mid(25, 3), "007");
    EXPECT_EQ(reply.mid(28, 2), "00"); // water 1 connected and dry
    EXPECT_EQ(reply.mid(30, 2), "1-"); // water 2 is not fitted
    EXPECT_EQ(reply.mid(36, 4), "01--");
    EXPECT_TRUE(reply.endsWith("\x03\r\n"));
    EXPECT_EQ(reply.indexOf("\x03\r\n"), 70);
}

TEST_F(PopulationReplies, TextItemsNameTheBoxAndEnableItsDevices)
{
    const QByteArray reply = answer("\x06MF00MFGT0014G\r\n");
    ASSERT_EQ(reply.size(), 480);
    EXPECT_EQ(reply.mid(12, 16).trimmed(), sim->dongle(0).box(0)->name);
    // Item 14: water 1, doors 1 and 2, TH 1 and 2, PDU positions 1 and 3, fan unit position 2.
    EXPECT_EQ(reply.mid(14 * 31 + 12, 16), "0103000030A40000");
}

TEST_F(PopulationReplies, FanUnitStatusHasItsFixedLayout)
{
    const QByteArray reply = answer(relay("FA", "02\x25G\r\n"));
    ASSERT_EQ(reply.size(), 69);
    EXPECT_EQ(reply.left(6),
              "FA\x06"
              "02\x25");
    EXPECT_EQ(reply.mid(23, 4), "0280");
    EXPECT_EQ(quint8(reply.at(44)), 0x1F); // five fans connected
    EXPECT_EQ(reply.mid(58, 8), sim->dongle(0).box(0)->fanUnit(2)->manufacturingCode.left(8));
}

TEST_F(PopulationReplies, NewerPduAnswersItsIdentityAndTakesCommands)
{
    const QByteArray identity = answer(relay("PH", w3("01", "0003000000\x1F")));
    EXPECT_TRUE(identity.startsWith("PH\x06"
                                    "01\x73"));
    EXPECT_EQ(identity.mid(11, 19),
              "000300010"
              "3121023016");
    EXPECT_TRUE(identity.endsWith("00\x03\r\n"));

    PduState &pdu = *sim->dongle(0).box(0)->pdu(1);
    const QByteArray off = answer(relay("PH",
                                        w3("01",
                                           "2000D0003"
                                           "030\x1F")));
    EXPECT_FALSE(pdu.outlets[2].on);
    EXPECT_EQ(off.mid(11, 11), "2000D0002OK");
    // An outlet name goes to register 512 + 32 per outlet: 0x220 is the second outlet.
    answer(relay("PH",
                 w3("01",
                    "102200016"
                    "Web server 2    \x1F")));
    EXPECT_EQ(pdu.outlets[1].name, "Web server 2");
}

// Splits an older PDU reply at its frame ends.
QList<QByteArray> frames(QByteArray reply)
{
    QList<QByteArray> list;
    for (qsizetype end; (end = reply.indexOf("\x03\r\n")) >= 0; reply.remove(0, end + 3))
        list.append(reply.left(end + 3));
    return list;
}

TEST_F(PopulationReplies, OlderPduFramesHaveTheirLengthsAndMarkTheLast)
{
    PduState &pdu = *sim->dongle(0).box(0)->pdu(3);
    pdu.outlets[0].on = false;
    pdu.outlets[5].on = false;
    const QList<QByteArray> status = frames(answer(relay("PH", "03hG\r\n")));
    ASSERT_EQ(status.size(), 4); // the status frame and 14 outlets in frames of six
    EXPECT_EQ(status[0].size(), 250);
    EXPECT_EQ(status[1].size(), 9 + 6 * 41 + 3);
    EXPECT_EQ(status[3].size(), 9 + 2 * 41 + 3);
    EXPECT_EQ(status[0].mid(7, 2), "-0");
    EXPECT_EQ(status[3].mid(7, 2), "33");
    EXPECT_EQ(status[0].mid(9 + 13, 8), pdu.manufacturingCode.left(8));
    // Outlets 1 to 4 in the last byte of the on/off bits, 5 to 8 in the one before.
    EXPECT_EQ(quint8(status[0].at(151 + 11)) & 0x0F, 0x0E);
    EXPECT_EQ(quint8(status[0].at(151 + 10)) & 0x0F, 0x0D);
    EXPECT_EQ(status[1].mid(9, 3), "000"); // outlet 1 is off
    EXPECT_EQ(status[1].mid(9 + 41, 3), currentText(pdu.outlets[1].currentTenths));

    const QList<QByteArray> settings = frames(answer(relay("PH", "03iG\r\n")));
    ASSERT_EQ(settings.size(), 4); // model, settings and 14 outlets in frames of eight
    EXPECT_EQ(settings[0].size(), 240);
    EXPECT_EQ(settings[1].size(), 182);
    EXPECT_EQ(settings[2].size(), 9 + 8 * 26 + 3);
    EXPECT_EQ(settings[3].mid(7, 2), "33");
    EXPECT_EQ(settings[1].mid(9 + 16, 16).trimmed(), pdu.name);
    EXPECT_EQ(settings[2].mid(9 + 26, 16).trimmed(), pdu.outlets[1].name);
    // The newer protocol's probe gets no answer.
    EXPECT_TRUE(answer(relay("PH", w3("03", "0003000000\x1F"))).isEmpty());
}

// A reading that stands still keeps the stamp it had; a reading that moves is stamped anew.
// (Stamps rewritten on every answer would make the manager write every outlet every time.)
TEST_F(PopulationReplies, ReadingStampsMoveOnlyWithTheirReadings)
{
    const QByteArray old = "240101000000";
    for (PduState *pdu : {sim->dongle(0).box(0)->pdu(1), sim->dongle(0).box(0)->pdu(3)}) {
        for (OutletState &outlet : pdu->outlets) {
            outlet.peakStamp = {outlet.currentTenths, old};
            outlet.energyStamp = {outlet.wattHours / 100, old};
        }
        pdu->outlets[1].currentTenths += 3;
    }
    // Older protocol: outlet blocks of 41 bytes behind a 9-byte frame head; peak then energy.
    const QList<QByteArray> status = frames(answer(relay("PH", "03hG\r\n")));
    ASSERT_EQ(status.size(), 4);
    EXPECT_EQ(status[1].mid(9 + 3, 12), old);
    EXPECT_EQ(status[1].mid(9 + 19, 12), old);
    EXPECT_NE(status[1].mid(9 + 41 + 3, 12), old); // outlet 2's current moved
    EXPECT_EQ(status[1].mid(9 + 41 + 19, 12), old); // its energy did not
    const QList<QByteArray> again = frames(answer(relay("PH", "03hG\r\n")));
    ASSERT_EQ(again.size(), 4);
    EXPECT_EQ(again[1], status[1]);

    // Newer protocol: the outlet section is the fourth field, one record per outlet: number,
    // current, on/off, peak stamp, peak, energy stamp.
    const auto outletRecords = [&] {
        const QByteArray reply = answer(relay("PH",
                                              w3("01",
                                                 "200280001"
                                                 "1\x1F")));
        const QList<QByteArray> fields = reply.mid(11, reply.size() - 16).split('\x1F');
        return fields.size() == 4 ? fields[3].split('\x1E') : QList<QByteArray>();
    };
    const QList<QByteArray> outlets = outletRecords();
    ASSERT_EQ(outlets.size(), 10);
    EXPECT_EQ(outlets[0].mid(6, 12), old);
    EXPECT_EQ(outlets[0].mid(21, 12), old);
    EXPECT_NE(outlets[1].mid(6, 12), old);
    EXPECT_EQ(outlets[1].mid(21, 12), old);
    EXPECT_EQ(outletRecords(), outlets);
}

// The newer PDU's schedule read gets its records, at the length of a real reply (a short
// acknowledgement would be refused and the PDU counted as silent).
TEST_F(PopulationReplies, NewerPduAnswersItsScheduleRead)
{
    const QByteArray reply = answer(relay("PH",
                                          w3("01",
                                             "200220001"
                                             "0\x1F")));
    EXPECT_GE(reply.size(), 256);
    EXPECT_EQ(reply.mid(11, 5), "20022");
    const QList<QByteArray> records = reply.mid(20, reply.size() - 25).split('\x1E');
    ASSERT_GE(records.size(), 6);
    EXPECT_EQ(records[0].size(), 25);
    EXPECT_TRUE(records[0].startsWith("01"));
}

TEST(PopulationFaults, ASilentBoxFaultComesAndGoes)
{
    PopulationPlan plan;
    QString error;
    // An address of this process, so that runs side by side do not share it.
    ASSERT_TRUE(parsePopulation(QStringLiteral("drift 0\ndongle %1\nbox 2\n"
                                               "fault silent dongle=1 box=2 every=2 for=1\n")
                                    .arg(vxt::test::ownLoopbackAddress(250)),
                                plan, error))
        << error.toStdString();
    PopulationSim sim(plan);
    QString bindError;
    if (!sim.start(&bindError))
        GTEST_SKIP()
            << vxt::test::bindFailureMessage(plan.dongles[0].address.toString()).toStdString();
    BoxState &box = *sim.dongle(0).box(2);
    EXPECT_FALSE(box.silent);
    EXPECT_TRUE(vxt::test::waitUntil([&] { return box.silent; }, 20000));
    EXPECT_TRUE(vxt::test::waitUntil([&] { return !box.silent; }, 20000));
}

TEST_F(PopulationReplies, SilentBoxAnswersNothingForItselfOrItsUnits)
{
    sim->setBoxSilent(0, 0, true);
    EXPECT_TRUE(answer("\x06MF00MFIOG\r\n").isEmpty());
    EXPECT_TRUE(answer(relay("FA", "02\x25G\r\n")).isEmpty());
    sim->setBoxSilent(0, 0, false);
    EXPECT_EQ(answer("\x06MF00MFIOG\r\n").size(), 73);
}

} // namespace
