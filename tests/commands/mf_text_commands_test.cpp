#include "alerts/pending_setting_release.h"
#include "commands/mf_text_commands.h"
#include "link/mf_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class MFTextCommands : public CommandTest
{
protected:
    // The frame the link object builds from a queued entry.
    static QString frameOf(const QString &rawEntry)
    {
        const QStringList e = splitRequestEntry(rawEntry);
        return BuildMFCommand(e[EntryKey], e[EntryBox], e[EntryUnit], e[EntryValue], 0);
    }
};

TEST_F(MFTextCommands, BoxNameAndLocationAreFilteredAndPendingApart)
{
    mfRecord(0, 15).Name = QStringLiteral("Rack 1");
    run(ToChange_MFName, "MFS01", {"1", "16", "  Rack #1;  "});
    expectSilent(); // filters to the current name

    run(ToChange_MFName, "MFS01", {"1", "16", "Rack \"2\" & more"});
    run(ToChange_MFLocation, "MFS02", {"1", "16", "Hall B"});
    run(ToChange_MFLocation, "MFS02", {"1", "16", "Hall C"}); // pending
    EXPECT_EQ(queued(0, 15),
              QStringList({"PID | operator1 | 0x13M | 15 | 00 | - | Rack 2  more | - | MFS0115",
                           "PID | operator1 | 0x13M | 15 | 01 | - | Hall B | - | MFS0215"}));
    EXPECT_EQ(processRows(), QStringList({"PID | 1 | 16 | -", "PID | 1 | 16 | -"}));
    EXPECT_EQ(MFPendingMarks(0, 15)[1], "Rack 2  more");
    EXPECT_EQ(MFPendingMarks(0, 15)[2], "Hall B");
    EXPECT_TRUE(frameOf(rawQueued(0, 15).at(1)).contains("<4D><46><53><54>01Hall B          "));

    ClearPendingSetting(0, QStringLiteral("MFS0215"));
    run(ToChange_MFLocation, "MFS02", {"1", "16", "Hall C"});
    EXPECT_EQ(rawQueued(0, 15).size(), 3);
}

TEST_F(MFTextCommands, LongAndEmptyNames)
{
    mfRecord(0, 0).Name = QStringLiteral("Old");
    run(ToChange_MFName, "MFS01", {"1", "1", "ABCDEFGHIJKLMNOPQRST"});
    EXPECT_EQ(MFPendingMarks(0, 0)[1], "ABCDEFGHIJKLMNOPQRST");
    EXPECT_TRUE(frameOf(rawQueued(0, 0).at(0)).contains("<4D><46><53><54>00ABCDEFGHIJKLMNOP<47>"));

    freshStart(0, 0);
    mfRecord(0, 0).Name = QStringLiteral("Old");
    run(ToChange_MFName, "MFS01", {"1", "1", ""});
    EXPECT_EQ(queued(0, 0), QStringList {"PID | operator1 | 0x13M | 00 | 00 | - |  | - | MFS0100"});
    EXPECT_TRUE(frameOf(rawQueued(0, 0).at(0)).contains("<4D><46><53><54>00                <47>"));
}

TEST_F(MFTextCommands, SensorAndLampLocationsAreAddressedByTheirNumbers)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code, *box, *number;
        int box0;
        const char *entry, *subAddress;
    };
    const Case cases[] = {
        {ToChange_DLocation, "DRS01", "1", "02", 0, "0x14M | 00 | 07 | - | Aisle-1 | - | DRS010007",
         "09"},
        {ToChange_DLocation, "DRS01", "1", "03", 0, "0x14M | 00 | 08 | - | Aisle-1 | - | DRS010008",
         "10"},
        {ToChange_SLocation_I, "SSS01", "2", "01", 1,
         "0x14M | 01 | 00 | - | Aisle-1 | - | SSS010100", "02"},
        {ToChange_SLocation_I, "SSS01", "2", "06", 1,
         "0x14M | 01 | 05 | - | Aisle-1 | - | SSS010105", "07"},
        {ToChange_SLocation_O, "SSS06", "3", "07", 2,
         "0x15M | 02 | 00 | - | Aisle-1 | - | SSS060200", "12"},
        {ToChange_SLocation_O, "SSS06", "5", "08", 4,
         "0x15M | 04 | 01 | - | Aisle-1 | - | SSS060401", "13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.number);
        freshStart(0, c.box0);
        run(c.handler, c.code, {"1", c.box, c.number, "Aisle<2D>1"});
        EXPECT_EQ(queued(0, c.box0),
                  QStringList {"PID | operator1 | " + QString::fromLatin1(c.entry)});
        EXPECT_EQ(processRows(), QStringList {"PID | 1 | " + QString::fromLatin1(c.box) + " | -"});
        EXPECT_TRUE(
            frameOf(rawQueued(0, c.box0).at(0))
                .contains("<4D><46><53><54>" + QString::fromLatin1(c.subAddress) + "Aisle-1"));
    }
    EXPECT_EQ(MFISensorPendingMarks(0, 1, 5)[1], "Aisle-1");
    EXPECT_EQ(MFOSensorPendingMarks(0, 4, 1)[2], "Aisle-1");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MFTextCommands, SensorLocationGuards)
{
    mfISensorRecord(0, 0, 6).Location = QStringLiteral("Door");
    run(ToChange_DLocation, "DRS01", {"1", "1", "01", "Door"});
    // Each member serves its own numbers.
    run(ToChange_SLocation_I, "SSS01", {"1", "1", "07", "x"});
    run(ToChange_SLocation_O, "SSS06", {"1", "1", "06", "x"});
    expectSilent();

    // A case-only difference is a change.
    run(ToChange_DLocation, "DRS01", {"1", "1", "01", "DOOR"});
    // The door's slot is its own; another inside sensor goes through.
    run(ToChange_DLocation, "DRS01", {"1", "1", "01", "Back"});
    run(ToChange_SLocation_I, "SSS01", {"1", "1", "01", "Back"});
    EXPECT_EQ(queued(0, 0),
              QStringList({"PID | operator1 | 0x14M | 00 | 06 | - | DOOR | - | DRS010006",
                           "PID | operator1 | 0x14M | 00 | 00 | - | Back | - | SSS010000"}));
}

TEST_F(MFTextCommands, NumbersNeverSentAreRefusedNotTakenForSensorZero)
{
    run(ToChange_DLocation, "DRS01", {"1", "1", "05", "x"});
    run(ToChange_SLocation_I, "SSS01", {"1", "1", "00", "x"});
    run(ToChange_SLocation_O, "SSS06", {"1", "1", "09", "x"});
    run(ToChange_SLocation_I, "SSS01", {"1", "1", "one", "x"});
    run(ToChange_MFName, "MFS01", {"1", "0", "x"});
    run(ToChange_SLocation_O, "SSS06", {"1", "1", "07"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToChange_DLocation", 2, "9, Subscript out of range"),
                           errorLine("ToChange_SLocation_I", 3, "9, Subscript out of range"),
                           errorLine("ToChange_SLocation_O", 3, "9, Subscript out of range"),
                           errorLine("ToChange_SLocation_I", 2, "13, Type mismatch"),
                           errorLine("ToChange_MFName", 2, "9, Subscript out of range"),
                           errorLine("ToChange_SLocation_O", 1, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(MFISensorPendingMarks(0, 0, 0)[1], "-");
    EXPECT_EQ(MFOSensorPendingMarks(0, 0, 0)[2], "-");
}

} // namespace
