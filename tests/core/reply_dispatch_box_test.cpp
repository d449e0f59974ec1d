#include "tests/core/reply_dispatch_fixture.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

// A status reply of box 3 with everything normal.
QByteArray statusReply()
{
    return test::BoxStatusReply(3).bytes;
}

class ReplyDispatchBox : public test::ReplyDispatchTest
{
protected:
    void SetUp() override
    {
        test::ReplyDispatchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MFRecord &mf = mfRecord(G, B);
        for (int i = 0; i < MFISensorCount; ++i) {
            MFISensorRecord &s = mfISensorRecord(G, B, i);
            s.MFID = mf.MFID;
            s.ISensorLevel = levelText(i + 1);
            s.ISensorID = s.MFID + s.ISensorLevel;
            s.Enable = QStringLiteral("1");
        }
        for (int j = 0; j < MFOSensorCount; ++j) {
            MFOSensorRecord &o = mfOSensorRecord(G, B, j);
            o.MFID = mf.MFID;
            o.OSensorLevel = levelText(j + 1);
            o.OSensorID = o.MFID + o.OSensorLevel;
            o.Enable = QStringLiteral("1");
        }
        // Ten seconds of silence: a failed completion is no disconnection yet.
        mf.LastReplyTime = QStringLiteral("2024/03/07 14:04:59");
    }

    static QString reply(const QByteArray &bytes) { return BytesToMixText(bytes); }
    static QString setReply(const QByteArray &echo)
    {
        return BytesToMixText(test::mfReplyFrame(3, echo, 20));
    }

    static QStringList read(const char *key, const char *selector = "", const char *scan = "")
    {
        return {"", "", key, "03", selector, "", "", scan, ""};
    }
    static QStringList reread(const char *prefix, const char *key, const QString &completion,
                              const char *selector = "")
    {
        return {QString::fromLatin1(prefix) + QString(12, u'#'),
                "admin",
                key,
                "03",
                selector,
                "",
                "",
                "",
                completion};
    }
    static QStringList reset(const char *selector)
    {
        return {QStringLiteral("MF0007") + QString(12, u'#'),
                "admin",
                "0x09M",
                "03",
                selector,
                "",
                QString(20, u'-'),
                "",
                ""};
    }

    // The process rows that the queued entries should have.
    QStringList rowsOfQueuedIds() const
    {
        QStringList rows;
        for (const QStringList &f : requests())
            if (!f.value(0).isEmpty())
                rows << f.value(0) + QStringLiteral("|01|04");
        rows.sort();
        return rows;
    }
};

TEST_F(ReplyDispatchBox, FirstStatusReplyIsDecodedAndQueuesTheWholeScan)
{
    link.ToSET_MFDisconnected(B, -1);
    dispatch(entryOf(read("0x07M", "", "1")), reply(statusReply()));

    EXPECT_EQ(mfRecord(G, B).LastReplyTime, u"2024/03/07 14:05:09");
    EXPECT_EQ(mfRecord(G, B).ReplySeen[0], 1);
    EXPECT_EQ(mfISensorRecord(G, B, 0).Reading01, u"0235");
    EXPECT_EQ(link.mfLink(B).Disconnected, 0);

    // Queued one after the other in front: sent from the polling entry down to the identity.
    QList<QStringList> expected {read("0x07M", "", "0"), read("0x05M"), read("0x07M")};
    for (const char *selector :
         {"24", "23", "22", "21", "17", "16", "11", "10", "09", "08", "03", "01"})
        expected << read("0x04M", selector);
    expected << read("0x02M") << read("0x06M") << read("0x03M");
    expected << QStringList {"", "", "0x05M", "03", "01", "", "", "", ""}; // the decoder's own
    EXPECT_EQ(requests(), expected);
    EXPECT_TRUE(processRows().isEmpty());
    EXPECT_TRUE(loop().isEmpty());
}

// What the status decoder itself queues when a TH reading first turns up.
const QStringList thresholdReadOfTheDecoder {"", "", "0x05M", "03", "01", "", "", "", ""};

TEST_F(ReplyDispatchBox, PolledStatusReplyIsDecodedAndQueuesNoScan)
{
    for (const char *scan : {"0", ""}) {
        SCOPED_TRACE(scan);
        mfRecord(G, B).LastReplyTime = QStringLiteral("2024/03/07 14:04:59");
        dispatch(entryOf(read("0x07M", "", scan)), reply(statusReply()));
        EXPECT_EQ(mfRecord(G, B).LastReplyTime, u"2024/03/07 14:05:09");
        // Only the decoder's own threshold read of the first TH reading.
        EXPECT_EQ(requests(), QList<QStringList> {thresholdReadOfTheDecoder});
    }
    EXPECT_EQ(loop(), QList<QStringList> {read("0x07M", "", "0")});
}

TEST_F(ReplyDispatchBox, RepliesNoRuleTakesFreeTheCompletionKeyLikeNoReply)
{
    QByteArray failingStatus = statusReply();
    failingStatus.replace(3, 2, "16"); // an address beyond the bus
    QByteArray failingLamp = test::mfReplyFrame(16, "MFGC", 33);
    QByteArray lamp = test::mfReplyFrame(3, "MFGC", 33);
    lamp[10] = '2';
    struct Case
    {
        const char *name;
        const char *key;
        QString reply;
        const char *scan;
    };
    const Case cases[] = {
        {"status decoder fails on a first scan", "0x07M", reply(failingStatus), "1"},
        {"lamp reply to the identity read", "0x03M", reply(lamp), ""},
        {"lamp decoder fails", "0x02M", reply(failingLamp), ""},
        {"unknown echo", "0x02M", setReply("MFXX"), ""},
        {"threshold write echo for another key", "0x11M", setReply("MFST"), ""},
        {"set-all echo for the wrong key", "0x09M", setReply("MFSA"), ""},
        {"no reply", "0x02M", QStringLiteral("-"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PDUPendingMarks(G, B, 1)[2] = QStringLiteral("New name");
        dispatch(entryOf({"", "admin", c.key, "03", "", "", "", c.scan, "PPS050301"}), c.reply);
        EXPECT_EQ(PDUPendingMarks(G, B, 1)[2], u"-");
        EXPECT_TRUE(requests().isEmpty());
        EXPECT_EQ(mfOSensorRecord(G, B, 0).OperationMode, u"-");
        EXPECT_EQ(mfRecord(G, B).PrevState, -1);
    }
    EXPECT_EQ(eventCount(), 0);

    // The buzzer reply is taken as it is: its mark stays.
    PDUPendingMarks(G, B, 1)[2] = QStringLiteral("New name");
    dispatch(entryOf({"", "admin", "0x16M", "03", "", "", "", "", "PPS050301"}), setReply("MFBB"));
    EXPECT_EQ(PDUPendingMarks(G, B, 1)[2], u"New name");
}

TEST_F(ReplyDispatchBox, SettingRepliesQueueRereadsWithProcessRowsOfTheirOwn)
{
    struct Case
    {
        const char *echo;
        const char *key;
        const char *selector;
        QString completion;
        QList<QStringList> queued; // front first
    };
    const QString key = QStringLiteral("MFS400301");
    const Case cases[] = {
        {"MFCT", "0x01M", "", key, {reread("MF0001", "0x02M", key)}},
        {"MFSA", "0x08M", "", key, {reread("MF0002", "0x05M", key)}},
        {"MFSO", "0x09M", "16", key, {reread("MF0003", "0x04M", key, "16")}},
        {"MFST", "0x13M", "", key, {reread("MF0004", "0x06M", key)}},
        {"MFST",
         "0x17M",
         "",
         QString(),
         {reread("MF0004", "0x06M", QString()), reread("MF0006", "0x07M", QString()),
          reread("MF0005", "0x05M", QString())}},
        {"MFST",
         "0x17M",
         "",
         "MFS100300",
         {reread("MF0004", "0x06M", "MFS100300"), reset("23"), reset("21"),
          reread("MF0006", "0x07M", QString()), reread("MF0005", "0x05M", QString())}},
        {"MFST",
         "0x17M",
         "",
         "MFS100307",
         {reread("MF0004", "0x06M", "MFS100307"), reread("MF0006", "0x07M", QString()),
          reread("MF0005", "0x05M", QString())}},
        {"MFST",
         "0x17M",
         "",
         "GLO00010111",
         {reread("MF0004", "0x06M", "GLO00010111"), reset("16"), reset("23"), reset("21"),
          reread("MF0006", "0x07M", QString()), reread("MF0005", "0x05M", QString())}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.completion.toStdString());
        link.ToDELRequestList(B, 0);
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_Process\""));
        addProcessRow(QStringLiteral("SET000111222333444"));
        dispatch(entryOf({"SET000111222333444", "admin", c.key, "03", c.selector, "", "", "-",
                          c.completion}),
                 setReply(c.echo));
        EXPECT_EQ(maskedRequests(), c.queued);
        // The setting's row is replaced by one row per queued id.
        EXPECT_EQ(processRows(), rowsOfQueuedIds());
        EXPECT_EQ(processRows().size(), c.queued.size());
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchBox, SilenceShorterThanTheIntervalOnlyFreesTheMark)
{
    const QString queued = entryOf(read("0x05M"));
    link.ToSETRequestList(B, queued);
    PDUPendingMarks(G, B, 1)[2] = QStringLiteral("New name");
    dispatch(entryOf({"", "admin", "0x02M", "03", "", "", "", "", "PPS050301"}),
             QStringLiteral("-"));
    EXPECT_EQ(PDUPendingMarks(G, B, 1)[2], u"-");
    EXPECT_EQ(link.deviceRequests(B), QStringList {queued});
    EXPECT_EQ(link.mfLink(B).Disconnected, 0);
    EXPECT_EQ(mfRecord(G, B).PrevState, -1);
    EXPECT_EQ(eventCount(), 0);
    EXPECT_EQ(mailCount(), 0);
}

TEST_F(ReplyDispatchBox, DisconnectionCountsFromTheIntervalOrAtOnceWhileSearching)
{
    struct Case
    {
        const char *lastReply;
        const char *searchStatus;
        int interval;
        bool disconnected;
    };
    const Case cases[] = {
        {"2024/03/07 14:04:10", "0", 60, false}, // 59 seconds
        {"2024/03/07 14:04:09", "0", 60, true}, // 60 seconds
        {"2024/03/07 14:05:09", "1", 60, true}, // still searching
        {"2024/03/07 14:04:39", "0", 30, true},
        {"2024/03/07 14:06:08", "0", 60, false}, // a reply stamped after the event
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lastReply) + " search " + c.searchStatus);
        currentSettings().Debug.debug_set_mf_disconnect_interval = qint16(c.interval);
        link.ToSET_MFDisconnected(B, 0);
        link.ToDELLoopList(B, 0);
        MFRecord &mf = mfRecord(G, B);
        mf.PrevState = -1;
        mf.LastReplyTime = QString::fromLatin1(c.lastReply);
        mf.SearchStatus = QString::fromLatin1(c.searchStatus);
        dispatch(entryOf(read("0x02M")), QStringLiteral("-"));
        EXPECT_EQ(link.mfLink(B).Disconnected, c.disconnected ? -1 : 0);
        EXPECT_EQ(mf.PrevState, c.disconnected ? 0 : -1);
        EXPECT_EQ(loop().size(), c.disconnected ? 1 : 0);
    }
}

TEST_F(ReplyDispatchBox, DisconnectedBoxIsClearedAndProbedAgain)
{
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("1");
    MFRecord &mf = mfRecord(G, B);
    mf.LastReplyTime = QStringLiteral("2024/03/07 14:03:00");
    mf.MFStatus = QStringLiteral("1");
    for (int unit = 0; unit < UnitCount; ++unit) {
        configurePDU(unit).PDUStatus = QStringLiteral("1");
        pduRecord(G, B, unit).StatusSeen = 1;
        pduRecord(G, B, unit).LastReplyTime = QStringLiteral("2024/03/07 14:05:00");
        configureFanUnit(unit).FanUnitStatus = QStringLiteral("1");
        fanUnitRecord(G, B, unit).StatusSeen = 1;
    }
    const QStringList dropped {
        entryOf(read("0x05M")),
        entryOf({"", "", "0x60W", "03", "02", "", "", "", ""}),
        entryOf({"", "", "0x25F", "03", "01", "", "", "", ""}),
        entryOf(read("0x07M", "", "0")),
        entryOf({"", "", "1T20W", "03", "00", "", "", "0", ""}),
    };
    link.ToSETRequestList(B, dropped[0]);
    link.ToSETRequestList(B, dropped[1], true);
    link.ToSETRequestList(B, dropped[2], true);
    link.ToSETLoopList(B, dropped[3]);
    link.ToSETLoopList(B, dropped[4]);

    dispatch(entryOf(read("0x03M")), QStringLiteral("-"));

    const QStringList text = GetDeviceEventText(G, "MF00103", "", 1).split(QChar(30));
    EXPECT_EQ(eventKinds(), QStringList {text.value(0) + u'|' + text.value(1)});
    EXPECT_EQ(mailCount(), 1);
    EXPECT_EQ(mf.PrevState, 0);
    EXPECT_EQ(listener.deleted, dropped);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(loop(), QList<QStringList> {read("0x07M", "", "1")});
    EXPECT_EQ(link.mfLink(B).Disconnected, -1);
    for (qint16 unit = 0; unit < UnitCount; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(link.pduLink(B, unit).Disconnected, -1);
        EXPECT_EQ(link.fanUnitLink(B, unit).Disconnected, -1);
        EXPECT_EQ(pduRecord(G, B, unit).LastReplyTime, u"2024/03/06 14:05:09");
        EXPECT_EQ(fanUnitRecord(G, B, unit).LastReplyTime, u"2024/03/06 14:05:09");
        EXPECT_EQ(pduRecord(G, B, unit).StatusSeen, 0);
        EXPECT_EQ(fanUnitRecord(G, B, unit).StatusSeen, 0);
        // The no-data decoders ran for every position.
        EXPECT_EQ(pduRecord(G, B, unit).PDUStatus, u"0");
        EXPECT_EQ(fanUnitRecord(G, B, unit).FanUnitStatus, u"0");
    }
    EXPECT_EQ(mf.LastReplyTime, u"2024/03/06 14:05:09");
    EXPECT_EQ(mf.MFStatus, u"0");
    const QString head = QStringLiteral("F_VXT.U_IPD_EventToReturnDeviceData = MF Level 3");
    EXPECT_EQ(debugLines(QStringLiteral("G0_M3")),
              (QStringList {head + " is disconnected (Disc_010)",
                            head + "-PDU Level 0 is  disconnected (Disc_011)",
                            head + "-PDU Level 1 is  disconnected (Disc_011)",
                            head + "-PDU Level 2 is  disconnected (Disc_011)",
                            head + "-PDU Level 3 is  disconnected (Disc_011)"}));

    // The probe fails too: no second event, but the composer is asked again, and the loop
    // still holds the one probe.
    Clock::advance(1000);
    dispatch(entryOf(read("0x07M", "", "1")), QStringLiteral("-"));
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(mailCount(), 2);
    EXPECT_EQ(loop(), QList<QStringList> {read("0x07M", "", "1")});
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchBox, SearchingBoxWritesItsOwnDebugLine)
{
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("1");
    mfRecord(G, B).SearchStatus = QStringLiteral("1");
    dispatch(entryOf(read("0x03M")), QStringLiteral("-"));
    const QStringList lines = debugLines(QStringLiteral("G0_M3"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0],
              u"F_VXT.U_IPD_EventToReturnDeviceData = MF Level 3 SearchStatus is 1 "
              u"(Disc_013)");
    EXPECT_EQ(lines[1],
              u"F_VXT.U_IPD_EventToReturnDeviceData = MF Level 3 is disconnected "
              u"(Disc_010)");

    // With the switch off the decision is the same, without lines.
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("0");
    QDir(folder.file(QStringLiteral("Debug"))).removeRecursively();
    Clock::advance(1000);
    dispatch(entryOf(read("0x03M")), QStringLiteral("-"));
    EXPECT_TRUE(debugLines(QStringLiteral("G0_M3")).isEmpty());
    EXPECT_EQ(mailCount(), 2);
}

} // namespace
} // namespace vxt
