#include "tools/dongle-sim/dongle_sim.h"

#include <QCoreApplication>
#include <QTextStream>

// A dongle to point a manager at by hand: box 0 with PDU 0 and fan unit 0 behind it.
// Usage: vxt_dongle_sim_demo [loopback address, default 127.0.0.20]
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QHostAddress address(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                        : QStringLiteral("127.0.0.20"));
    QTextStream err(stderr);
    if (address.isNull() || !address.isLoopback()) {
        err << "the simulated dongle binds a loopback address only\n";
        return 2;
    }
    vxt::sim::DongleSim sim(address);
    sim.addBox(0);
    sim.addPdu(0, 0);
    sim.addFanUnit(0, 0);
    if (!sim.start()) {
        err << "cannot bind " << address.toString() << "\n";
        return 1;
    }
    QObject::connect(&sim, &vxt::sim::DongleSim::requestReceived, &sim,
                     [&err](const vxt::sim::SimRequest &request) {
                         err << "port " << request.port << ": " << request.raw.toHex(' ') << "\n";
                         err.flush();
                     });
    err << "simulated dongle on " << address.toString() << "\n";
    err.flush();
    return app.exec();
}
