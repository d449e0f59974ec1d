#include "commands/mf_text_commands.h"

#include "commands/command_pipeline.h"
#include "commands/device_text.h"
#include "commands/fan_unit_commands.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"

namespace vxt {

namespace {

// The box's own name or location (MFS01, MFS02).
void changeBoxText(ManagerObjects &objects, QStringView name, bool location,
                   const QString &requestId, const QString &userId, const QString &record,
                   const QString &code)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = 1;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const QString text = deviceText(requestField(fields, 4), DeviceTextForm::Printable);

        step = 2;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        ModelText &slot = MFPendingMarks(group, box)[location ? 2 : 1];
        if (slot != noValueText())
            return;

        step = 3;
        const MFRecord &model = mfRecord(group, box);
        if ((location ? model.Location : model.Name) == text)
            return;

        step = 4;
        PendingMark mark(slot, text);
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        const QString entry
            = commandEntry(processId, userId, QStringLiteral("0x13M"), box, location ? 1 : 0,
                           noValueText(), text, completionKey(code, {box}));
        step = 5;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = 6;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

// The numbers the front end sends for the sensors and lamps, as inside sensor or outside
// point indexes; -1 for a number it does not send.
int doorSensorIndex(const QString &door)
{
    static const QStringList doors {"01", "02", "03", "04"};
    const int n = int(doors.indexOf(door));
    return n < 0 ? -1 : n + 6;
}

int sensorNumberIndex(const QString &number)
{
    static const QStringList numbers {"01", "02", "03", "04", "05", "06", "07", "08"};
    const int n = int(numbers.indexOf(number));
    if (n < 0)
        return -1;
    return n < 6 ? n : n - 6;
}

struct LaterSteps
{
    qint16 bounds, compare, mark, processId, build, queue, row;
};

enum class SensorKind { Door, Inside, Outside };

// A door's, an inside sensor's or a lamp's location (DRS01, SSS01, SSS06).
void changeSensorLocation(ManagerObjects &objects, QStringView name, SensorKind kind,
                          const LaterSteps &steps, const QString &requestId, const QString &userId,
                          const QString &record, const QString &code)
{
    runProcedure(procedureSource(name), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        step = 1;
        const qint16 group = recordLevel(fields, 2);
        const qint16 box = recordLevel(fields, 3);
        const QString number = requestField(fields, 4);
        const QString text = deviceText(requestField(fields, 5), DeviceTextForm::Decoded);

        int index = -1;
        if (kind == SensorKind::Door) {
            step = 2;
            index = doorSensorIndex(number);
        } else {
            index = sensorNumberIndex(number);
            step = 2;
            // Each member serves its own numbers only; the others end without a trace.
            const qint16 value = levelToInt16(number);
            if (kind == SensorKind::Inside ? value > 6 : value <= 6)
                return;
        }

        step = steps.bounds;
        checkLevelBound(group, GroupCount);
        checkLevelBound(box, BoxCount);
        // A number the front end never sends must not address sensor 0 instead.
        if (index < 0)
            throw IndexOutOfRange();
        const bool outside = kind == SensorKind::Outside;
        checkLevelBound(qint16(index), outside ? MFOSensorCount : MFISensorCount);
        ModelText &slot = outside ? MFOSensorPendingMarks(group, box, index)[2]
                                  : MFISensorPendingMarks(group, box, index)[1];
        if (slot != noValueText())
            return;

        step = steps.compare;
        const QString &current = outside ? mfOSensorRecord(group, box, index).Location
                                         : mfISensorRecord(group, box, index).Location;
        if (current == text)
            return;

        step = steps.mark;
        PendingMark mark(slot, text);
        step = steps.processId;
        U_Database &store = objects.database();
        const QString processId = newProcessId(store, requestId);
        step = steps.build;
        const QString entry = commandEntry(
            processId, userId, outside ? QStringLiteral("0x15M") : QStringLiteral("0x14M"), box,
            qint16(index), noValueText(), text, completionKey(code, {box, qint16(index)}));
        step = steps.queue;
        queueCommandEntry(objects, group, box, entry);
        mark.keep();
        step = steps.row;
        store.ToSET_Process(processId, fields.at(2), fields.at(3), noValueText());
    });
}

constexpr LaterSteps DoorSteps {2, 3, 4, 4, 4, 5, 6};
constexpr LaterSteps InsideSteps {3, 4, 5, 6, 6, 7, 8};
constexpr LaterSteps OutsideSteps {3, 4, 5, 5, 6, 7, 8};

} // namespace

void ToChange_MFName(ManagerObjects &objects, const QString &requestId, const QString &userId,
                     const QString &record, const QString &requestCode)
{
    changeBoxText(objects, u"ToChange_MFName", false, requestId, userId, record, requestCode);
}

void ToChange_MFLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                         const QString &record, const QString &requestCode)
{
    changeBoxText(objects, u"ToChange_MFLocation", true, requestId, userId, record, requestCode);
}

void ToChange_DLocation(ManagerObjects &objects, const QString &requestId, const QString &userId,
                        const QString &record, const QString &requestCode)
{
    changeSensorLocation(objects, u"ToChange_DLocation", SensorKind::Door, DoorSteps, requestId,
                         userId, record, requestCode);
}

void ToChange_SLocation_I(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode)
{
    changeSensorLocation(objects, u"ToChange_SLocation_I", SensorKind::Inside, InsideSteps,
                         requestId, userId, record, requestCode);
}

void ToChange_SLocation_O(ManagerObjects &objects, const QString &requestId, const QString &userId,
                          const QString &record, const QString &requestCode)
{
    changeSensorLocation(objects, u"ToChange_SLocation_O", SensorKind::Outside, OutsideSteps,
                         requestId, userId, record, requestCode);
}

} // namespace vxt
