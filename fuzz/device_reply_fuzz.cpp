// Bytes arriving on a bus channel for a queued entry: the link's reply framing and reply check
// as the channel runs them, then the reply dispatcher with the decoders on the real store; the
// follow-up entries it queues are built as frames and checked.
//
// Input: key, unit and device states, item, entry flags, then the bytes; two 0xFE bytes split
// the bytes into arrivals, each framed with everything received before it.
#include "alerts/manager_objects.h"
#include "alerts/u_mail.h"
#include "core/reply_dispatcher.h"
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/pending_marks.h"
#include "foundation/random_source.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "fuzz/frame_check.h"
#include "fuzz/fuzz_support.h"
#include "link/device_request_entry.h"
#include "link/fan_reply_tables.h"
#include "link/ipd_listener.h"
#include "link/mf_reply_tables.h"
#include "link/reply_check.h"
#include "link/reply_framing.h"
#include "link/u_ipd.h"
#include "platform/clock.h"
#include "store/smtp_settings_records.h"
#include "store/u_database.h"

#include <QDir>
#include <memory>

using namespace vxt;

namespace {

// Zero-based positions of the one group and box used. Their level texts count from 1, "01" and
// "04", and are written out in startInput, so both places have to change together.
constexpr qint16 G = 0;
constexpr qint16 B = 3;

// The first input byte picks a key by its remainder: with 73 keys, byte 75 gives index 2, "0x03M".
// Adding or moving a key changes what stored inputs select.
const char *const Keys[] = {
    "0x01M", "0x02M", "0x03M", "0x04M", "0x05M", "0x06M", "0x07M", "0x08M", "0x09M", "0x10M",
    "0x11M", "0x12M", "0x13M", "0x14M", "0x15M", "0x16M", "0x17M", "0x01W", "0x02W", "0x03W",
    "0x04W", "0x06W", "0x12W", "0x23W", "0x24W", "0x29W", "0x31W", "0x32W", "0x35W", "0x36W",
    "0x41W", "0x44W", "0x45W", "0x52W", "0x59W", "0x60W", "0x61W", "0x62W", "0x63W", "1T01W",
    "1T03W", "1T04W", "1T05W", "1T06W", "1T07W", "1T08W", "1T09W", "1T10W", "1T11W", "1T12W",
    "1T13W", "1T14W", "1T15W", "1T16W", "1T17W", "1T18W", "1T19W", "1T20W", "1T21W", "0x01F",
    "0x10F", "0x11F", "0x12F", "0x16F", "0x17F", "0x18F", "0x19F", "0x22F", "0x24F", "0x25F",
    "0x28F", "0x29F", "0x31F",
};

// The link's events go nowhere: the target drives the channel's steps itself.
class QuietListener : public IPDListener
{
public:
    void U_IPD_EventToCreateMF(qint16) override { }
    // The reference argument is left as the caller set it.
    void U_IPD_EventToQueueIn(qint16, qint16 &) override { }
    void U_IPD_EventToQueueOut(qint16) override { }
    void U_IPD_EventToReturnIPDGroupSearchStatus(qint16, const QString &) override { }
    void U_IPD_EventToReturnIPDGroupConnStatus(qint16, const QString &) override { }
    void U_IPD_EventToReturnIPDGroupPwStatus(qint16, const QString &) override { }
    void U_IPD_EventToReturnIPDData(qint16) override { }
    void U_IPD_EventToGETDatabase(qint16) override { }
    void U_IPD_EventTimerCompleted(qint16, qint16) override { }
    void U_IPD_EventToReturnDeviceData(qint16, const QString &, const QString &) override { }
    void U_IPD_EventToDELCommand(qint16, const QString &) override { }
};

// What outlives a single input. The objects member holds plain pointers to the store, the mail
// object and the current link, so a World must stay at one address. The listener is declared
// before the link that points to it and is therefore destroyed after it.
struct World
{
    QString folder;
    test::TestDatabase *db = nullptr;
    U_Database store;
    U_Mail mail;
    QuietListener listener;
    std::unique_ptr<U_IPD> link;
    ManagerObjects objects;
    int inputs = 0;
};

// Built at the first input and kept until the process ends, so connections are opened and command
// tables filled once and not for every input.
World &world()
{
    static World *w = [] {
        auto *made = new World;
        made->db = &fuzz::database();
        made->folder = fuzz::processFolder();
        made->store.toOpenConn(made->db->connectionString(), QStringLiteral("P"));
        made->mail.toOpenConn(made->db->connectionString(), QStringLiteral("P"));
        InitMFCommandTable();
        InitFanCommandTable();
        made->objects.Database = &made->store;
        made->objects.Mail = &made->mail;
        return made;
    }();
    return *w;
}

// Every input starts from the same model, tables and link object.
void startInput(World &w, uint8_t states)
{
    // One round trip for all tables.
    static const QString emptyTables = [] {
        // The DO block packs all the deletes into one statement. The text is built once and
        // reused.
        QString block = QStringLiteral("DO $$ BEGIN ");
        for (const char *table :
             {"tb_MF", "tb_MFISensor", "tb_MFOSensor", "tb_PDU", "tb_PDUCircuitV1",
              "tb_PDUOutletV1", "tb_PDUSensor", "tb_FanUnit", "tb_FanUnitFan", "tb_FanUnitSensor",
              "tb_MFOutletSchedule", "tb_EventIPDGroup01", "tb_SMTPList", "tb_Process"})
            block += QStringLiteral("DELETE FROM \"%1\"; ").arg(QLatin1String(table));
        return block + QStringLiteral("END $$");
    }();
    w.db->connection().execute(emptyTables);
    // The logs and the mail cache grow with every input; they start empty now and then.
    if (w.inputs++ % 500 == 0) {
        // The counter is tested before it is raised, so the clearing happens on the first input,
        // the 501st and so on.
        for (const char *sub : {"Error", "Debug", "Track", "Log"})
            QDir(w.folder + QLatin1String(sub)).removeRecursively();
        QDir(w.folder + MailCacheSubfolder).removeRecursively();
        // Made again at once, because the removal above took the folder itself away.
        QDir().mkpath(w.folder + MailCacheSubfolder);
    }

    // A fixed time, like the random sequence reset below, makes an input take the same path each
    // time it is replayed.
    Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    resetSettingsRecords();
    // The counters of the one box only: resetting all of them is most of an input's time.
    static_cast<SystemStateValues &>(systemState()) = SystemStateValues();
    resetSmtpSettingsRecords();
    resetRandomSource();
    ResetIPDGroup(G);
    ResetMF(G, B);
    for (int u = 0; u < IPDUnitLevels; ++u) {
        ResetPDU(G, B, u);
        ResetPDUKWhCounters(G, B, u);
        systemState().PDUKWhChanged(G, B, u) = 0;
        ResetFanUnit(G, B, u);
    }
    // Settings are written only now because resetSettingsRecords above would wipe them.
    SettingsRecord &settings = currentSettings();
    settings.ProgramFolder = w.folder;
    settings.Debug.log_error_tofile = QStringLiteral("1");
    settings.Debug.show_error_popmsg = QStringLiteral("0");
    settings.Debug.debug_set_mf_disconnect_interval = 60;
    settings.Debug.debug_set_pdu_disconnect_interval = 60;
    w.mail.setSMTPCache(w.folder + MailCacheSubfolder);
    // The SMTP records were reset above, so sending and the one recipient have to be set up again
    // for each input.
    smtpServerRecord().Enable = QStringLiteral("1");
    smtpServerRecord().Interval = QStringLiteral("0");
    smtpRecipientRecords()[0].EmailAddress = QStringLiteral("ops@corvane.test");

    w.link = std::make_unique<U_IPD>(G, &w.listener);
    // The assignment above destroyed the previous link, so the stored pointer must be renewed
    // before anything is dispatched.
    w.objects.IPD[G] = w.link.get();

    IPDGroupRecord &group = ipdGroupRecord(G);
    group.GroupID = QStringLiteral("01");
    group.GroupLevel = QStringLiteral("01");
    MFRecord &box = mfRecord(G, B);
    box.GroupID = QStringLiteral("01");
    box.MFLevel = QStringLiteral("04");
    box.MFID = QStringLiteral("0104");
    box.Enable = QStringLiteral("1");
    // A set bit means status "0": states 0x30 puts the box and all its units at "0", while 0x00
    // puts them at "1".
    box.MFStatus = states & 0x10 ? QStringLiteral("0") : QStringLiteral("1");
    for (int u = 0; u < IPDUnitLevels; ++u) {
        PDURecord &pdu = pduRecord(G, B, u);
        pdu.MFID = box.MFID;
        pdu.PDULevel = levelText(u + 1);
        // For u = 0 the level is "01" and the identifier "0104" + "01" = "010401".
        pdu.PDUID = pdu.MFID + pdu.PDULevel;
        pdu.Enable = QStringLiteral("1");
        pdu.PDUStatus = states & 0x20 ? QStringLiteral("0") : QStringLiteral("1");
        pdu.OlderProtocol = states & 0x40 ? 1 : 0;
        FanUnitRecord &fan = fanUnitRecord(G, B, u);
        fan.MFID = box.MFID;
        fan.FanUnitLevel = levelText(u + 1);
        fan.FanUnitID = fan.MFID + fan.FanUnitLevel;
        fan.Enable = QStringLiteral("1");
        // Fan units share the status bit of the PDUs, so both kinds are up or down together.
        fan.FanUnitStatus = pdu.PDUStatus;
    }
}

} // namespace

// Plays one queued entry through to its end: read the four leading bytes, reset the model, build
// the entry, frame and check the arrivals, dispatch the outcome, then check the frames of what was
// queued. The order of the reads is the input format.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    fuzz::InputReader in(data, size);
    const QString key = QLatin1String(Keys[in.byte() % std::size(Keys)]);
    const uint8_t states = in.byte();
    const QString item = QString::number(in.byte() % 50);
    const uint8_t flags = in.byte();
    const QByteArray bytes = in.rest();
    // Must come before the process row is stored below, since it empties tb_Process.
    startInput(w, states);

    // The entry names the box by its zero-based position, "03", while the record's MFLevel and the
    // process row carry the level "04". The unit runs from "00" to "03" in the same way.
    const QString box = levelText(B);
    const QString unit = levelText(states & 3);
    // The flag bits are independent, and "-" fills a field that is not set. Flags 5 gives scan
    // "1", no process, a completion such as "0x01M_03" and an empty value.
    const QString scan = flags & 1 ? QStringLiteral("1") : QStringLiteral("-");
    const QString process = flags & 2 ? QStringLiteral("MF0001123456789012") : QStringLiteral("-");
    const QString completion = flags & 4 ? key + QStringLiteral("_") + box : QStringLiteral("-");
    const QString value = flags & 8 ? QStringLiteral("1") : QString();
    const QString entry
        = joinRequestEntry({process, QString(), key, box, unit, item, value, scan, completion});
    if (flags & 2)
        w.store.ToSET_Process(process, QStringLiteral("01"), QStringLiteral("04"),
                              QStringLiteral("-"));

    // The arrivals, each framed with all bytes received so far, until one is taken.
    QString reply = QStringLiteral("-");
    QByteArray received;
    qsizetype from = 0;
    // With "<=" an empty input still makes one pass with an empty arrival. For five bytes A B FE
    // FE C the arrivals are "AB" and "C": from goes 0, 4, 7 and the loop ends.
    while (from <= bytes.size()) {
        qsizetype to = bytes.indexOf("\xFE\xFE", from);
        if (to < 0)
            to = bytes.size();
        received += bytes.mid(from, to - from);
        from = to + 2;
        const ChannelReply framed = frameChannelReply(received, true, box, unit);
        if (framed.action == ReplyAction::Wait)
            continue;
        // More than any reply: the channel gives the entry up without one.
        if (framed.action == ReplyAction::Overflow)
            break;
        // The framing has dealt with these bytes, so the next arrival starts afresh; only Wait
        // carries them over.
        received.clear();
        if (framed.action == ReplyAction::Drop)
            continue;
        // Such a reply goes to the dispatcher as framed, without checkDeviceReply.
        if (framed.action == ReplyAction::Return) {
            reply = framed.reply;
            break;
        }
        // A refused reply does not end the loop; a later arrival may still answer the entry.
        const CheckedReply checked = checkDeviceReply(key, framed.reply);
        if (checked.accepted) {
            reply = checked.reply;
            break;
        }
    }

    dispatchDeviceReply(w.objects, G, entry, reply);
    // Runs after the dispatch, when the follow-up entries are on the link, and before the next
    // input replaces that link.
    fuzz::checkQueuedFrames(*w.link);
    return 0;
}
