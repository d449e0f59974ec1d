#pragma once

#include "tools/dongle-sim/dongle_sim.h"
#include "tools/dongle-sim/population.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

namespace vxt::sim {

// The live state of the simulated devices. Readings are texts as the devices send them
// (temperatures "23.5", humidity "045", currents in tenths of an ampere "064").

struct ThSensorState
{
    double temperature = 24.0;
    int humidity = 45;
    double temperatureAlarm = 35.0;
    int humidityAlarm = 80;
    int excursionTicks = 0; // ticks left above the alarm threshold
};

// The time stamp a device gives a reading (its peak or its energy count): the time the
// reading last changed, so a reading that stands still keeps its stamp.
struct ReadingStamp
{
    qint64 value = -1;
    QByteArray stamp;
    const QByteArray &at(qint64 reading, const QByteArray &now)
    {
        if (stamp.isEmpty() || reading != value) {
            value = reading;
            stamp = now;
        }
        return stamp;
    }
};

struct OutletState
{
    QByteArray name;
    bool on = true;
    int currentTenths = 5;
    int alarmTenths = 100;
    quint32 wattHours = 0;
    int excursionTicks = 0;
    ReadingStamp peakStamp;
    ReadingStamp energyStamp;
};

struct PduState
{
    PduPlan plan;
    QByteArray name;
    QByteArray location = "Rack";
    QByteArray groupLabel = "000";
    QByteArray manufacturingCode;
    int voltage = 230;
    int circuitAlarmTenths = 160; // every circuit's alarm threshold
    QList<OutletState> outlets;
    QList<ReadingStamp> circuitPeakStamps; // one per circuit
    QList<ReadingStamp> circuitEnergyStamps;
    std::array<ThSensorState, 2> sensors;
    std::array<QByteArray, 2> sensorLocations = {"Inlet", "Outlet side"};
    int circuitCurrentTenths(int circuit) const;
};

struct FanUnitState
{
    FanUnitPlan plan;
    QByteArray name;
    QByteArray location = "Rack top";
    QByteArray sensorLocation = "Exhaust";
    QByteArray manufacturingCode;
    double temperature = 28.0;
    double temperatureAlarm = 45.0;
    int airflowMode = 1; // 1 low, 2 high, 3 max
    QList<bool> fanOn;
};

struct BoxState
{
    BoxPlan plan;
    QByteArray name;
    QByteArray location = "Server room";
    QByteArray manufacturingCode;
    std::array<ThSensorState, 2> th;
    std::array<bool, 2> water = {false, false}; // true: water found
    std::array<bool, 2> smoke = {false, false};
    std::array<bool, 4> doorOpen = {false, false, false, false};
    std::array<bool, 2> lampOn = {false, false};
    bool silent = false; // answers nothing, nor relays for its units
    QList<PduState> pdus;
    QList<FanUnitState> fanUnits;

    PduState *pdu(int unit);
    FanUnitState *fanUnit(int unit);
};

struct DongleState
{
    int index = 0;
    DonglePlan plan;
    std::unique_ptr<DongleSim> sim;
    QList<BoxState> boxes;
    bool down = false;

    BoxState *box(int level);
};

// Formats of the texts the devices send.
QByteArray temperatureText(double celsius); // 4 digits of tenths, "0235"
QByteArray humidityText(int percent); // 3 digits, "045"
QByteArray currentText(int tenths); // 3 digits, "064"

// A population of simulated dongles with their devices: every dongle answers from the live
// state, which drifts on a timer and now and then crosses a threshold; commands that change a
// device (outlet switch and name, box and unit names, fan switching) change the state.
class PopulationSim : public QObject
{
    Q_OBJECT

public:
    explicit PopulationSim(const PopulationPlan &plan, QObject *parent = nullptr);
    ~PopulationSim() override;

    // Binds every dongle; false with error set (and nothing bound) when one cannot bind.
    bool start(QString *error = nullptr);
    void stop();

    int dongleCount() const { return int(dongles_.size()); }
    DongleState &dongle(int index) { return *dongles_.at(size_t(index)); }
    const PopulationPlan &plan() const { return plan_; }

    // A silent box answers nothing until it speaks again.
    void setBoxSilent(int dongle, int level, bool silent);
    // A dongle that goes down closes its ports and connections; up binds them again.
    bool setDongleDown(int dongle, bool down);

    // One step of the readings' drift (the timer calls it every driftMs).
    void drift();
    // Turns the excursions off, so readings stay below their thresholds unless set.
    void setExcursions(bool on) { excursions_ = on; }

    // The answer a dongle gives to one request, from the state (empty chunks: silence).
    SimResponse respond(int dongle, const SimRequest &request);

signals:
    // A PDU setting or a box text record was applied (the fan and lamp commands change the
    // state without telling).
    void stateChanged(int dongle, const vxt::sim::SimRequest &request);

private:
    SimResponse boxResponse(DongleState &dongle, BoxState &box, const SimRequest &request);
    SimResponse pduResponse(DongleState &dongle, BoxState &box, const SimRequest &request);
    SimResponse olderPduResponse(DongleState &dongle, PduState &pdu, const SimRequest &request);
    SimResponse fanResponse(DongleState &dongle, BoxState &box, const SimRequest &request);
    double walk(double value, double centre, double step);
    void startFaults();
    void applyFault(const FaultPlan &fault, bool on);

    PopulationPlan plan_;
    std::vector<std::unique_ptr<DongleState>> dongles_;
    QTimer driftTimer_;
    std::vector<std::unique_ptr<QTimer>> faultTimers_;
    bool running_ = false;
    QRandomGenerator random_;
    bool excursions_ = true;
};

} // namespace vxt::sim
