/*
 * Runs device command handlers against a group that cannot take a queue entry and checks what each
 * leaves behind. A table row gives the handler, its arguments, the step its log line must name and
 * a function that reaches the pending mark it would set. The loop runs the row, reads the mark and
 * collects the expected line. Log and process rows are compared once at the end, so the order of
 * the table is also the order expected in the log.
 */
#include "commands/enable_mask_commands.h"
#include "commands/fan_sensor_commands.h"
#include "commands/fan_sensor_threshold_commands.h"
#include "commands/fan_unit_commands.h"
#include "commands/lamp_commands.h"
#include "commands/mf_sensor_threshold_commands.h"
#include "commands/mf_text_commands.h"
#include "commands/outside_sensor_commands.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

// Group 6 has no link object, so every command fails where it queues its entry. No reply or
// drop would ever free a mark set for it: the mark must be free again, the failure logged
// with the queueing step and no process row written.
class UnqueuedMarkRelease : public CommandTest
{
};

TEST_F(UnqueuedMarkRelease, EveryMarkingHandlerFreesItsMark)
{
    // Zero-based index of the group the commands call "6". Being constexpr, it can be used in the
    // slot functions without a capture; a lambda with a capture would not convert to the plain
    // function pointer in Case.
    constexpr int G = 5;
    const QString flags(20, QLatin1Char('0'));
    struct Case
    {
        DeviceCommandHandler handler;
        // The name appears in the expected log line; the code is what run() is given along with
        // the handler.
        const char *name, *code;
        // Only what follows group and box. The values have to get the handler as far as queueing,
        // since an earlier refusal would not log the expected step.
        QStringList arguments;
        // Handlers number their steps independently, so the queueing step differs: 5 for
        // ToChange_FName, 8 for ToEnable_PDU, 99 for ToSwitch_FFOn.
        int step;
        // A function rather than a stored reference, so the mark is looked up after the handler
        // has run.
        ModelText &(*slot)();
    };
    const Case cases[] = {
        {ToSwitch_FFOn,
         "ToSwitch_FFOn",
         "FFS09",
         {"1", "1", "1"},
         99,
         []() -> ModelText & {
             return FanUnitFanPendingMarks(G, 0, 0, 0)[0];
         }},
        {ToSwitch_FFOn_All,
         "ToSwitch_FFOn_All",
         "FFS02",
         {"1", "1"},
         99,
         []() -> ModelText & {
             // Same mark as in the row before: switching all fans marks each fan's own slot, here
             // that of the first.
             return FanUnitFanPendingMarks(G, 0, 0, 0)[0];
         }},
        {ToChange_FCFM_High,
         "ToChange_FCFM_High",
         "FFS04",
         {"1", "2"},
         6,
         []() -> ModelText & {
             // Marks of the unit as a whole, without a fan index; unit "1" is index 0.
             return FanUnitPendingMarks(G, 0, 0)[4];
         }},
        {ToChange_FName,
         "ToChange_FName",
         "FFS06",
         {"1", "Row"},
         5,
         []() -> ModelText & {
             return FanUnitPendingMarks(G, 0, 0)[2];
         }},
        {ToDisable_FSensor,
         "ToDisable_FSensor",
         "FSS01",
         {"1", "1", "0"},
         7,
         []() -> ModelText & {
             // The four sensor rows from here use the same sensor, with a separate mark for each
             // kind of change: 0 to 3.
             return FanUnitSensorPendingMarks(G, 0, 0, 0)[0];
         }},
        {ToEnable_FSCFMDriven,
         "ToEnable_FSCFMDriven",
         "FSS05",
         {"1", "1", "1"},
         8,
         []() -> ModelText & {
             return FanUnitSensorPendingMarks(G, 0, 0, 0)[1];
         }},
        {ToChange_FSLocation,
         "ToChange_FSLocation",
         "FSS03",
         {"1", "1", "In"},
         5,
         []() -> ModelText & {
             return FanUnitSensorPendingMarks(G, 0, 0, 0)[2];
         }},
        {ToChange_FSTempAlarm,
         "ToChange_FSTempAlarm",
         "FSS06",
         {"1", "1", "50", "40", "0"},
         6,
         []() -> ModelText & {
             return FanUnitSensorPendingMarks(G, 0, 0, 0)[3];
         }},
        {ToChange_MFName,
         "ToChange_MFName",
         "MFS01",
         {"Box"},
         5,
         []() -> ModelText & {
             return MFPendingMarks(G, 0)[1];
         }},
        {ToChange_DLocation,
         "ToChange_DLocation",
         "DRS01",
         {"01", "Door"},
         5,
         []() -> ModelText & {
             // Doors share the input sensor marks but are numbered on their own: door "01" is at
             // index 6.
             return MFISensorPendingMarks(G, 0, 6)[1];
         }},
        {ToChange_SLocation_I,
         "ToChange_SLocation_I",
         "SSS01",
         {"02", "TH"},
         7,
         []() -> ModelText & {
             // Here the number counts from the first input sensor, so "02" is index 1.
             return MFISensorPendingMarks(G, 0, 1)[1];
         }},
        {ToChange_SLocation_O,
         "ToChange_SLocation_O",
         "SSS06",
         {"08", "Lamp"},
         7,
         []() -> ModelText & {
             // Output sensors have their own marks, and the number is not simply one above the
             // index: "08" leads to index 1.
             return MFOSensorPendingMarks(G, 0, 1)[2];
         }},
        {ToChange_STempAlarm,
         "ToChange_STempAlarm",
         "SSS02",
         {"01", "35", "-", "30", "-", "0", "-"},
         7,
         []() -> ModelText & {
             return MFISensorPendingMarks(G, 0, 0)[2];
         }},
        {ToChange_SHumidAlarm,
         "ToChange_SHumidAlarm",
         "SSS04",
         {"01", "35", "-", "30", "-", "0", "-"},
         6,
         []() -> ModelText & {
             // Same sensor as the temperature row above, but mark 3 instead of 2, so the two alarm
             // changes do not block each other.
             return MFISensorPendingMarks(G, 0, 0)[3];
         }},
        {ToDisable_MFISensor,
         "ToDisable_MFISensor",
         "MFS10",
         {"7", flags, "x"},
         9,
         []() -> ModelText & {
             // In the rows that pass the flags text, the first argument is already the zero-based
             // index: "7" is index 7, not 6.
             return MFISensorPendingMarks(G, 0, 7)[0];
         }},
        {ToEnable_MFISensor,
         "ToEnable_MFISensor",
         "MFS11",
         {"7", flags, "x"},
         8,
         []() -> ModelText & {
             // Enabling uses the same mark as disabling, so a mark left over from the row before
             // would still be in place when this one runs.
             return MFISensorPendingMarks(G, 0, 7)[0];
         }},
        {ToDisable_PDU,
         "ToDisable_PDU",
         "MFS20",
         {"2", flags, "x"},
         9,
         []() -> ModelText & {
             return PDUPendingMarks(G, 0, 2)[0];
         }},
        {ToEnable_PDU,
         "ToEnable_PDU",
         "MFS21",
         {"2", flags, "x"},
         8,
         []() -> ModelText & {
             return PDUPendingMarks(G, 0, 2)[0];
         }},
        {ToDisable_FanUnit,
         "ToDisable_FanUnit",
         "MFS30",
         {"3", flags, "x"},
         7,
         []() -> ModelText & {
             return FanUnitPendingMarks(G, 0, 3)[0];
         }},
        {ToEnable_FanUnit,
         "ToEnable_FanUnit",
         "MFS31",
         {"3", flags, "x"},
         9,
         []() -> ModelText & {
             return FanUnitPendingMarks(G, 0, 3)[0];
         }},
        {ToDisable_MFOSensor,
         "ToDisable_MFOSensor",
         "MSO01",
         {"0", "0", "000", "0"},
         9,
         []() -> ModelText & {
             // Neither index comes straight from the arguments: both MSO commands use mark 7 of
             // output sensor index 2.
             return MFOSensorPendingMarks(G, 0, 2)[7];
         }},
        {ToEnable_MFOSensor,
         "ToEnable_MFOSensor",
         "MSO02",
         {"0", "0", "111", "1"},
         8,
         []() -> ModelText & {
             return MFOSensorPendingMarks(G, 0, 2)[7];
         }},
        {ToDisable_Lamp,
         "ToDisable_Lamp",
         "MFS40",
         {"0", flags, "x"},
         8,
         []() -> ModelText & {
             return MFOSensorPendingMarks(G, 0, 0)[0];
         }},
        {ToSwitchOff_Lamp,
         "ToSwitchOff_Lamp",
         "MFS41",
         {"0", flags, "x"},
         99,
         []() -> ModelText & {
             // Switching a lamp uses mark 1, apart from mark 0 that ToDisable_Lamp uses on the
             // same lamp.
             return MFOSensorPendingMarks(G, 0, 0)[1];
         }},
        {ToAuto_Lamp,
         "ToAuto_Lamp",
         "MFS43",
         {"1", flags, "x"},
         7,
         []() -> ModelText & {
             // Mark 1 again, as for switching off, but on the second lamp, since the argument is
             // "1".
             return MFOSensorPendingMarks(G, 0, 1)[1];
         }},
    };
    // Gives the first fan unit one fan, so that the fan at index 0, whose mark both ToSwitch_FFOn
    // rows read, lies within the unit's count.
    fanUnitRecord(G, 0, 0).TotalNumberOfFan = QStringLiteral("1");
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Group 6, box 1, then the member's own arguments.
        run(c.handler, c.code, QStringList({"6", "1"}) + c.arguments);
        // "-" is the value of a free mark; anything else would mean the handler failed and kept
        // it.
        EXPECT_EQ(c.slot(), "-");
        expected << errorLine(c.name, c.step, "91, Object variable not set");
    }
    // One line per handler, in table order; a second line from any of them would fail here too.
    EXPECT_EQ(errorLines(), expected);
    // Checked after all the rows, so a process row written by any one of the handlers is caught.
    EXPECT_TRUE(processRows().isEmpty());
}

} // namespace
