#pragma once

#include "foundation/encryption.h"
#include "foundation/process_state.h"
#include "link/fan_reply_tables.h"
#include "link/mf_reply_tables.h"
#include "tests/core/core_fixture.h"
#include "tools/dongle-sim/population_sim.h"

#include <QHostAddress>
#include <memory>
#include <vector>

namespace vxt::test {

// Group 1 enabled on a dongle at the test's own loopback address, with the reply layouts the
// start-up builds and empty device tables; the test enables the boxes and starts the simulated
// dongle that answers there.
class SimulatedBusTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped())
            return;
        InitLMCommandTable();
        InitMFCommandTable();
        InitFanCommandTable();
        openStore();
        clearDeviceTables();
        vxt->createLink(0);
        address = ownLoopbackAddress(1);
        configureGroup(0, "1", address, DoubleMD5Hex(QStringLiteral("admin")));
        ASSERT_TRUE(vxt->database().ToSET_IPDGroup(0, {QStringLiteral("Status")}, 1));
        // The simulated dongle answers the real echo on loopback.
        setIcmpEchoFunction({});
    }

    void TearDown() override
    {
        if (vxt && vxt->link(0))
            vxt->link(0)->ToStop_IPD();
        populations.clear();
        CoreTest::TearDown();
        resetProcessState();
    }

    static QString levelOf(int index) { return QString::number(index + 1).rightJustified(2, u'0'); }

    // Box `index` of group 1 enabled, in its record and its row.
    void enableBox(int index)
    {
        MFRecord &box = mfRecord(0, qint16(index));
        box.GroupID = QStringLiteral("G01");
        box.MFLevel = levelOf(index);
        box.MFID = QStringLiteral("G01") + box.MFLevel;
        box.Enable = QStringLiteral("1");
        ASSERT_TRUE(vxt->database().ToSET_MF(0, qint16(index), {QStringLiteral("Enable")}, 1));
    }

    // The group's dongle with these boxes, not started yet, its readings standing still; it
    // lives until the test ends.
    sim::PopulationSim &population(const QList<sim::BoxPlan> &boxes)
    {
        sim::PopulationPlan plan;
        plan.driftMs = 0;
        sim::DonglePlan dongle;
        dongle.address = QHostAddress(address);
        dongle.boxes = boxes;
        plan.dongles = {dongle};
        populations.push_back(std::make_unique<sim::PopulationSim>(plan));
        populations.back()->setExcursions(false);
        return *populations.back();
    }

    // The manager polls the group as after a dead dongle came back.
    void pollGroup()
    {
        vxt->lbx_GroupDead = {"0"};
        vxt->ToEnableIPDGroup(0);
    }

    // Waits until `differences` finds none; what it found last.
    template<typename Differences>
    static auto waitForNone(Differences differences, int timeoutMs) -> decltype(differences())
    {
        decltype(differences()) last;
        waitUntil(
            [&] {
                last = differences();
                return last.isEmpty();
            },
            timeoutMs);
        return last;
    }

    QString address;

private:
    std::vector<std::unique_ptr<sim::PopulationSim>> populations;
};

} // namespace vxt::test
