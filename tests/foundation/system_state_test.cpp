/*
 * Checks the process-wide SystemState: its start values, the kWh counters of each PDU, the limit
 * on simultaneous connects, and the browser flag. A reading is placed in a device model record, an
 * accumulate function compares it with the last reading and adds the rise to the total, and the
 * reset functions put "-" back into one or both of these. Model and state are global, so the
 * fixture resets both before each of its tests.
 */
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/system_state.h"
#include "platform/failure.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vxt;

namespace {

// Needed by every test that touches the counters or the connect count, since both would carry over
// from the test before.
class ProgramState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDeviceModel();
        resetSystemState();
    }
};

// Writes a recognisable value into every counter of one PDU.
void fillCounters(int g, int b, int u)
{
    SystemState &state = systemState();
    for (int c = 0; c < PDUCircuitCount; ++c) {
        state.CircuitKWhLast(g, b, u, c) = QStringLiteral("L");
        state.CircuitKWhTotal(g, b, u, c) = QStringLiteral("T");
    }
    for (int o = 0; o < PDUOutletCount; ++o) {
        state.OutletKWhLast(g, b, u, o) = QStringLiteral("L");
        state.OutletKWhTotal(g, b, u, o) = QStringLiteral("T");
    }
    // -1 is the value accumulateKWh sets for "changed", so a reset that cleared the flag would be
    // noticed.
    state.PDUKWhChanged(g, b, u) = -1;
}

// The values of one PDU's counters: each text once per kind of counter.
struct CounterValues
{
    // Sets drop duplicates, so a set with one element proves that all counters of that kind hold
    // the same text. A single counter that was missed adds a second element.
    QSet<QString> circuitLast, circuitTotal, outletLast, outletTotal;
};

CounterValues countersOf(int g, int b, int u)
{
    SystemState &state = systemState();
    CounterValues values;
    for (int c = 0; c < PDUCircuitCount; ++c) {
        values.circuitLast.insert(state.CircuitKWhLast(g, b, u, c));
        values.circuitTotal.insert(state.CircuitKWhTotal(g, b, u, c));
    }
    for (int o = 0; o < PDUOutletCount; ++o) {
        values.outletLast.insert(state.OutletKWhLast(g, b, u, o));
        values.outletTotal.insert(state.OutletKWhTotal(g, b, u, o));
    }
    return values;
}

// "-" is what a counter holds after a reset, meaning no value yet.
const QSet<QString> None {QStringLiteral("-")};
const QSet<QString> Last {QStringLiteral("L")};
const QSet<QString> Total {QStringLiteral("T")};

} // namespace

TEST_F(ProgramState, StartValues)
{
    // The same reference is read after the reset, so the test relies on resetSystemState changing
    // the object in place.
    SystemState &state = systemState();
    // Fields are first moved off their start values; otherwise a reset that did nothing would
    // pass.
    state.StartupStep = 99;
    state.ConnectingCount = 2;
    state.GS = QStringLiteral("x");
    state.SystemUsers[4].UserID = QStringLiteral("admin");
    fillCounters(0, 0, 0);

    resetSystemState();

    EXPECT_EQ(state.StartupStep, 0);
    EXPECT_EQ(state.ClosedFlag, 0);
    EXPECT_EQ(state.UnloadAllFlag, 0);
    EXPECT_EQ(state.ConnectingCount, 0);
    EXPECT_EQ(state.GS, QString(QChar(29)));
    EXPECT_EQ(state.RS, QString(QChar(30)));
    EXPECT_EQ(state.US, QString(QChar(31)));
    EXPECT_EQ(state.QuoteChar, QStringLiteral("\""));
    EXPECT_TRUE(state.SystemUsers[4].UserID.isEmpty());
    EXPECT_FALSE(state.LastBackupDate.isValid());
    EXPECT_EQ(state.PDUKWhChanged(0, 0, 0), 0);
    const CounterValues values = countersOf(0, 0, 0);
    EXPECT_EQ(values.circuitLast, None);
    EXPECT_EQ(values.outletTotal, None);
}

TEST_F(ProgramState, KWhCounterResetsChooseTheirArraysAndTheirPDU)
{
    // Unit 3 is the last one of its group: the same call with unit 4 throws at the end.
    fillCounters(49, 15, 3);
    // The neighbour is filled once and not again, so its check at the end covers all three resets.
    fillCounters(49, 15, 2);
    ResetPDUKWhLast(49, 15, 3);
    CounterValues values = countersOf(49, 15, 3);
    EXPECT_EQ(values.circuitLast, None);
    EXPECT_EQ(values.outletLast, None);
    EXPECT_EQ(values.circuitTotal, Total);
    EXPECT_EQ(values.outletTotal, Total);

    // Filled again, because the "-" left by the previous reset would hide what this one touches.
    fillCounters(49, 15, 3);
    ResetPDUKWhTotals(49, 15, 3);
    values = countersOf(49, 15, 3);
    EXPECT_EQ(values.circuitLast, Last);
    EXPECT_EQ(values.outletLast, Last);
    EXPECT_EQ(values.circuitTotal, None);
    EXPECT_EQ(values.outletTotal, None);

    fillCounters(49, 15, 3);
    ResetPDUKWhCounters(49, 15, 3);
    values = countersOf(49, 15, 3);
    EXPECT_EQ(values.circuitLast, None);
    EXPECT_EQ(values.outletLast, None);
    EXPECT_EQ(values.circuitTotal, None);
    EXPECT_EQ(values.outletTotal, None);
    // The change flag is the log timer's to clear.
    EXPECT_EQ(systemState().PDUKWhChanged(49, 15, 3), -1);

    // The neighbouring unit keeps everything.
    values = countersOf(49, 15, 2);
    EXPECT_EQ(values.circuitLast, Last);
    EXPECT_EQ(values.outletTotal, Total);

    EXPECT_THROW(ResetPDUKWhCounters(49, 15, 4), IndexOutOfRange);
}

TEST_F(ProgramState, AccumulationAddsOnlyRises)
{
    // last and total are changed in place by each call, so the steps below build on one another
    // and their order matters.
    ModelText last = QStringLiteral("-");
    ModelText total = QStringLiteral("-");
    qint16 changed = 0;

    // No reading yet: the total starts at zero, nothing else happens.
    accumulateKWh(QStringLiteral("-"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000000"));
    EXPECT_EQ(last, QStringLiteral("-"));
    EXPECT_EQ(changed, 0);

    // The first reading only becomes the last one.
    accumulateKWh(QStringLiteral("00001000"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000000"));
    EXPECT_EQ(last, QStringLiteral("00001000"));
    // The first reading counts as a change even though the total stays at zero.
    EXPECT_EQ(changed, -1);

    // 1250 - 1000 = 250 is added to a total of 0.
    accumulateKWh(QStringLiteral("00001250"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000250"));

    // A lower reading (meter reset) adds nothing and becomes the last one.
    accumulateKWh(QStringLiteral("00000100"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000250"));
    EXPECT_EQ(last, QStringLiteral("00000100"));

    // The rise is measured from the lower reading: 130 - 100 = 30, and 250 + 30 = 280.
    accumulateKWh(QStringLiteral("00000130"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000280"));

    // The same reading again adds nothing.
    accumulateKWh(QStringLiteral("00000130"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000280"));
}

TEST_F(ProgramState, AccumulationAcrossTheMeterWrap)
{
    ModelText last = QStringLiteral("99999990");
    ModelText total = QStringLiteral("00000005");
    qint16 changed = 0;
    // The meter rolls over: the lower reading adds nothing.
    accumulateKWh(QStringLiteral("00000004"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000005"));
    EXPECT_EQ(last, QStringLiteral("00000004"));
    // Counting goes on from the reading after the wrap: 10 - 4 = 6, and 5 + 6 = 11.
    accumulateKWh(QStringLiteral("00000010"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000011"));

    // The total itself keeps only its last 8 digits.
    last = QStringLiteral("00000000");
    // 99999990 + 15 = 100000005 has nine digits, and cutting it to the last eight leaves 00000005.
    total = QStringLiteral("99999990");
    accumulateKWh(QStringLiteral("00000015"), last, total, changed);
    EXPECT_EQ(total, QStringLiteral("00000005"));
}

TEST_F(ProgramState, AccumulationFromTheModel)
{
    SystemState &state = systemState();
    // A reference into the model, so setting kWh on it is what accumulateOutletKWh reads next.
    PDUOutletRecord &outlet = pduOutletRecord(3, 2, 1, 71);
    outlet.kWh = QStringLiteral("00001000");
    accumulateOutletKWh(3, 2, 1, 71);
    outlet.kWh = QStringLiteral("00001250");
    accumulateOutletKWh(3, 2, 1, 71);
    EXPECT_EQ(state.OutletKWhTotal(3, 2, 1, 71), QStringLiteral("00000250"));
    EXPECT_EQ(state.OutletKWhLast(3, 2, 1, 71), QStringLiteral("00001250"));
    // The flag is kept per PDU: unit 1 is marked and unit 0 beside it is not.
    EXPECT_EQ(state.PDUKWhChanged(3, 2, 1), -1);
    EXPECT_EQ(state.PDUKWhChanged(3, 2, 0), 0);

    // After the kWh log row only the totals go; the next reading adds its own rise.
    state.PDUKWhChanged(3, 2, 1) = 0;
    // The last reading of 1250 must survive this. 1300 then adds 50, whereas with both cleared it
    // would only become a new first reading and the rise would be lost.
    ResetPDUKWhTotals(3, 2, 1);
    outlet.kWh = QStringLiteral("00001300");
    accumulateOutletKWh(3, 2, 1, 71);
    EXPECT_EQ(state.OutletKWhTotal(3, 2, 1, 71), QStringLiteral("00000050"));

    PDUCircuitRecord &circuit = pduCircuitRecord(3, 2, 1, 5);
    circuit.kWh = QStringLiteral("00000007");
    accumulateCircuitKWh(3, 2, 1, 5);
    circuit.kWh = QStringLiteral("00000009");
    accumulateCircuitKWh(3, 2, 1, 5);
    EXPECT_EQ(state.CircuitKWhTotal(3, 2, 1, 5), QStringLiteral("00000002"));
    // Circuit 4 still has its reset text, so only the addressed circuit was touched. Valid
    // circuits run from 0 to 5.
    EXPECT_EQ(state.CircuitKWhTotal(3, 2, 1, 4), QStringLiteral("-"));
    EXPECT_THROW(accumulateCircuitKWh(3, 2, 1, 6), IndexOutOfRange);
}

TEST_F(ProgramState, AReadingThatIsNoNumberFails)
{
    ModelText last = QStringLiteral("00000010");
    ModelText total = QStringLiteral("00000000");
    qint16 changed = 0;
    // Caught by hand rather than with EXPECT_THROW, because the failure's number is compared too.
    try {
        accumulateKWh(QStringLiteral("12ab"), last, total, changed);
        FAIL() << "no failure";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.number(), QStringLiteral("13"));
    }
    // The failure comes before the last reading and the flag are written, so the next good reading
    // still counts from 10.
    EXPECT_EQ(last, QStringLiteral("00000010"));
    EXPECT_EQ(changed, 0);
}

TEST_F(ProgramState, AtMostThreeConnectsAtOnce)
{
    EXPECT_TRUE(grantConnectSlot());
    EXPECT_TRUE(grantConnectSlot());
    EXPECT_TRUE(grantConnectSlot());
    EXPECT_EQ(systemState().ConnectingCount, 3);
    // A refused request does not raise the count, so the caller has no slot to give back.
    EXPECT_FALSE(grantConnectSlot());
    EXPECT_EQ(systemState().ConnectingCount, 3);
    // Ending one attempt frees exactly one slot: the next request is granted and the one after it
    // refused.
    endConnectAttempt();
    EXPECT_TRUE(grantConnectSlot());
    EXPECT_FALSE(grantConnectSlot());

    // Ends without grants never open more slots than the limit.
    for (int i = 0; i < 5; ++i)
        endConnectAttempt();
    // Five ends from a count of 3 stop at 0. If the count went down to -2, five connects would be
    // granted afterwards instead of three.
    EXPECT_EQ(systemState().ConnectingCount, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(grantConnectSlot());
    EXPECT_FALSE(grantConnectSlot());
}

TEST(DefaultBrowser, ShortOrMissingPathsMeanTheDefaultBrowser)
{
    EXPECT_EQ(defaultBrowserFlag(QString()), -1);
    EXPECT_EQ(defaultBrowserFlag(QStringLiteral("ab")), -1);
    // Has five characters and would pass by length, so this marker for "no value" is recognised
    // separately. Other texts count as a path from three characters on.
    EXPECT_EQ(defaultBrowserFlag(QStringLiteral("#NULL")), -1);
    EXPECT_EQ(defaultBrowserFlag(QStringLiteral("abc")), 0);
    EXPECT_EQ(defaultBrowserFlag(QStringLiteral("/usr/bin/firefox")), 0);
}
