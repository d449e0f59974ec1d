/*
 * Runs a simulated dongle population inside the benchmark process and measures the polling it
 * receives. Starting it builds a population plan, adjusts it and gives every dongle a responder,
 * so each request is answered by the simulator and then booked in shared counters and a hash keyed
 * by request identity. The report reduces that hash to medians and extremes, and adds query and
 * connection totals read straight from the simulators. Statistics can be reset at any point in the
 * run, for instance after a warm-up.
 */
#include "bench/load/population_host.h"

#include <QMap>
#include <algorithm>

namespace vxt::bench {

namespace {

// Takes its own copy, so sorting leaves the caller's order alone. An even count averages the two
// middle values: {9, 1, 5, 3} sorts to {1, 3, 5, 9} and gives 4.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

bool PopulationHost::start(int dongles, quint32 firstAddress, QString *error)
{
    // Started before any responder exists, because record() stamps every request from this clock.
    clock_.start();
    sim::UniformPopulation shape;
    shape.firstAddress = QHostAddress(firstAddress);
    shape.dongles = dongles;
    shape.boxesPerDongle = BoxesPerDongle;
    shape.pdusPerBox = PdusPerBox;
    shape.fanUnitsPerBox = FanUnitsPerBox;
    shape.outletsPerPdu = 24;
    shape.mixedProtocols = true;
    sim::PopulationPlan plan = sim::uniformPopulation(shape);
    plan.driftMs = 0;
    for (sim::DonglePlan &dongle : plan.dongles) {
        for (sim::BoxPlan &box : dongle.boxes) {
            // The shape holds one outlet count for all PDUs, so the mix is made on the finished
            // plan, before the simulator is built from it.
            for (sim::PduPlan &pdu : box.pdus)
                pdu.outlets = pdu.unit < 2 ? 24 : 72;
        }
    }
    population_ = std::make_unique<sim::PopulationSim>(plan);
    population_->setExcursions(false);
    for (int d = 0; d < population_->dongleCount(); ++d) {
        // Installed before the population starts, so that no request is answered without being
        // recorded.
        population_->dongle(d).sim->setResponder([this, d](const sim::SimRequest &request) {
            const sim::SimResponse response = population_->respond(d, request);
            record(d, request, response);
            return response;
        });
    }
    return population_->start(error);
}

void PopulationHost::record(int dongle, const sim::SimRequest &request,
                            const sim::SimResponse &response)
{
    if (response.chunks.isEmpty()) {
        ++unanswered_;
    } else if (request.kind == sim::SimRequest::Kind::Pdu) {
        ++answeredPdu_;
    } else if (request.kind == sim::SimRequest::Kind::Fan) {
        ++answeredFan_;
    } else {
        ++answeredBox_;
    }
    // The separators keep neighbouring numbers apart: dongle 1 on port 12 and dongle 11 on port 2
    // would otherwise both begin with 112.
    const QByteArray key = QByteArray::number(dongle) + '|' + QByteArray::number(request.port) + '|'
        + request.box + '|' + QByteArray::number(int(request.kind)) + '|' + request.unit + '|'
        + request.command;
    // A new key inserts a default entry, whose firstNs of -1 marks it as not yet seen.
    RequestStats &stats = requests_[key];
    const qint64 now = clock_.nsecsElapsed();
    stats.dongle = dongle;
    stats.box = request.box.toInt();
    stats.port = request.port;
    if (stats.firstNs < 0)
        stats.firstNs = now;
    stats.lastNs = now;
    ++stats.count;
    // Gaps lie between chunks only: a delay of 20 ms and three chunks 5 ms apart give 30. No
    // chunks is handled apart, as it would subtract a gap.
    stats.waitMs = response.chunks.isEmpty()
        ? 0
        : response.delayMs + response.gapMs * qint64(response.chunks.size() - 1);
}

void PopulationHost::resetStatistics()
{
    // The clock runs on, and the simulators' query and connection counts are not touched here.
    requests_.clear();
    answeredBox_ = answeredPdu_ = answeredFan_ = unanswered_ = 0;
}

QString PopulationHost::report() const
{
    // A request comes once per pass over its box; the box's cycle is the median repeat
    // interval of its requests. The device-bound minimum of a box is what its channel must
    // wait on the devices for one pass over every request it carries.
    QMap<QPair<int, int>, std::vector<double>> intervalsByBox;
    QMap<QPair<int, int>, qint64> waitByChannel;
    QMap<QPair<int, int>, int> channelOfBox;
    // Stays -1, and is reported so, when no request came.
    qint64 leastCount = -1;
    std::vector<double> counts;
    // The polls alone: the reads a box's first scan makes once would hold the median at 1.
    std::vector<double> repeatCounts;
    for (const RequestStats &stats : requests_) {
        counts.push_back(double(stats.count));
        if (stats.count >= 2)
            repeatCounts.push_back(double(stats.count));
        waitByChannel[{stats.dongle, stats.port}] += stats.waitMs;
        channelOfBox[{stats.dongle, stats.box}] = stats.port;
        if (leastCount < 0 || stats.count < leastCount)
            leastCount = stats.count;
        // A count of n spans n - 1 intervals: four arrivals from 1 s to 7 s give 2000 ms. A single
        // arrival has no interval, so a box without repeats is missing from boxes= and the cycle
        // figures.
        if (stats.count >= 2)
            intervalsByBox[{stats.dongle, stats.box}].push_back(double(stats.lastNs - stats.firstNs)
                                                                / double(stats.count - 1) / 1e6);
    }
    std::vector<double> cycles;
    for (const std::vector<double> &intervals : intervalsByBox)
        cycles.push_back(median(intervals));
    if (qEnvironmentVariableIsSet("VXT_LOAD_DEBUG")) {
        for (auto it = requests_.cbegin(); it != requests_.cend(); ++it)
            qInfo("%s x%lld last %.1f s", it.key().constData(), it.value().count,
                  it.value().lastNs / 1e9);
    }
    std::vector<double> minimums;
    // Each box is given its channel's whole wait: two boxes with 300 and 500 ms on one channel
    // both enter 800.
    for (auto it = channelOfBox.cbegin(); it != channelOfBox.cend(); ++it)
        minimums.push_back(double(waitByChannel.value({it.key().first, it.value()})));
    int queries = 0;
    int channels = 0;
    // The pointer test lets a report be made before start().
    for (int d = 0; population_ && d < population_->dongleCount(); ++d) {
        const sim::DongleSim &sim = *population_->dongle(d).sim;
        queries += sim.queryCount();
        channels
            += sim.connectionCount(sim::EvenChannelPort) + sim.connectionCount(sim::OddChannelPort);
    }
    const double cycleMax = cycles.empty() ? 0 : *std::max_element(cycles.begin(), cycles.end());
    // Each arg() fills the lowest number left, so the calls follow the numbers, not the text: the
    // eleventh fills median_count.
    return QStringLiteral("info_queries=%1 channel_connections=%2 ").arg(queries).arg(channels)
        + QStringLiteral("answered_box=%1 answered_pdu=%2 answered_fan=%3 unanswered=%4 "
                         "requests=%5 least_count=%6 median_count=%11 boxes=%7 cycle_median_ms=%8 "
                         "cycle_max_ms=%9 minimum_median_ms=%10 repeat_median_count=%12")
              .arg(answeredBox_)
              .arg(answeredPdu_)
              .arg(answeredFan_)
              .arg(unanswered_)
              .arg(requests_.size())
              .arg(leastCount)
              .arg(intervalsByBox.size())
              .arg(median(cycles), 0, 'f', 1)
              .arg(cycleMax, 0, 'f', 1)
              .arg(median(minimums), 0, 'f', 1)
              .arg(median(counts), 0, 'f', 1)
              .arg(median(repeatCounts), 0, 'f', 1);
}

} // namespace vxt::bench
