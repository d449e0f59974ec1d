#include "commands/meter_reset_commands.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class MeterResetCommands : public CommandTest
{
protected:
    SystemState &state = systemState();
};

TEST_F(MeterResetCommands, EachResetQueuesItsKeyWithoutValueAndMarksTheTime)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code;
        bool older;
        const char *item; // 1-based, as the record carries it
        const char *entry;
        bool circuit;
        int slot;
    };
    const Case cases[] = {
        {ToReset_PCPeakAmp, "PPS01", true, "2",
         "PID | operator1 | 0x35W | 01 | 02 | 01 | - | - | PPS01010201", true, 4},
        {ToReset_PCPeakAmp, "PPS01", false, "6",
         "PID | operator1 | 1T03W | 01 | 02 | 05 | - | - | PPS01010205", true, 4},
        {ToReset_PCkWh, "PPS02", true, "1",
         "PID | operator1 | 0x29W | 01 | 02 | 00 | - | - | PPS02010200", true, 3},
        {ToReset_PCkWh, "PPS02", false, "1",
         "PID | operator1 | 1T04W | 01 | 02 | 00 | - | - | PPS02010200", true, 3},
        {ToReset_POPeakAmp, "POS01", true, "72",
         "PID | operator1 | 0x44W | 01 | 02 | 71 | - | - | POS01010271", false, 5},
        {ToReset_POPeakAmp, "POS01", false, "10",
         "PID | operator1 | 1T05W | 01 | 02 | 09 | - | - | POS01010209", false, 5},
        {ToReset_POkWh, "POS02", true, "10",
         "PID | operator1 | 0x31W | 01 | 02 | 09 | - | - | POS02010209", false, 4},
        {ToReset_POkWh, "POS02", false, "10",
         "PID | operator1 | 1T06W | 01 | 02 | 09 | - | - | POS02010209", false, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.older ? " older" : " newer"));
        freshStart(1, 1);
        havePDU(1, 1, 2, c.older);
        run(c.handler, QString::fromLatin1(c.code), {"2", "2", "3", c.item});
        EXPECT_EQ(queued(1, 1), QStringList {QString::fromLatin1(c.entry)});
        EXPECT_EQ(processRows(), QStringList {"PID | 2 | 2 | -"});
        EXPECT_EQ(entryIds(1), processIds());
        const int item = QString::fromLatin1(c.item).toInt() - 1;
        const QString slot = c.circuit ? PDUCircuitPendingMarks(1, 1, 2, item)[c.slot]
                                       : PDUOutletPendingMarks(1, 1, 2, item)[c.slot];
        EXPECT_EQ(slot, "2024/03/07 14:05:09");
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MeterResetCommands, PendingResetOrATimestampOfThisSecondIsIgnored)
{
    havePDU(0, 0, 0, true);
    run(ToReset_PCPeakAmp, "PPS01", {"1", "1", "1", "1"});
    run(ToReset_PCPeakAmp, "PPS01", {"1", "1", "1", "1"});
    EXPECT_EQ(rawQueued(0, 0).size(), 1);

    pduOutletRecord(0, 0, 0, 3).PeakAmpTimestamp = QStringLiteral("2024/03/07 14:05:09");
    pduOutletRecord(0, 0, 0, 3).kWhTimestamp = QStringLiteral("2024/03/07 14:05:09");
    pduOutletRecord(0, 0, 0, 3).kWh = QStringLiteral("00001250");
    run(ToReset_POPeakAmp, "POS01", {"1", "1", "1", "4"});
    run(ToReset_POkWh, "POS02", {"1", "1", "1", "4"});
    EXPECT_EQ(rawQueued(0, 0).size(), 1);
    EXPECT_EQ(processRows().size(), 1);
    // The ignored energy reset took nothing over.
    EXPECT_EQ(state.OutletKWhTotal(0, 0, 0, 3), "-");
    EXPECT_EQ(state.OutletKWhLast(0, 0, 0, 3), "-");

    // A second later the timestamps are in the past.
    Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 10)));
    run(ToReset_POPeakAmp, "POS01", {"1", "1", "1", "4"});
    EXPECT_EQ(rawQueued(0, 0).size(), 2);
}

TEST_F(MeterResetCommands, EnergyResetTakesTheRiseIntoTheTotalFirst)
{
    struct Case
    {
        const char *kWh;
        const char *last;
        const char *total;
        const char *totalAfter;
        const char *lastAfter;
        qint16 changedAfter;
    };
    const Case cases[] = {
        {"00001250", "00001200", "00000100", "00000150", "00001250", -1},
        {"00001250", "-", "-", "00000000", "00001250", -1},
        {"00001250", "-", "00000042", "00000042", "00001250", -1},
        // The meter was reset before: a fall adds nothing.
        {"00000010", "00001200", "00000100", "00000100", "00000010", -1},
        {"00001200", "00001200", "00000100", "00000100", "00001200", -1},
        // No reading yet: only the total is started.
        {"-", "00001200", "-", "00000000", "00001200", 0},
        // Only the last eight digits of the sum are kept.
        {"00000001", "00000000", "99999999", "00000000", "00000001", -1},
    };
    for (const bool circuit : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(circuit ? "PPS02 " : "POS02 ") + c.kWh + " " + c.last + " "
                         + c.total);
            freshStart(0, 3);
            havePDU(0, 3, 1, true);
            ModelText &last
                = circuit ? state.CircuitKWhLast(0, 3, 1, 2) : state.OutletKWhLast(0, 3, 1, 2);
            ModelText &total
                = circuit ? state.CircuitKWhTotal(0, 3, 1, 2) : state.OutletKWhTotal(0, 3, 1, 2);
            (circuit ? pduCircuitRecord(0, 3, 1, 2).kWh : pduOutletRecord(0, 3, 1, 2).kWh)
                = QString::fromLatin1(c.kWh);
            last = QString::fromLatin1(c.last);
            total = QString::fromLatin1(c.total);

            run(circuit ? ToReset_PCkWh : ToReset_POkWh, circuit ? "PPS02" : "POS02",
                {"1", "4", "2", "3"});

            EXPECT_EQ(total, QString::fromLatin1(c.totalAfter));
            EXPECT_EQ(last, QString::fromLatin1(c.lastAfter));
            EXPECT_EQ(state.PDUKWhChanged(0, 3, 1), c.changedAfter);
            EXPECT_EQ(rawQueued(0, 3).size(), 1);
            // The reading itself is left for the reply to change.
            EXPECT_EQ(circuit ? pduCircuitRecord(0, 3, 1, 2).kWh : pduOutletRecord(0, 3, 1, 2).kWh,
                      QString::fromLatin1(c.kWh));
        }
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MeterResetCommands, FaultsEndInTheErrorLineWithStep99)
{
    havePDU(0, 0, 0, true);
    run(ToReset_POPeakAmp, "POS01", {"1", "1", "1", "73"});
    run(ToReset_PCPeakAmp, "PPS01", {"1", "1", "1", "7"});
    run(ToReset_PCkWh, "PPS02", {"1", "1", "1"});
    // A reading that is no number: the total is started, nothing is sent, the slot stays free.
    pduOutletRecord(0, 0, 0, 0).kWh = QStringLiteral("--------");
    systemState().OutletKWhLast(0, 0, 0, 0) = QStringLiteral("00000005");
    run(ToReset_POkWh, "POS02", {"1", "1", "1", "1"});

    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToReset_POPeakAmp", 99, "9, Subscript out of range"),
                           errorLine("ToReset_PCPeakAmp", 99, "9, Subscript out of range"),
                           errorLine("ToReset_PCkWh", 99, "9, Subscript out of range"),
                           errorLine("ToReset_POkWh", 99, "13, Type mismatch")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
    EXPECT_EQ(systemState().OutletKWhTotal(0, 0, 0, 0), "00000000");
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 0, 0)[4], "-");
}

} // namespace
