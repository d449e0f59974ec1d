#include "commands/global_pdu_commands.h"

#include "commands/command_pipeline.h"
#include "commands/global_walk.h"
#include "commands/pdu_sensor_commands.h"
#include "commands/pdu_sensor_threshold_commands.h"
#include "commands/threshold_check.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

enum class Target { Circuit, Outlet };

void changeAllAmp(ManagerObjects &objects, QStringView name, Target target,
                  const QString &requestId, const QString &userId, const QString &record)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        // The check rewrites the list in place; the numbers stay, so every item sees the same.
        QStringList triple {requestField(fields, 2), requestField(fields, 3),
                            requestField(fields, 4)};
        const bool circuits = target == Target::Circuit;
        const int items = circuits ? PDUCircuitCount : PDUOutletCount;
        U_Database &store = objects.database();
        forEachReachablePDU([&](qint16 group, qint16 box, qint16 pdu) {
            const bool older = isOlderProtocolPDU(group, box, pdu);
            for (qint16 item = 0; item < items; ++item) {
                const QString &maximum = circuits ? pduCircuitRecord(group, box, pdu, item).MaxAmp
                                                  : pduOutletRecord(group, box, pdu, item).MaxAmp;
                if (!ToCHECK_Threshold(3, maximum, triple))
                    continue;
                const QString nineDigits = triple.join(QString());
                const QString processId = newProcessId(store, requestId);
                if (older)
                    queueGlobalCommand(objects, group, box, processId, userId,
                                       circuits ? QStringLiteral("0x04W") : QStringLiteral("0x41W"),
                                       pdu, levelText(item), nineDigits);
                else
                    queueGlobalCommand(objects, group, box, processId, userId,
                                       circuits ? QStringLiteral("4T01W") : QStringLiteral("4T02W"),
                                       pdu, noValueText(), nineDigits);
            }
        });
    });
}

} // namespace

void ToGlobalChange_PCAllAmp(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record, const QString &)
{
    changeAllAmp(objects, u"ToGlobalChange_PCAllAmp", Target::Circuit, requestId, userId, record);
}

void ToGlobalChange_POAllAmp(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record, const QString &)
{
    changeAllAmp(objects, u"ToGlobalChange_POAllAmp", Target::Outlet, requestId, userId, record);
}

void ToGlobalDisable_PSensor(ManagerObjects &objects, const QString &requestId,
                             const QString &userId, const QString &record, const QString &)
{
    runProcedure(procedureSource(u"ToGlobalDisable_PSensor"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        // The sensor level is not held to 1..2: the older item is the level less one as two
        // characters, the newer item "02" for level 2 and "00" for every other.
        const qint16 sensor = recordLevel(fields, 2);
        const QString state = requestField(fields, 3);
        if (state != u"0")
            return;
        U_Database &store = objects.database();
        forEachReachablePDU([&](qint16 group, qint16 box, qint16 pdu) {
            const QString processId = newProcessId(store, requestId);
            if (isOlderProtocolPDU(group, box, pdu))
                queueGlobalCommand(objects, group, box, processId, userId, QStringLiteral("0x24W"),
                                   pdu, levelText(sensor), olderSensorSwitchValue(false));
            else
                queueGlobalCommand(objects, group, box, processId, userId, QStringLiteral("4T03W"),
                                   pdu, newerSensorPoint(qint16(sensor + 1)), state);
        });
    });
}

void ToGlobalEnable_PSensor(ManagerObjects &objects, const QString &requestId,
                            const QString &userId, const QString &record, const QString &)
{
    runProcedure(procedureSource(u"ToGlobalEnable_PSensor"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const qint16 sensor = recordLevel(fields, 2);
        const QString state = requestField(fields, 3);
        QStringList temperature {requestField(fields, 4), requestField(fields, 6),
                                 QStringLiteral("0000")};
        QStringList humidity {requestField(fields, 5), requestField(fields, 7),
                              QStringLiteral("000")};
        if (state != u"1")
            return;
        U_Database &store = objects.database();
        forEachReachablePDU([&](qint16 group, qint16 box, qint16 pdu) {
            const bool temperatureValid = ToCHECK_Threshold(4, QStringLiteral("0999"), temperature);
            const bool humidityValid = ToCHECK_Threshold(3, QStringLiteral("999"), humidity);
            if (!temperatureValid || !humidityValid)
                return;
            const QString value = sensorThresholdValue(temperature, humidity);
            const QString processId = newProcessId(store, requestId);
            if (!isOlderProtocolPDU(group, box, pdu)) {
                queueGlobalCommand(objects, group, box, processId, userId, QStringLiteral("4T04W"),
                                   pdu, newerSensorPoint(qint16(sensor + 1)), value);
                return;
            }
            // Switched on first, then given its thresholds; both under one process id, whose
            // one row the first entry writes.
            queueGlobalCommand(objects, group, box, processId, userId, QStringLiteral("0x24W"), pdu,
                               levelText(sensor), olderSensorSwitchValue(true));
            queueCommandEntry(objects, group, box,
                              commandEntry(processId, userId, QStringLiteral("0x23W"), box, pdu,
                                           levelText(sensor), value, noValueText()));
        });
    });
}

} // namespace vxt
