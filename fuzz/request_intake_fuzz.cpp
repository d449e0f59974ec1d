// A request as the web front end leaves it in tb_Request, taken by one tick of the manager's
// request intake: record splitting, the request log and every request handler, on the real
// store. The device frames the handlers queue are built and checked.
//
// Input: the text of the request's Input column (records ended by character 30, fields
// separated by character 31); NUL bytes, which the column cannot hold, are dropped.
#include "core/f_vxt.h"
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/random_source.h"
#include "foundation/system_state.h"
#include "fuzz/frame_check.h"
#include "fuzz/fuzz_support.h"
#include "link/device_request_entry.h"
#include "link/u_ipd.h"
#include "platform/clock.h"
#include "platform/icmp_echo.h"
#include "store/backup_setting_record.h"
#include "store/smtp_settings_records.h"
#include "tests/support/manager_settings.h"

#include <QDir>
#include <QNetworkProxy>
#include <memory>

using namespace vxt;

namespace {

// The dongle addresses of the configured groups stay on the loopback range of the fuzz runs.
constexpr int ConfiguredGroups = 2;
constexpr int ConfiguredUnits = 2;

struct World
{
    QString folder;
    test::TestDatabase *db = nullptr;
    std::unique_ptr<F_VXT> vxt;
    int inputs = 0;
};

void configure(World &w)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    // The counters of the configured boxes only: resetting all of them costs more than an input.
    static_cast<SystemStateValues &>(systemState()) = SystemStateValues();
    resetSmtpSettingsRecords();
    resetBackupSettingRecord();
    resetRandomSource();
    test::ManagerSettings manager(w.folder, *w.db);
    manager.connectionTemplate = false;
    manager.freshModel = false; // the configured groups are reset below
    manager.requestDebugLog = true;
    test::setUpManagerSettings(manager);
    systemState().ApacheWebPath = w.folder + QStringLiteral("www/");
    backupSettingRecord().Path = w.folder + QStringLiteral("backup/");

    // Groups 0 and 1: boxes 0 and 1 with PDUs (box 1 of the older protocol), boxes 2 and 3
    // with fan units, two units each, every device present. The first PDU of a box has
    // answered, so its commands are built; the second has not, so they are refused. (Resetting
    // a PDU resets its 72 outlets: more units would cost more than the input itself.)
    for (int g = 0; g < GroupCount; ++g)
        ResetIPDGroup(g);
    for (int g = 0; g < ConfiguredGroups; ++g) {
        const QString level = QString::number(g + 1).rightJustified(2, u'0');
        IPDGroupRecord &group = ipdGroupRecord(g);
        group.GroupID = QStringLiteral("G") + level;
        group.GroupLevel = level;
        group.Enable = QStringLiteral("1");
        group.IPAddress = QStringLiteral("127.0.50.%1").arg(10 + g);
        group.DevicePw = QStringLiteral("digest");
        group.Status = QStringLiteral("1");
        group.SearchStatus = QStringLiteral("1");
        group.PwStatus = QStringLiteral("1");
        for (int b = 0; b < 4; ++b) {
            ResetMF(g, b);
            MFRecord &box = mfRecord(g, b);
            box.GroupID = level;
            box.MFLevel = levelText(b + 1);
            box.MFID = level + box.MFLevel;
            box.Enable = QStringLiteral("1");
            box.MFStatus = QStringLiteral("1");
            for (int u = 0; u < ConfiguredUnits; ++u) {
                ResetPDU(g, b, u);
                ResetPDUKWhCounters(g, b, u);
                systemState().PDUKWhChanged(g, b, u) = 0;
                ResetFanUnit(g, b, u);
                if (b < 2) {
                    PDURecord &pdu = pduRecord(g, b, u);
                    pdu.MFID = box.MFID;
                    pdu.PDULevel = levelText(u + 1);
                    pdu.PDUID = pdu.MFID + pdu.PDULevel;
                    pdu.Enable = QStringLiteral("1");
                    pdu.PDUStatus = QStringLiteral("1");
                    pdu.OlderProtocol = b == 1 ? 1 : 0;
                    pdu.ReplySeen[0] = u == 0 ? 1 : 0;
                } else {
                    FanUnitRecord &fan = fanUnitRecord(g, b, u);
                    fan.MFID = box.MFID;
                    fan.FanUnitLevel = levelText(u + 1);
                    fan.FanUnitID = fan.MFID + fan.FanUnitLevel;
                    fan.Enable = QStringLiteral("1");
                    fan.FanUnitStatus = QStringLiteral("1");
                }
            }
        }
    }
}

World &world()
{
    static World *w = [] {
        auto *made = new World;
        made->db = &fuzz::database();
        made->folder = fuzz::processFolder();
        // Requests may name any dongle: no echo leaves the process, and every socket goes to a
        // proxy on a loopback address where nothing listens.
        setIcmpEchoFunction([](quint32, const QByteArray &, qint32) { return IcmpStatusTimedOut; });
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.50.250"), 9));
        configure(*made);
        made->vxt = std::make_unique<F_VXT>();
        made->vxt->database().toOpenConn(made->db->connectionString(), QStringLiteral("P"));
        made->vxt->mail().toOpenConn(made->db->connectionString(), QStringLiteral("P"));
        return made;
    }();
    return *w;
}

void stopLinks(F_VXT &vxt)
{
    for (qint16 g = 0; g < GroupCount; ++g)
        if (U_IPD *link = vxt.link(g))
            link->ToStop_IPD();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    QString input = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    input.remove(QChar(0));

    if (w.inputs++ % 500 == 0) {
        for (const char *sub : {"Error", "Debug", "Track", "www", "backup"})
            QDir(w.folder + QLatin1String(sub)).removeRecursively();
    }
    configure(w);
    DbConnection &db = w.db->connection();
    db.execute(QStringLiteral(
        "DO $$ BEGIN DELETE FROM \"tb_Request\"; DELETE FROM \"tb_Process\"; END $$"));
    db.execute(QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Input\", \"Output\", "
                              "\"Status\", \"Timeout\", \"UserID\", \"LastDateModified\") "
                              "VALUES ('F1', ?, '', '1', '0', 'operator1', "
                              "'2024/03/07 14:00:00')"),
               {input});
    db.execute(QStringLiteral("INSERT INTO \"tb_Process\" VALUES ('F1', '01', '01', '-')"));

    F_VXT &vxt = *w.vxt;
    vxt.lbx_Request.clear();
    vxt.tmr_RequestHandler_Timer();

    if (vxt.RequestBusy != 0)
        fuzz::fault(QStringLiteral("the request intake stayed busy"));
    if (!vxt.lbx_Request.isEmpty())
        fuzz::fault(QStringLiteral("the request was not taken from the queue"));
    for (qint16 g = 0; g < GroupCount; ++g)
        if (const U_IPD *link = vxt.link(g))
            fuzz::checkQueuedFrames(*link);
    stopLinks(vxt);
    // What the handlers queued goes with this input.
    for (qint16 g = 0; g < GroupCount; ++g)
        if (U_IPD *link = vxt.link(g))
            for (qint16 level = 0; level < IPDBoxLevels; ++level)
                link->ToDEL_Device(level);
    return 0;
}
