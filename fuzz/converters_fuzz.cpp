// Device bytes and texts through the frame notation converters, the reply field extractors and
// the reading, number and state texts.
#include "foundation/frame_notation.h"
#include "foundation/hex_digits.h"
#include "foundation/number_text.h"
#include "foundation/reading_texts.h"
#include "foundation/reply_fields.h"
#include "foundation/status_texts.h"
#include "foundation/validators.h"
#include "fuzz/fuzz_support.h"
#include "platform/failure.h"

#include <QStringList>
#include <exception>

using namespace vxt;

namespace {

// Functions documented to throw vxt::Failure may; anything else escaping is a fault.
template<typename F> void mayFail(F &&f)
{
    // A Failure is swallowed here and the run goes on. Another exception type passes through this
    // function and through the handler of the entry point, and so ends the run.
    try {
        f();
    } catch (const Failure &) { }
}

// Checks properties that must hold for whatever bytes come in, so no table of expected results is
// needed: a fixed length, a lossless way back, a pure form that converts to itself and a display
// form of visible characters only.
void checkNotationRoundTrips(const QByteArray &bytes)
{
    // The pure form takes four characters for each byte, so 3 bytes must give 12.
    const QString pure = BytesToMixText(bytes);
    if (pure.size() != bytes.size() * 4)
        fuzz::fault(QStringLiteral("pure form of %1 bytes has %2 characters")
                        .arg(bytes.size())
                        .arg(pure.size()));
    // Texts of the length limit or more give the failure value.
    if (pure.size() < kMixTextLimit && !bytes.isEmpty()) {
        // toLatin1 makes one byte of each character, so a lost, added or changed character shows
        // up as a difference.
        if (MixTextToPlainText(pure).toLatin1() != bytes)
            fuzz::fault(QStringLiteral("bytes -> MixXX -> bytes differs"));
        if (CMixXXtoPureXX(pure) != pure)
            fuzz::fault(QStringLiteral("the pure form is not its own pure form"));
        // The display form shows the same bytes.
        const QString display = CMixXXtoMixXX(pure);
        // 33 to 126 are the visible ASCII characters; the blank, 32, is not among them.
        for (const QChar c : display)
            if (c.unicode() < 33 || c.unicode() > 126)
                fuzz::fault(QStringLiteral("display form holds character %1").arg(c.unicode()));
    }
}

// Unlike the display form above, the kept text may hold blanks, but only between other characters.
void checkPrintable(const QString &text)
{
    const QString kept = KeepPrintableChars(text);
    for (const QChar c : kept)
        if (c.unicode() < 32 || c.unicode() > 126 || isReservedChar(c.unicode()))
            fuzz::fault(QStringLiteral("KeepPrintableChars kept %1").arg(c.unicode()));
    if (kept != kept.trimmed())
        fuzz::fault(QStringLiteral("KeepPrintableChars left blanks at an end"));
}

// Results are dropped on purpose: the calls are made to bring out crashes and exceptions. None is
// wrapped in mayFail, so a Failure from here reaches the handler in the entry point, which reports
// it when the input is short.
void extractors(const QString &field, qint16 a, qint16 b, qint32 c)
{
    (void)MixBytesToText(field, a);
    (void)MixBytesToIPAddress(field);
    (void)MixBytesToMACText(field);
    (void)MixBytesToWordText(field);
    (void)MixTextToDateTime(field);
    (void)MixDigitsToDateTime(field, b);
    (void)MixBitPair(field, a);
    (void)MixBitPairDashZero(field, a);
    (void)MixBitPairOrBits(field, a);
    (void)MixLowNibbleBits(field);
    (void)MixLowNibbleBitsReversed(field);
    (void)MixCharAt(field, a);
    (void)MixCharAtTo01(field, a);
    (void)MixCharAtToFlag(field, a);
    (void)MixBitsMid(field, c, b);
    (void)MixBitPair5(field);
    (void)MixBitAt(field, c);
    (void)MixNibbleBitPair(field, c, b);
    (void)FlagText01(field);
    (void)BitsToMixDigits(field);
    // Running all seven modes on every input saves a parameter byte. ConvMixByte gets the first
    // four characters, the pure form of a single byte.
    for (qint16 mode = -1; mode <= 5; ++mode) {
        (void)ConvMixBytes(mode, field, b);
        (void)ConvMixByte(mode, field.left(4), b);
    }
}

// Calls inside mayFail are allowed to throw Failure; the bare ones are not. A function moved from
// one group to the other changes what the target reports.
void texts(const QString &text, const QStringList &parts)
{
    const auto part = [&](int n) {
        // value() gives an empty text past the end of the list. For "1,2" the parts 2 to 5 are
        // empty, so short inputs also exercise missing arguments.
        return parts.value(n);
    };
    // Each call has its own mayFail, so a throw from one does not keep the next from running.
    mayFail([&] { (void)numberText(text); });
    mayFail([&] { (void)numberText(text, DigitGroups::Rejected); });
    mayFail([&] { (void)numberTextInt16(text); });
    mayFail([&] { (void)numberTextToInt16(text); });
    mayFail([&] { (void)wholeNumber64(text); });
    mayFail([&] { (void)wholeNumber32(text); });
    mayFail([&] { (void)wholeNumber16(text); });
    (void)IsHexDigitsText(text);
    (void)IsHexDigitChar(text);
    (void)HexTextToInt16(text);
    (void)HexDigitsToBinText(text);
    (void)BinNibbleToHexDigit(text);
    (void)AmpText(text);
    (void)HumidityText(text);
    (void)TemperatureText(text);
    (void)KWhText(text);
    mayFail([&] { (void)RoundedReadingText(text); });
    (void)DashOrText(text);
    mayFail([&] { (void)AmpSumText(part(0), part(1)); });
    mayFail([&] { (void)AmpSumText6(part(0), part(1), part(2), part(3), part(4), part(5)); });
    mayFail([&] { (void)KWhSumText(part(0), part(1)); });
    mayFail([&] { (void)KWhSumText6(part(0), part(1), part(2), part(3), part(4), part(5)); });
    (void)ConnStatusText(part(0), part(1));
    (void)PDUConnStatusText(part(0), part(1));
    (void)FanConnStatusText(part(0), part(1));
    (void)ConnAlarmStatusText(part(0), part(1), part(2));
    (void)ConnAlarmStatusText2(part(0), part(1), part(2), part(3));
    (void)DoorStatusText(part(0), part(1), part(2));
    (void)OnOffText(text);
    (void)CircuitStatusText(part(0), part(1), part(2));
    (void)FanSpeedText(text);
    (void)FanStatusText(part(0), part(1), part(2), part(3));
    (void)IsValidIPAddress(text);
    (void)IsValidMailAddress(text);
    (void)IsValidAccountText(text);
    (void)IsValidDBPasswordText(text);
    (void)IsNumberInRange(text, -100, 100);
    (void)IsValidNameText(text);
    (void)IsValidPasswordText(text);
    checkPrintable(text);
    (void)MixTextToPlainText(text);
    (void)CMixXXtoPureXX(text);
    (void)CPureXXtoMixXX(text);
    (void)CMixXXtoMixXX(text);
}

} // namespace

// libFuzzer calls this once for each input. The parameter bytes must be taken before rest(), which
// hands over what is left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(data, size);
    // Three parameter bytes, signed so that negative counts and positions come up too.
    const qint16 a = qint16(int8_t(in.byte()));
    // The cast through int8_t makes 0xFF -1 instead of 255, so each parameter lies between -128
    // and 127.
    const qint16 b = qint16(int8_t(in.byte()));
    const qint32 c = qint32(int8_t(in.byte()));
    const QByteArray bytes = in.rest();
    try {
        checkNotationRoundTrips(bytes);
        // The input as a reply in pure form, and as a text of the notation itself.
        const QString pure = BytesToMixText(bytes);
        // Latin-1 gives one character for each byte, so every byte value reaches the text
        // functions unchanged; a UTF-8 reading would replace invalid sequences.
        const QString text = QString::fromLatin1(bytes);
        extractors(pure, a, b, c);
        // The second pass feeds the same extractors text that need not be valid notation, with the
        // same positions.
        extractors(text, a, b, c);
        texts(text, text.split(QLatin1Char(',')));
    } catch (const Failure &) {
        // BytesToMixText refuses arrays beyond the limit, as it says.
        if (bytes.size() < kMixTextLimit)
            fuzz::fault(QStringLiteral("a converter failed on a short input"));
    }
    return 0;
}
