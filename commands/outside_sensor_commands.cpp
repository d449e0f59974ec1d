#include "commands/outside_sensor_commands.h"

#include "commands/command_pipeline.h"
#include "commands/global_walk.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "platform/failure.h"

namespace vxt {

namespace {

// Trigger points of the items "0" to "5"; 0 (sent as "00") for any other item.
qint16 itemTriggerPoint(const QString &item)
{
    static const QStringList items {"0", "1", "2", "3", "4", "5"};
    static const qint16 points[] = {21, 22, 16, 17, 1, 3};
    const int n = int(items.indexOf(item));
    return n < 0 ? qint16(0) : points[n];
}

// The position of a trigger point's field among Evt01..Evt12; 0 for a point not in the list.
int linkIndexOf(qint16 triggerPoint)
{
    static const qint16 points[] = {8, 9, 10, 11, 21, 22, 23, 24, 16, 17, 1, 3};
    for (int i = 0; i < 12; ++i)
        if (points[i] == triggerPoint)
            return i;
    return 0;
}

ModelText &linkField(MFOSensorRecord &r, int index)
{
    ModelText *fields[] = {&r.Evt01, &r.Evt02, &r.Evt03, &r.Evt04, &r.Evt05, &r.Evt06,
                           &r.Evt07, &r.Evt08, &r.Evt09, &r.Evt10, &r.Evt11, &r.Evt12};
    if (index < 0 || index >= 12)
        throw IndexOutOfRange();
    return *fields[index];
}

// Position 3 the beacon, 5 the alarm output, 6 the buzzer; the flags come as buzzer, beacon,
// alarm output. They go into the box's frame as they stand, so only three flags of "0" or "1"
// are taken.
QString linkStringOf(const QString &flags, const QString &front)
{
    if (flags.size() != 3 || flags.count(u'0') + flags.count(u'1') != 3)
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    return front + flags.mid(1, 1) + QStringLiteral("-") + flags.mid(2, 1) + flags.mid(0, 1)
        + QString(14, QLatin1Char('-'));
}

qint16 outsidePointOfKind(const QString &kind)
{
    if (kind == u"0")
        return 2;
    if (kind == u"1")
        return 3;
    if (kind == u"2")
        return 4;
    return 0;
}

struct LinkSteps
{
    qint16 levels, kind, item, linkIndex, bounds, state, field, mark, build, queue, row, test2,
        pid2, build2, queue2, row2;
};

constexpr LinkSteps UnlinkSteps {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 13, 14};
constexpr LinkSteps LinkOnSteps {1, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

void changeLink(ManagerObjects &objects, QStringView name, const QString &wanted,
                const LinkSteps &steps, const QString &requestId, const QString &userId,
                const QString &record, const QString &code)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = steps.levels;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const QString kind = requestField(fields, 4);
        const QString item = requestField(fields, 5);
        const QString flags = requestField(fields, 6);
        const QString state = requestField(fields, 7);
        step = steps.kind;
        const qint16 point = outsidePointOfKind(kind);
        step = steps.item;
        const qint16 trigger = itemTriggerPoint(item);
        step = steps.linkIndex;
        const qint16 linkIndex = qint16(linkIndexOf(trigger));

        step = steps.bounds;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        checkLevelBound(point, MFOSensorCount);
        checkLevelBound(linkIndex, 12);
        ModelText &slot = MFOSensorPendingMarks(group, box, point)[linkIndex + 3];
        if (slot != noValueText())
            return;
        step = steps.state;
        if (state != wanted)
            return;
        step = steps.field;
        if (linkField(mfOSensorRecord(group, box, point), linkIndex) == state)
            return;

        step = steps.mark;
        PendingMark mark(slot, state);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        step = steps.build;
        QString linkString = linkStringOf(flags, QStringLiteral("00"));
        linkString.replace(QLatin1Char('0'), QLatin1Char('-'));
        const QString entry = triggerLinkEntry(processId, userId, box, trigger, linkString,
                                               completionKey(code, {box, point, linkIndex}));
        step = steps.queue;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = steps.row;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());

        step = steps.test2;
        if (trigger != 21 && trigger != 22)
            return;
        // The second alarm of inside sensors 1 and 2 follows the first.
        step = steps.pid2;
        const QString secondId = newProcessId(store, requestId);
        step = steps.build2;
        const QString second = triggerLinkEntry(secondId, userId, box, qint16(trigger + 2),
                                                linkString, noValueText());
        step = steps.queue2;
        queueCommandEntry(objects, group, box, second);
        step = steps.row2;
        store.ToSET_Process(secondId, fields.at(2), fields.at(3), noValueText());
    });
}

} // namespace

qint16 doorTriggerPoint(qint16 sensorIndex)
{
    return qint16(sensorIndex + 2);
}

QString unlinkedString()
{
    return QString(20, QLatin1Char('-'));
}

QString lampLinkString(int lamp)
{
    return (lamp == 0 ? QStringLiteral("1-") : QStringLiteral("-1"))
        + QString(18, QLatin1Char('-'));
}

QString triggerLinkEntry(const QString &processId, const QString &userId, qint16 box,
                         qint16 triggerPoint, const QString &linkString, const QString &completion)
{
    return commandEntry(processId, userId, QStringLiteral("0x09M"), box, triggerPoint,
                        noValueText(), linkString, completion);
}

void ToDisable_MFOSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode)
{
    changeLink(objects, u"ToDisable_MFOSensor", QStringLiteral("0"), UnlinkSteps, requestId, userId,
               record, requestCode);
}

void ToEnable_MFOSensor(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode)
{
    changeLink(objects, u"ToEnable_MFOSensor", QStringLiteral("1"), LinkOnSteps, requestId, userId,
               record, requestCode);
}

void ToGlobalChange_MFOSensor(ManagerObjects &objects, const QString &requestId,
                              const QString &userId, const QString &record, const QString &)
{
    runProcedure(procedureSource(u"ToGlobalChange_MFOSensor"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const qint16 trigger = itemTriggerPoint(requestField(fields, 2));
        // Sent as they come: a "0" flag stays "0".
        const QString linkString = linkStringOf(requestField(fields, 3), QStringLiteral("--"));
        U_Database &store = objects.database();
        forEachReachableBox([&](qint16 group, qint16 box) {
            const QString first = newProcessId(store, requestId);
            queueGlobalEntry(
                objects, group, box, first,
                triggerLinkEntry(first, userId, box, trigger, linkString, noValueText()));
            if (trigger != 21 && trigger != 22)
                return;
            const QString second = newProcessId(store, requestId);
            queueGlobalEntry(objects, group, box, second,
                             triggerLinkEntry(second, userId, box, qint16(trigger + 2), linkString,
                                              noValueText()));
        });
    });
}

} // namespace vxt
