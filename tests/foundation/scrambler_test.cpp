#include "foundation/scrambler.h"
#include "platform/failure.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

using namespace vxt;

namespace {

int pairCount(int characters)
{
    return (3 * characters + 1) / 2;
}

} // namespace

TEST(ScrambleText, ModesZeroAndUnknown)
{
    const QString text = QStringLiteral("Pa ss'word");
    EXPECT_EQ(ScrambleText(text, 0), text);
    EXPECT_EQ(ScrambleText2(text, 0), text);
    for (qint16 mode : {3, -1, 99}) {
        EXPECT_EQ(ScrambleText(text, mode), QString()) << mode;
        EXPECT_EQ(ScrambleText2(text, mode), QString()) << mode;
    }
}

TEST(ScrambleText, FormsAndLengths)
{
    static const QRegularExpression hexForm(QStringLiteral("^[0-9A-F]*$"));
    for (int length : {0, 1, 2, 5, 8, 16}) {
        const QString text = QStringLiteral("Ab3$Zz9~Q").repeated(2).left(length);
        const QString hex = ScrambleText(text, 2);
        const QString chars = ScrambleText(text, 1);
        EXPECT_EQ(hex.size(), 2 * pairCount(length)) << length;
        EXPECT_TRUE(hexForm.match(hex).hasMatch()) << hex.toStdString();
        EXPECT_EQ(chars.size(), pairCount(length)) << length;
        for (const QChar c : chars) {
            EXPECT_GE(c.unicode(), ScramblePairOffset);
            EXPECT_LE(c.unicode(), ScramblePairOffset + 99);
        }
    }
    // The counts the stored passwords have: 8 characters take 24 digits, 5 take 16.
    EXPECT_EQ(ScrambleText(QStringLiteral("12345678"), 2).size(), 24);
    EXPECT_EQ(ScrambleText(QStringLiteral("abcde"), 2).size(), 16);
}

TEST(ScrambleText, PairsOfTheDigitText)
{
    // "A" is "065", made even with "1": the pairs 06 and 51.
    const auto hex = [](int pair) {
        return QStringLiteral("%1")
            .arg(pair + ScramblePairOffset, 2, 16, QLatin1Char('0'))
            .toUpper();
    };
    EXPECT_EQ(ScrambleText(QStringLiteral("A"), 2), hex(6) + hex(51));
    EXPECT_EQ(ScrambleText(QStringLiteral("A"), 1),
              QString(QChar(6 + ScramblePairOffset)) + QChar(51 + ScramblePairOffset));
    // "\x07z" is "007122": 00, 71, 22, nothing appended.
    EXPECT_EQ(ScrambleText(QStringLiteral("\x07z"), 2), hex(0) + hex(71) + hex(22));
    // The appended "1" never reaches the restored text.
    EXPECT_EQ(ScrambleText2(hex(6) + hex(51), 2), QLatin1String("A"));
}

TEST(ScrambleText, RoundTripOfRandomPrintableTexts)
{
    std::mt19937 random(1106);
    for (int round = 0; round < 3000; ++round) {
        const int length = static_cast<int>(random() % 17);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(static_cast<char16_t>(32 + random() % 95));
        for (qint16 mode : {1, 2})
            ASSERT_EQ(ScrambleText2(ScrambleText(text, mode), mode), text)
                << "mode " << mode << ": " << text.toStdString();
    }
    // Every single-byte code comes back too.
    QString all;
    for (int code = 0; code < 256; ++code)
        all += QChar(code);
    for (qint16 mode : {1, 2})
        EXPECT_EQ(ScrambleText2(ScrambleText(all, mode), mode), all);
}

TEST(ScrambleText, Failures)
{
    // A character that one byte cannot hold passes to the caller.
    EXPECT_THROW(ScrambleText(QStringLiteral("\u20AC"), 2), Failure);
    EXPECT_EQ(ScrambleText(QString(), 1), QString());
    EXPECT_EQ(ScrambleText(QString(), 2), QString());
    EXPECT_EQ(ScrambleText2(QString(), 1), QString());
    EXPECT_EQ(ScrambleText2(QString(), 2), QString());

    const auto hex = [](int pair) {
        return QStringLiteral("%1")
            .arg(pair + ScramblePairOffset, 2, 16, QLatin1Char('0'))
            .toUpper();
    };
    // The group 999 is above 255.
    EXPECT_EQ(ScrambleText2(hex(99) + hex(99), 2), QString());
    // A pair below the offset gives "-01", which starts a group that is no character code.
    EXPECT_EQ(
        ScrambleText2(
            QStringLiteral("%1").arg(ScramblePairOffset - 1, 2, 16, QLatin1Char('0')).toUpper()
                + hex(11),
            2),
        QString());
    // A form retyped in lower case does not restore the text.
    const QString form = ScrambleText(QStringLiteral("secret12"), 2);
    ASSERT_NE(form.toLower(), form);
    EXPECT_NE(ScrambleText2(form.toLower(), 2), QLatin1String("secret12"));
    // A character form from an older offset or typed by hand fails the same way.
    EXPECT_EQ(ScrambleText2(QString(QChar(ScramblePairOffset + 99)).repeated(3), 1), QString());
}
