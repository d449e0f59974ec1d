/*
 * Sets up everything a dispatcher call touches and offers helpers to send entries in and read the
 * results back. SetUp empties the tables, fixes the clock, fills the settings, opens store and
 * mail, connects them with the link through the manager objects and configures one group and one
 * box. Derived fixtures add a PDU or fan unit and its last reply time, then call dispatch. The
 * reading helpers turn lists, table rows and log files into plain string lists, sorted where the
 * database gives no order, so that a test can compare them whole.
 */
#pragma once

#include "alerts/manager_objects.h"
#include "alerts/u_mail.h"
#include "core/reply_dispatcher.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/pending_marks.h"
#include "foundation/process_state.h"
#include "foundation/random_source.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "link/device_request_entry.h"
#include "link/fan_reply_tables.h"
#include "link/mf_reply_tables.h"
#include "link/u_ipd.h"
#include "platform/clock.h"
#include "store/smtp_settings_records.h"
#include "store/u_database.h"
#include "tests/link/link_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace vxt::test {

// The dispatcher's world: group 0 (level "01") with box 3 (MFID "0104", level "04") configured
// and enabled, a store and a mail queue on the test's own database, the group's link object
// with a recording listener, the reply tables built, the error log on, the disconnection
// intervals at 60 seconds and the clock standing on 2024/03/07 14:05:09.
class ReplyDispatchTest : public ::testing::Test
{
protected:
    static constexpr qint16 G = 0;
    // Indexes count from 0 and levels from 1, so box 3 is "03" in an entry and "04" in its record.
    static constexpr qint16 B = 3;

    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        // Settings, device records and pending marks are reached through free functions and
        // outlive a test. They are reset before they are filled here, and again in TearDown.
        resetProcessState();
        // Several tests compare whole tables or exact row counts, so a row left by an earlier test
        // would make them fail. The event table of group 01 is the only one of its kind emptied
        // here, and a test on another group must empty its own.
        for (const char *table :
             {"tb_MF", "tb_MFISensor", "tb_MFOSensor", "tb_PDU", "tb_PDUCircuitV1",
              "tb_PDUOutletV1", "tb_PDUSensor", "tb_FanUnit", "tb_FanUnitFan", "tb_FanUnitSensor",
              "tb_MFOutletSchedule", "tb_EventIPDGroup01", "tb_SMTPList", "tb_Process"})
            db.connection().execute(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));

        // All times in the tests are counted from this moment: a last reply at 14:04:10 is 59
        // seconds old, one at 14:04:09 is 60.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        SettingsRecord &settings = currentSettings();
        // errorLines and debugLines read the log files below this folder, so it has to be set
        // before anything is dispatched.
        settings.ProgramFolder = folder.path();
        settings.Debug.log_error_tofile = QStringLiteral("1");
        settings.Debug.show_error_popmsg = QStringLiteral("0");
        settings.Debug.debug_set_mf_disconnect_interval = 60;
        settings.Debug.debug_set_pdu_disconnect_interval = 60;

        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        cache = folder.path() + MailCacheSubfolder;
        // On failure this leaves SetUp only, which is why the derived fixtures ask HasFatalFailure
        // before they go on.
        ASSERT_TRUE(QDir().mkpath(cache));
        mail.toOpenConn(db.connectionString(), QStringLiteral("P"));
        mail.setSMTPCache(cache);
        // Every disconnection mail is due at once.
        smtpServerRecord().Enable = QStringLiteral("1");
        // A second disconnection mail would otherwise depend on the time since the first, and the
        // tests count one for each decision.
        smtpServerRecord().Interval = QStringLiteral("0");
        smtpRecipientRecords()[0].EmailAddress = QStringLiteral("ops@corvane.test");

        // The manager objects keep plain addresses of fixture members. Only the slot of group G is
        // filled, so a test that uses another group must enter a link of its own and take it out
        // again.
        objects.IPD[G] = &link;
        objects.Database = &store;
        objects.Mail = &mail;
        InitMFCommandTable();
        InitFanCommandTable();

        IPDGroupRecord &group = ipdGroupRecord(G);
        group.GroupID = QStringLiteral("01");
        group.GroupLevel = QStringLiteral("01");
        MFRecord &box = mfRecord(G, B);
        box.GroupID = QStringLiteral("01");
        box.MFLevel = QStringLiteral("04");
        // Made of the group level "01" and the box level "04". The ids of PDUs and fan units are
        // built on it.
        box.MFID = QStringLiteral("0104");
        box.Enable = QStringLiteral("1");
    }

    // GoogleTest also calls this after a skipped or failed SetUp, so nothing here may count on the
    // connections having been opened.
    void TearDown() override
    {
        mail.toCloseConn();
        store.toCloseConn();
        resetProcessState();
    }

    void dispatch(const QString &entry, const QString &reply)
    {
        dispatchDeviceReply(objects, G, entry, reply);
    }

    // Character 30 separates the fields. Splitting keeps empty ones, so an entry of nine fields
    // comes back as nine.
    static QString entryOf(const QStringList &fields) { return fields.join(QChar(30)); }
    static QStringList fieldsOf(const QString &entry) { return entry.split(QChar(30)); }

    // A PDU or fan unit position behind box B, configured and enabled.
    PDURecord &configurePDU(int unit)
    {
        // The unit id is the box id followed by the level, so the box record must hold its MFID
        // before this is called. The fan unit below follows the same rule.
        PDURecord &pdu = pduRecord(G, B, unit);
        pdu.MFID = mfRecord(G, B).MFID;
        pdu.PDULevel = levelText(unit + 1);
        pdu.PDUID = pdu.MFID + pdu.PDULevel;
        pdu.Enable = QStringLiteral("1");
        return pdu;
    }
    FanUnitRecord &configureFanUnit(int unit)
    {
        FanUnitRecord &fan = fanUnitRecord(G, B, unit);
        fan.MFID = mfRecord(G, B).MFID;
        fan.FanUnitLevel = levelText(unit + 1);
        fan.FanUnitID = fan.MFID + fan.FanUnitLevel;
        fan.Enable = QStringLiteral("1");
        return fan;
    }

    // A row of tb_Process as the web front end sees a command under way.
    void addProcessRow(const QString &id)
    {
        store.ToSET_Process(id, QStringLiteral("01"), QStringLiteral("04"), QStringLiteral("-"));
    }
    // "Idx|GroupLevel|MFLevel" of every tb_Process row, sorted.
    QStringList processRows()
    {
        QStringList rows;
        DbRowSet set = db.connection().query(QStringLiteral("SELECT * FROM \"tb_Process\""));
        // A fresh row set already stands on its first row, so the end is tested before the first
        // move, and an empty table gives an empty list.
        for (; !set.atEnd(); set.moveNext())
            rows << set.value(QStringLiteral("Idx")) + u'|'
                    + set.value(QStringLiteral("GroupLevel")) + u'|'
                    + set.value(QStringLiteral("MFLevel"));
        // The query names no order, so the rows are sorted to make the comparison repeatable.
        rows.sort();
        return rows;
    }
    qint64 countOf(const QString &table)
    {
        DbRowSet set
            = db.connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table));
        // COUNT(*) gives one row even for an empty table, so no test for the end is needed.
        return set.value(QStringLiteral("n")).toLongLong();
    }
    // The Event column of the group's event rows, sorted.
    QStringList eventKinds()
    {
        QStringList rows;
        DbRowSet set
            = db.connection().query(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\""));
        for (; !set.atEnd(); set.moveNext())
            rows << set.value(QStringLiteral("Event")) + u'|'
                    + set.value(QStringLiteral("Description"));
        rows.sort();
        return rows;
    }
    qint64 eventCount() { return countOf(QStringLiteral("tb_EventIPDGroup01")); }
    qint64 mailCount() { return countOf(QStringLiteral("tb_SMTPList")); }

    // The request and loop entries of box B, each split into its fields.
    QList<QStringList> requests() const { return split(link.deviceRequests(B)); }
    QList<QStringList> loop() const { return split(link.deviceLoop(B)); }
    static QList<QStringList> split(const QStringList &entries)
    {
        QList<QStringList> list;
        for (const QString &e : entries)
            list << fieldsOf(e);
        return list;
    }
    // A queued entry with its random process id digits masked: "MF0001############".
    static QStringList masked(QStringList fields)
    {
        // Only ids of the full 18 characters are masked. An empty id stays empty, so a comparison
        // still tells an entry without an id from one with it.
        if (fields.value(0).size() == 18)
            fields[0] = fields[0].left(6) + QString(12, u'#');
        return fields;
    }
    QList<QStringList> maskedRequests() const
    {
        QList<QStringList> list;
        for (const QStringList &f : requests())
            list << masked(f);
        return list;
    }

    // Every error log line without its time stamp.
    QStringList errorLines() const
    {
        QStringList lines;
        // A missing folder simply gives no lines, which is what the tests without errors rely on.
        // Files come in no fixed order, so only tests expecting a single line should compare the
        // content.
        QDirIterator it(folder.file(QStringLiteral("Error")), {QStringLiteral("*.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // The text after the first '=' is kept. A line without one is kept whole, as indexOf
            // then gives -1 and the cut starts at 0.
            for (const QString &line : QString::fromLatin1(file.readAll())
                                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                lines << line.mid(line.indexOf(u'=') + 1);
        }
        return lines;
    }
    // The lines of one disconnection debug file of the fixed day, time stamps cut off.
    QStringList debugLines(const QString &source) const
    {
        // The path is joined without a separator, so this relies on folder.path() ending in one.
        // Month and day in the name come from the fixed clock.
        QFile file(folder.path() + QStringLiteral("Debug/202403/disconnect_IP_") + source
                   + QStringLiteral("_T20240307.txt"));
        QStringList lines;
        // A file that was never written gives an empty list, so the comparison in the test fails
        // instead of the helper.
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QString &line :
             QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.mid(20);
        return lines;
    }

    // The wording is compared character by character with the log, odd spelling included. Step 2
    // with "13, Type mismatch" ends in "erro_code(2) : 13, Type mismatch".
    static QString dispatcherError(int step, const QString &message)
    {
        return QStringLiteral("ERROR_U_IPD_EventToReturnDeviceData erro_code(%1) : ").arg(step)
            + message;
    }

    ProgramFolder folder;
    TestDatabase db;
    U_Database store;
    U_Mail mail;
    QString cache;
    // Declared before link, which takes its address. Members are destroyed in reverse order, so
    // the listener outlives the link.
    RecordingListener listener;
    U_IPD link {G, &listener};
    ManagerObjects objects;
};

} // namespace vxt::test
