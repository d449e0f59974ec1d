#include "commands/device_text.h"
#include "commands/fan_unit_commands.h"
#include "commands/mf_text_commands.h"
#include "commands/outlet_setting_commands.h"
#include "commands/pdu_basic_commands.h"
#include "commands/pdu_sensor_commands.h"
#include "foundation/frame_notation.h"
#include "link/entry_frame.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class DeviceTextCommands : public CommandTest
{
};

// "ABC..." over and over, n characters.
QString lettersOf(int n)
{
    QString text;
    text.reserve(n);
    for (int i = 0; i < n; ++i)
        text += QChar(u'A' + i % 26);
    return text;
}

} // namespace

// Every handler that sends a name or a location, at the device's 16 characters, one more,
// and about the converters' length limit: the device gets the first 16 characters, whatever
// the length, never 16 blanks. A text the converters take whole travels whole in the entry.
TEST_F(DeviceTextCommands, EveryLengthGivesTheDeviceItsFirstSixteenCharacters)
{
    struct Handler
    {
        const char *code;
        DeviceCommandHandler handler;
        int box; // 0-based, for the queue
        QStringList levels; // the arguments before the text
    };
    const Handler handlers[] = {
        {"PPS05", ToChange_PName, 0, {"1", "1", "1"}},
        {"PPS06", ToChange_PLocation, 0, {"1", "1", "1"}},
        {"POS03", ToChange_POName, 0, {"1", "1", "1", "5"}},
        {"PSS03", ToChange_PSLocation, 0, {"1", "1", "1", "1"}},
        {"MFS01", ToChange_MFName, 1, {"1", "2"}},
        {"MFS02", ToChange_MFLocation, 1, {"1", "2"}},
        {"DRS01", ToChange_DLocation, 1, {"1", "2", "01"}},
        {"SSS01", ToChange_SLocation_I, 1, {"1", "2", "01"}},
        {"SSS06", ToChange_SLocation_O, 1, {"1", "2", "07"}},
        {"FFS06", ToChange_FName, 2, {"1", "3", "1"}},
        {"FFS07", ToChange_FLocation, 2, {"1", "3", "1"}},
    };
    const QByteArray first16 = "ABCDEFGHIJKLMNOP";
    for (const Handler &h : handlers) {
        for (const int length : {16, 17, 32766, 32767, 40000}) {
            SCOPED_TRACE(std::string(h.code) + " " + std::to_string(length));
            freshStart(0, h.box);
            ResetFanUnit(0, h.box, 0);
            havePDU(0, 0, 0, false);
            const QString text = lettersOf(length);
            run(h.handler, h.code, h.levels + QStringList {text});
            ASSERT_EQ(rawQueued(0, h.box).size(), 1);
            const QStringList entry = splitRequestEntry(rawQueued(0, h.box).at(0));
            EXPECT_EQ(entry.at(EntryValue), length < 32767 ? text : text.left(DeviceTextLength));
            const QByteArray frame = entryFrameBytes(buildEntryFrame(entry, false));
            EXPECT_TRUE(frame.contains(first16)) << frame.left(200).toStdString();
            EXPECT_FALSE(frame.contains(first16 + 'Q'));
            EXPECT_FALSE(frame.contains(QByteArray(DeviceTextLength, ' ')));
        }
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

// Past the limit the text is still read as its form says: the front end's notation decoded,
// the filter applied and the blanks at the ends trimmed before the cut.
TEST(DeviceText, LongTextsAreConvertedAsShortOnesAre)
{
    struct Case
    {
        const char *what;
        QString text;
        DeviceTextForm form;
        QString kept;
    };
    const QString tail(40000, u'x');
    const Case cases[] = {
        {"filtered", "  Rack & Power;Unit Seven" + tail, DeviceTextForm::Printable,
         "Rack  PowerUnit "},
        {"decoded", "<20>Row<2D>B<1E> <2d>" + tail, DeviceTextForm::Decoded, "Row-B <2d>xxxxxx"},
        // The token across the first piece's end comes whole into the next piece.
        {"token across pieces", QString(4094, u' ') + "<41>B" + tail, DeviceTextForm::Decoded,
         "ABxxxxxxxxxxxxxx"},
        {"nothing printable", QString(32767, u'#'), DeviceTextForm::Printable, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(deviceText(c.text, c.form), c.kept);
    }
}

// A token at each of the last four places of a 4,096-character piece, and at the first place
// of the next, comes whole into one piece: the long text reads as the same text decoded whole.
// The fill before the token is dropped by the filter, so the token leads what the device gets.
TEST(DeviceText, ATokenNearAPieceEndIsDecodedAsInTheWholeText)
{
    const QString tail = lettersOf(40) + QString(40000, u'x');
    struct Case
    {
        const char *what;
        QList<qsizetype> tokensAt;
    };
    const Case cases[] = {
        {"4 before the end", {4092}},
        {"3 before the end", {4093}},
        {"2 before the end", {4094}},
        {"1 before the end", {4095}},
        {"first of the next piece", {4096}},
        // The second piece is counted from where the first one was cut.
        {"3 before the end of two pieces", {4093, 4093 + 4093}},
        {"3 before the end, then 4 before the next", {4093, 4093 + 4092}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString head;
        for (const qsizetype at : c.tokensAt) {
            head += QString(at - head.size(), u'#');
            head += QStringLiteral("<4D>");
        }
        const QString text = head + tail;
        ASSERT_GE(text.size(), kMixTextLimit);
        // Short of the converters' limit the same text is decoded whole; the tail past it
        // only adds letters beyond the device's 16 characters.
        const QString whole
            = KeepPrintableChars(MixTextToPlainText(head + tail.left(100))).left(DeviceTextLength);
        ASSERT_EQ(whole, (QString(c.tokensAt.size(), u'M') + lettersOf(40)).left(DeviceTextLength));
        EXPECT_EQ(deviceText(text, DeviceTextForm::Decoded), whole);
    }
}
