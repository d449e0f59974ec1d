/*
 * Produces PopulationPlan values, either by parsing a population text or by repeating one uniform
 * shape. The parser walks the lines once and attaches each box to the last dongle and each unit to
 * the last box, so the order of lines carries the structure. A plan is plain data: nothing here
 * opens a socket. The limits enforced here (levels, unit numbers, outlet and fan counts) are the
 * ones the fixed-width replies of the simulator are laid out for.
 */
#include "tools/dongle-sim/population.h"

#include <QHash>
#include <QStringList>

namespace vxt::sim {

namespace {

// Reads "key=value" words into a table; false on a word without "=".
bool readOptions(const QStringList &words, int from, QHash<QString, QString> &options)
{
    for (int i = from; i < words.size(); ++i) {
        const qsizetype eq = words.at(i).indexOf(QLatin1Char('='));
        // Catches a word without "=" (-1) and one with an empty key (0) alike.
        if (eq <= 0)
            return false;
        // The split is at the first "=", so a value may contain more of them. Keys are lower-cased
        // but values keep their case, which a password needs. When a key is repeated, the last
        // value wins.
        options.insert(words.at(i).left(eq).toLower(), words.at(i).mid(eq + 1));
    }
    return true;
}

// An option's whole number within [low, high], or the fallback when the option is absent.
bool number(const QHash<QString, QString> &options, const QString &key, int low, int high,
            int &value)
{
    // Leaving value untouched is how defaults work: callers pass a plan field that already holds
    // its default.
    if (!options.contains(key))
        return true;
    bool ok = false;
    const int n = options.value(key).toInt(&ok);
    if (!ok || n < low || n > high)
        return false;
    value = n;
    return true;
}

} // namespace

QHostAddress nextAddress(const QHostAddress &address, int count)
{
    return QHostAddress(address.toIPv4Address() + quint32(count));
}

// Starts from an empty plan and stops at the first fault. After a false return the plan holds what
// the lines before the fault described, so callers should use it only on true; error is written
// only on failure.
bool parsePopulation(const QString &text, PopulationPlan &plan, QString &error)
{
    plan = PopulationPlan();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // The comment sign counts anywhere in the line, so a value cannot contain "#".
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        // simplified() also removes tabs and the carriage return of files with Windows line ends.
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        const QString kind = words.first().toLower();
        auto fail = [&](const QString &why) {
            error = where + why;
            return false;
        };
        // The second word is read as a number before the line kind is known. For dongle and fault
        // lines it is an address or a word, so those branches ignore ok and first; the numeric
        // kinds must test ok, because a missing or bad number also leaves first at 0.
        bool ok = false;
        const int first = words.size() > 1 ? words.at(1).toInt(&ok) : 0;
        if (kind == QLatin1String("drift") || kind == QLatin1String("seed")) {
            if (!ok || first < 0)
                return fail(QStringLiteral("a whole number must follow ") + kind);
            if (kind == QLatin1String("drift"))
                plan.driftMs = first;
            else
                plan.seed = quint32(first);
            continue;
        }
        QHash<QString, QString> options;
        if (!readOptions(words, 2, options))
            return fail(QStringLiteral("options are written key=value"));
        if (kind == QLatin1String("dongle")) {
            const QHostAddress address(words.size() > 1 ? words.at(1) : QString());
            // An IPv6 loopback address is refused too: the simulator derives the MAC, the serial
            // and the reported IP from the 32-bit IPv4 value.
            if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol
                || !address.isLoopback())
                return fail(QStringLiteral("a dongle needs a loopback IPv4 address"));
            DonglePlan dongle;
            dongle.address = address;
            if (options.contains(QStringLiteral("password")))
                dongle.password = options.value(QStringLiteral("password")).toLatin1();
            plan.dongles.append(dongle);
            continue;
        }
        if (kind == QLatin1String("box")) {
            if (plan.dongles.isEmpty())
                return fail(QStringLiteral("a box line needs a dongle line before it"));
            BoxPlan box;
            if (!ok || first < 0 || first > 15)
                return fail(QStringLiteral("a box level is 0 to 15"));
            box.level = first;
            // Boxes are looked up by level and the first match wins, so a second box on the same
            // level could never be reached. The unit loops below refuse duplicates for the same
            // reason.
            for (const BoxPlan &other : plan.dongles.last().boxes) {
                if (other.level == first)
                    return fail(QStringLiteral("box %1 is there already").arg(first));
            }
            // The values go straight into the local box, which is appended only once all of them
            // have passed.
            if (!number(options, QStringLiteral("th"), 0, 2, box.thSensors)
                || !number(options, QStringLiteral("water"), 0, 2, box.waterSensors)
                || !number(options, QStringLiteral("smoke"), 0, 2, box.smokeSensors)
                || !number(options, QStringLiteral("doors"), 0, 4, box.doors)
                || !number(options, QStringLiteral("lamps"), 0, 2, box.lamps))
                return fail(QStringLiteral("th, water, smoke and lamps are 0 to 2, doors 0 to 4"));
            plan.dongles.last().boxes.append(box);
            continue;
        }
        if (kind == QLatin1String("pdu") || kind == QLatin1String("fan")) {
            if (plan.dongles.isEmpty() || plan.dongles.last().boxes.isEmpty())
                return fail(kind + QStringLiteral(" lines need a box line before them"));
            if (!ok || first < 0 || first > 3)
                return fail(QStringLiteral("a unit level is 0 to 3"));
            // This reference points into the plan's lists, so nothing may be appended to the
            // dongles or their boxes while it is in use.
            BoxPlan &box = plan.dongles.last().boxes.last();
            if (kind == QLatin1String("pdu")) {
                for (const PduPlan &other : box.pdus) {
                    if (other.unit == first)
                        return fail(QStringLiteral("PDU %1 is there already").arg(first));
                }
                PduPlan pdu;
                pdu.unit = first;
                const QString protocol
                    = options.value(QStringLiteral("protocol"), QStringLiteral("newer"));
                if (protocol == QLatin1String("older"))
                    pdu.protocol = PduProtocol::Older;
                else if (protocol != QLatin1String("newer"))
                    return fail(QStringLiteral("protocol is older or newer"));
                if (!number(options, QStringLiteral("outlets"), 1, 72, pdu.outlets)
                    || !number(options, QStringLiteral("circuits"), 1, 6, pdu.circuits)
                    || !number(options, QStringLiteral("sensors"), 0, 2, pdu.sensors))
                    return fail(QStringLiteral("outlets are 1 to 72, circuits 1 to 6, sensors "
                                               "0 to 2"));
                box.pdus.append(pdu);
            } else {
                for (const FanUnitPlan &other : box.fanUnits) {
                    if (other.unit == first)
                        return fail(QStringLiteral("fan unit %1 is there already").arg(first));
                }
                FanUnitPlan fan;
                fan.unit = first;
                if (!number(options, QStringLiteral("fans"), 1, 9, fan.fans))
                    return fail(QStringLiteral("fans are 1 to 9"));
                box.fanUnits.append(fan);
            }
            continue;
        }
        if (kind == QLatin1String("fault")) {
            const QString what = words.size() > 1 ? words.at(1) : QString();
            FaultPlan fault;
            if (what == QLatin1String("silent"))
                fault.kind = FaultPlan::Kind::SilentBox;
            else if (what == QLatin1String("drop"))
                fault.kind = FaultPlan::Kind::DroppedDongle;
            else
                return fail(QStringLiteral("a fault is silent or drop"));
            // 0 stands for an absent option, since number() leaves it alone and accepts nothing
            // below 1. With no dongle line above, the range is 1 to 0 and each given number fails
            // as well.
            int dongle = 0;
            if (!number(options, QStringLiteral("dongle"), 1, int(plan.dongles.size()), dongle)
                || dongle == 0)
                return fail(QStringLiteral("a fault names one of the dongles above it"));
            fault.dongle = dongle - 1;
            if (fault.kind == FaultPlan::Kind::SilentBox) {
                // Replaces the default of 0, which could match a real box. With -1 a fault line
                // that names no box fails the search below.
                fault.box = -1;
                if (!number(options, QStringLiteral("box"), 0, 15, fault.box))
                    return fail(QStringLiteral("a box level is 0 to 15"));
                bool found = false;
                for (const BoxPlan &box : plan.dongles.at(fault.dongle).boxes)
                    found = found || box.level == fault.box;
                if (!found)
                    return fail(QStringLiteral("a silent fault names a box of its dongle"));
            }
            // The last test works on the values after defaults, so "every=30" alone is refused:
            // for is then still 60. Keeping for shorter lets a fault clear before it comes round
            // again.
            if (!number(options, QStringLiteral("every"), 1, 86400, fault.everySeconds)
                || !number(options, QStringLiteral("for"), 1, 86400, fault.forSeconds)
                || fault.forSeconds >= fault.everySeconds)
                return fail(QStringLiteral("every and for are seconds, for shorter than every"));
            plan.faults.append(fault);
            continue;
        }
        return fail(QStringLiteral("unknown line kind \"%1\"").arg(words.first()));
    }
    return true;
}

// Fills each dongle the same way and silently stops at 16 boxes and 4 units of a kind, the number
// of levels there are. Fields not set here, such as the TH sensors, keep the defaults of their
// structs.
PopulationPlan uniformPopulation(const UniformPopulation &shape)
{
    PopulationPlan plan;
    for (int d = 0; d < shape.dongles; ++d) {
        DonglePlan dongle;
        dongle.address = nextAddress(shape.firstAddress, d);
        for (int b = 0; b < shape.boxesPerDongle && b < 16; ++b) {
            BoxPlan box;
            box.level = b;
            box.waterSensors = 2;
            box.smokeSensors = 2;
            box.doors = 4;
            box.lamps = 2;
            for (int u = 0; u < shape.pdusPerBox && u < 4; ++u) {
                PduPlan pdu;
                pdu.unit = u;
                pdu.outlets = shape.outletsPerPdu;
                pdu.circuits = 2;
                // The && binds before the ?:, so with mixed protocols units 1 and 3 are older and
                // units 0 and 2 newer; otherwise all are newer.
                pdu.protocol = shape.mixedProtocols && (u % 2 == 1) ? PduProtocol::Older
                                                                    : PduProtocol::Newer;
                box.pdus.append(pdu);
            }
            for (int u = 0; u < shape.fanUnitsPerBox && u < 4; ++u) {
                FanUnitPlan fan;
                fan.unit = u;
                box.fanUnits.append(fan);
            }
            dongle.boxes.append(box);
        }
        plan.dongles.append(dongle);
    }
    return plan;
}

// Two of each is the least that shows the variety: box levels 0 and 1 use the even and the odd
// port, and PDU units 0 and 1 get one protocol each, since mixedProtocols is on by default.
PopulationPlan demoPopulation(const QHostAddress &firstAddress)
{
    UniformPopulation shape;
    shape.firstAddress = firstAddress;
    shape.dongles = 2;
    shape.boxesPerDongle = 2;
    shape.pdusPerBox = 2;
    shape.fanUnitsPerBox = 1;
    shape.outletsPerPdu = 8;
    return uniformPopulation(shape);
}

} // namespace vxt::sim
