// The store through a server outage: a private server that the test stops and starts, the
// clock standing still so that the pauses between attempts pass at the test's word.
#include "foundation/device_model.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "store/log_rows.h"
#include "tests/store/store_fixture.h"
#include "tests/support/private_server.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vxt {
namespace {

const QString RS = QString(QChar(30));
const QString GS = QString(QChar(29));

QString eventText(const QString &description)
{
    return QStringLiteral("Connection") + RS + description + RS + "1" + RS + "-";
}

// A listener on a loopback port that takes connections and never answers them: a server
// whose host holds every login. It closes after a minute, refusing what waits on it, so the
// test ends in any case.
class SilentListener
{
public:
    explicit SilentListener(quint16 port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int reuse = 1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening_ = fd_ >= 0
            && setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) == 0
            && bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && listen(fd_, 16) == 0;
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            ended_.wait_for(lock, std::chrono::seconds(60), [this] { return ending_; });
            if (fd_ >= 0)
                ::close(fd_);
        });
    }
    ~SilentListener()
    {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    bool isListening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
};

class ConnectionOutage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(server);
        server.createDatabase(QStringLiteral("vxt"));
        site.open(server.connectionString(QStringLiteral("vxt")));
        for (const char *table : {"tb_Request", "tb_EventIPDGroup", "tb_SystemEvent", "tb_MF",
                                  "tb_PDU", "tb_PDUCircuitV1", "tb_PDUOutletV1", "tb_PDUSensor"}) {
            const QString create = test::createStatementOf(QString::fromLatin1(table));
            ASSERT_FALSE(create.isEmpty()) << table;
            site.execute(QString(create).replace(QStringLiteral("{$GID}"), QStringLiteral("01")));
        }

        resetSettingsRecords();
        resetSystemState();
        resetDeviceModel();
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)));
        store.toOpenConn(server.connectionString(QStringLiteral("vxt")), QStringLiteral("P"));
    }
    void TearDown() override
    {
        store.toCloseConn();
        site.close();
        DbConnection::setReporter({});
        Clock::reset();
        resetSettingsRecords();
    }

    QStringList errorLogLines() const
    {
        QStringList lines;
        QDirIterator it(folder.path() + QStringLiteral("Error"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromLatin1(file.readAll())
                             .split(QRegularExpression(QStringLiteral("\r?\n")),
                                    Qt::SkipEmptyParts);
        }
        return lines;
    }
    QStringList column(const QString &sql, const QString &name)
    {
        QStringList values;
        for (DbRowSet rows = site.query(sql); !rows.atEnd(); rows.moveNext())
            values << rows.value(name);
        return values;
    }
    // The server back, and the store's attempts, one a second, until it has written all it
    // held.
    void serverBack()
    {
        ASSERT_TRUE(server.start()) << server.reason().toStdString();
        site.open(server.connectionString(QStringLiteral("vxt")));
        Clock::advance(30000);
        bool written = false;
        for (int tick = 0; tick < 60 && !written; ++tick) {
            written = store.writeKeptRows();
            Clock::advance(1000);
        }
        ASSERT_TRUE(written);
    }
    QString cell(const QString &table, const QString &keyColumn, const QString &key,
                 const QString &name)
    {
        const QStringList values = column(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = '%3'").arg(table, keyColumn, key),
            name);
        return values.isEmpty() ? QStringLiteral("<no row>") : values.join(u'|');
    }
    // Box `level` (1 by default) of group 1, its row in the table.
    MFRecord &storedBox(int level = 1)
    {
        MFRecord &box = mfRecord(0, level - 1);
        box.GroupID = QStringLiteral("G01");
        box.MFLevel = QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'));
        box.MFID = box.GroupID + box.MFLevel;
        box.Enable = QStringLiteral("1");
        box.LastDateModified = QStringLiteral("2026/05/04 09:00:00");
        EXPECT_TRUE(store.ToSET_MF(0, qint16(level - 1), {QStringLiteral("Enable")}, 1));
        EXPECT_EQ(cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), box.MFID,
                       QStringLiteral("Enable")),
                  QStringLiteral("1"));
        return box;
    }
    // PDU 1 of box 1 ("G010101") in its record, its ids only.
    PDURecord &placedPDU()
    {
        PDURecord &pdu = pduRecord(0, 0, 0);
        pdu.PDUID = QStringLiteral("G010101");
        pdu.MFID = QStringLiteral("G0101");
        pdu.PDULevel = QStringLiteral("01");
        return pdu;
    }
    // Circuit 1 of PDU `pdu` (0 for "G010101") of box 1 in its record, its ids only.
    PDUCircuitRecord &placedCircuit(int pdu)
    {
        PDUCircuitRecord &circuit = pduCircuitRecord(0, 0, pdu, 0);
        circuit.PDUID = QStringLiteral("G01010%1").arg(pdu + 1);
        circuit.CircuitID = circuit.PDUID + QStringLiteral("01");
        circuit.CircuitLevel = QStringLiteral("01");
        return circuit;
    }
    // A box, a PDU and its circuit stored; then the server stopped, and held for its return:
    // the box's write, the PDU's removal (the deletes of its circuits, outlets, sensors and
    // row), two device events and a system event.
    MFRecord &holdOneOfEachKind()
    {
        MFRecord &box = storedBox();
        placedPDU().Name = QStringLiteral("before");
        EXPECT_TRUE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
        EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
        EXPECT_TRUE(server.stop()) << server.reason().toStdString();
        box.Name = QStringLiteral("outage");
        EXPECT_TRUE(store.ToSET_MF(0, 0, {QStringLiteral("Name")}, 1));
        store.ToDEL_PDU(0, 0, 0);
        store.ToSET_DeviceEvent(0, eventText(QStringLiteral("outage 1")));
        store.ToSET_DeviceEvent(0, eventText(QStringLiteral("outage 2")));
        store.ToSET_SystemEvent(eventText(QStringLiteral("system 1")));
        return box;
    }

    void insertRequest(const QString &id)
    {
        site.execute(QStringLiteral("INSERT INTO \"tb_Request\" VALUES (?, 'ALA01', '', '1', '0', "
                                    "'admin', '2026/05/04 10:00:00')"),
                     {id});
    }

    test::PrivateServer server;
    test::ProgramFolder folder;
    DbConnection site; // the web front end's connection
    U_Database store;
};

TEST_F(ConnectionOutage, RowsOfTheOutageAreWrittenOnItsReturnAndARequestIsTakenOnce)
{
    store.ToSET_DeviceEvent(0, eventText(QStringLiteral("before")));
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();

    QStringList queue;
    for (int i = 1; i <= 5; ++i) {
        Clock::advance(1000);
        store.ToSET_DeviceEvent(0, eventText(QStringLiteral("outage %1").arg(i)));
        store.ToSET_SystemEvent(eventText(QStringLiteral("system %1").arg(i)));
        store.ToGET_UserRequest(queue);
    }
    EXPECT_EQ(store.keptRowCount(), 10);
    EXPECT_TRUE(queue.isEmpty());

    // The server is back before the store's next attempt; a request placed now waits for it.
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    insertRequest(QStringLiteral("R1"));
    Clock::advance(30000);

    // The request timer's calls, one a second, until the request is taken.
    for (int tick = 0; tick < 60 && queue.isEmpty(); ++tick) {
        store.ToGET_UserRequest(queue);
        Clock::advance(1000);
    }
    for (int tick = 0; tick < 3; ++tick)
        store.ToGET_UserRequest(queue);
    EXPECT_EQ(queue, QStringList({QStringLiteral("R1") + GS + "admin" + GS + "ALA01"}));
    EXPECT_EQ(store.keptRowCount(), 0);
    store.ToSET_DeviceEvent(0, eventText(QStringLiteral("after")));

    const QString order = QStringLiteral(" ORDER BY \"Date\", \"Time\"");
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\"") + order,
                     QStringLiteral("Description")),
              QStringList(
                  {"before", "outage 1", "outage 2", "outage 3", "outage 4", "outage 5", "after"}));
    EXPECT_EQ(
        column(QStringLiteral("SELECT * FROM \"tb_SystemEvent\"") + order, QStringLiteral("Time")),
        QStringList({"10:00:01", "10:00:02", "10:00:03", "10:00:04", "10:00:05"}));

    // One line for the loss and one for the return, and nothing for each refused statement.
    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("U_DatabaseERROR_Connection")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("connection lost")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("U_DatabaseERROR_Connection")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("connection back")));
}

TEST_F(ConnectionOutage, OneBoundHoldsTheRowsOfAllTablesAndTheOverflowIsCountedInOneLine)
{
    currentSettings().DB.KeptRowsMB = 1;
    MFRecord &box = storedBox();
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    // Rows of two tables in turn, well over what one megabyte holds.
    const int offered = 3000;
    for (int i = 0; i < offered; ++i) {
        if (i % 2 == 0)
            store.ToSET_DeviceEvent(0, eventText(QStringLiteral("outage %1").arg(i)));
        else
            store.ToSET_SystemEvent(eventText(QStringLiteral("system %1").arg(i)));
    }
    const qint64 kept = store.keptRowCount();
    const qint64 bytes = store.keptRowBytes();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, offered);
    EXPECT_LE(bytes, 1024 * 1024);
    // Full: the room left holds no further row.
    EXPECT_GT(bytes, 1024 * 1024 - 2 * bytes / kept);
    // A device write of the outage is outside the bound.
    box.Name = QStringLiteral("after the bound");
    EXPECT_TRUE(store.ToSET_MF(0, 0, {QStringLiteral("Name")}, 1));
    EXPECT_EQ(store.pendingWriteCount(), 1);

    ASSERT_NO_FATAL_FAILURE(serverBack());
    EXPECT_EQ(store.keptRowBytes(), 0);
    EXPECT_EQ(store.pendingWriteCount(), 0);
    const qint64 events = column(QStringLiteral("SELECT COUNT(*) AS n FROM \"tb_EventIPDGroup01\""),
                                 QStringLiteral("n"))
                              .value(0)
                              .toLongLong();
    const qint64 systemEvents
        = column(QStringLiteral("SELECT COUNT(*) AS n FROM \"tb_SystemEvent\""),
                 QStringLiteral("n"))
              .value(0)
              .toLongLong();
    EXPECT_EQ(events + systemEvents, kept);
    // The oldest rows are kept, the newest are over the bound.
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\" WHERE \"Description\" "
                                    "= 'outage 0'"),
                     QStringLiteral("Description")),
              QStringList({"outage 0"}));
    EXPECT_EQ(cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), QStringLiteral("G0101"),
                   QStringLiteral("Name")),
              QStringLiteral("after the bound"));

    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    const QString overflow = QStringLiteral("over the bound of 1 MB of kept rows: "
                                            "tb_EventIPDGroup01 %1, tb_SystemEvent %2")
                                 .arg(offered / 2 - events)
                                 .arg(offered / 2 - systemEvents);
    EXPECT_TRUE(lines[2].contains(overflow)) << lines[2].toStdString();
}

TEST_F(ConnectionOutage, ADeviceWriteOfTheOutageIsHeldOncePerRowAndWrittenFromTheModel)
{
    MFRecord &box = storedBox();
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();

    // Two replies of the outage change two columns; the model keeps both.
    Clock::advance(1000);
    box.MFStatus = QStringLiteral("1");
    box.LastDateModified = QStringLiteral("2026/05/04 10:00:01");
    EXPECT_TRUE(store.ToSET_MF(0, 0, {QStringLiteral("MFStatus")}, 1));
    Clock::advance(1000);
    box.SearchStatus = QStringLiteral("0");
    box.MFStatus = QStringLiteral("2");
    box.LastDateModified = QStringLiteral("2026/05/04 10:00:02");
    EXPECT_TRUE(
        store.ToSET_MF(0, 0, {QStringLiteral("SearchStatus"), QStringLiteral("MFStatus")}, 2));
    // A PDU whose row is not there yet: it is inserted whole on the return.
    PDURecord &pdu = pduRecord(0, 0, 0);
    pdu.PDUID = QStringLiteral("G010101");
    pdu.MFID = QStringLiteral("G0101");
    pdu.PDULevel = QStringLiteral("01");
    pdu.Name = QStringLiteral("PDU one");
    EXPECT_TRUE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
    EXPECT_EQ(store.pendingWriteCount(), 2);
    // Columns outside the write stay as the table has them.
    box.Location = QStringLiteral("not written");

    ASSERT_NO_FATAL_FAILURE(serverBack());
    EXPECT_EQ(store.pendingWriteCount(), 0);
    const QString mf = QStringLiteral("tb_MF");
    const QString id = QStringLiteral("G0101");
    EXPECT_EQ(cell(mf, QStringLiteral("MFID"), id, QStringLiteral("MFStatus")), u"2");
    EXPECT_EQ(cell(mf, QStringLiteral("MFID"), id, QStringLiteral("SearchStatus")), u"0");
    EXPECT_EQ(cell(mf, QStringLiteral("MFID"), id, QStringLiteral("LastDateModified")),
              u"2026/05/04 10:00:02");
    EXPECT_EQ(cell(mf, QStringLiteral("MFID"), id, QStringLiteral("Location")), u"-");
    EXPECT_EQ(cell(QStringLiteral("tb_PDU"), QStringLiteral("PDUID"), QStringLiteral("G010101"),
                   QStringLiteral("Name")),
              u"PDU one");
    // Nothing logged for the held writes: the connection's loss and return only.
    EXPECT_EQ(errorLogLines().size(), 2) << errorLogLines().join(u'\n').toStdString();
}

TEST_F(ConnectionOutage, AWriteTheServerRefusesFailsAndAHeldOneRefusedOnTheReturnIsLogged)
{
    MFRecord &box = storedBox();
    // Refused while connected: the decoder's restore still applies.
    site.execute(QStringLiteral("DROP TABLE \"tb_PDU\""));
    PDURecord &pdu = pduRecord(0, 0, 0);
    pdu.PDUID = QStringLiteral("G010101");
    pdu.Name = QStringLiteral("refused");
    EXPECT_FALSE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
    EXPECT_EQ(store.pendingWriteCount(), 0);
    ASSERT_EQ(errorLogLines().size(), 1);
    EXPECT_TRUE(errorLogLines()[0].contains(QStringLiteral("U_DatabaseERROR_ToSET_PDU")))
        << errorLogLines()[0].toStdString();

    // Held through the outage, refused on the return: logged, and the writes after it go on.
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    EXPECT_TRUE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
    box.Name = QStringLiteral("written");
    EXPECT_TRUE(store.ToSET_MF(0, 0, {QStringLiteral("Name")}, 1));
    EXPECT_EQ(store.pendingWriteCount(), 2);
    ASSERT_NO_FATAL_FAILURE(serverBack());
    EXPECT_EQ(store.pendingWriteCount(), 0);
    EXPECT_EQ(cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), QStringLiteral("G0101"),
                   QStringLiteral("Name")),
              u"written");
    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("U_DatabaseERROR_ToSET_PDU")))
        << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("tb_PDU"))) << lines[3].toStdString();
}

TEST_F(ConnectionOutage, DeletesOfTheOutageAreMadeOnTheReturnInTurnWithTheRowsWrites)
{
    storedBox();
    MFRecord &disabled = storedBox(2);
    PDURecord &pdu = placedPDU();
    pdu.Name = QStringLiteral("before");
    pdu.Location = QStringLiteral("room 1");
    EXPECT_TRUE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
    PDUCircuitRecord &circuit = placedCircuit(0);
    EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    ASSERT_EQ(cell(QStringLiteral("tb_PDUCircuitV1"), QStringLiteral("PDUID"),
                   QStringLiteral("G010101"), QStringLiteral("CircuitID")),
              u"G01010101");

    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    // Replies of the outage change the PDU and its circuit.
    pdu.Name = QStringLiteral("changed");
    EXPECT_TRUE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
    circuit.LoadAmp = QStringLiteral("2.5");
    EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    // The PDU removed: its rows deleted, its record reset and written again, disabled; the
    // second box's rows deleted.
    store.ToDEL_PDU(0, 0, 0);
    ResetPDU(0, 0, 0);
    placedPDU().Enable = QStringLiteral("0");
    EXPECT_TRUE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Enable")}, 1));
    store.ToDEL_MF(0, 1);
    const qsizetype held = store.pendingWriteCount();
    store.ToDEL_MF(0, 1);
    EXPECT_EQ(store.pendingWriteCount(), held) << "a repeated delete is held once";
    EXPECT_EQ(disabled.MFID, u"G0102") << "a delete leaves the model as it is";

    ASSERT_NO_FATAL_FAILURE(serverBack());
    EXPECT_EQ(store.pendingWriteCount(), 0);
    // The removed PDU's row is the whole reset record the removal wrote after the delete.
    const QString pduId = QStringLiteral("G010101");
    EXPECT_EQ(
        cell(QStringLiteral("tb_PDU"), QStringLiteral("PDUID"), pduId, QStringLiteral("Enable")),
        u"0");
    EXPECT_EQ(
        cell(QStringLiteral("tb_PDU"), QStringLiteral("PDUID"), pduId, QStringLiteral("Name")),
        pdu.Name.toString());
    EXPECT_EQ(
        cell(QStringLiteral("tb_PDU"), QStringLiteral("PDUID"), pduId, QStringLiteral("Location")),
        pdu.Location.toString());
    EXPECT_NE(pdu.Location, u"room 1");
    EXPECT_EQ(cell(QStringLiteral("tb_PDUCircuitV1"), QStringLiteral("PDUID"), pduId,
                   QStringLiteral("CircuitID")),
              u"<no row>");
    EXPECT_EQ(cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), QStringLiteral("G0102"),
                   QStringLiteral("MFID")),
              u"<no row>");
    EXPECT_EQ(cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), QStringLiteral("G0101"),
                   QStringLiteral("Enable")),
              u"1");
    EXPECT_EQ(errorLogLines().size(), 2) << errorLogLines().join(u'\n').toStdString();
}

TEST_F(ConnectionOutage, RowsLostToABoundOfNoneAreCountedInOneLineAfterTheReturn)
{
    currentSettings().DB.KeptRowsMB = 0;
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    for (int i = 0; i < 12; ++i) {
        store.ToSET_DeviceEvent(0, eventText(QStringLiteral("outage %1").arg(i)));
        if (i % 3 == 0)
            store.ToSET_SystemEvent(eventText(QStringLiteral("system %1").arg(i)));
    }
    EXPECT_EQ(store.keptRowCount(), 0);
    // Only the loss is told while it lasts.
    EXPECT_EQ(errorLogLines().size(), 1) << errorLogLines().join(u'\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(serverBack());
    store.ToSET_DeviceEvent(0, eventText(QStringLiteral("after")));
    QStringList queue;
    for (int tick = 0; tick < 3; ++tick)
        store.ToGET_UserRequest(queue);
    store.ToSET_SystemEvent(eventText(QStringLiteral("system after")));

    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("connection back"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("U_DatabaseERROR_writeKeptRows")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(
        "over the bound of 0 MB of kept rows: tb_EventIPDGroup01 12, tb_SystemEvent 4")))
        << lines[2].toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\""),
                     QStringLiteral("Description")),
              QStringList({"after"}));
}

// 200 rounds of a PDU's circuit written and its circuits deleted while another PDU's
// circuit is written: one held change per row and kind, and on the return each row as its
// last change left it.
TEST_F(ConnectionOutage, RepeatedHeldStatementsOfATableKeepOneHeldChangePerRowAndKind)
{
    storedBox();
    placedPDU();
    PDUCircuitRecord &removed = placedCircuit(0);
    PDUCircuitRecord &other = placedCircuit(1);
    EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    for (int round = 1; round <= 200; ++round) {
        removed.LoadAmp = QString::number(round);
        EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
        store.ToDEL_PDUCircuitV1(0, 0, 0);
        other.LoadAmp = QString::number(round) + QStringLiteral(".5");
        EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 1, 0, {QStringLiteral("LoadAmp")}, 1));
    }
    // The delete and the other circuit's write.
    EXPECT_EQ(store.pendingWriteCount(), 2);

    ASSERT_NO_FATAL_FAILURE(serverBack());
    EXPECT_EQ(store.pendingWriteCount(), 0);
    const QString circuits = QStringLiteral("tb_PDUCircuitV1");
    EXPECT_EQ(cell(circuits, QStringLiteral("PDUID"), QStringLiteral("G010101"),
                   QStringLiteral("LoadAmp")),
              u"<no row>");
    EXPECT_EQ(cell(circuits, QStringLiteral("PDUID"), QStringLiteral("G010102"),
                   QStringLiteral("LoadAmp")),
              u"200.5");
    EXPECT_EQ(errorLogLines().size(), 2) << errorLogLines().join(u'\n').toStdString();
}

// The return found by a delete: what was held goes first, or the held write would put the
// deleted row back.
TEST_F(ConnectionOutage, ADeleteThatIsTheFirstChangeAfterTheReturnComesAfterTheHeldWrites)
{
    storedBox();
    placedPDU();
    PDUCircuitRecord &circuit = placedCircuit(0);
    EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    circuit.LoadAmp = QStringLiteral("3.5");
    EXPECT_TRUE(store.ToSET_PDUCircuitV1(0, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    ASSERT_EQ(store.pendingWriteCount(), 1);

    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    Clock::advance(30000);
    store.ToDEL_PDUCircuitV1(0, 0, 0);
    EXPECT_EQ(store.pendingWriteCount(), 0);
    EXPECT_TRUE(store.writeKeptRows());
    EXPECT_EQ(cell(QStringLiteral("tb_PDUCircuitV1"), QStringLiteral("PDUID"),
                   QStringLiteral("G010101"), QStringLiteral("CircuitID")),
              u"<no row>");
}

// A close in the outage: its one attempt fails, and what is held, with the rows lost to the
// bound, is counted in one line, once.
struct ClosingCase
{
    const char *name;
    qint32 keptRowsMB;
    const char *said;
};

void PrintTo(const ClosingCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClosingInTheOutage : public ConnectionOutage,
                           public ::testing::WithParamInterface<ClosingCase>
{
};

TEST_P(ClosingInTheOutage, CountsWhatItCouldNotWriteInOneLine)
{
    currentSettings().DB.KeptRowsMB = GetParam().keptRowsMB;
    ASSERT_NO_FATAL_FAILURE(holdOneOfEachKind());
    Clock::advance(60000);
    store.toCloseConn();
    store.toCloseConn();
    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[1].contains(
        QStringLiteral("U_DatabaseERROR_toCloseConn erro_code(0) : held and not written at the "
                       "close (the connection did not come back): device writes 1 (tb_MF 1), "
                       "deletes 4 (tb_PDU 1, tb_PDUCircuitV1 1, tb_PDUOutletV1 1, "
                       "tb_PDUSensor 1)")
        + QString::fromLatin1(GetParam().said)))
        << lines[1].toStdString();

    // Nothing of it was written.
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    EXPECT_EQ(cell(QStringLiteral("tb_PDU"), QStringLiteral("PDUID"), QStringLiteral("G010101"),
                   QStringLiteral("Name")),
              u"before");
    EXPECT_EQ(cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), QStringLiteral("G0101"),
                   QStringLiteral("Name")),
              u"-");
}

INSTANTIATE_TEST_SUITE_P(
    KeptAndLost, ClosingInTheOutage,
    ::testing::Values(
        ClosingCase {"RowsKept", 256,
                     ", log and event rows 3 (tb_EventIPDGroup01 2, tb_SystemEvent 1)"},
        ClosingCase {"RowsLostToTheBound", 0,
                     "; rows lost while the connection was gone, over the bound of 0 MB of "
                     "kept rows: tb_EventIPDGroup01 2, tb_SystemEvent 1"}),
    [](const ::testing::TestParamInfo<ClosingCase> &info) { return info.param.name; });

// The server back before the store's next attempt is due: the close reaches it, writes what
// is held and has nothing to say.
TEST_F(ConnectionOutage, AClosingWithTheServerBackWritesWhatIsHeldAndSaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(holdOneOfEachKind());
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    store.toCloseConn();

    EXPECT_EQ(cell(QStringLiteral("tb_MF"), QStringLiteral("MFID"), QStringLiteral("G0101"),
                   QStringLiteral("Name")),
              u"outage");
    for (const QString &table : {QStringLiteral("tb_PDU"), QStringLiteral("tb_PDUCircuitV1")})
        EXPECT_EQ(cell(table, QStringLiteral("PDUID"), QStringLiteral("G010101"),
                       QStringLiteral("PDUID")),
                  u"<no row>")
            << table.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\" ORDER BY \"Time\""),
                     QStringLiteral("Description")),
              QStringList({"outage 1", "outage 2"}));
    EXPECT_EQ(
        column(QStringLiteral("SELECT * FROM \"tb_SystemEvent\""), QStringLiteral("Description")),
        QStringList({"system 1"}));
    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("connection back"))) << lines[1].toStdString();
}

// A server whose host takes the connection and never answers the login: the close's attempt
// ends within seconds, and what is held is counted.
TEST_F(ConnectionOutage, AClosingWhoseLoginIsNeverAnsweredEndsWithinSeconds)
{
    ASSERT_NO_FATAL_FAILURE(holdOneOfEachKind());
    SilentListener silent(server.port());
    ASSERT_TRUE(silent.isListening());
    QElapsedTimer took;
    took.start();
    store.toCloseConn();
    EXPECT_LT(took.elapsed(), 20000);
    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("the connection did not come back")))
        << lines[1].toStdString();
}

} // namespace
} // namespace vxt
