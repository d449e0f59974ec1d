#pragma once

#include "tools/dongle-sim/dongle_sim.h"
#include "tools/dongle-sim/population_sim.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace vxt::bench {

// The simulated dongles of one load run, each on its own loopback address, with the request
// statistics the benchmark reads: answers by kind, and per request (box, channel, device and
// command) how often it came and how long the simulated device waited before answering.
class PopulationHost : public QObject
{
    Q_OBJECT

public:
    static constexpr int BoxesPerDongle = 16;
    static constexpr int PdusPerBox = 4;
    static constexpr int FanUnitsPerBox = 4;

    // Dongle d (0-based) binds firstAddress + d; every box carries four PDUs, of 24 and 72
    // outlets and of both protocols, and four fan units. Readings stand still.
    bool start(int dongles, quint32 firstAddress, QString *error);

    // Forgets the statistics gathered so far.
    void resetStatistics();
    // One line of key=value pairs.
    QString report() const;

private:
    struct RequestStats
    {
        int dongle = 0;
        int box = 0;
        quint16 port = 0;
        qint64 firstNs = -1;
        qint64 lastNs = -1;
        qint64 count = 0;
        qint64 waitMs = 0; // the device's own wait on the last answer
    };

    void record(int dongle, const sim::SimRequest &request, const sim::SimResponse &response);

    std::unique_ptr<sim::PopulationSim> population_;
    QElapsedTimer clock_;
    QHash<QByteArray, RequestStats> requests_;
    qint64 answeredBox_ = 0;
    qint64 answeredPdu_ = 0;
    qint64 answeredFan_ = 0;
    qint64 unanswered_ = 0;
};

} // namespace vxt::bench
