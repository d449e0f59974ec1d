#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

namespace vxt::sim {

// A population of simulated dongles, described in code or read from a small text file:
//
//   # comment
//   drift 2000                      readings change every 2000 ms
//   seed 7                          the random walk's seed
//   dongle 127.0.40.1 password=admin
//   box 0 th=2 water=2 smoke=2 doors=4 lamps=2
//   pdu 0 protocol=newer outlets=24 circuits=2 sensors=2
//   pdu 1 protocol=older outlets=8 circuits=1
//   fan 0 fans=6
//   fault silent dongle=1 box=0 every=600 for=90   box 0 of the first dongle falls silent
//   fault drop dongle=2 every=900 for=60           the second dongle goes away
//
// A "box" line belongs to the last dongle, "pdu" and "fan" lines to the last box. Every value
// has a default, so "box 3" alone is a box with two TH sensors and nothing behind it.

enum class PduProtocol { Older, Newer };

struct PduPlan
{
    int unit = 0; // 0..3
    PduProtocol protocol = PduProtocol::Newer;
    int outlets = 8; // 1..72
    int circuits = 1; // 1..6
    int sensors = 2; // 0..2
};

struct FanUnitPlan
{
    int unit = 0; // 0..3
    int fans = 6; // 1..9
};

struct BoxPlan
{
    int level = 0; // 0..15; even levels on port 4000, odd on 4001
    int thSensors = 2; // 0..2
    int waterSensors = 0; // 0..2
    int smokeSensors = 0; // 0..2
    int doors = 0; // 0..4
    int lamps = 0; // 0..2
    QList<PduPlan> pdus;
    QList<FanUnitPlan> fanUnits;
};

struct DonglePlan
{
    QHostAddress address;
    QByteArray password = "admin";
    QList<BoxPlan> boxes;
};

// A fault that comes back: every `every` seconds (the first time after `every`), for `for`
// seconds. dongle counts from 1 in the file and from 0 here.
struct FaultPlan
{
    enum class Kind { SilentBox, DroppedDongle };
    Kind kind = Kind::SilentBox;
    int dongle = 0;
    int box = 0;
    int everySeconds = 600;
    int forSeconds = 60;
};

struct PopulationPlan
{
    QList<DonglePlan> dongles;
    QList<FaultPlan> faults;
    int driftMs = 2000; // 0 keeps every reading still
    quint32 seed = 1;
};

// Reads a population file's text; on a fault returns false and says which line in error.
bool parsePopulation(const QString &text, PopulationPlan &plan, QString &error);

// Every dongle alike: count dongles from firstAddress up, each with boxesPerDongle boxes that
// carry the given PDUs (alternating protocols when mixed is set) and fan units.
struct UniformPopulation
{
    QHostAddress firstAddress = QHostAddress(QStringLiteral("127.0.40.1"));
    int dongles = 1;
    int boxesPerDongle = 2;
    int pdusPerBox = 1;
    int fanUnitsPerBox = 1;
    int outletsPerPdu = 8;
    bool mixedProtocols = true;
};
PopulationPlan uniformPopulation(const UniformPopulation &shape);

// The demo's population: two dongles from firstAddress, boxes on both bus ports, PDUs of
// both protocols with circuits, outlets and sensors, fan units, box sensors and doors.
PopulationPlan demoPopulation(const QHostAddress &firstAddress);

// The address count steps after address (127.0.40.1 + 2 gives 127.0.40.3).
QHostAddress nextAddress(const QHostAddress &address, int count = 1);

} // namespace vxt::sim
