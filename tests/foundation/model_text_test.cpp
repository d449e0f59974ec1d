#include "foundation/device_model.h"
#include "foundation/model_text.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"

#include <gtest/gtest.h>

using namespace vxt;

namespace {

struct Case
{
    QString text;
    bool inlineExpected;
};

// Each form's boundaries, and texts that look like a compact form but are not one.
const Case Cases[] = {
    {QString(), true},
    {QStringLiteral("-"), true},
    {QStringLiteral("600"), true},
    {QStringLiteral("abcdefg"), true}, // 7 bytes: the last inline byte text
    {QStringLiteral("abcdefgh"), false},
    {QStringLiteral("01020304"), true}, // an outlet id: 4-bit codes
    {QStringLiteral("192.168.100.254"), false}, // 15 characters: one too many for the codes
    {QStringLiteral("10.0.0.1"), true},
    {QStringLiteral("-12,345.6 7/8:9"), false},
    {QStringLiteral("-12,345.6 7/8:"), true},
    {QStringLiteral("------------"), true},
    {QStringLiteral("2026/12/31 23:59:09"), true},
    {QStringLiteral("0000/99/99 99:99:98"), true}, // the shape alone makes a date text
    {QStringLiteral("2026-12-31 23:59:09"), false}, // not the date text's separators
    {QStringLiteral("2026/12/31 23:59:0x"), false},
    {QStringLiteral("2026/12/31 23:59:091"), false},
    {QString::fromUtf8("Größe"), true}, // Latin-1 beyond ASCII
    {QString::fromUtf8("Außentür 1"), false},
    {QString::fromUtf8("€"), false}, // one character beyond Latin-1
    {QString::fromUtf8("温度センサー 2"), false},
    {QString::fromUtf8("Fan 😀"), false}, // a surrogate pair
    {QString(QChar(0xFF)) + QChar(0x100), false},
    {QString::fromLatin1("a\0b", 3), true}, // an embedded nul keeps its place
    {QString(48, QLatin1Char('0')), false},
};

} // namespace

TEST(ModelText, EveryTextRoundTripsAndComparesInPlace)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ModelText text = c.text;
        EXPECT_EQ(text.toString(), c.text);
        EXPECT_EQ(QString(text).size(), c.text.size());
        EXPECT_EQ(text.size(), c.text.size());
        EXPECT_EQ(text.isEmpty(), c.text.isEmpty());
        EXPECT_EQ(text.isInline(), c.inlineExpected);
        for (qsizetype i = 0; i < c.text.size(); ++i)
            EXPECT_EQ(text.at(i), c.text.at(i)) << "at " << i;
        EXPECT_EQ(text.at(c.text.size()), QChar());
        EXPECT_EQ(text.at(-1), QChar());
        // A read into a short buffer takes the first characters and tells the whole length.
        QChar head[4] = {u'#', u'#', u'#', u'#'};
        EXPECT_EQ(text.copyTo(head, 3), c.text.size());
        EXPECT_EQ(QStringView(head, std::min<qsizetype>(3, c.text.size())), c.text.left(3));
        EXPECT_EQ(head[std::min<qsizetype>(3, c.text.size())], u'#') << "wrote past the text";
        EXPECT_TRUE(text == c.text);
        EXPECT_TRUE(c.text == text);
        EXPECT_TRUE(text == QStringView(c.text));
        EXPECT_TRUE(text == ModelText(c.text));
        const QByteArray latin1 = c.text.toLatin1();
        const bool isLatin1 = QString::fromLatin1(latin1) == c.text;
        EXPECT_EQ(text == QLatin1StringView(latin1), isLatin1);
        // A QLatin1StringView source gives the same text as the QString.
        if (isLatin1) {
            EXPECT_TRUE(ModelText(QLatin1StringView(latin1)) == text);
            EXPECT_EQ(ModelText(QLatin1StringView(latin1)).isInline(), c.inlineExpected);
        }
    }
}

TEST(ModelText, TextsThatDifferNeverCompareEqual)
{
    // Every case against every other: same lengths in the same form included.
    for (const Case &a : Cases) {
        for (const Case &b : Cases) {
            if (a.text == b.text)
                continue;
            SCOPED_TRACE(a.text.toStdString() + " / " + b.text.toStdString());
            EXPECT_FALSE(ModelText(a.text) == ModelText(b.text));
            EXPECT_FALSE(ModelText(a.text) == b.text);
            EXPECT_TRUE(ModelText(a.text) != b.text);
        }
    }
    const std::pair<const char *, const char *> neighbours[] = {
        {"01020304", "01020305"},
        {"2026/12/31 23:59:09", "2026/12/31 23:59:08"},
        {"2026/12/31 23:59:09", "1026/12/31 23:59:09"},
        {"abcdefgh", "abcdefgi"},
        {"abcdefg", "abcdefh"},
        {"-", "--"},
    };
    for (const auto &[a, b] : neighbours) {
        EXPECT_FALSE(ModelText(a) == ModelText(b)) << a << " / " << b;
        EXPECT_FALSE(ModelText(a) == QString::fromLatin1(b)) << a << " / " << b;
        EXPECT_FALSE(ModelText(a) == QLatin1StringView(b)) << a << " / " << b;
    }
    // A prefix of a text is another text, as is one that is longer.
    EXPECT_FALSE(ModelText("abcdefgh") == QStringLiteral("abcdefg"));
    EXPECT_FALSE(ModelText("abcdefg") == QStringLiteral("abcdefgh"));
    EXPECT_FALSE(ModelText("2026/12/31 23:59:09") == QStringLiteral("2026/12/31 23:59:0"));
}

TEST(ModelText, EmptyIsNotTheNoValueText)
{
    const ModelText empty;
    const ModelText none = noValueText();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(none.isEmpty());
    EXPECT_FALSE(empty == none);
    EXPECT_TRUE(none == noValueText());
    EXPECT_TRUE(none == "-");
    EXPECT_TRUE(none == u"-");
    EXPECT_TRUE(none == QLatin1Char('-'));
    EXPECT_TRUE(empty == QString());
    EXPECT_TRUE(empty == QStringLiteral(""));
    EXPECT_TRUE(ModelText(QStringLiteral("")).isEmpty());
    EXPECT_EQ(ModelText("x") + QStringLiteral("-") + ModelText("y"), QStringLiteral("x-y"));
    EXPECT_EQ(QStringLiteral("Outlet ") + ModelText(QString::fromUtf8("€1")),
              QString::fromUtf8("Outlet €1"));
}

TEST(ModelText, CopiesShareABlockAndAssignmentsKeepTheOriginal)
{
    const QString name = QString::fromUtf8("Serverraum Süd, Reihe 4");
    ModelText original = name;
    ASSERT_FALSE(original.isInline());
    ModelText copy = original;
    EXPECT_TRUE(copy.sharesStorageWith(original));
    ModelText assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.sharesStorageWith(original));

    copy = QStringLiteral("-");
    assigned = QString::fromUtf8("温度");
    EXPECT_EQ(original, name);
    EXPECT_EQ(copy, QStringLiteral("-"));
    EXPECT_EQ(assigned, QString::fromUtf8("温度"));

    // Assigning a text to itself, in place or through a copy, keeps it.
    ModelText &self = original;
    original = self;
    EXPECT_EQ(original, name);
    original = ModelText(original);
    EXPECT_EQ(original, name);

    ModelText moved = std::move(original);
    EXPECT_EQ(moved, name);
    EXPECT_TRUE(original.isEmpty()); // NOLINT(bugprone-use-after-move): moved-from is empty
    original = std::move(moved);
    EXPECT_EQ(original, name);

    // Equal heap texts in separate blocks compare equal.
    const ModelText again = name;
    EXPECT_FALSE(again.sharesStorageWith(original));
    EXPECT_TRUE(again == original);
}

TEST(ModelText, TheResetValuesNeedNoBlockOfTheirOwn)
{
    resetDeviceModel();
    const PDUOutletRecord &first = pduOutletRecord(0, 0, 0, 0);
    const PDUOutletRecord &last = pduOutletRecord(49, 15, 3, 71);
    for (const ModelText *field : {&first.OutletID, &first.LogInterval, &first.LastLogTime,
                                   &first.LastMailTime, &last.Name, &last.LastMailTime}) {
        EXPECT_TRUE(field->isInline()) << field->toString().toStdString();
    }
    EXPECT_TRUE(first.LastMailTime.sharesStorageWith(last.LastMailTime));
    EXPECT_TRUE(PDUOutletPendingMarks(49, 15, 3, 71)[8].isInline());
    // The schedules' 48 slot characters: one block for all of them.
    const MFOutletScheduleRecord &a = mfOutletScheduleRecord(0, 0, 0);
    const MFOutletScheduleRecord &b = mfOutletScheduleRecord(49, 15, 5);
    EXPECT_FALSE(a.P1.isInline());
    EXPECT_TRUE(a.P1.sharesStorageWith(b.P4));
    ResetMFOutletSchedule(49, 15, 5);
    EXPECT_TRUE(a.P1.sharesStorageWith(b.P4));
    EXPECT_EQ(b.P4, QString(48, QLatin1Char('0')));
}
