#include "decode/decoder_support.h"

#include "foundation/date_text.h"
#include "foundation/model_values.h"
#include "platform/failure.h"
#include "tests/decode/box_fan_fixture.h"

#include <QChar>

namespace vxt::test {
namespace {

QString entryOf(const QStringList &fields)
{
    return fields.join(QChar(30));
}

TEST(AnsweredEntry, ShortEntryFailsOrReadsEmptyAsAsked)
{
    const QString full = entryOf({"7", "jane", "0x35W", "03", "01", "", "", "", "PPS05030100"});
    for (ShortEntry rule : {ShortEntry::Fails, ShortEntry::ReadsEmpty}) {
        const AnsweredEntry answered = readAnsweredEntry(full, rule);
        EXPECT_EQ(answered.requester, u"jane");
        EXPECT_EQ(answered.completionKey, u"PPS05030100");
    }

    const QString cut = entryOf({"7", "jane", "0x35W"});
    EXPECT_THROW(readAnsweredEntry(cut), IndexOutOfRange);
    const AnsweredEntry lenient = readAnsweredEntry(cut, ShortEntry::ReadsEmpty);
    EXPECT_EQ(lenient.requester, u"jane");
    EXPECT_TRUE(lenient.completionKey.isEmpty());

    // An entry read, then changed in place or copied, is read for what it holds now.
    QString entry = full;
    EXPECT_EQ(readAnsweredEntry(entry).requester, u"jane");
    entry.replace(QStringLiteral("jane"), QStringLiteral("joe"));
    EXPECT_EQ(readAnsweredEntry(entry).requester, u"joe");
    QString grown = entry;
    grown.append(QStringLiteral("7"));
    EXPECT_EQ(readAnsweredEntry(grown).completionKey, u"PPS050301007");
    entry = cut;
    EXPECT_THROW(readAnsweredEntry(entry), IndexOutOfRange);
}

TEST(DecoderKeys, KeysAndFollowUpEntriesUseTwoDigitLevels)
{
    EXPECT_EQ(deviceKey(QStringLiteral("PP002"), 3, 1), u"PP0020301");
    EXPECT_EQ(deviceKey(QStringLiteral("POS01"), 15, 3, 71), u"POS01150371");
    EXPECT_EQ(deviceKey(QStringLiteral("FSS03"), 2, 0, 0), u"FSS03020000");
    EXPECT_EQ(followUpEntry(QStringLiteral("3T18W"), 4, 2, QString(), QStringLiteral("1"),
                            QStringLiteral("SXS")),
              entryOf({"", "", "3T18W", "04", "02", "", "", "1", "SXS"}));
    EXPECT_EQ(followUpEntry(QStringLiteral("0x36W"), 0, 3, QStringLiteral("001")),
              entryOf({"", "", "0x36W", "00", "03", "", "001", "", ""}));
}

// The helpers need no more than the EC box and fan unit fixture (group 0) holds.
class DecoderSupport : public BoxFanTest
{
};

// The three families' rules through one helper: the flag of a taken slot, and whether a free
// slot still confirms (with flag 0) or writes nothing.
TEST_F(DecoderSupport, ConfirmationRulesFollowTheirParameters)
{
    const QString key = QStringLiteral("FFS070301");
    const AnsweredEntry answered {QStringLiteral("jane"), key};
    struct Case
    {
        const char *name;
        qint16 setFlag;
        FreeSlot freeSlot;
        bool slotTaken;
        bool written;
        qint16 flag;
    };
    const Case cases[] = {
        {"taken, flag 1", 1, FreeSlot::Confirms, true, true, 1},
        {"free, confirmed", 1, FreeSlot::Confirms, false, true, 0},
        {"taken, flag -1", -1, FreeSlot::Confirms, true, true, -1},
        {"free, flag -1 rule", -1, FreeSlot::Confirms, false, true, 0},
        {"taken, free ignored", 1, FreeSlot::Ignored, true, true, 1},
        {"free, ignored", 1, FreeSlot::Ignored, false, false, 0},
    };
    for (const Case &c : cases) {
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_EventIPDGroup01\""));
        ModelText slot = c.slotTaken ? QStringLiteral("Row 3") : noValueText();
        confirmSetting(objects, G, answered, key, slot, c.setFlag, c.freeSlot);
        EXPECT_EQ(slot, noValueText()) << c.name;
        const QList<EventRow> expected = c.written
            ? QList<EventRow> {expectedEvent(key, QStringLiteral("jane"), c.flag)}
            : QList<EventRow> {};
        EXPECT_EQ(events(), expected) << c.name;

        // The state the decoder saw before it had to reset the slot gives the same.
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_EventIPDGroup01\""));
        confirmSetting(objects, G, answered, key, c.slotTaken, c.setFlag, c.freeSlot);
        EXPECT_EQ(events(), expected) << c.name << " (state)";
    }

    // Another request's reply leaves the slot and writes nothing.
    ModelText slot = QStringLiteral("Row 3");
    confirmSetting(objects, G, {QStringLiteral("jane"), QStringLiteral("FFS060301")}, key, slot);
    EXPECT_EQ(slot, u"Row 3");
    db.connection().execute(QStringLiteral("DELETE FROM \"tb_EventIPDGroup01\""));
    confirmSetting(objects, G, {QStringLiteral("jane"), QStringLiteral("FFS060301")}, key, true);
    EXPECT_TRUE(events().isEmpty());
}

// A mail is composed first; only a due one needs the mail object.
TEST_F(DecoderSupport, AlarmMailNeedsTheMailObjectOnlyWhenOneIsDue)
{
    const QString key = QStringLiteral("FU0020301");
    writeEventAndMail(objects, G, key);
    EXPECT_EQ(events(), QList<EventRow> {expectedEvent(key)});
    EXPECT_EQ(mailTitles().size(), 1);

    objects.Mail = nullptr;
    smtpServerRecord().Enable = QStringLiteral("0");
    EXPECT_NO_THROW(sendAlarmMail(objects, G, key));

    smtpServerRecord().Enable = QStringLiteral("1");
    EXPECT_THROW(sendAlarmMail(objects, G, key), Failure);
    EXPECT_EQ(mailTitles().size(), 1);
}

// The alarm-state rule with the parts a family adds: a guard that holds the events back and
// the mail time that a new alarm level sets a day back.
TEST_F(DecoderSupport, AlarmStateGuardAndMailTime)
{
    const AlarmCodes codes {{u"FS003", u"FS004", u"FS005", nullptr}, 3, 1, 0};
    const QString stamp = QStringLiteral("2024/03/07 14:00:00");
    ModelText state = QStringLiteral("0");
    ModelText mailTime = stamp;
    ColumnChanges changed;

    // Held back: the state and its column change, nothing is written.
    alarmStateChange(objects, G, state, u"1", QStringLiteral("TempReadingStatus"), changed, codes,
                     {false, &mailTime});
    EXPECT_EQ(state, u"1");
    EXPECT_EQ(changed.names(), QStringList {"TempReadingStatus"});
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(mailTime, stamp);

    // A new level: its event, and the mail time a day back.
    alarmStateChange(objects, G, state, u"2", QStringLiteral("TempReadingStatus"), changed, codes,
                     {true, &mailTime});
    EXPECT_EQ(events(), QList<EventRow> {expectedEvent(QStringLiteral("FS005030100"))});
    EXPECT_EQ(mailTime, yesterdayText());

    // The return: its event; the mail time stays. A level without a code raises nothing.
    mailTime = stamp;
    alarmStateChange(objects, G, state, u"0", QStringLiteral("TempReadingStatus"), changed, codes,
                     {true, &mailTime});
    alarmStateChange(objects, G, state, u"3", QStringLiteral("TempReadingStatus"), changed, codes,
                     {true, &mailTime});
    EXPECT_EQ(events(),
              (QList<EventRow> {expectedEvent(QStringLiteral("FS003030100")),
                                expectedEvent(QStringLiteral("FS005030100"))}));
    EXPECT_EQ(mailTime, stamp);
    EXPECT_EQ(state, u"3");
    EXPECT_EQ(changed.count(), 4);
}

} // namespace
} // namespace vxt::test
