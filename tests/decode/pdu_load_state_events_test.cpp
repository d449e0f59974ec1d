// Every load and reading state of the circuits, outlets and sensors of both PDU protocols
// against the event row it writes and the alarm mail it composes: the code's texts and the
// key's box, PDU and item.
#include "decode/older_pdu_decoders.h"
#include "decode/older_pdu_framing.h"
#include "decode/w3_data.h"
#include "tests/decode/older_pdu_fixture.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

enum class Item { Circuit, Outlet, SensorTemp, SensorHumid };

// One state as the decoder finds it after a known other state: "0" after "1" is the return,
// any other after "0" an alarm level. A state without a code (event nullptr) raises neither
// an event nor a mail.
struct StateEvent
{
    Item item;
    char state;
    const char *category;
    const char *event;
    const char *mail;
    bool newerOnly = false; // the older protocol's two bits cannot carry it
};

const StateEvent stateEvents[] = {
    {Item::Circuit, '0', "PDU configuration", "PDU circuit amp. normal", "PDU Circuit amp. normal"},
    {Item::Circuit, '1', "PDU configuration", "PDU circuit amp. alarm", "PDU Circuit amp. alarm"},
    {Item::Circuit, '2', "PDU configuration", "PDU circuit amp. rising alert",
     "PDU Circuit amp. rising alert"},
    {Item::Circuit, '3', "PDU configuration", "PDU circuit amp. low alert",
     "PDU Circuit amp. low alert"},
    {Item::Circuit, '-', nullptr, nullptr, nullptr, true},
    {Item::Outlet, '0', "Outlet configuration", "Outlet amp. normal", "PDU Outlet amp. normal"},
    {Item::Outlet, '1', "Outlet configuration", "Outlet amp. alarm", "PDU Outlet amp. alarm"},
    {Item::Outlet, '2', "Outlet configuration", "Outlet amp. rising alert",
     "PDU Outlet amp. rising alert"},
    {Item::Outlet, '3', "Outlet configuration", "Outlet amp. low alert",
     "PDU Outlet amp. low alert"},
    {Item::Outlet, '-', nullptr, nullptr, nullptr, true},
    {Item::SensorTemp, '0', "PDU TH configuration", "TH sensor temp. normal",
     "TH Sensor temp. normal"},
    {Item::SensorTemp, '1', "PDU TH configuration", "TH sensor temp. alarm",
     "TH Sensor temp. alarm"},
    {Item::SensorTemp, '2', "PDU TH configuration", "TH sensor temp. rising alert",
     "TH Sensor temp. rising alert"},
    {Item::SensorTemp, '3', nullptr, nullptr, nullptr},
    {Item::SensorHumid, '0', "PDU TH configuration", "TH sensor humid. normal",
     "TH Sensor humid. normal"},
    {Item::SensorHumid, '1', "PDU TH configuration", "TH sensor humid. alarm",
     "TH Sensor humid. alarm"},
    {Item::SensorHumid, '2', "PDU TH configuration", "TH sensor humid. rising alert",
     "TH Sensor humid. rising alert"},
    {Item::SensorHumid, '3', nullptr, nullptr, nullptr},
};

QString previousState(const StateEvent &e)
{
    return e.state == '0' ? QStringLiteral("1") : QStringLiteral("0");
}

QString caseName(const StateEvent &e)
{
    static const char *const names[] = {"circuit", "outlet", "sensor temp.", "sensor humid."};
    return QString::fromLatin1(names[int(e.item)]) + QStringLiteral(" state ")
        + QChar::fromLatin1(e.state);
}

// How the tests' items are named: box 4, PDU 2, the group's level, the circuit's label, the
// outlet's and the sensor's phrases.
struct ItemNames
{
    QString groupLevel;
    QString circuitLabel;
    QString outletPhrase;
    QString sensorPhrase;
};

QString itemPart(Item item, const ItemNames &n, const QString &sensorPart)
{
    if (item == Item::Circuit)
        return n.circuitLabel;
    if (item == Item::Outlet)
        return n.circuitLabel + QStringLiteral(" - ") + n.outletPhrase;
    return sensorPart;
}

QStringList expectedRows(const StateEvent &e, const ItemNames &n)
{
    if (e.event == nullptr)
        return {};
    return {QString::fromLatin1(e.category) + u'|' + QString::fromLatin1(e.event)
            + QStringLiteral(" - Box level 04 - PDU level 02 - ")
            + itemPart(e.item, n, n.sensorPhrase) + QStringLiteral("|1")};
}

// The mail names the locations too; the tests' devices have none.
QStringList expectedMailTitles(const StateEvent &e, const ItemNames &n)
{
    if (e.mail == nullptr)
        return {};
    return {QString::fromLatin1(e.mail) + QStringLiteral(" - Master IP group ") + n.groupLevel
            + QStringLiteral(" - Box level 04 (-) - PDU level 02 (-) - ")
            + itemPart(e.item, n, n.sensorPhrase + QStringLiteral(" (-)"))};
}

QStringList eventRows(DbConnection &connection, const QString &table)
{
    QStringList rows;
    DbRowSet set = connection.query(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    for (; !set.atEnd(); set.moveNext())
        rows << set.value(QStringLiteral("Event")) + u'|' + set.value(QStringLiteral("Description"))
                + u'|' + set.value(QStringLiteral("Result"));
    return rows;
}

// The table run on one protocol's fixture: each case starts from its previous state with the
// other items at "0", and the clock moves past the alarm-mail interval, so that the case's own
// mail is due.
template<typename Fixture> class LoadStates : public Fixture
{
protected:
    virtual qint16 decode(Item item, char state) = 0;
    virtual ModelText &stateField(Item item) = 0;

    void checkEveryState(bool newer, const QString &eventTable, const ItemNames &names)
    {
        for (const StateEvent &e : stateEvents) {
            if (e.newerOnly && !newer)
                continue;
            SCOPED_TRACE(caseName(e).toStdString());
            this->db.connection().execute(QStringLiteral("DELETE FROM \"%1\"").arg(eventTable));
            QDir(this->cache).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(this->cache));
            Clock::advance(11 * 60 * 1000);
            for (Item item : {Item::Circuit, Item::Outlet, Item::SensorTemp, Item::SensorHumid})
                stateField(item) = QStringLiteral("0");
            stateField(e.item) = previousState(e);
            ASSERT_EQ(decode(e.item, e.state), -1) << this->errorLines().join(u'\n').toStdString();
            EXPECT_EQ(stateField(e.item), QString(QChar::fromLatin1(e.state)));
            EXPECT_EQ(eventRows(this->db.connection(), eventTable), expectedRows(e, names));
            EXPECT_EQ(this->mailTitles(), expectedMailTitles(e, names));
        }
        EXPECT_TRUE(this->errorLines().isEmpty()) << this->errorLines().join(u'\n').toStdString();
    }
};

// The newer protocol: circuit 1, outlet 3 (number 4, on circuit 1) and sensor 1 of PDU 1.
class W3LoadStateEvents : public LoadStates<test::W3Test>
{
protected:
    void SetUp() override
    {
        W3Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        configureCircuit(U, 1);
        pduCircuitRecord(G, B, U, 1).CircuitLabel = QStringLiteral("B2");
        configureOutlet(U, 3);
        PDUOutletRecord &outlet = pduOutletRecord(G, B, U, 3);
        outlet.OutletMesureStatus = QStringLiteral("1");
        outlet.OutletNumber = QStringLiteral("4");
        outlet.OutletCircuitType = QStringLiteral("1");
        configureSensor(U, 1);
    }

    qint16 decode(Item item, char state) override
    {
        const QString e = entry(QStringLiteral("1T20W"));
        const QByteArray s(1, state);
        if (item == Item::Circuit) {
            QStringList pieces = cutW3Pieces(BytesToMixText("1"
                                                            "2080"
                                                            "600"
                                                            "095"
                                                            "xxxx"
                                                            "0"
                                                            "123"
                                                            "240301101112"
                                                            "150"
                                                            "240302101112"
                                                            "00001000"
                                                            "0012345"
                                                            "0012999"
                                                            + s + "xxxxxxx"),
                                             {1, 4, 3, 3, 4, 1, 3, 12, 3, 12, 8, 7, 7, 1, 7});
            return toUpdateData_H73PDUFn0028_D_Circuit(objects, G, B, U, e, pieces);
        }
        if (item == Item::Outlet) {
            QStringList pieces = cutW3Pieces(BytesToMixText("03"
                                                            "012"
                                                            "1"
                                                            "240301101112"
                                                            "150"
                                                            "240302101112"
                                                            "00000500"
                                                            "0001234"
                                                            "0001299"
                                                            + s),
                                             {2, 3, 1, 12, 3, 12, 8, 7, 7, 1});
            return toUpdateData_H73PDUFn0028_D_Outlet(objects, G, B, U, e, pieces);
        }
        // A sensor with both readings and on: both reading states raise their events.
        const QByteArray temp = item == Item::SensorTemp ? s : QByteArray("0");
        const QByteArray humid = item == Item::SensorHumid ? s : QByteArray("0");
        QStringList pieces = cutW3Pieces(BytesToMixText("2x235" + QByteArray(15, 'x') + temp + "1"),
                                         {1, 1, 3, 12, 3, 1, 1});
        pieces << cutW3Pieces(BytesToMixText("3x455" + QByteArray(15, 'x') + humid + "x"),
                              {1, 1, 3, 12, 3, 1, 1});
        return toUpdateData_H73PDUFn0028_D_Sensor(objects, G, B, U, e, pieces);
    }

    ModelText &stateField(Item item) override
    {
        switch (item) {
        case Item::Circuit:
            return pduCircuitRecord(G, B, U, 1).CircuitLoadAmpStatus;
        case Item::Outlet:
            return pduOutletRecord(G, B, U, 3).OutletLoadAmpStatus;
        case Item::SensorTemp:
            return pduSensorRecord(G, B, U, 1).TempReadingStatus;
        case Item::SensorHumid:
            break;
        }
        return pduSensorRecord(G, B, U, 1).HumidReadingStatus;
    }
};

TEST_F(W3LoadStateEvents, EveryStateWritesTheEventAndMailOfItsCode)
{
    // The sensor's readings arrive first, so that its states count.
    ASSERT_EQ(decode(Item::SensorTemp, '0'), -1) << errorLine().toStdString();
    ASSERT_EQ(pduSensorRecord(G, B, U, 1).SensorStatus, u"2");
    checkEveryState(true, QStringLiteral("tb_EventIPDGroup03"),
                    {QStringLiteral("03"), QStringLiteral("B2"), QStringLiteral("Outlet 4"),
                     QStringLiteral("Sensor 02")});
}

// The older protocol: circuit B, outlet 1 (number 2, on circuit B) and sensor 2 of PDU 1.
class OlderLoadStateEvents : public LoadStates<test::OlderPDUTest>
{
protected:
    void SetUp() override
    {
        OlderPDUTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        identifyPDU(1);
        identifyCircuit(1, 1);
        identifySensor(1, 1);
        identifyOutlet(1, 1);
        PDUOutletRecord &outlet = pduOutletRecord(G, B, 1, 1);
        outlet.OutletNumber = QStringLiteral("2");
        outlet.OutletCircuitType = QStringLiteral("1");
    }

    // Two bits of a state in a status byte, at the pair's place.
    static char bits(char state, int shift) { return char((state - '0') << shift); }

    qint16 decode(Item item, char state) override
    {
        const QString e = entry(QStringLiteral("0x60W"), B, 1);
        if (item == Item::Outlet) {
            // Outlet 0 is not configured: only outlet 1 can raise an event.
            test::frames::OutletStatus block;
            block.status = char(bits(state, 2) | 0x01);
            QStringList fields = older_pdu::cutBlockFrame(
                older_pdu::outletStatusFrameWidths(),
                test::frames::reply(test::frames::outletStatusFrame(1, {block, block})));
            return toUpdateData_H68Outlet(objects, G, B, 0, e, fields);
        }
        test::frames::Status status;
        if (item == Item::Circuit)
            status.loadStatus = bits(state, 0);
        else if (item == Item::SensorTemp)
            status.s2.readingStatus = bits(state, 2);
        else if (item == Item::SensorHumid)
            status.s2.readingStatus = bits(state, 0);
        QString recreate;
        return toAnalyzeData_H68PH00(objects, G, B, e, test::frames::reply(status.bytes()),
                                     recreate);
    }

    ModelText &stateField(Item item) override
    {
        switch (item) {
        case Item::Circuit:
            return pduCircuitRecord(G, B, 1, 1).CircuitLoadAmpStatus;
        case Item::Outlet:
            return pduOutletRecord(G, B, 1, 1).OutletLoadAmpStatus;
        case Item::SensorTemp:
            return pduSensorRecord(G, B, 1, 1).TempReadingStatus;
        case Item::SensorHumid:
            break;
        }
        return pduSensorRecord(G, B, 1, 1).HumidReadingStatus;
    }
};

TEST_F(OlderLoadStateEvents, EveryStateWritesTheEventAndMailOfItsCode)
{
    // The first frame brings the PDU's circuit labels and the sensors' readings.
    ASSERT_EQ(decode(Item::Circuit, '0'), -1) << errorLog().toStdString();
    checkEveryState(false, QStringLiteral("tb_EventIPDGroup01"),
                    {QStringLiteral("01"), QStringLiteral("Circuit B"), QStringLiteral("Outlet 2"),
                     QStringLiteral("Sensor 02")});
}

} // namespace
} // namespace vxt
