#include "alerts/pending_setting_release.h"
#include "commands/amp_threshold_commands.h"
#include "commands/meter_reset_commands.h"
#include "commands/outlet_setting_commands.h"
#include "commands/pdu_basic_commands.h"
#include "commands/pdu_sensor_commands.h"
#include "commands/pdu_sensor_threshold_commands.h"
#include "tests/commands/command_fixture.h"

#include <functional>
#include <vector>

using namespace vxt;
using namespace vxt::test;

namespace {

// Box 3, PDU 2 and item 2 (1-based) of group 2 in every record below.
constexpr int B = 2, P = 1, I = 1;

class PendingReleaseRoundTrip : public CommandTest
{
};

struct Case
{
    DeviceCommandHandler handler;
    const char *code;
    QStringList values; // after group, box, PDU and item
    std::function<ModelText &()> slot;
};

// Every single-PDU command, with values it accepts.
std::vector<Case> pduCommandCases()
{
    const QStringList amps {"16", "12", "5"};
    const QStringList six {"50", "80", "45", "70", "0", "0"};
    return {
        {ToReset_PCPeakAmp,
         "PPS01",
         {},
         []() -> ModelText & {
             return PDUCircuitPendingMarks(1, B, P, I)[4];
         }},
        {ToReset_PCkWh,
         "PPS02",
         {},
         []() -> ModelText & {
             return PDUCircuitPendingMarks(1, B, P, I)[3];
         }},
        {ToSwitch_POOff,
         "PPS03",
         {"0"},
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[8];
         }},
        {ToSwitch_POOn,
         "PPS04",
         {"1"},
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[8];
         }},
        {ToChange_PCAlarmAmp, "PPS07", amps,
         []() -> ModelText & {
             return PDUCircuitPendingMarks(1, B, P, I)[0];
         }},
        {ToChange_PCAlertAmp, "PPS08", amps,
         []() -> ModelText & {
             return PDUCircuitPendingMarks(1, B, P, I)[1];
         }},
        {ToChange_PCLowAmp, "PPS09", amps,
         []() -> ModelText & {
             return PDUCircuitPendingMarks(1, B, P, I)[2];
         }},
        {ToReset_POPeakAmp,
         "POS01",
         {},
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[5];
         }},
        {ToReset_POkWh,
         "POS02",
         {},
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[4];
         }},
        {ToChange_POName,
         "POS03",
         {"Web"},
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[0];
         }},
        {ToChange_POPowerUpDelay,
         "POS04",
         {"3"},
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[6];
         }},
        {ToChange_POAlarmAmp, "POS05", amps,
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[1];
         }},
        {ToChange_POAlertAmp, "POS06", amps,
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[2];
         }},
        {ToChange_POLowAmp, "POS07", amps,
         []() -> ModelText & {
             return PDUOutletPendingMarks(1, B, P, I)[3];
         }},
        {ToDisable_PSensor,
         "PSS01",
         {"0"},
         []() -> ModelText & {
             return PDUSensorPendingMarks(1, B, P, I)[0];
         }},
        {ToEnable_PSensor,
         "PSS02",
         {"1"},
         []() -> ModelText & {
             return PDUSensorPendingMarks(1, B, P, I)[0];
         }},
        {ToChange_PSLocation,
         "PSS03",
         {"Aisle"},
         []() -> ModelText & {
             return PDUSensorPendingMarks(1, B, P, I)[1];
         }},
        {ToChange_PSTempAlarm, "PSS04", six,
         []() -> ModelText & {
             return PDUSensorPendingMarks(1, B, P, I)[2];
         }},
        {ToChange_PSTempAlert, "PSS05", six,
         []() -> ModelText & {
             return PDUSensorPendingMarks(1, B, P, I)[3];
         }},
        {ToChange_PSHumidAlarm, "PSS06", six,
         []() -> ModelText & {
             return PDUSensorPendingMarks(1, B, P, I)[5];
         }},
        {ToChange_PSHumidAlert, "PSS07", six,
         []() -> ModelText & {
             return PDUSensorPendingMarks(1, B, P, I)[6];
         }},
    };
}

// Each handler marks exactly the slot that the completion key of its entry frees again, so a
// reply or a drop always lets the next change of that setting through.
TEST_F(PendingReleaseRoundTrip, CompletionKeyFreesTheSlotTheHandlerSet)
{
    for (const Case &c : pduCommandCases()) {
        for (const bool older : {true, false}) {
            SCOPED_TRACE(std::string(c.code) + (older ? " older" : " newer"));
            freshStart(1, B);
            havePDU(1, B, P, older);
            pduCircuitRecord(1, B, P, I).MaxAmp = QStringLiteral("032");
            pduOutletRecord(1, B, P, I).MaxAmp = QStringLiteral("032");
            run(c.handler, QString::fromLatin1(c.code),
                QStringList({"2", "3", "2", "2"}) + c.values);
            ASSERT_EQ(rawQueued(1, B).size(), 1);
            EXPECT_NE(c.slot(), "-");

            const QString key
                = entryField(splitRequestEntry(rawQueued(1, B).at(0)), EntryCompletionKey);
            EXPECT_TRUE(key.startsWith(QString::fromLatin1(c.code))) << key.toStdString();
            ClearPendingSetting(1, key);
            EXPECT_EQ(c.slot(), "-");

            // The second request for the same setting goes out as well.
            run(c.handler, QString::fromLatin1(c.code),
                QStringList({"2", "3", "2", "2"}) + c.values);
            EXPECT_EQ(rawQueued(1, B).size(), 2);
        }
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

// A PDU that has not answered since its record was reset (after a dongle's address or
// password changed) has no known protocol: every command for it is refused like a failed
// guard, and accepted once the PDU has answered.
TEST_F(PendingReleaseRoundTrip, NoCommandGoesToAPDUThatHasNotAnsweredSinceItsReset)
{
    for (const Case &c : pduCommandCases()) {
        SCOPED_TRACE(c.code);
        freshStart(1, B);
        havePDU(1, B, P, false);
        pduRecord(1, B, P).ReplySeen = {};
        pduCircuitRecord(1, B, P, I).MaxAmp = QStringLiteral("032");
        pduOutletRecord(1, B, P, I).MaxAmp = QStringLiteral("032");
        const QStringList arguments = QStringList({"2", "3", "2", "2"}) + c.values;

        run(c.handler, QString::fromLatin1(c.code), arguments);
        expectSilent();
        EXPECT_EQ(c.slot(), "-");

        // The model reply of the older protocol confirms it as well as a status reply does.
        pduRecord(1, B, P).ReplySeen[1] = 1;
        pduRecord(1, B, P).OlderProtocol = 1;
        run(c.handler, QString::fromLatin1(c.code), arguments);
        ASSERT_EQ(rawQueued(1, B).size(), 1);
        EXPECT_EQ(splitRequestEntry(rawQueued(1, B).at(0)).at(EntryKey).left(2), "0x");
        EXPECT_EQ(processRows().size(), 1);
    }
}

} // namespace
