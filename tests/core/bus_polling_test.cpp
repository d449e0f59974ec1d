// A dongle with boxes on both bus ports, each box with PDUs of both protocols and a fan unit:
// every enabled box and every device behind it gets read, not only the first box of each port.
#include "tests/core/simulated_bus_fixture.h"

using namespace vxt;
using namespace vxt::test;
using namespace vxt::sim;

namespace {

constexpr int Long = 300000; // first scans of eight boxes on a loaded, sanitized machine
constexpr int Boxes = 8; // levels 0..7: four on each bus port
constexpr int Outlets = 4;

class BusPolling : public SimulatedBusTest
{
protected:
    void SetUp() override
    {
        SimulatedBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int b = 0; b < Boxes; ++b)
            ASSERT_NO_FATAL_FAILURE(enableBox(b));
    }

    // Every box with a newer PDU at position 0, an older one at 1 and a fan unit at 2.
    void startPopulation()
    {
        QList<BoxPlan> boxes;
        for (int b = 0; b < Boxes; ++b) {
            BoxPlan box;
            box.level = b;
            box.thSensors = 1;
            box.pdus = {PduPlan {0, PduProtocol::Newer, Outlets, 1, 0},
                        PduPlan {1, PduProtocol::Older, Outlets, 1, 0}};
            box.fanUnits = {FanUnitPlan {2, 2}};
            boxes.append(box);
        }
        sim = &population(boxes);
        ASSERT_TRUE(sim->start()) << bindFailureMessage(address).toStdString();
    }

    // The devices whose rows do not hold what the simulated devices tell yet.
    QStringList missing()
    {
        QStringList found;
        for (int b = 0; b < Boxes; ++b) {
            const BoxState &box = *sim->dongle(0).box(b);
            const QString mfId = QStringLiteral("G01") + levelOf(b);
            if (cell("tb_MF", "MFID", mfId, "Name") != QLatin1String(box.name))
                found << QStringLiteral("box %1").arg(b);
            for (const PduState &pdu : box.pdus) {
                const QString id = mfId + levelOf(pdu.plan.unit);
                if (cell("tb_PDU", "PDUID", id, "Name") != QLatin1String(pdu.name))
                    found << QStringLiteral("PDU %1 of box %2").arg(pdu.plan.unit).arg(b);
            }
            for (const FanUnitState &fan : box.fanUnits) {
                const QString id = mfId + levelOf(fan.plan.unit);
                if (cell("tb_FanUnit", "FanUnitID", id, "Name") != QLatin1String(fan.name))
                    found << QStringLiteral("fan unit %1 of box %2").arg(fan.plan.unit).arg(b);
            }
        }
        return found;
    }

    PopulationSim *sim = nullptr;
};

TEST_F(BusPolling, EveryBoxOnBothPortsAndEveryDeviceBehindItIsRead)
{
    startPopulation();
    if (HasFatalFailure())
        return;
    pollGroup();

    const QStringList last = waitForNone([&] { return missing(); }, Long);
    EXPECT_TRUE(last.isEmpty()) << "never read: " << last.join(", ").toStdString() << "\n"
                                << errorLines().join("\n").toStdString();

    // Both ports keep polling every box once its first scan is done.
    QSet<QByteArray> polled;
    const int seen = int(sim->dongle(0).sim->requests().size());
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<SimRequest> &requests = sim->dongle(0).sim->requests();
            for (int i = seen; i < requests.size(); ++i) {
                if (requests.at(i).kind == SimRequest::Kind::Box
                    && requests.at(i).command == "MFIO")
                    polled.insert(requests.at(i).box);
            }
            return polled.size() == Boxes;
        },
        Long))
        << "status polls after the first scans reached " << polled.size() << " boxes";
    // Even box levels go on port 4000, odd ones on 4001.
    QStringList misrouted;
    for (const SimRequest &request : sim->dongle(0).sim->requests()) {
        if (request.port != (request.box.toInt() % 2 ? OddChannelPort : EvenChannelPort))
            misrouted << QString::fromLatin1(request.box);
    }
    EXPECT_TRUE(misrouted.isEmpty()) << "on the wrong port: " << misrouted.join(", ").toStdString();
}

} // namespace
