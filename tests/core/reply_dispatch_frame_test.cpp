/*
 * Checks the part of the dispatcher that is common to boxes, PDUs and fan units: finding the
 * device from the key, deleting the process row at the end, returning polling entries to the loop
 * and logging failures. Most cases send a missing reply, since the frame around the decoding is
 * what counts here. The state is filled so that a wrong path would show, for example with a
 * pending mark that must stay or a link state that must not change. Where a case is expected to
 * leave early, the lists, marks and events are checked as well as the row.
 */
#include "tests/core/reply_dispatch_fixture.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

class ReplyDispatchFrame : public test::ReplyDispatchTest
{
protected:
    void SetUp() override
    {
        test::ReplyDispatchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The box answered ten seconds ago: a missing reply is no disconnection yet.
        mfRecord(G, B).LastReplyTime = QStringLiteral("2024/03/07 14:04:59");
    }

    // The box answers with an echo text, and the tests pass one that fits the key of their entry,
    // such as "MFIO" for 0x07M.
    static QString boxReply(const QByteArray &echo, int length = 20)
    {
        return BytesToMixText(test::mfReplyFrame(B, echo, length));
    }
};

TEST_F(ReplyDispatchFrame, CommonEndDeletesTheRowOfTheFinishedCommandOnly)
{
    addProcessRow(QStringLiteral("REQ000111222333444"));
    // A row whose id is just "-" stands in the table on purpose: an entry with "-" in its id field
    // must not delete it.
    addProcessRow(QStringLiteral("-"));
    addProcessRow(QStringLiteral("OTHER0111222333444"));

    // An accepted reply and a missing one alike.
    dispatch(entryOf({"REQ000111222333444", "admin", "0x16M", "03", "", "", "", "-", ""}),
             boxReply("MFBB"));
    EXPECT_EQ(processRows(), (QStringList {"-|01|04", "OTHER0111222333444|01|04"}));
    dispatch(entryOf({"OTHER0111222333444", "admin", "0x03M", "03", "", "", "", "-", ""}),
             QStringLiteral("-"));
    EXPECT_EQ(processRows(), (QStringList {"-|01|04"}));

    // Polls carry no id, and "-" names no row.
    dispatch(entryOf({"", "", "0x07M", "03", "", "", "", "0", ""}), QStringLiteral("-"));
    dispatch(entryOf({"-", "", "0x03M", "03", "", "", "", "-", ""}), QStringLiteral("-"));
    EXPECT_EQ(processRows(), (QStringList {"-|01|04"}));
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchFrame, RemovedOrDisabledDeviceOnlyLosesItsProcessRow)
{
    struct Case
    {
        const char *name;
        const char *key;
        const char *unit;
        // Some of the lambdas capture this to reach the configure helpers and others capture
        // nothing, so a common function type is needed.
        std::function<void()> setUp;
        QString reply;
    };
    const QString pduReply = BytesToMixText(test::fanReplyFrame(1, '\x68', 20));
    const QString fanReply = BytesToMixText(test::fanReplyFrame(1, '\x25', 20));
    const Case cases[] = {
        {"box without id", "0x07M", "", [] { mfRecord(G, B).MFID = QStringLiteral("-"); },
         boxReply("MFIO")},
        {"disabled box", "0x07M", "", [] { mfRecord(G, B).Enable = QStringLiteral("0"); },
         boxReply("MFIO")},
        {"empty PDU", "0x60W", "01", [] {}, pduReply},
        {"disabled PDU", "0x60W", "01", [this] { configurePDU(1).Enable = QStringLiteral("0"); },
         pduReply},
        {"empty fan unit", "0x25F", "01", [] {}, fanReply},
        {"disabled fan unit", "0x25F", "01",
         [this] { configureFanUnit(1).Enable = QStringLiteral("0"); }, fanReply},
    };
    for (const Case &c : cases) {
        // A removed device must be left alone whether it answers or not, so each case runs with
        // its reply and with "-".
        for (const QString &reply : {c.reply, QStringLiteral("-")}) {
            SCOPED_TRACE(std::string(c.name) + (reply == u"-" ? " without reply" : " with reply"));
            // Also clears the units a former pass configured. The two empty cases rely on that, as
            // their setUp does nothing.
            resetDeviceModel();
            mfRecord(G, B) = MFRecord();
            MFRecord &box = mfRecord(G, B);
            box.MFID = QStringLiteral("0104");
            box.MFLevel = QStringLiteral("04");
            box.Enable = QStringLiteral("1");
            box.SearchStatus = QStringLiteral("1"); // would disconnect at once if looked at
            // Runs after the box is filled, because the first two cases overwrite its fields and
            // configurePDU and configureFanUnit copy its MFID.
            c.setUp();
            // An accepted reply would turn these to 0. A disconnection would leave -1 as well, so
            // that path is ruled out by the empty loop, PrevState and the event count.
            link.ToSET_MFDisconnected(B, -1);
            link.ToSET_PDUDisconnected(B, 1, -1);
            link.ToSET_FanUnitDisconnected(B, 1, -1);
            // A reply that is missing for an enabled unit would free this mark to "-". Here it
            // must keep its text.
            PDUPendingMarks(G, B, 1)[2] = QStringLiteral("New name");
            addProcessRow(QStringLiteral("PRC000111222333444"));

            dispatch(entryOf({"PRC000111222333444", "admin", c.key, "03", c.unit, "", "", "0",
                              "PPS050301"}),
                     reply);

            EXPECT_TRUE(processRows().isEmpty());
            // The entry has scan "0" and would normally return to the loop. A removed or disabled
            // device is no longer polled.
            EXPECT_TRUE(loop().isEmpty());
            EXPECT_TRUE(requests().isEmpty());
            EXPECT_EQ(PDUPendingMarks(G, B, 1)[2], u"New name");
            EXPECT_EQ(link.mfLink(B).Disconnected, -1);
            EXPECT_EQ(link.pduLink(B, 1).Disconnected, -1);
            EXPECT_EQ(link.fanUnitLink(B, 1).Disconnected, -1);
            EXPECT_EQ(mfRecord(G, B).PrevState, -1);
            EXPECT_EQ(eventCount(), 0);
        }
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchFrame, KeyWithoutDeviceLetterOnlyDeletesItsProcessRow)
{
    PDUPendingMarks(G, B, 1)[2] = QStringLiteral("New name");
    addProcessRow(QStringLiteral("PRC000111222333444"));
    // The last letter of the key selects the device: M the box, W a PDU, F a fan unit. X fits
    // none, so neither loop nor mark is touched although scan and completion key are filled.
    dispatch(
        entryOf({"PRC000111222333444", "admin", "0x99X", "03", "01", "", "", "0", "PPS050301"}),
        QStringLiteral("-"));
    EXPECT_TRUE(processRows().isEmpty());
    EXPECT_TRUE(loop().isEmpty());
    EXPECT_EQ(PDUPendingMarks(G, B, 1)[2], u"New name");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ReplyDispatchFrame, FailuresAreLoggedWithTheirStepAndKeepTheProcessRow)
{
    // Both units are enabled, so that no case can end early as an empty or disabled device.
    configurePDU(1);
    configureFanUnit(1);
    const QString range = QStringLiteral("9, Subscript out of range");
    const QString mismatch = QStringLiteral("13, Type mismatch");
    struct Case
    {
        QString entry;
        int step;
        QString message;
    };
    const QString id = QStringLiteral("PRC000111222333444");
    // The first entry has only eight fields, so reading the ninth fails with step 99. Box 16 and
    // unit 04 lie one past the last indexes, 15 and 3. "x3" and an empty unit are no numbers and
    // give the mismatch. Box keys fail with step 3, PDU and fan keys with step 2.
    const Case cases[] = {
        {QStringList {id, "", "0x07M", "03", "", "", "", "0"}.join(QChar(30)), 99, range},
        {entryOf({id, "", "0x07M", "16", "", "", "", "0", ""}), 3, range},
        {entryOf({id, "", "0x07M", "x3", "", "", "", "0", ""}), 3, mismatch},
        {entryOf({id, "", "0x60W", "16", "01", "", "", "0", ""}), 2, range},
        {entryOf({id, "", "0x60W", "03", "04", "", "", "0", ""}), 2, range},
        {entryOf({id, "", "0x25F", "16", "01", "", "", "0", ""}), 2, range},
        {entryOf({id, "", "0x25F", "03", "", "", "", "0", ""}), 2, mismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // The log grows from case to case and would show the lines of earlier ones.
        QDir(folder.file(QStringLiteral("Error"))).removeRecursively();
        // A failure leaves its row behind, so it has to go before the next case adds the same id.
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_Process\""));
        addProcessRow(id);
        dispatch(c.entry, QStringLiteral("-"));
        EXPECT_EQ(errorLines(), QStringList {dispatcherError(c.step, c.message)});
        // The error leaves the dispatcher before the common end, so the row is not deleted.
        EXPECT_EQ(processRows(), QStringList {id + QStringLiteral("|01|04")});
        EXPECT_TRUE(loop().isEmpty());
    }
}

TEST_F(ReplyDispatchFrame, LoopEntryGoesBackOnceWithoutIdRequesterAndKey)
{
    addProcessRow(QStringLiteral("PRC000111222333444"));
    const QString polled
        = entryOf({"PRC000111222333444", "admin", "0x07M", "03", "", "5", "6", "0", "PPS050301"});
    // Sent twice, because the entry returns to the loop both times and must still stand there
    // once. Item "5" and value "6" stay with it.
    dispatch(polled, QStringLiteral("-"));
    dispatch(polled, QStringLiteral("-"));
    EXPECT_EQ(loop(), (QList<QStringList> {{"", "", "0x07M", "03", "", "5", "6", "0", ""}}));
    // The box too is entered only once in the polling order.
    EXPECT_EQ(link.loopOrder(3), QStringList {"03"});
    EXPECT_TRUE(processRows().isEmpty());
    // Silent for ten seconds only: still connected.
    EXPECT_EQ(mfRecord(G, B).PrevState, -1);
    EXPECT_EQ(eventCount(), 0);
}

} // namespace
} // namespace vxt
