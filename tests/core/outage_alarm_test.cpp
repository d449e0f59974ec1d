// A box whose door opens and whose sensor crosses its alarm threshold while the database
// server is down: the manager polls it all through the outage, and after the return (a login
// before it or after it) the tables hold one event per change, one alarm mail, and the device
// and log rows of the replies. A group lost in the outage leaves no column of its devices.
#include "alerts/u_mail.h"
#include "decode/pdu_removal.h"
#include "store/smtp_settings_records.h"
#include "tests/core/simulated_bus_fixture.h"
#include "tests/support/private_server.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

using namespace vxt;
using namespace vxt::test;
using namespace vxt::sim;
using namespace Qt::StringLiterals;

namespace {

constexpr int Long = 180000; // a first scan on a loaded, sanitized machine
constexpr int PollsInTheOutage = 5;

// Every table of the schema template, group tables as those of group 1 (no outlet energy
// columns: no PDU here).
QStringList createStatements()
{
    QFile file(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE));
    QStringList statements;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return statements;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("SQL_CREATE=")))
            statements << line.mid(11)
                              .replace(QStringLiteral("{$GID}"), QStringLiteral("01"))
                              .replace(QStringLiteral("{$DF_Outlet_kWh}"), QString());
    }
    return statements;
}

class OutageAlarm : public SimulatedBusTest
{
protected:
    void SetUp() override
    {
        SimulatedBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VXT_REQUIRE_DATABASE(server);
        // Time runs: the store's attempts to come back follow their own pauses.
        Clock::reset();
        server.createDatabase(QStringLiteral("vxt"));
        site.open(server.connectionString(QStringLiteral("vxt")));
        const QStringList statements = createStatements();
        ASSERT_EQ(statements.size(), 39);
        for (const QString &statement : statements)
            site.execute(statement);

        // The manager's store and mail queue on the server that the test stops.
        U_Database &store = vxt->database();
        store.toCloseConn();
        store.toOpenConn(server.connectionString(QStringLiteral("vxt")), QStringLiteral("P"));
        ASSERT_TRUE(store.ToSET_IPDGroup(0, {QStringLiteral("Status")}, 1));
        cache = folder.path() + MailCacheSubfolder;
        ASSERT_TRUE(QDir().mkpath(cache));
        vxt->mail().toOpenConn(server.connectionString(QStringLiteral("vxt")), QStringLiteral("P"));
        vxt->mail().setSMTPCache(cache);
        // Alarm mail on; one alarm of a device is mailed once a day.
        smtpServerRecord().Enable = QStringLiteral("1");
        smtpServerRecord().Interval = QStringLiteral("86400");
        smtpRecipientRecords()[0].EmailAddress = QStringLiteral("ops@corvane.test");

        ASSERT_NO_FATAL_FAILURE(enableBox(0));
        BoxPlan box;
        box.level = 0;
        box.thSensors = 1;
        box.doors = 1;
        box.lamps = 1;
        sim = &population({box});
        ASSERT_TRUE(sim->start()) << bindFailureMessage(address).toStdString();
    }

    void TearDown() override
    {
        if (vxt)
            vxt->mail().toCloseConn();
        site.close();
        SimulatedBusTest::TearDown();
    }

    QStringList column(const QString &sql, const QString &name)
    {
        QStringList values;
        try {
            for (DbRowSet rows = site.query(sql); !rows.atEnd(); rows.moveNext())
                values << rows.value(name);
        } catch (const Failure &) {
            values << QStringLiteral("<failed>");
        }
        return values;
    }
    QString sensorCell(int sensor, const QString &name)
    {
        return column(QStringLiteral("SELECT * FROM \"tb_MFISensor\" WHERE \"ISensorID\" = '%1'")
                          .arg(QStringLiteral("G0101") + levelOf(sensor)),
                      name)
            .join(u'|');
    }
    int boxPolls() const
    {
        int polls = 0;
        for (const SimRequest &request : sim->dongle(0).sim->requests())
            polls += request.kind == SimRequest::Kind::Box && request.command == "MFIO";
        return polls;
    }
    // What the test waits on, for its failure message.
    std::string state()
    {
        const MFRecord &mf = mfRecord(0, 0);
        return QStringLiteral("box search %1 status %2, door %3, sensor %4 %5, polls %6, rows: %7 "
                              "%8 | %9")
            .arg(mf.SearchStatus.toString(), mf.MFStatus.toString(),
                 mfISensorRecord(0, 0, 6).SubStatus01.toString(),
                 mfISensorRecord(0, 0, 0).SubStatus01.toString(),
                 mfISensorRecord(0, 0, 0).Reading01.toString())
            .arg(boxPolls())
            .arg(sensorCell(6, QStringLiteral("SubStatus01")),
                 sensorCell(0, QStringLiteral("Reading01")), errorLines().join(u'\n'))
            .toStdString();
    }
    QStringList mailRows()
    {
        return column(QStringLiteral("SELECT * FROM \"tb_SMTPList\""), QStringLiteral("FileName"));
    }
    QStringList mailFiles() const { return QDir(cache).entryList(QDir::Files); }
    qsizetype sensorRows()
    {
        return column(QStringLiteral("SELECT * FROM \"tb_MFISensor\""), QStringLiteral("ISensorID"))
            .size();
    }
    // The event descriptions of group 1 and how often each one is there.
    QMap<QString, int> events()
    {
        QMap<QString, int> counts;
        for (const QString &description :
             column(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\""),
                    QStringLiteral("Description")))
            ++counts[description];
        return counts;
    }

    QString pduCell(const QString &name)
    {
        return column(QStringLiteral("SELECT * FROM \"tb_PDU\" WHERE \"PDUID\" = 'G010101'"), name)
            .join(u'|');
    }
    void firstScanThrough();
    void changesDuringTheOutage();
    void expectOneEventPerChangeAndOneMail();
    void restartTheDongle();
    void expectTheBoxPolled();
    void expectEveryBoxRowAfterTheReturn();
    void loginInTheOutageThenTheReturn();

    PrivateServer server;
    DbConnection site; // what the web front end reads
    PopulationSim *sim = nullptr;
    QString cache;
    QMap<QString, int> eventsBefore;
    qsizetype sensorRowsBefore = 0;
    QStringList mailRowsBefore;
    QStringList mailFilesBefore;
};

// The box's first scan through; what the tables held then.
void OutageAlarm::firstScanThrough()
{
    pollGroup();
    // The first scan is through: the door is closed and the sensor reads its value.
    BoxState &box = *sim->dongle(0).box(0);
    const QString reading = QString::fromLatin1(temperatureText(box.th[0].temperature));
    ASSERT_TRUE(waitUntil(
        [&] {
            return sensorCell(6, QStringLiteral("SubStatus01")) == u"0"
                && sensorCell(0, QStringLiteral("Reading01")) == reading
                && mfRecord(0, 0).SearchStatus == u"0";
        },
        Long))
        << state();
    eventsBefore = events();
    sensorRowsBefore = sensorRows();
    // The mail of the dongle's first connection is queued already.
    mailRowsBefore = mailRows();
    mailFilesBefore = mailFiles();
}

// The box's first scan through, the server stopped, and the door, lamp and sensor changed
// for the polls of the outage; what the tables held before.
void OutageAlarm::changesDuringTheOutage()
{
    ASSERT_NO_FATAL_FAILURE(firstScanThrough());
    BoxState &box = *sim->dongle(0).box(0);
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    box.doorOpen[0] = true;
    box.lampOn[0] = true;
    box.th[0].temperature = 40.0;
    // The box answers every poll with the change, the store's connection gone.
    const int polls = boxPolls();
    ASSERT_TRUE(waitUntil([&] { return boxPolls() >= polls + PollsInTheOutage; }, Long));
    EXPECT_EQ(mfISensorRecord(0, 0, 6).SubStatus01, u"1");
    EXPECT_EQ(mfISensorRecord(0, 0, 0).SubStatus01, u"1");
}

// The polls after the return: the tables hold one event per change, one alarm mail, and the
// device rows of the replies.
void OutageAlarm::expectOneEventPerChangeAndOneMail()
{
    ASSERT_TRUE(waitUntil(
        [&] {
            return sensorCell(6, QStringLiteral("SubStatus01")) == u"1"
                && vxt->database().keptRowCount() == 0 && vxt->database().pendingWriteCount() == 0;
        },
        Long))
        << state();
    const int back = boxPolls();
    ASSERT_TRUE(waitUntil([&] { return boxPolls() >= back + 2; }, Long));

    QMap<QString, int> added = events();
    for (auto it = eventsBefore.cbegin(); it != eventsBefore.cend(); ++it)
        added[it.key()] -= it.value();
    added.removeIf([](const auto &entry) { return entry.value() == 0; });
    QStringList repeated;
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        if (it.value() != 1)
            repeated << it.key() + QStringLiteral(" x%1").arg(it.value());
    }
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(u'\n').toStdString();
    const QStringList descriptions = added.keys();
    auto oneLike = [&](const QString &words) {
        return descriptions.filter(words).size() == 1;
    };
    EXPECT_TRUE(oneLike(QStringLiteral("Door opened"))) << descriptions.join(u'\n').toStdString();
    EXPECT_TRUE(oneLike(QStringLiteral("Lamp on"))) << descriptions.join(u'\n').toStdString();
    EXPECT_EQ(descriptions.size(), 3) << descriptions.join(u'\n').toStdString();

    // The device rows hold the replies' values.
    EXPECT_EQ(sensorCell(0, QStringLiteral("SubStatus01")), u"1");
    EXPECT_EQ(sensorCell(0, QStringLiteral("Reading01")), u"0400");
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_MFOSensor\" WHERE \"OSensorID\" = "
                                    "'G010101'"),
                     QStringLiteral("SubStatus")),
              QStringList({"1"}));

    // One mail for the sensor's alarm, its row and its file; every file has its row, once
    // the mail queue has written what it held.
    auto filesWithoutRow = [&] {
        const QStringList rows = mailRows();
        QStringList missing;
        for (const QString &name : mailFiles()) {
            if (rows.filter(name).isEmpty())
                missing << name;
        }
        return missing;
    };
    EXPECT_TRUE(waitForNone(filesWithoutRow, Long).isEmpty());
    const QStringList rows = mailRows();
    const QStringList files = mailFiles();
    QStringList newFiles = files;
    for (const QString &name : mailFilesBefore)
        newFiles.removeAll(name);
    ASSERT_EQ(newFiles.size(), 1) << newFiles.join(u'\n').toStdString();
    EXPECT_EQ(rows.size(), mailRowsBefore.size() + 1) << rows.join(u'\n').toStdString();
    QFile mail(cache + newFiles.first());
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(mail.readAll()).contains(u"TITLE=TH Sensor temp. alarm"_s));
    for (const QString &name : files)
        EXPECT_EQ(rows.filter(name).size(), 1) << name.toStdString() << " has no row";
}

// The dongle goes and comes back: the link resets and logs in again.
void OutageAlarm::restartTheDongle()
{
    DongleSim &dongle = *sim->dongle(0).sim;
    const int queries = dongle.queryCount();
    sim->stop();
    // The link finds its channels closed before the dongle answers again.
    ASSERT_TRUE(waitUntil([&] { return !vxt->link(0)->isLoggedIn(); }, Long)) << state();
    ASSERT_TRUE(sim->start()) << bindFailureMessage(address).toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return dongle.queryCount() > queries && vxt->link(0)->isLoggedIn(); }, Long))
        << "no login to the dongle; " << state();
}

// The box is polled on.
void OutageAlarm::expectTheBoxPolled()
{
    const int polls = boxPolls();
    ASSERT_TRUE(waitUntil([&] { return boxPolls() >= polls + 2; }, Long))
        << "the box is not polled; " << state();
}

// After the return the group's box rows are all there, its box enabled and its sensor rows
// there.
void OutageAlarm::expectEveryBoxRowAfterTheReturn()
{
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    // The store tries the server again on its next statement, as the manager's timers give
    // it one every second: here the wait does, whether or not a reply has a change to write.
    ASSERT_TRUE(waitUntil(
        [&] {
            return vxt->database().writeKeptRows() && vxt->database().keptRowCount() == 0
                && vxt->database().pendingWriteCount() == 0;
        },
        Long))
        << state();
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_MF\" ORDER BY \"MFID\""),
                     QStringLiteral("Enable"))
                  .join(u','),
              u"1"_s + u",0"_s.repeated(15));
    EXPECT_EQ(sensorRows(), sensorRowsBefore);
    EXPECT_EQ(errorLines().filter(QStringLiteral("U_IPD_EventTo")), QStringList()) << state();
}

// The dongle logs in again while the server is down, and the box is polled through it; after
// the return every box row is there, the box still enabled and polled.
void OutageAlarm::loginInTheOutageThenTheReturn()
{
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    ASSERT_NO_FATAL_FAILURE(restartTheDongle());
    ASSERT_NO_FATAL_FAILURE(expectTheBoxPolled());
    ASSERT_NO_FATAL_FAILURE(expectEveryBoxRowAfterTheReturn());
    EXPECT_EQ(mfRecord(0, 0).Enable, u"1");
    ASSERT_NO_FATAL_FAILURE(expectTheBoxPolled());
}

// A reconnect of the same dongle while the server is down keeps what the manager knows of
// its devices: no box is disabled, no row deleted, and nothing is reported again.
TEST_F(OutageAlarm, ALoginOfTheSameDongleInTheOutageKeepsEveryBoxAndReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(firstScanThrough());
    ASSERT_GT(sensorRowsBefore, 0);
    ASSERT_NO_FATAL_FAILURE(loginInTheOutageThenTheReturn());
    EXPECT_EQ(events(), eventsBefore) << "an event of the reconnect";
    EXPECT_EQ(mailFiles(), mailFilesBefore) << "a mail of the reconnect";
}

// Another dongle logs in on the address while the server is down, its box in alarm: after the
// return the box is enabled and polled, and its mail names the new dongle's texts only.
TEST_F(OutageAlarm, ALoginOfAnotherDongleInTheOutageKeepsEveryBoxAndMailsItsOwnTexts)
{
    BoxState &box = *sim->dongle(0).box(0);
    box.location = "Old room";
    ASSERT_NO_FATAL_FAILURE(firstScanThrough());
    DongleSim &dongle = *sim->dongle(0).sim;
    DongleInfo other = dongle.info();
    other.mac = QByteArray::fromHex("001A2B3C4D99");
    other.serial = "SN0002";
    dongle.setInfo(other);
    box.location = "New room";
    box.th[0].temperature = 40.0;
    ASSERT_NO_FATAL_FAILURE(loginInTheOutageThenTheReturn());
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_MF\" WHERE \"MFID\" = 'G0101'"),
                     QStringLiteral("Location")),
              QStringList({"New room"}));

    const auto newMails = [&] {
        QStringList texts;
        for (const QString &name : mailFiles()) {
            QFile file(cache + name);
            if (!mailFilesBefore.contains(name) && file.open(QIODevice::ReadOnly))
                texts << QString::fromLatin1(file.readAll());
        }
        return texts;
    };
    ASSERT_TRUE(
        waitUntil([&] { return !newMails().filter(u"TH Sensor temp. alarm"_s).isEmpty(); }, Long))
        << state();
    const QString alarm = newMails().filter(u"TH Sensor temp. alarm"_s).first();
    EXPECT_TRUE(alarm.contains(u"Box level 01 (New room)"_s)) << alarm.toStdString();
    for (const QString &text : newMails())
        EXPECT_FALSE(text.contains(u"Old room"_s)) << text.toStdString();
}

// A PDU removed in the outage: the first login after the return writes what is held (the
// removal) before it reads the rows, so the PDU's outlets are not read back into the model.
TEST_F(OutageAlarm, ALoginAfterTheReturnWritesWhatIsHeldBeforeItReads)
{
    ASSERT_NO_FATAL_FAILURE(firstScanThrough());
    PDURecord &pdu = pduRecord(0, 0, 0);
    pdu.MFID = QStringLiteral("G0101");
    pdu.PDULevel = QStringLiteral("01");
    pdu.PDUID = QStringLiteral("G010101");
    pdu.Enable = QStringLiteral("1");
    ASSERT_TRUE(vxt->database().ToSET_PDU(0, 0, 0, {QStringLiteral("Enable")}, 1));
    PDUOutletRecord &outlet = pduOutletRecord(0, 0, 0, 0);
    outlet.PDUID = pdu.PDUID;
    outlet.OutletLevel = QStringLiteral("01");
    outlet.OutletID = QStringLiteral("G01010101");
    ASSERT_TRUE(vxt->database().ToSET_PDUOutletV1(0, 0, 0, 0, {QStringLiteral("OutletLevel")}, 1));
    const QString outletRows
        = QStringLiteral("SELECT * FROM \"tb_PDUOutletV1\" WHERE \"PDUID\" = 'G010101'");
    ASSERT_EQ(column(outletRows, QStringLiteral("OutletID")), QStringList {"G01010101"});

    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    ToRemove_PDU(vxt->objects(), 0, 0, 0);
    EXPECT_GT(vxt->database().pendingWriteCount(), 0);
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    // The store's connection takes its next attempt at this login.
    Clock::setFixed(QDateTime::currentDateTime().addMSecs(DbConnection::longestPauseMs + 1000));
    vxt->U_IPD_EventToGETDatabase(0);
    Clock::reset();
    EXPECT_EQ(outlet.OutletID, u"-") << "the removed PDU's outlet read back";
    EXPECT_EQ(pdu.Enable, u"0");
    EXPECT_EQ(column(outletRows, QStringLiteral("OutletID")), QStringList());
    EXPECT_EQ(pduCell(QStringLiteral("Enable")), u"0");
}

// A group reported lost and logged in again while the server is down: the login cannot read
// its box rows, and no position is written as a new disabled box over them.
TEST_F(OutageAlarm, ALostGroupLoggedInAgainInTheOutageWritesNoBoxOverItsRows)
{
    // No box is polled after the login until the return: the request intake is what tries
    // the server again.
    vxt->tmr_RequestHandler.start();
    ASSERT_NO_FATAL_FAILURE(firstScanThrough());
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(restartTheDongle());
    ASSERT_NO_FATAL_FAILURE(expectEveryBoxRowAfterTheReturn());
    // The log tick reads the rows the login could not, and the box is polled again.
    vxt->tmr_Log.start();
    ASSERT_NO_FATAL_FAILURE(expectTheBoxPolled());
    EXPECT_EQ(mfRecord(0, 0).Enable, u"1");
}

// A reconnect of the same dongle with a standing alarm mails it and writes its event once;
// after the group was reported lost, its next login mails it again at once.
TEST_F(OutageAlarm, AStandingAlarmIsMailedOnceAcrossAReconnectAndAgainAfterTheGroupWasLost)
{
    sim->dongle(0).box(0)->th[0].temperature = 40.0;
    ASSERT_NO_FATAL_FAILURE(firstScanThrough());
    const auto alarmMails = [&] {
        int count = 0;
        for (const QString &name : mailFiles()) {
            QFile file(cache + name);
            count += file.open(QIODevice::ReadOnly)
                && QString::fromLatin1(file.readAll()).contains(u"TH Sensor temp. alarm"_s);
        }
        return count;
    };
    ASSERT_TRUE(waitUntil([&] { return alarmMails() == 1; }, Long)) << state();
    const QMap<QString, int> standing = events();

    ASSERT_NO_FATAL_FAILURE(restartTheDongle());
    ASSERT_NO_FATAL_FAILURE(expectTheBoxPolled());
    EXPECT_EQ(alarmMails(), 1) << "mailed again within its interval";
    EXPECT_EQ(events(), standing) << "an event row of the reconnect";

    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(restartTheDongle());
    EXPECT_TRUE(waitUntil([&] { return alarmMails() == 2; }, Long))
        << "the standing alarm is not mailed after the group was lost; " << state();
}

TEST_F(OutageAlarm, OneEventPerChangeAndOneMailWhateverTheServerDoes)
{
    // The request intake, once a second as after loading: through an outage it is what tries
    // the server again when no reply has a change to write.
    vxt->tmr_RequestHandler.start();
    ASSERT_NO_FATAL_FAILURE(changesDuringTheOutage());
    // The log timer's rows of the outage.
    vxt->database().ToSET_MFLog(0, 0);
    vxt->database().ToSET_DoorLog(0, 0);

    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    ASSERT_NO_FATAL_FAILURE(expectOneEventPerChangeAndOneMail());
    // The log rows of the outage hold the replies' values.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_DoorLogGroup01\""),
                     QStringLiteral("ISensor07_SubStatus01")),
              QStringList({"1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_MFLogGroup01\""),
                     QStringLiteral("ISensor01_Reading01")),
              QStringList({"0400"}));
}

TEST_F(OutageAlarm, ALoginsReloadInTheOutageOrRightAfterItKeepsWhatTheOutageHeld)
{
    ASSERT_NO_FATAL_FAILURE(changesDuringTheOutage());
    // A login while the server is still down: the records whose writes are held keep the
    // replies' values, the others are read again in vain.
    vxt->U_IPD_EventToGETDatabase(0);
    EXPECT_EQ(mfISensorRecord(0, 0, 0).SubStatus01, u"1");
    EXPECT_EQ(mfISensorRecord(0, 0, 6).SubStatus01, u"1");

    // The server back, and a login before anything else reaches the store: its connection
    // takes its next attempt there.
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    Clock::setFixed(QDateTime::currentDateTime().addMSecs(DbConnection::longestPauseMs + 1000));
    vxt->U_IPD_EventToGETDatabase(0);
    Clock::reset();
    EXPECT_EQ(vxt->database().pendingWriteCount(), 0);
    EXPECT_EQ(sensorCell(0, QStringLiteral("SubStatus01")), u"1");
    EXPECT_EQ(mfISensorRecord(0, 0, 0).SubStatus01, u"1");
    ASSERT_NO_FATAL_FAILURE(expectOneEventPerChangeAndOneMail());
}

TEST_F(OutageAlarm, AGroupLostInTheOutageDropsItsHeldWritesAndTheDeviceFoundAgainIsWrittenWhole)
{
    // A PDU of the box, stored whole before the outage.
    PDURecord &pdu = pduRecord(0, 0, 0);
    const auto place = [&] {
        pdu.PDUID = QStringLiteral("G010101");
        pdu.MFID = QStringLiteral("G0101");
        pdu.PDULevel = QStringLiteral("01");
    };
    place();
    pdu.Name = QStringLiteral("previous");
    pdu.Firmware = QStringLiteral("1.0");
    pdu.Location = QStringLiteral("previous room");
    ASSERT_TRUE(vxt->database().ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
    ASSERT_EQ(pduCell(QStringLiteral("Location")), u"previous room");
    ipdGroupRecord(0).Status = QStringLiteral("1");

    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    pdu.Firmware = QStringLiteral("1.1");
    EXPECT_TRUE(vxt->database().ToSET_PDU(0, 0, 0, {QStringLiteral("Firmware")}, 1));
    EXPECT_EQ(vxt->database().pendingWriteCount(), 1);
    // The group's link is lost: its records are reset, the rows stay.
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, QStringLiteral("0"));
    EXPECT_EQ(pdu.PDUID, u"-");
    // Another PDU is found at the place before the server is back; it reports its name.
    place();
    pdu.Name = QStringLiteral("found again");
    EXPECT_TRUE(vxt->database().ToSET_PDU(0, 0, 0,
                                          {QStringLiteral("PDUID"), QStringLiteral("MFID"),
                                           QStringLiteral("PDULevel"), QStringLiteral("Name")},
                                          4));

    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    ASSERT_TRUE(waitUntil([&] { return vxt->database().writeKeptRows(); }, Long));
    // The row is the new PDU's as the model holds it, with no column of the previous one.
    EXPECT_EQ(pduCell(QStringLiteral("Name")), u"found again");
    EXPECT_EQ(pduCell(QStringLiteral("Firmware")), pdu.Firmware.toString());
    EXPECT_EQ(pduCell(QStringLiteral("Location")), pdu.Location.toString());
    EXPECT_NE(pdu.Location, u"previous room");
    const QStringList dropped = errorLines().filter(QStringLiteral("tb_PDU G010101"));
    ASSERT_EQ(dropped.size(), 1) << errorLines().join(u'\n').toStdString();
    EXPECT_TRUE(dropped[0].contains(QStringLiteral("U_DatabaseERROR_ToSET_PDU")))
        << dropped[0].toStdString();
    EXPECT_TRUE(dropped[0].contains(QStringLiteral("reset"))) << dropped[0].toStdString();
}

} // namespace
