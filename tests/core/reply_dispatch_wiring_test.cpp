/*
 * Sends a command without a reply through the main window and checks the whole chain of a box's
 * disconnection. The box loses its queued requests, their tb_Process rows and the pending mark
 * behind them, and a probe goes on its loop list. The link has to be created before entries can be
 * queued on it.
 */
#include "core/reply_dispatcher.h"
#include "foundation/pending_marks.h"
#include "link/device_request_entry.h"
#include "tests/core/core_fixture.h"

namespace vxt {
namespace {

// The dispatcher installed in the main window's handover: the main window's own handler of
// dropped entries runs nested inside a disconnection.
class ReplyDispatchWiring : public test::CoreTest
{
};

TEST_F(ReplyDispatchWiring, DisconnectionThroughTheMainWindowFreesWhatItDrops)
{
    openStore();
    sql(QStringLiteral("DELETE FROM \"tb_Process\""));
    sql(QStringLiteral("DELETE FROM \"tb_EventIPDGroup01\""));
    currentSettings().Debug.debug_set_mf_disconnect_interval = 60;
    IPDGroupRecord &group = ipdGroupRecord(0);
    group.GroupID = QStringLiteral("01");
    group.GroupLevel = QStringLiteral("01");
    MFRecord &box = mfRecord(0, 3);
    // Index 3 is level "04" here and in the tb_Process rows, but "03" in the request entries.
    box.GroupID = QStringLiteral("01");
    box.MFLevel = QStringLiteral("04");
    box.MFID = QStringLiteral("0104");
    box.Enable = QStringLiteral("1");
    box.LastReplyTime = QStringLiteral("2024/03/07 14:00:00");

    vxt->createLink(0);
    U_IPD &link = *vxt->link(0);
    // A user's rename of a PDU, still waiting behind the box's other requests.
    PDUPendingMarks(0, 3, 1)[2] = QStringLiteral("New name");
    // The completion key PPS050301 names box 03 and PDU 01, which leads from the dropped entry to
    // the mark set above.
    const QString waiting = joinRequestEntry(
        {"REQ000111222333444", "admin", "0x36W", "03", "01", "", "abc", "-", "PPS050301"});
    link.ToSETRequestList(3, waiting);
    vxt->database().ToSET_Process(QStringLiteral("REQ000111222333444"), QStringLiteral("01"),
                                  QStringLiteral("04"), QStringLiteral("-"));
    vxt->database().ToSET_Process(QStringLiteral("CMD000111222333444"), QStringLiteral("01"),
                                  QStringLiteral("04"), QStringLiteral("-"));

    // The "-" in place of reply data stands for no answer.
    vxt->U_IPD_EventToReturnDeviceData(
        0, joinRequestEntry({"CMD000111222333444", "admin", "0x03M", "03", "", "", "", "-", ""}),
        QStringLiteral("-"));

    EXPECT_EQ(PDUPendingMarks(0, 3, 1)[2], u"-");
    // Covers both rows: that of the failed command and that of the request dropped with it.
    EXPECT_EQ(countOf(QStringLiteral("tb_Process")), 0);
    EXPECT_TRUE(link.deviceRequests(3).isEmpty());
    EXPECT_EQ(link.deviceLoop(3),
              QStringList {joinRequestEntry({"", "", "0x07M", "03", "", "", "", "1", ""})});
    EXPECT_EQ(countOf(QStringLiteral("tb_EventIPDGroup01")), 1);
    EXPECT_EQ(mfRecord(0, 3).PrevState, 0);
}

} // namespace
} // namespace vxt
