/*
 * Turns a command line into running simulated dongles. A population file, or else the shape
 * options, becomes a PopulationPlan; PopulationSim is built from that plan, binds its ports and
 * answers requests from the Qt event loop. The addresses are checked before anything is bound.
 * Messages go to stderr, and the exit code tells unusable input (2) from a failed start (1).
 */
#include "tools/dongle-sim/population_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

// Simulated dongles to point a manager at: a population read from a file, or one made of
// options (every dongle alike), on loopback addresses only.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated IP dongles on loopback addresses"));
    parser.addHelpOption();
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("Population file."),
                                  QStringLiteral("path"));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("First dongle address (127.0.0.20)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.20"));
    const QCommandLineOption dongles(QStringLiteral("dongles"), QStringLiteral("Dongles (1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption boxes(QStringLiteral("boxes"), QStringLiteral("Boxes per dongle (1)."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption pdus(QStringLiteral("pdus"), QStringLiteral("PDUs per box (1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption fans(QStringLiteral("fans"), QStringLiteral("Fan units per box (1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption outlets(QStringLiteral("outlets"),
                                     QStringLiteral("Outlets per PDU (8)."), QStringLiteral("n"),
                                     QStringLiteral("8"));
    const QCommandLineOption drift(QStringLiteral("drift"),
                                   QStringLiteral("Milliseconds between reading changes, 0 for "
                                                  "still readings (2000)."),
                                   QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Print every request received."));
    parser.addOptions({file, address, dongles, boxes, pdus, fans, outlets, drift, verbose});
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees a command line that parsed.
    parser.process(app);

    QTextStream err(stderr);
    vxt::sim::PopulationPlan plan;
    if (parser.isSet(file)) {
        QFile in(parser.value(file));
        if (!in.open(QIODevice::ReadOnly)) {
            err << "cannot read " << parser.value(file) << "\n";
            return 2;
        }
        QString error;
        if (!vxt::sim::parsePopulation(QString::fromUtf8(in.readAll()), plan, error)) {
            err << parser.value(file) << ": " << error << "\n";
            return 2;
        }
    } else {
        vxt::sim::UniformPopulation shape;
        shape.firstAddress = QHostAddress(parser.value(address));
        shape.dongles = parser.value(dongles).toInt();
        shape.boxesPerDongle = parser.value(boxes).toInt();
        shape.pdusPerBox = parser.value(pdus).toInt();
        shape.fanUnitsPerBox = parser.value(fans).toInt();
        // uniformPopulation caps boxes and units but takes the outlet count as given, so the range
        // is enforced here: 200 becomes 72, and text that is no number reads as 0 and becomes 1.
        shape.outletsPerPdu = std::clamp(parser.value(outlets).toInt(), 1, 72);
        // Text that is no address gives a null QHostAddress, which is refused here before
        // uniformPopulation counts upwards from it.
        if (shape.firstAddress.isNull() || !shape.firstAddress.isLoopback()) {
            err << "the simulated dongles bind loopback addresses only\n";
            return 2;
        }
        plan = vxt::sim::uniformPopulation(shape);
    }
    // A default value does not count as set, so a file's own drift line stands unless --drift is
    // really on the command line.
    if (parser.isSet(drift))
        plan.driftMs = parser.value(drift).toInt();
    for (const vxt::sim::DonglePlan &d : plan.dongles) {
        if (!d.address.isLoopback()) {
            err << "the simulated dongles bind loopback addresses only\n";
            return 2;
        }
    }

    vxt::sim::PopulationSim sim(plan);
    QString error;
    if (!sim.start(&error)) {
        err << error << "\n";
        return 1;
    }
    for (int d = 0; d < sim.dongleCount(); ++d) {
        const vxt::sim::DongleState &dongle = sim.dongle(d);
        err << "simulated dongle " << dongle.plan.address.toString() << ": " << dongle.boxes.size()
            << " boxes\n";
        if (parser.isSet(verbose)) {
            // The index is captured by value because the loop variable is gone when requests
            // arrive. The stream is captured by reference, which holds because main stays inside
            // exec() while the slots run, and sim is declared after err and so destroyed before
            // it.
            QObject::connect(dongle.sim.get(), &vxt::sim::DongleSim::requestReceived, &sim,
                             [&err, d](const vxt::sim::SimRequest &request) {
                                 err << "dongle " << d << " port " << request.port << ": "
                                     << request.raw.toHex(' ') << "\n";
                                 err.flush();
                             });
        }
    }
    // The stream buffers its text and exec() blocks, so without this flush the list of dongles
    // could stay unseen while the simulator runs.
    err.flush();
    // SIGINT and SIGTERM end the program as they stand: it keeps nothing to save.
    return app.exec();
}
