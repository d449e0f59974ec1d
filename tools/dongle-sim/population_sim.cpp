/*
 * Keeps the state of a whole population of simulated devices and answers bus requests from it. The
 * constructor builds one DongleState per planned dongle, with its own DongleSim for the sockets,
 * whose responder leads to respond(). That finds the box and hands over to the box, PDU or fan
 * unit builder, which reads or changes the state and returns the reply bytes. Meanwhile one timer
 * lets the readings wander and the fault timers silence boxes or take dongles away. No locks are
 * taken, so timers and requests have to share one thread.
 */
#include "tools/dongle-sim/population_sim.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace vxt::sim {

namespace {

constexpr char Ack = 0x06;
constexpr char Stx = 0x02;
// In newer PDU replies the unit separator stands between fields and the record separator between
// the records inside one field.
constexpr char UnitSeparator = 0x1F;
constexpr char RecordSeparator = 0x1E;

// Pads but does not cut: 7 gives "07", while 100 would give three digits and shift the fields
// after it. Callers stay below 100.
QByteArray twoDigits(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// Cuts and pads to exactly 16 bytes, because readers find the next field by its offset. "Box 1-1"
// gets nine spaces.
QByteArray text16(const QByteArray &text)
{
    return text.left(16).leftJustified(16, ' ');
}

QByteArray boolDigit(bool on)
{
    return on ? "1" : "0";
}

// "MF", ACK, the box address, the echo and one byte: the ten bytes every box reply starts with.
QByteArray boxHead(const QByteArray &box, const QByteArray &echo)
{
    // The sum must start with a QByteArray: adding a char to a plain string literal would move a
    // pointer instead of joining text.
    return QByteArray("MF") + Ack + box + echo + Stx;
}

// Seven bytes: two for the kind, ACK, two unit digits, the code and STX.
QByteArray unitHead(const QByteArray &kind, int unit, char code)
{
    return kind + Ack + twoDigits(unit) + code + Stx;
}

// Newer PDU replies: head of 11 bytes (the last five as the request has them), fields, trailer.
QByteArray w3Reply(int unit, const QList<QByteArray> &fields)
{
    QByteArray reply = QByteArray("PH") + Ack + twoDigits(unit) + char(0x73) + Stx + "0001";
    reply += fields.join(UnitSeparator);
    return reply + "00" + frameEnd();
}

// A field 0 of a newer PDU reply: the kind digit, the register, the data length and the data.
QByteArray w3Field0(char kind, const QByteArray &reg, const QByteArray &data)
{
    // The length counts the data alone. An "OK" for register 000D becomes "2000D0002OK".
    return kind + reg + QByteArray::number(data.size()).rightJustified(4, '0') + data;
}

QByteArray clockDigits(const char *format)
{
    return QDateTime::currentDateTime().toString(QString::fromLatin1(format)).toLatin1();
}

// One record of a newer PDU request: function digit, register, the data.
struct W3Record
{
    char function = 0;
    int reg = -1;
    QByteArray data;
};

QList<W3Record> w3Records(const QByteArray &body)
{
    QList<W3Record> records;
    // A body has STX and four more characters before its first record, hence the start at 5.
    // Anything shorter or different yields no records, which the caller answers with silence.
    if (body.size() < 5 || body.at(0) != Stx)
        return records;
    qsizetype at = 5;
    while (at + 9 <= body.size()) {
        W3Record record;
        record.function = body.at(at);
        bool ok = false;
        // The register is hexadecimal but the length after it is decimal. For "2000D0003051" at
        // position 5 this gives function '2', register 13, length 3 and data "051", and the next
        // record is sought at 5 + 9 + 3 + 1 = 18.
        record.reg = body.mid(at + 1, 4).toInt(&ok, 16);
        const int length = body.mid(at + 5, 4).toInt();
        if (!ok)
            break;
        record.data = body.mid(at + 9, length);
        records.append(record);
        at += 9 + length + 1; // the unit separator
    }
    return records;
}

// Older PDU replies of several frames: "PH", the header byte, the PDU, the code, STX, two
// characters that mark the last frame (both the digit of the frames before it), the body.
QByteArray olderFrames(const QByteArray &unit, char code, const QList<QByteArray> &bodies)
{
    QByteArray reply;
    const int last = int(bodies.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        // One digit is all the mark has room for, so a reply may have ten frames at most. Three
        // frames are marked "-0", "-1" and "22".
        const char digit = char('0' + k);
        const QByteArray mark = k == last ? QByteArray(2, digit) : QByteArray("-") + digit;
        reply += QByteArray("PH") + Ack + unit + code + Stx + mark + bodies.at(k) + frameEnd();
    }
    return reply;
}

// A reading with its time stamp: twelve digits, one character, the value.
QByteArray stamped(const QByteArray &now, const QByteArray &value)
{
    return now + "0" + value;
}

// Bits carried in the low four bits of a byte; the high bits make it a printable character.
char nibble(int bits)
{
    // This is not a hexadecimal digit: 5 gives '5', but 12 gives '<'.
    return char(0x30 | (bits & 0x0F));
}

} // namespace

QByteArray temperatureText(double celsius)
{
    // Tenths of a degree in four digits, as the devices send them: 23.5 is "0235".
    const double bounded = std::clamp(celsius, 0.0, 99.9);
    // The upper bound keeps the text at four digits ("0999"), and there is no sign, so a value
    // below zero is sent as "0000".
    return QByteArray::number(qRound(bounded * 10)).rightJustified(4, '0');
}

// Whole percent in three digits, unlike the temperature's tenths: 45 is "045".
QByteArray humidityText(int percent)
{
    return QByteArray::number(std::clamp(percent, 0, 100)).rightJustified(3, '0');
}

// Tenths of an ampere in three digits, so 1.2 A is "012" and anything above 99.9 A is sent as
// "999".
QByteArray currentText(int tenths)
{
    return QByteArray::number(std::clamp(tenths, 0, 999)).rightJustified(3, '0');
}

// Outlets are dealt to the circuits in turn, and the replies use the same rule for their circuit
// digits and energy sums. With 8 outlets on 2 circuits, circuit 0 has indexes 0, 2, 4 and 6, whose
// starting currents 5, 19, 13 and 7 add up to 44 tenths. The circuit count must be at least 1 for
// the remainder to work.
int PduState::circuitCurrentTenths(int circuit) const
{
    int sum = 0;
    for (int i = 0; i < outlets.size(); ++i) {
        if (i % plan.circuits == circuit && outlets.at(i).on)
            sum += outlets.at(i).currentTenths;
    }
    return sum;
}

// Searches by the unit number, which need not equal the position in the list, and returns null
// when there is no such unit. The pointer leads into the list itself so that requests can change
// the state; it holds as long as the list is not resized.
PduState *BoxState::pdu(int unit)
{
    for (PduState &p : pdus) {
        if (p.plan.unit == unit)
            return &p;
    }
    return nullptr;
}

FanUnitState *BoxState::fanUnit(int unit)
{
    for (FanUnitState &f : fanUnits) {
        if (f.plan.unit == unit)
            return &f;
    }
    return nullptr;
}

BoxState *DongleState::box(int level)
{
    for (BoxState &b : boxes) {
        if (b.plan.level == level)
            return &b;
    }
    return nullptr;
}

// Builds the complete state but binds no port; start() does that. The random source takes the
// plan's seed, so the same plan draws the same sequence of numbers.
PopulationSim::PopulationSim(const PopulationPlan &plan, QObject *parent)
    : QObject(parent), plan_(plan), random_(plan.seed)
{
    for (int d = 0; d < plan.dongles.size(); ++d) {
        const DonglePlan &ds = plan.dongles.at(d);
        auto dongle = std::make_unique<DongleState>();
        dongle->index = d;
        dongle->plan = ds;
        dongle->sim = std::make_unique<DongleSim>(ds.address);
        DongleInfo info;
        const quint32 ip = ds.address.toIPv4Address();
        info.mac = QByteArray::fromHex("02A0B0") + char((ip >> 16) & 0xFF) + char((ip >> 8) & 0xFF)
            + char(ip & 0xFF);
        info.password = ds.password;
        info.name = "SIM-IPD-" + QByteArray::number(d + 1);
        info.serial = "SN" + QByteArray::number(ip & 0xFFFF).rightJustified(6, '0');
        info.ip = {quint8(ip >> 24), quint8(ip >> 16), quint8(ip >> 8), quint8(ip)};
        dongle->sim->setInfo(info);
        for (const BoxPlan &bs : ds.boxes) {
            BoxState box;
            box.plan = bs;
            box.name = "Box " + QByteArray::number(d + 1) + "-" + QByteArray::number(bs.level + 1);
            box.manufacturingCode = "ECB" + QByteArray::number(d + 1).rightJustified(3, '0')
                + twoDigits(bs.level) + "SIM";
            // Both sensor slots get values even when the plan has fewer sensors; the replies look
            // at the plan to decide which of them exist.
            for (int s = 0; s < 2; ++s) {
                box.th[s].temperature = 22.0 + s + bs.level * 0.3;
                box.th[s].humidity = 40 + 3 * s;
            }
            for (const PduPlan &ps : bs.pdus) {
                PduState pdu;
                pdu.plan = ps;
                pdu.name = "PDU " + QByteArray::number(bs.level + 1) + "-"
                    + QByteArray::number(ps.unit + 1);
                // Letter, three dongle digits, two box digits and two unit digits make eight
                // characters up to dongle 999, just what the replies take of it: "N0010000" is the
                // first newer PDU.
                pdu.manufacturingCode = (ps.protocol == PduProtocol::Newer ? "N" : "O")
                    + QByteArray::number(d + 1).rightJustified(3, '0') + twoDigits(bs.level)
                    + twoDigits(ps.unit);
                for (int o = 0; o < ps.outlets; ++o) {
                    OutletState outlet;
                    outlet.name = "Outlet " + QByteArray::number(o + 1);
                    // Spreads the outlets between 0.5 and 2.4 A. drift() uses the same formula as
                    // the resting value, so the two have to change together or all readings will
                    // move away after the start.
                    outlet.currentTenths = 5 + (o * 7) % 20;
                    pdu.outlets.append(outlet);
                }
                for (int s = 0; s < 2; ++s)
                    pdu.sensors[s].temperature = 26.0 + s;
                // One stamp per circuit, and at least the two circuits that an older PDU's status
                // has places for.
                pdu.circuitPeakStamps.resize(std::max(ps.circuits, 2));
                pdu.circuitEnergyStamps.resize(std::max(ps.circuits, 2));
                box.pdus.append(pdu);
            }
            for (const FanUnitPlan &fs : bs.fanUnits) {
                FanUnitState fan;
                fan.plan = fs;
                fan.name = "Fans " + QByteArray::number(bs.level + 1) + "-"
                    + QByteArray::number(fs.unit + 1);
                fan.manufacturingCode = "FU" + QByteArray::number(d + 1).rightJustified(2, '0')
                    + twoDigits(bs.level) + twoDigits(fs.unit);
                for (int f = 0; f < fs.fans; ++f)
                    fan.fanOn.append(true);
                box.fanUnits.append(fan);
            }
            dongle->boxes.append(box);
            dongle->sim->addBox(bs.level);
        }
        DongleSim *sim = dongle->sim.get();
        // The lambda returns a value each time, so the standard answers of DongleSim do not come
        // into play; an empty SimResponse means silence. It captures the index and this, which
        // ties the responder to the lifetime of the population.
        sim->setResponder([this, d](const SimRequest &request) -> std::optional<SimResponse> {
            return respond(d, request);
        });
        dongles_.push_back(std::move(dongle));
    }
    // The 1000 merely gives the timer a valid interval: start() leaves it off when driftMs is 0.
    driftTimer_.setInterval(plan.driftMs > 0 ? plan.driftMs : 1000);
    connect(&driftTimer_, &QTimer::timeout, this, &PopulationSim::drift);
}

// The responders and timer callbacks use this, so ports and timers are shut down before the
// members go.
PopulationSim::~PopulationSim()
{
    stop();
}

// All or nothing: when one dongle cannot bind, those already started are stopped again and no
// timer runs. A start also clears down, so a dongle that a fault had taken away returns.
bool PopulationSim::start(QString *error)
{
    for (auto &dongle : dongles_) {
        if (!dongle->sim->start()) {
            if (error != nullptr)
                *error = QStringLiteral("cannot bind %1 (UDP 8890, TCP 4000 and 4001)")
                             .arg(dongle->plan.address.toString());
            stop();
            return false;
        }
        dongle->down = false;
    }
    // Must be set before the fault timers can fire, because applyFault does nothing while it is
    // false.
    running_ = true;
    if (plan_.driftMs > 0)
        driftTimer_.start();
    startFaults();
    return true;
}

void PopulationSim::startFaults()
{
    // Dropping the old timers keeps a second start from running each fault twice.
    faultTimers_.clear();
    for (const FaultPlan &fault : plan_.faults) {
        auto every = std::make_unique<QTimer>();
        every->setInterval(fault.everySeconds * 1000);
        // The fault is captured by value, so the callback needs nothing from the loop. With
        // every=600 and for=90 the fault begins at 600 s, ends at 690 s and begins again at 1200
        // s.
        connect(every.get(), &QTimer::timeout, this, [this, fault] {
            applyFault(fault, true);
            // This one-shot is not in faultTimers_, so stop() cannot cancel it; if it fires while
            // the population is stopped, the running_ test in applyFault makes it a no-op. Using
            // this as its context ends it with the simulator.
            QTimer::singleShot(fault.forSeconds * 1000, this,
                               [this, fault] { applyFault(fault, false); });
        });
        every->start();
        faultTimers_.push_back(std::move(every));
    }
}

void PopulationSim::applyFault(const FaultPlan &fault, bool on)
{
    // The parser checks the dongle number, but a plan may also be made in code, so the index is
    // tested here before it is used.
    if (!running_ || fault.dongle < 0 || fault.dongle >= dongleCount())
        return;
    if (fault.kind == FaultPlan::Kind::SilentBox)
        setBoxSilent(fault.dongle, fault.box, on);
    else
        setDongleDown(fault.dongle, on);
}

// Names, switch positions and readings are left alone, so a later start() goes on from them.
void PopulationSim::stop()
{
    running_ = false;
    faultTimers_.clear();
    driftTimer_.stop();
    for (auto &dongle : dongles_)
        dongle->sim->stop();
}

// A silent box keeps its dongle's ports open: clients connect and send but get no answer. A level
// without a box is ignored.
void PopulationSim::setBoxSilent(int dongle, int level, bool silent)
{
    if (BoxState *box = this->dongle(dongle).box(level))
        box->silent = silent;
}

// Unlike a silent box, a dongle that is down has its ports closed. Coming back means binding
// again, which can fail if something else took a port in the meantime; the result says so.
bool PopulationSim::setDongleDown(int dongle, bool down)
{
    DongleState &state = this->dongle(dongle);
    state.down = down;
    if (down) {
        state.sim->stop();
        return true;
    }
    return state.sim->start();
}

// One step of a random walk that is drawn back: even noise of up to step either way plus a tenth
// of the distance to centre. From 22.0 towards 24.0 with step 0.3 the pull is 0.2 and the result
// lies between 21.9 and 22.5. Each call draws one random number, so adding or reordering calls
// changes what a given seed produces.
double PopulationSim::walk(double value, double centre, double step)
{
    const double noise = (random_.generateDouble() * 2.0 - 1.0) * step;
    return value + noise + (centre - value) * 0.1;
}

// One step for all dongles, boxes and units, including those that are silent or down, so their
// readings have moved on when they return. The order of the loops is part of the seed's result, as
// they share one random source.
void PopulationSim::drift()
{
    // Now and then one reading leaves its band for a few steps and crosses its threshold.
    auto excursion = [this](int &ticks) {
        // A new excursion has a chance of 15 in 1000 per reading and step. Started with 6 ticks it
        // reports high now and at 5, 4, 3, 2 and 1, so ticks is the number of high steps, 6 to 11.
        if (ticks > 0) {
            --ticks;
            return ticks > 0;
        }
        if (excursions_ && random_.bounded(1000) < 15)
            ticks = 6 + int(random_.bounded(6));
        return ticks > 0;
    };
    for (auto &dongle : dongles_) {
        for (BoxState &box : dongle->boxes) {
            for (ThSensorState &th : box.th) {
                const bool high = excursion(th.excursionTicks);
                // Only the centre moves, so the reading climbs by a tenth of the gap per step and
                // sinks back the same way, without a jump.
                th.temperature = walk(th.temperature, high ? th.temperatureAlarm + 3.0 : 24.0, 0.3);
                th.humidity = int(std::lround(walk(th.humidity, 45, 1.5)));
            }
            // Walks just the planned doors; each one flips with a chance of 10 in 1000 per step.
            for (int k = 0; k < box.plan.doors; ++k) {
                if (excursions_ && random_.bounded(1000) < 10)
                    box.doorOpen[size_t(k)] = !box.doorOpen[size_t(k)];
            }
            for (PduState &pdu : box.pdus) {
                for (int o = 0; o < pdu.outlets.size(); ++o) {
                    OutletState &outlet = pdu.outlets[o];
                    const bool high = excursion(outlet.excursionTicks);
                    // During an excursion the pull is towards 2 A above the outlet's alarm,
                    // otherwise back to its own starting value.
                    const double centre = high ? outlet.alarmTenths + 20 : 5 + (o * 7) % 20;
                    // Noise can push a small current below zero, which a reading must not show.
                    outlet.currentTenths
                        = std::max(0, int(std::lround(walk(outlet.currentTenths, centre, 2.0))));
                    // Current in tenths times volts over ten is watts, and times milliseconds over
                    // 3600000 is watt-hours. In whole numbers that is mostly 0: 12 tenths at 230 V
                    // over 2000 ms is 276 * 2000 / 3600000 = 0. The added 1 keeps the counter
                    // moving. An outlet that is off still has its current walked, but uses no
                    // energy.
                    if (outlet.on)
                        outlet.wattHours += quint32(outlet.currentTenths * pdu.voltage / 10
                                                        * std::max(plan_.driftMs, 1) / 3600000
                                                    + 1);
                }
                for (ThSensorState &s : pdu.sensors)
                    s.temperature = walk(s.temperature, 26.0, 0.2);
            }
            for (FanUnitState &fan : box.fanUnits)
                fan.temperature = walk(fan.temperature, 28.0, 0.3);
        }
    }
}

// A box that does not exist, a silenced one and a dongle that is down all give the empty response,
// so a client cannot tell them apart by the answer. The pointer is tested first because the other
// tests and the builders rely on it.
SimResponse PopulationSim::respond(int dongle, const SimRequest &request)
{
    DongleState &state = this->dongle(dongle);
    BoxState *box = state.box(request.box.toInt());
    if (box == nullptr || box->silent || state.down)
        return {};
    switch (request.kind) {
    case SimRequest::Kind::Box:
        return boxResponse(state, *box, request);
    case SimRequest::Kind::Pdu:
        return pduResponse(state, *box, request);
    case SimRequest::Kind::Fan:
        return fanResponse(state, *box, request);
    case SimRequest::Kind::Unknown:
        break;
    }
    return {};
}

SimResponse PopulationSim::boxResponse(DongleState &dongle, BoxState &box,
                                       const SimRequest &request)
{
    // Stays empty for a command that no branch below knows, and the box is then silent. The
    // branches build fixed-width text, so each byte added must keep the offsets of the later ones.
    SimResponse response;
    const QByteArray &echo = request.command;
    const QByteArray address = request.box;
    const BoxPlan &plan = box.plan;
    if (echo == "MFIO") {
        QByteArray r = boxHead(address, echo);
        for (int s = 0; s < 2; ++s) {
            // An absent sensor is filled with as many dashes as a reading has characters, so the
            // fields behind it do not move. Both temperatures come first, then both humidities.
            const bool present = s < plan.thSensors;
            const ThSensorState &th = box.th[size_t(s)];
            r += present ? boolDigit(th.temperature >= th.temperatureAlarm) : "-";
            r += present ? temperatureText(th.temperature) : "----";
        }
        for (int s = 0; s < 2; ++s) {
            const bool present = s < plan.thSensors;
            const ThSensorState &th = box.th[size_t(s)];
            r += present ? boolDigit(th.humidity >= th.humidityAlarm) : "-";
            r += present ? humidityText(th.humidity) : "---";
        }
        for (int s = 0; s < 2; ++s) {
            const bool present = s < plan.waterSensors;
            r += present ? "0" : "1"; // the connection byte is "0" when connected
            r += present ? boolDigit(box.water[size_t(s)]) : "-";
        }
        r += "0000";
        for (int k = 0; k < 4; ++k)
            r += k < plan.doors ? boolDigit(box.doorOpen[size_t(k)]) : "-";
        r += "0000";
        for (int s = 0; s < 2; ++s)
            r += s < plan.smokeSensors ? boolDigit(box.smoke[size_t(s)]) : "-";
        r += "000";
        r += boolDigit(box.lampOn[0]) + boolDigit(box.lampOn[1]);
        r += "0"; // beacon
        r += "0";
        r += "0"; // alarm output
        r += "0"; // buzzer
        r += QByteArray(14, '0') + "0";
        response.chunks = {r + frameEnd()};
    } else if (echo == "MFGN") {
        response.chunks = {boxHead(address, echo) + text16(box.manufacturingCode) + frameEnd()};
    } else if (echo == "MFGC") {
        response.chunks = {boxHead(address, echo) + QByteArray(20, '0') + frameEnd()};
    } else if (echo == "MFGO") {
        // The first two body characters are sent back, so the client can match the answer to the
        // item it asked for.
        response.chunks
            = {boxHead(address, echo) + request.body.left(2) + QByteArray(20, '0') + frameEnd()};
    } else if (echo == "MFGS") {
        QByteArray r = boxHead(address, echo) + QByteArray(21, '0');
        for (const ThSensorState &th : box.th)
            r += temperatureText(th.temperatureAlarm) + humidityText(th.humidityAlarm);
        response.chunks = {r + QByteArray(12, '0') + frameEnd()};
    } else if (echo == "MFGT") {
        // Sets the lowest count bits: 2 sensors give 3 and 4 doors give 15, written as "F" by hex
        // below.
        auto mask = [](int count, int shift) {
            return ((1 << count) - 1) << shift;
        };
        QByteArray enable(16, '0');
        auto hex = [](int bits) {
            // Takes the first digit only, so the value has to stay below 16. Four doors or four
            // units just fit.
            return QByteArray::number(bits, 16).toUpper().at(0);
        };
        int pduBits = 0;
        // Units are marked by number, not by count: PDUs 0 and 2 give 1 + 4 = 5.
        for (const PduState &p : box.pdus)
            pduBits |= 1 << p.plan.unit;
        int fanBits = 0;
        for (const FanUnitState &f : box.fanUnits)
            fanBits |= 1 << f.plan.unit;
        enable[1] = hex(mask(plan.waterSensors, 0));
        enable[3] = hex(mask(plan.doors, 0));
        enable[5] = hex(mask(plan.smokeSensors, 0));
        enable[8] = hex(mask(plan.thSensors, 0));
        enable[10] = hex(pduBits);
        enable[11] = hex(fanBits);
        enable[12] = hex(mask(plan.lamps, 0));
        // The position in this list is the item number on the wire: name, location, ten sensors,
        // two lamps and the enable text make 15, which the loop below counts on. Items 0 and 1 are
        // the records that MFST can change. The enable text is exactly 16 bytes, so text16 passes
        // it through whole.
        QList<QByteArray> items;
        items << box.name << box.location;
        static const char *sensorNames[10] = {"TH 1",    "TH 2",   "Smoke 1", "Smoke 2", "Water 1",
                                              "Water 2", "Door 1", "Door 2",  "Door 3",  "Door 4"};
        for (const char *n : sensorNames)
            items << QByteArray(n);
        items << "Lamp 1"
              << "Lamp 2" << enable;
        // One write: the channel takes a text-item reply as it stands when its bytes arrive.
        QByteArray r;
        for (int k = 0; k < 15; ++k)
            r += boxHead(address, echo) + twoDigits(k) + text16(items.at(k)) + frameEnd();
        response.chunks = {r + boxHead(address, echo) + "OK" + frameEnd()};
    } else if (echo == "MFST") {
        // A request holds a two-digit record number and 16 characters, whose padding is trimmed
        // and put back by text16 on reading. Records other than 0 and 1 are acknowledged but not
        // kept.
        const int record = request.body.left(2).toInt();
        const QByteArray value = request.body.mid(2, 16).trimmed();
        if (record == 0)
            box.name = value;
        else if (record == 1)
            box.location = value;
        response.chunks = {boxHead(address, echo) + "OK" + frameEnd()};
        emit stateChanged(dongle.index, request);
    } else if (echo == "MFCT" || echo == "MFSA" || echo == "MFSO" || echo == "MFBB") {
        // Of these four commands only MFCT changes anything: "011" turns on the lamp with index 1.
        // The others get the same "OK" without an effect.
        if (echo == "MFCT") {
            const int lamp = request.body.left(2).toInt();
            if (lamp >= 0 && lamp < 2)
                box.lampOn[size_t(lamp)] = request.body.mid(2, 1) == "1";
        }
        response.chunks = {boxHead(address, echo) + "OK" + frameEnd()};
    }
    return response;
}

SimResponse PopulationSim::pduResponse(DongleState &dongle, BoxState &box,
                                       const SimRequest &request)
{
    SimResponse response;
    const int unit = request.unit.toInt();
    PduState *pdu = box.pdu(unit);
    if (pdu == nullptr || request.command.isEmpty())
        return response;
    const char code = request.command.at(0);
    const int outletCount = int(pdu->outlets.size());
    // This has to come before the test for 0x73, because older PDUs use a set of codes of their
    // own. A newer PDU answers that one code and is silent on the rest.
    if (pdu->plan.protocol == PduProtocol::Older)
        return olderPduResponse(dongle, *pdu, request);
    if (code != 0x73)
        return response;
    const QList<W3Record> records = w3Records(request.body);
    if (records.isEmpty())
        return response;
    // The first record decides which reading is asked for; a request that matches no reading is
    // treated as a list of settings further down.
    const W3Record &first = records.first();
    const char layout = '3';
    if (first.function == '0' && first.reg == 0x0030) {
        // With 2 circuits, 24 outlets and 230 V the text is "3122423016", ten characters, so its
        // length field says "0010".
        const QByteArray identity = QByteArray(1, layout) + "1"
            + QByteArray::number(pdu->plan.circuits) + twoDigits(outletCount)
            + QByteArray::number(pdu->voltage).rightJustified(3, '0') + "16";
        response.chunks = {w3Reply(unit, {w3Field0('0', "0030", identity)})};
        return response;
    }
    // The same register serves settings and readings, and a leading "0" in the data asks for
    // settings. This test must stay before the broader one below, which takes whatever else is
    // sent for that register.
    if (first.function == '2' && first.reg == 0x0028 && first.data.startsWith('0')) {
        // Settings: the PDU, its circuits, its sensors and its outlets.
        QByteArray pduPart = QByteArray("0") + layout + "00" + "0" + text16(pdu->name)
            + text16(pdu->location) + text16("") + pdu->groupLabel.left(3).leftJustified(3, '0')
            + text16("FW 2.1") + text16("SIM-PDU") + text16(QByteArray::number(outletCount)) + "0"
            + text16("1P230");
        QList<QByteArray> circuits;
        for (int c = 0; c < pdu->plan.circuits; ++c)
            circuits << QByteArray::number(c) + text16("") + currentText(pdu->circuitAlarmTenths)
                    + "120" + "000" + "160";
        QList<QByteArray> sensors = {QByteArray("0----"), QByteArray("2----")};
        QList<QByteArray> outlets;
        for (int o = 0; o < outletCount; ++o) {
            const OutletState &outlet = pdu->outlets.at(o);
            // The record begins with the outlet counted from 0 and ends with it counted from 1.
            // The second current is 80 percent of the alarm in whole tenths, so 33 gives 26. The
            // circuit digit follows the rule of circuitCurrentTenths.
            outlets << twoDigits(o) + text16(outlet.name) + currentText(outlet.alarmTenths)
                    + currentText(outlet.alarmTenths * 8 / 10) + "000" + "1" + "0" + "3"
                    + QByteArray::number(o % pdu->plan.circuits) + "0"
                    + QByteArray::number(o + 1).rightJustified(3, '0');
        }
        response.chunks = {w3Reply(unit,
                                   {w3Field0('2', "0028", pduPart), circuits.join(RecordSeparator),
                                    sensors.join(RecordSeparator), outlets.join(RecordSeparator)})};
        return response;
    }
    if (first.function == '2' && first.reg == 0x0028) {
        // Data: the PDU clock and code, the circuits' and the outlets' readings.
        const QByteArray now = clockDigits("yyMMddHHmmss");
        QByteArray pduPart = QByteArray("1") + layout + "00" + now + "0"
            + pdu->manufacturingCode.left(8).leftJustified(8, ' ') + QByteArray(12, '0');
        QList<QByteArray> circuits;
        for (int c = 0; c < pdu->plan.circuits; ++c) {
            const int amps = pdu->circuitCurrentTenths(c);
            quint32 wh = 0;
            // Stepping by the circuit count visits the outlets circuitCurrentTenths assigns to c:
            // with 2 circuits, c = 1 takes 1, 3, 5 and so on. Outlets that are off count too,
            // since their energy was used earlier.
            for (int o = c; o < outletCount; o += pdu->plan.circuits)
                wh += pdu->outlets.at(o).wattHours;
            // Energy is sent in hundreds of watt-hours, so 1234 becomes "00000012". Power is
            // current times voltage: 44 tenths at 230 V is 1012 watts, sent twice as "0001012".
            circuits << QByteArray::number(c)
                    + QByteArray::number(pdu->voltage).rightJustified(4, '0') + "500" + "099"
                    + "0000" + "0" + currentText(amps) + pdu->circuitPeakStamps[c].at(amps, now)
                    + currentText(amps) + pdu->circuitEnergyStamps[c].at(wh / 100, now)
                    + QByteArray::number(wh / 100).rightJustified(8, '0')
                    + QByteArray::number(amps * pdu->voltage / 10).rightJustified(7, '0')
                    + QByteArray::number(amps * pdu->voltage / 10).rightJustified(7, '0')
                    + boolDigit(amps >= pdu->circuitAlarmTenths) + QByteArray(7, '0');
        }
        QList<QByteArray> sensors = {QByteArray("0----"), QByteArray("2----")};
        QList<QByteArray> outlets;
        for (int o = 0; o < outletCount; ++o) {
            OutletState &outlet = pdu->outlets[o];
            // An outlet that is off reports zero while its stored current goes on walking, so
            // switching it on shows a plausible reading at once.
            const int amps = outlet.on ? outlet.currentTenths : 0;
            outlets << twoDigits(o) + currentText(amps) + boolDigit(outlet.on)
                    + outlet.peakStamp.at(amps, now) + currentText(amps)
                    + outlet.energyStamp.at(outlet.wattHours / 100, now)
                    + QByteArray::number(outlet.wattHours / 100).rightJustified(8, '0')
                    + QByteArray::number(amps * pdu->voltage / 10).rightJustified(7, '0')
                    + QByteArray::number(amps * pdu->voltage / 10).rightJustified(7, '0')
                    + boolDigit(amps >= outlet.alarmTenths);
        }
        response.chunks = {w3Reply(unit,
                                   {w3Field0('2', "0028", pduPart), circuits.join(RecordSeparator),
                                    sensors.join(RecordSeparator), outlets.join(RecordSeparator)})};
        return response;
    }
    if (first.function == '2' && first.reg == 0x0022) {
        // The outlet schedules: records of number, month, date, hour, minute, weekday, action,
        // control and the outlets' bits, all unset. A PDU keeps more records than the manager
        // reads, so the reply has the length of a real one.
        QList<QByteArray> schedules;
        // Each record is 2 + 8 + 3 + 12 = 25 characters; ten of them with nine separators make
        // 259, which is the length w3Field0 writes.
        for (int n = 1; n <= 10; ++n)
            schedules << twoDigits(n) + "00000000" + "000" + QByteArray(12, '0');
        response.chunks = {w3Reply(unit, {w3Field0('2', "0022", schedules.join(RecordSeparator))})};
        return response;
    }
    // Settings and actions: apply what the simulator keeps, then acknowledge with "OK".
    for (const W3Record &record : records) {
        // Function and register together name the setting: register 000D switches an outlet under
        // function '2' and holds the group label under '1'.
        if (record.function == '2' && record.reg == 0x000D && record.data.size() >= 3) {
            // Outlets count from 1 on the wire and from 0 in the list: "051" switches on index 4.
            // Number 0 or one past the last outlet changes nothing but is still acknowledged.
            const int outlet = record.data.left(2).toInt() - 1;
            if (outlet >= 0 && outlet < outletCount)
                pdu->outlets[outlet].on = record.data.mid(2, 1) == "1";
        } else if (record.function == '1' && record.reg == 0x000D) {
            pdu->groupLabel = record.data.left(3);
        } else if (record.function == '1' && record.reg == 0x0006) {
            pdu->name = record.data.trimmed();
        } else if (record.function == '1' && record.reg == 0x0007) {
            pdu->location = record.data.trimmed();
        } else if (record.function == '1' && record.reg >= 512 && record.reg < 512 + 72 * 32
                   && (record.reg - 512) % 32 == 0) {
            // Each outlet's name begins 32 registers after the one before it, from 512 on.
            // Register 544 is (544 - 512) / 32 = 1, the second outlet; registers between two
            // starts are passed over.
            const int outlet = (record.reg - 512) / 32;
            if (outlet < outletCount)
                pdu->outlets[outlet].name = record.data.trimmed();
        }
    }
    // However many records came in, there is one acknowledgement, which names the register of the
    // first.
    const QByteArray reg = QByteArray::number(first.reg, 16).toUpper().rightJustified(4, '0');
    response.chunks = {w3Reply(unit, {w3Field0('2', reg, "OK")})};
    emit stateChanged(dongle.index, request);
    return response;
}

SimResponse PopulationSim::olderPduResponse(DongleState &dongle, PduState &pdu,
                                            const SimRequest &request)
{
    SimResponse response;
    const char code = request.command.at(0);
    // The on/off map holds 12 characters of four outlets each, so 48 is the limit. It also keeps
    // the frame digits in range: 48 outlets make 1 + 8 = 9 frames of readings, numbered 0 to 8. A
    // plan with more outlets is served up to there.
    const int outletCount = std::min(int(pdu.outlets.size()), 48);
    const QByteArray now = clockDigits("yyMMddHHmmss");
    const QByteArray &body = request.body;
    switch (code) {
    case 0x73:
        // It does not speak the newer protocol: the probe stays unanswered.
        return response;
    case 'h': {
        QByteArray status = now + "0" + pdu.manufacturingCode.left(8).leftJustified(8, ' ')
            + QByteArray::number(pdu.voltage).rightJustified(4, '0') + "500" + "099";
        int loadBits = 0;
        for (int c = 0; c < 2; ++c) {
            if (c >= pdu.plan.circuits) {
                // The same width as a real circuit, so the fields behind it stay put: 1 + 3 + 16 +
                // 21 + 7 + 7 = 55.
                status += QByteArray(55, '-');
                continue;
            }
            const int amps = pdu.circuitCurrentTenths(c);
            quint32 wh = 0;
            for (int o = c; o < outletCount; o += pdu.plan.circuits)
                wh += pdu.outlets.at(o).wattHours;
            const QByteArray power
                = QByteArray::number(amps * pdu.voltage / 10).rightJustified(7, '0');
            status += "0" + currentText(amps)
                + stamped(pdu.circuitPeakStamps[c].at(amps, now), currentText(amps))
                + stamped(pdu.circuitEnergyStamps[c].at(wh / 100, now),
                          QByteArray::number(wh / 100).rightJustified(8, '0'))
                + power + power;
            // The first circuit's overload goes into bit 2 and the second's into bit 0, so both
            // together read '5'.
            if (amps >= pdu.circuitAlarmTenths)
                loadBits |= 1 << (c == 0 ? 2 : 0);
        }
        status += nibble(loadBits);
        QByteArray onOff(12, nibble(0));
        for (int o = 0; o < outletCount; ++o) {
            if (pdu.outlets.at(o).on) {
                // The map runs backwards: the last character holds the first four outlets, lowest
                // bit first. Index 5 lands in character 10, bit 1.
                const int byte = 11 - o / 4;
                onOff[byte] = nibble((onOff.at(byte) & 0x0F) | (1 << (o % 4)));
            }
        }
        status += onOff;
        for (int s = 0; s < 2; ++s) {
            const bool present = s < pdu.plan.sensors;
            status += present ? temperatureText(pdu.sensors[size_t(s)].temperature) : "----";
            status += present ? humidityText(pdu.sensors[size_t(s)].humidity) : "---";
        }
        status += QByteArray(17 + 16 + 17 + 16, '-');
        // Each sensor's reading states: bit 2 is the temperature alarm.
        for (int s = 0; s < 2; ++s) {
            const ThSensorState &sensor = pdu.sensors[size_t(s)];
            const bool alarm
                = s < pdu.plan.sensors && sensor.temperature >= sensor.temperatureAlarm;
            status += nibble(alarm ? 1 << 2 : 0);
        }
        status += pdu.plan.sensors > 0 ? "3" : "0";
        status += nibble(0);
        QList<QByteArray> bodies = {status};
        // Six outlets to a frame: 8 outlets give frames of 6 and 2, and with the status that makes
        // three bodies, marked "-0", "-1" and "22".
        for (int first = 0; first < outletCount; first += 6) {
            QByteArray frame;
            for (int o = first; o < std::min(first + 6, outletCount); ++o) {
                OutletState &outlet = pdu.outlets[o];
                const int amps = outlet.on ? outlet.currentTenths : 0;
                // The closing character has bit 2 for the alarm and bit 0 for the outlet being on,
                // so an outlet that is on and over its limit ends in '5'.
                frame += currentText(amps)
                    + stamped(outlet.peakStamp.at(amps, now), currentText(amps))
                    + stamped(outlet.energyStamp.at(outlet.wattHours / 100, now),
                              QByteArray::number(outlet.wattHours / 100).rightJustified(8, '0'))
                    + nibble((amps >= outlet.alarmTenths ? 1 << 2 : 0) | (outlet.on ? 1 : 0));
            }
            bodies.append(frame);
        }
        response.chunks = {olderFrames(request.unit, code, bodies)};
        return response;
    }
    case 'i': {
        QByteArray types, control, circuits;
        for (int o = 0; o < outletCount; ++o) {
            types += "1";
            control += "3";
            circuits += QByteArray::number(o % pdu.plan.circuits);
        }
        auto perOutlet = [](QByteArray bytes) {
            // One character per outlet, then at least one dash, filled to 49: with 48 outlets
            // exactly one dash is left, with 8 there are 41.
            return (bytes + "-").leftJustified(49, '-');
        };
        const QByteArray model
            = QByteArray("SIM-PDU-").append(QByteArray::number(outletCount)).leftJustified(32, ' ');
        QByteArray settings = text16("FW 1.4") + text16(pdu.name) + text16(pdu.location) + "0"
            + "0000" + text16("") + pdu.groupLabel.left(3).leftJustified(3, '0')
            + text16(pdu.sensorLocations[0]) + text16(pdu.sensorLocations[1]);
        // Both cases are 12 characters wide, the current's 3 plus 9 fixed ones, so a missing
        // second circuit does not shift the sensor limits.
        for (int c = 0; c < 2; ++c)
            settings += c < pdu.plan.circuits ? currentText(pdu.circuitAlarmTenths) + "120000160"
                                              : QByteArray(12, '-');
        for (const ThSensorState &sensor : pdu.sensors) {
            settings += temperatureText(sensor.temperatureAlarm)
                + humidityText(sensor.humidityAlarm) + temperatureText(sensor.temperatureAlarm - 5)
                + humidityText(sensor.humidityAlarm - 10) + "00.0" + "000";
        }
        // The order counts: model with the per-outlet lists first, then the settings, then the
        // outlet names eight to a frame. With 48 outlets that is 2 + 6 = 8 frames.
        QList<QByteArray> bodies = {model + perOutlet(types) + perOutlet(types) + perOutlet(control)
                                        + perOutlet(circuits),
                                    settings};
        for (int first = 0; first < outletCount; first += 8) {
            QByteArray frame;
            for (int o = first; o < std::min(first + 8, outletCount); ++o) {
                const OutletState &outlet = pdu.outlets.at(o);
                frame += text16(outlet.name) + "0" + currentText(outlet.alarmTenths)
                    + currentText(outlet.alarmTenths * 8 / 10) + "000";
            }
            bodies.append(frame);
        }
        response.chunks = {olderFrames(request.unit, code, bodies)};
        return response;
    }
    case 'g':
        response.chunks = {pduScheduleReply(request.unit)};
        return response;
    case 0x02: { // switch an outlet: its number and "0" or "1"
        // As with newer PDUs the number on the wire starts at 1. The write codes from here on
        // leave the switch with break, not return, to reach the shared acknowledgement below.
        const int outlet = body.left(2).toInt() - 1;
        if (outlet >= 0 && outlet < outletCount)
            pdu.outlets[outlet].on = body.mid(2, 1) == "1";
        break;
    }
    case 0x04: { // an outlet name: its number and 16 characters
        const int outlet = body.left(2).toInt() - 1;
        if (outlet >= 0 && outlet < outletCount)
            pdu.outlets[outlet].name = body.mid(2, 16).trimmed();
        break;
    }
    case 0x0F:
        pdu.name = body.left(16).trimmed();
        break;
    case 0x03:
        pdu.location = body.left(16).trimmed();
        break;
    case 0x43:
        pdu.groupLabel = body.left(3);
        break;
    default:
        break;
    }
    // A length of 0 means the code gets no answer. A code with a length but no case above is
    // acknowledged without changing anything, and stateChanged is emitted for it too.
    if (const int bytes = standardPduReplyBytes(code)) {
        response.chunks = {unitReply("PH", request.unit, code, bytes)};
        emit stateChanged(dongle.index, request);
    }
    return response;
}

// Answers for one fan unit, both reads and writes; a unit that does not exist stays silent. The
// replies mix text with raw binary bytes, so they cannot be handled as plain strings.
SimResponse PopulationSim::fanResponse(DongleState &, BoxState &box, const SimRequest &request)
{
    SimResponse response;
    const int unit = request.unit.toInt();
    FanUnitState *fan = box.fanUnit(unit);
    if (fan == nullptr || request.command.isEmpty())
        return response;
    const char code = request.command.at(0);
    const QByteArray head = unitHead("FA", unit, code);
    switch (code) {
    case 0x25: {
        QByteArray r = head + clockDigits("yyyyMMddHHmmss") + "00"
            + temperatureText(fan->temperature) + "000" + temperatureText(fan->temperatureAlarm)
            + "000" + "0" + "0";
        r += char(0x00); // the sensor does not drive the airflow
        // Bits 2 and 3 carry the airflow mode and bit 7 the temperature alarm: mode 1 with an
        // alarm gives 0x10 + 0x04 + 0x80 = 0x94. A mode above 3 would spill into the fixed bit.
        r += char(0x10 | (fan->airflowMode << 2)
                  | (fan->temperature >= fan->temperatureAlarm ? 0x80 : 0));
        r += "0";
        // One bit per planned fan, whether it is on or off, sent as three bytes with the highest
        // first. Six fans give 00 00 3F.
        quint32 connected = 0;
        for (int f = 0; f < fan->fanOn.size(); ++f)
            connected |= 1u << f;
        r += char((connected >> 16) & 0xFF);
        r += char((connected >> 8) & 0xFF);
        r += char(connected & 0xFF);
        QByteArray states(10, char(0));
        for (int f = 0; f < fan->fanOn.size(); ++f) {
            const int speed = fan->fanOn.at(f) ? 2 : 0;
            // Two fans share a byte, counted from the end: fan 0 is the low half of byte 9 and fan
            // 1 its high half, so both running give 0x22. A ninth fan lands in the low half of
            // byte 5.
            const int byte = 9 - f / 2;
            states[byte] = char(quint8(states.at(byte)) | (speed << (4 * (f % 2))));
        }
        r += states + "000" + fan->manufacturingCode.left(8).leftJustified(8, ' ');
        response.chunks = {r + frameEnd()};
        break;
    }
    case 0x22:
        response.chunks = {head + QByteArray("SIM FAN UNIT").leftJustified(22, ' ') + frameEnd()};
        break;
    case 0x24:
        response.chunks = {head + text16(fan->name) + frameEnd()};
        break;
    case 0x28:
        response.chunks = {head + text16(fan->location) + frameEnd()};
        break;
    case 0x29:
        response.chunks = {head + text16(fan->sensorLocation) + frameEnd()};
        break;
    case 0x2A: {
        quint32 present = 0;
        for (int f = 0; f < fan->fanOn.size(); ++f)
            present |= 1u << f;
        // The fan count is a single digit here, which the plan's limit of 9 fans allows.
        QByteArray r = head + "FU-0" + QByteArray::number(fan->fanOn.size());
        r += char(0x00);
        r += char(0x00);
        // The same bits as in the 0x25 reply but spread four to a byte: six fans, 0x3F, are sent
        // as 00, 03 and 0F.
        r += char((present >> 8) & 0x0F);
        r += char((present >> 4) & 0x0F);
        r += char(present & 0x0F);
        response.chunks = {r + frameEnd()};
        break;
    }
    case 0x04:
    case 0x05:
    case 0x10:
        // These three codes differ only in the field they set. The padding is trimmed here and put
        // back by text16 when the text is read.
        if (code == 0x04)
            fan->location = request.body.left(16).trimmed();
        else if (code == 0x05)
            fan->name = request.body.left(16).trimmed();
        else
            fan->sensorLocation = request.body.left(16).trimmed();
        response.chunks = {head + "OK" + frameEnd()};
        break;
    case 0x12: {
        // Fans count from 0 on the wire, unlike outlets: "031" switches on the fourth fan. A
        // number outside the unit is acknowledged without effect.
        const int f = request.body.left(2).toInt();
        if (f >= 0 && f < fan->fanOn.size())
            fan->fanOn[f] = request.body.mid(2, 1) == "1";
        response.chunks = {head + "OK" + "000" + frameEnd()};
        break;
    }
    case 0x03: {
        const int mode = request.body.left(1).toInt();
        // Keeps the mode within the two bits the status byte has for it; any other value leaves
        // the old mode and still gets its "OK".
        if (mode >= 1 && mode <= 3)
            fan->airflowMode = mode;
        response.chunks = {head + "OK" + frameEnd()};
        break;
    }
    default:
        // Codes without a case of their own get a standard reply of the given length, or silence
        // when that length is 0.
        if (const int bytes = standardFanReplyBytes(code))
            response.chunks = {unitReply("FA", request.unit, code, bytes)};
        break;
    }
    return response;
}

} // namespace vxt::sim
