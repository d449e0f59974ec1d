/*
 * Checks how the decoder of the box configuration reply turns fifteen text items into model
 * records, table rows, probe requests and confirmation events. Each fixture test builds a reply
 * from a list of items, cuts it into fields and hands it to the decoder with a matching queue
 * entry. It then reads back the shared model, the database, the link's request queue, the pending
 * slots or the error log. The box must be configured and enabled first, because otherwise the
 * decoder returns without changing anything. Tests that decode twice rely on the state the first
 * reply left behind.
 */
#include "decode/ec_box_configuration_reply.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

using test::two;

// Zero-based box index. Queue entries and frames carry it as "03", while record ids use the level,
// index + 1, so the box's MFID is "01" + "04" = "0104".
constexpr int B = 3;

// A configuration reply: fifteen text items, the last the enable mask.
QByteArray configurationReply(int box, const QList<QByteArray> &items)
{
    // Each frame is 31 bytes: the item number sits at offset 10, and the text fills offsets 12 to
    // 27, just before the three-byte frame end at 28. Fifteen frames make 465 bytes and the zero
    // tail brings the reply to 480. An item longer than 16 characters is cut, and one absent from
    // the list becomes blanks.
    QByteArray reply;
    for (int k = 0; k < 15; ++k) {
        QByteArray frame = test::mfReplyFrame(box, "MFGT", 31);
        frame.replace(10, 2, QByteArray::number(k).rightJustified(2, '0'));
        test::putText(frame, 12, items.value(k), 16);
        reply += frame;
    }
    return reply + QByteArray(15, '\x00');
}

// Character n (from 1) of the mask set to digit.
QByteArray maskWith(std::initializer_list<std::pair<int, char>> digits)
{
    // Characters count from 1, as in enableMaskBit, hence the n - 1. Each digit carries up to four
    // switches by value: '5' at character 11 is 4 + 1, which turns on PDU positions 0 and 2.
    QByteArray mask(16, '0');
    for (const auto &[n, digit] : digits)
        mask[n - 1] = digit;
    return mask;
}

class EcBoxConfiguration : public test::BoxFanTest
{
protected:
    // Item 0 is the box name, item 1 its location, items 2 onward the input sensor locations
    // (sensor i at item i + 2), and items 12 and 13 the first two outputs. Sensor 2 and output 1
    // get a text but no mask bit, so that a test can see such texts being ignored. The '#' in the
    // name is there to be dropped.
    QList<QByteArray> items()
    {
        QList<QByteArray> list(15);
        list[0] = "Rack#Box A";
        list[1] = "Hall 3";
        list[2] = "Inlet"; // sensor 0
        list[3] = ""; // sensor 1: blanks only
        list[4] = "Smoke"; // sensor 2, switched off below
        list[12] = "Door lamp";
        list[13] = "Spare lamp";
        // TH 1 and 2, water 1, door 1, PDU positions 0 and 2, fan unit 1, lamp 1.
        list[14] = maskWith({{9, '3'}, {2, '1'}, {4, '1'}, {11, '5'}, {12, '2'}, {13, '1'}});
        return list;
    }

    // Uses the same box for the entry and the frames. A completion key makes the reply answer a
    // setting request by "admin"; without one, no event is expected.
    qint16 decode(const QList<QByteArray> &list, const QString &completion = QString(), int box = B)
    {
        return toAnalyzeData_HxxMFGT(
            objects, G,
            entryWith(QStringLiteral("0x06M"), two(box), QString(), QString(), completion),
            cutMF(QStringLiteral("0x06M"), configurationReply(box, list)));
    }
};

// A return of -1 only says that no error occurred, not that the reply was applied, so the
// untouched model, queue and tables have to be checked separately.
TEST_F(EcBoxConfiguration, BoxNotConfiguredOrDisabledChangesNothing)
{
    EXPECT_EQ(decode(items()), -1);
    configureBox(B).Enable = QStringLiteral("0");
    EXPECT_EQ(decode(items()), -1);
    EXPECT_EQ(mfRecord(G, B).Name, "-");
    EXPECT_EQ(mfRecord(G, B).ReplySeen[15], 0);
    EXPECT_EQ(pduRecord(G, B, 1).Enable, "-");
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());
    EXPECT_EQ(countOf(QStringLiteral("tb_MF")) + countOf(QStringLiteral("tb_PDU")), 0);
}

TEST_F(EcBoxConfiguration, NamesLocationsAndEnableBitsReachModelAndTables)
{
    configureBox(B);
    // Starting values that differ from the expected ones, so that Enable "1", PrevState -1 and
    // Disconnected 0 further down can only come from the decoder.
    pduRecord(G, B, 0).Enable = QStringLiteral("0");
    pduRecord(G, B, 0).PrevState = 0;
    link.ToSET_PDUDisconnected(B, 0, -1);
    link.ToSET_FanUnitDisconnected(B, 1, -1);

    ASSERT_EQ(decode(items()), -1);

    const MFRecord &mf = mfRecord(G, B);
    EXPECT_EQ(mf.Name, "RackBox A");
    EXPECT_EQ(mf.Location, "Hall 3");
    EXPECT_EQ(mf.LastDateModified, "2024/03/07 14:05:09");
    EXPECT_EQ(mf.ReplySeen[15], 1);
    EXPECT_EQ(row("tb_MF", "MFID", "0104").value("Name"), "RackBox A");

    const QStringList enables {"1", "1", "0", "0", "1", "0", "1", "0", "0", "0"};
    // The type is expected for switched-off sensors too. Only the box itself was configured, so
    // the sensor ids checked below are also filled in by the decoder.
    const QStringList types {"0", "0", "4", "4", "6", "6", "7", "7", "7", "7"};
    for (int i = 0; i < MFISensorCount; ++i) {
        const MFISensorRecord &s = mfISensorRecord(G, B, i);
        EXPECT_EQ(s.ISensorID, "0104" + two(i + 1)) << i;
        EXPECT_EQ(s.Enable, enables[i]) << i;
        EXPECT_EQ(s.Type, types[i]) << i;
        EXPECT_EQ(row("tb_MFISensor", "ISensorID", s.ISensorID).value("Enable"), enables[i]);
    }
    EXPECT_EQ(mfISensorRecord(G, B, 0).Location, "Inlet");
    // An enabled sensor with a blank text gets an empty location, which differs from the "-" of a
    // location that was not taken.
    EXPECT_EQ(mfISensorRecord(G, B, 1).Location, "");
    EXPECT_EQ(mfISensorRecord(G, B, 2).Location, "-"); // switched off: its text is not taken

    // Outputs 2 to 4 are expected on although the mask sets no bit for them; only outputs 0 and 1
    // show the effect of the lamp switches.
    const QStringList outputs {"1", "0", "1", "1", "1"};
    for (int j = 0; j < MFOSensorCount; ++j)
        EXPECT_EQ(mfOSensorRecord(G, B, j).Enable, outputs[j]) << j;
    EXPECT_EQ(mfOSensorRecord(G, B, 0).Location, "Door lamp");
    EXPECT_EQ(mfOSensorRecord(G, B, 1).Location, "-");

    // Positions 0 and 2 are probed, position 1 and 3 removed and stored disabled.
    EXPECT_EQ(pduRecord(G, B, 0).Enable, "1");
    EXPECT_EQ(pduRecord(G, B, 0).PrevState, -1);
    EXPECT_EQ(pduRecord(G, B, 0).StatusSeen, -1);
    EXPECT_EQ(link.pduLink(B, 0).Disconnected, 0);
    EXPECT_EQ(row("tb_PDU", "PDUID", "010401").value("Enable"), "1");
    EXPECT_EQ(row("tb_PDU", "PDUID", "010402").value("Enable"), "0");
    EXPECT_EQ(row("tb_PDU", "PDUID", "010404").value("Enable"), "0");
    EXPECT_EQ(fanUnitRecord(G, B, 1).Enable, "1");
    EXPECT_EQ(link.fanUnitLink(B, 1).Disconnected, 0);
    EXPECT_EQ(row("tb_FanUnit", "FanUnitID", "010401").value("Enable"), "0");
    EXPECT_EQ(row("tb_FanUnit", "FanUnitID", "010402").value("Enable"), "1");

    const QChar RS(30);
    // The order matters here: fan unit 1 first, then PDU position 2, then position 0. Fields four
    // and five are the zero-based box and unit, not the levels used in ids.
    const QStringList expected {
        QStringList {"", "", "0x25F", "03", "01", "", "", "1", ""}.join(RS),
        QStringList {"", "", "3T18W", "03", "02", "", "", "1", "SXS"}.join(RS),
        QStringList {"", "", "3T18W", "03", "00", "", "", "1", "SXS"}.join(RS)};
    EXPECT_EQ(link.deviceRequests(B), expected);
    EXPECT_TRUE(events().isEmpty()); // no completion key, no event
}

TEST_F(EcBoxConfiguration, RepeatedReplyQueuesNothingAndRemovesDisabledPositionsAgain)
{
    configureBox(B);
    ASSERT_EQ(decode(items()), -1);
    const QStringList queued = link.deviceRequests(B);
    // Deleting the row lets the last check prove a fresh write, and moving the clock would expose
    // a rewritten modification time on records that did not change.
    db.connection().execute(QStringLiteral("DELETE FROM \"tb_PDU\" WHERE \"PDUID\" = '010402'"));
    Clock::advance(60000);

    ASSERT_EQ(decode(items()), -1);
    EXPECT_EQ(link.deviceRequests(B), queued);
    EXPECT_EQ(pduRecord(G, B, 0).LastDateModified, "2024/03/07 14:05:09");
    EXPECT_EQ(mfRecord(G, B).LastDateModified, "2024/03/07 14:05:09");
    // The disabled position is written again on every reply.
    EXPECT_EQ(row("tb_PDU", "PDUID", "010402").value("Enable"), "0");
}

// Both replies carry the same mask; what differs is StatusSeen of position 0, set back to 0
// between them. That adds one request to the three already queued, 3 + 1 = 4. It goes to the
// front, where the fan unit's 0x25F request stood before.
TEST_F(EcBoxConfiguration, EnableChangeProbesAgain)
{
    configureBox(B);
    ASSERT_EQ(decode(items()), -1);
    // The box was found silent: every position is due a probe.
    pduRecord(G, B, 0).StatusSeen = 0;
    ASSERT_EQ(decode(items()), -1);
    EXPECT_EQ(link.deviceRequests(B).size(), 4);
    EXPECT_TRUE(link.deviceRequests(B).first().contains(QStringLiteral("3T18W")));
}

// A character is read as one upper-case hexadecimal digit and tested against the value: 'A' is 8 +
// 2, so values 8 and 2 give "1" while 4 and 1 give "0". Anything unreadable counts as off rather
// than failing.
TEST(EnableMask, BitsByCharacterAndValue)
{
    struct Case
    {
        const char *mask;
        int character;
        int value;
        const char *bit;
    };
    const Case cases[] = {
        {"0000000000A00000", 11, 8, "1"},
        {"0000000000A00000", 11, 4, "0"},
        {"0000000000A00000", 11, 2, "1"},
        {"0000000000A00000", 11, 1, "0"},
        {"0000000000a00000", 11, 8, "0"}, // a lower-case digit has no bits
        {"0000000000G00000", 11, 8, "0"},
        {"0000000000", 11, 1, "0"}, // beyond the text
        {"F", 1, 1, "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(enableMaskBit(QString::fromLatin1(c.mask), c.character, c.value), c.bit)
            << c.mask << " " << c.character << " " << c.value;
}

// The key ends in box 03 and position 02, which selects the slot. The first reply finds it taken,
// frees it and reports flag 1; the same reply again finds it free and still writes an event, with
// flag 0.
TEST_F(EcBoxConfiguration, ConfirmationReportsWhetherTheSlotWasSet)
{
    configureBox(B);
    PDUPendingMarks(G, B, 2)[0] = QStringLiteral("1");
    ASSERT_EQ(decode(items(), QStringLiteral("MFS210302")), -1);
    EXPECT_EQ(PDUPendingMarks(G, B, 2)[0], "-");
    const test::EventRow setSlot = expectedEvent(QStringLiteral("MFS210302"), "admin", 1);
    EXPECT_EQ(events(), QList<test::EventRow> {setSlot});

    ASSERT_EQ(decode(items(), QStringLiteral("MFS210302")), -1);
    EXPECT_EQ(events().size(), 2);
    EXPECT_TRUE(events().contains(expectedEvent(QStringLiteral("MFS210302"), "admin", 0)));
}

// PDU position 1 and fan unit 3 are off in the mask, so the reply that confirms the disabling also
// removes the position. Flag 1 must still be reported; if the removal cleared the slot before its
// state was noted, the event would carry flag 0.
TEST_F(EcBoxConfiguration, ConfirmedDisableOfARemovedPositionKeepsItsResult)
{
    configureBox(B);
    PDUPendingMarks(G, B, 1)[0] = QStringLiteral("0");
    ASSERT_EQ(decode(items(), QStringLiteral("MFS200301")), -1);
    EXPECT_EQ(PDUPendingMarks(G, B, 1)[0], "-");
    FanUnitPendingMarks(G, B, 3)[0] = QStringLiteral("0");
    ASSERT_EQ(decode(items(), QStringLiteral("MFS300303")), -1);
    EXPECT_EQ(FanUnitPendingMarks(G, B, 3)[0], "-");
    const QList<test::EventRow> rows = events();
    EXPECT_TRUE(rows.contains(expectedEvent(QStringLiteral("MFS200301"), "admin", 1)));
    EXPECT_TRUE(rows.contains(expectedEvent(QStringLiteral("MFS300303"), "admin", 1)));
}

TEST_F(EcBoxConfiguration, SensorAndLocationConfirmations)
{
    configureBox(B);
    MFISensorPendingMarks(G, B, 4)[0] = QStringLiteral("1");
    ASSERT_EQ(decode(items(), QStringLiteral("MFS110304")), -1);
    EXPECT_EQ(MFISensorPendingMarks(G, B, 4)[0], "-");
    // Slot 2 holds a pending location text, whereas slot 0 holds an enable digit. The box's own
    // key, MFS0203, ends at the box number because no unit is involved.
    MFOSensorPendingMarks(G, B, 0)[2] = QStringLiteral("Door lamp");
    ASSERT_EQ(decode(items(), QStringLiteral("SSS060300")), -1);
    EXPECT_EQ(MFOSensorPendingMarks(G, B, 0)[2], "-");
    MFPendingMarks(G, B)[2] = QStringLiteral("Hall 3");
    ASSERT_EQ(decode(items(), QStringLiteral("MFS0203")), -1);
    EXPECT_EQ(MFPendingMarks(G, B)[2], "-");
    EXPECT_EQ(events().size(), 3);
}

TEST_F(EcBoxConfiguration, FailuresAreLoggedWithTheirStep)
{
    configureBox(B);
    const QStringList fields = cutMF(QStringLiteral("0x06M"), configurationReply(B, items()));
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, so
    // "\x1eb" would be read as one character. Split, it gives the separator (30) and then "b", an
    // entry of only two fields.
    EXPECT_EQ(toAnalyzeData_HxxMFGT(objects, G,
                                    QStringLiteral("a\x1e"
                                                   "b"),
                                    fields),
              0);
    EXPECT_EQ(decode(items(), QString(), 16), 0);
    // With only the first 100 fields the decoder gets as far as storing the name and then fails at
    // step 12. ReplySeen[15] stays 0, so a reply that breaks off is not counted as seen even
    // though part of it was applied.
    EXPECT_EQ(
        toAnalyzeData_HxxMFGT(objects, G, entryWith("0x06M", "03", "", "", ""), fields.mid(0, 100)),
        0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("ERROR_toAnalyzeData_HxxMFGT erro_code(99) : 9, "));
    EXPECT_TRUE(lines[1].contains("ERROR_toAnalyzeData_HxxMFGT erro_code(2) : 9, "));
    EXPECT_TRUE(lines[2].contains("ERROR_toAnalyzeData_HxxMFGT erro_code(12) : 9, "));
    EXPECT_EQ(mfRecord(G, B).ReplySeen[15], 0);
    // What came before the failure stays.
    EXPECT_EQ(mfRecord(G, B).Name, "RackBox A");
}

} // namespace
} // namespace vxt
