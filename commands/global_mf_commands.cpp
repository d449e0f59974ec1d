#include "commands/global_mf_commands.h"

#include "commands/command_pipeline.h"
#include "commands/enable_mask_commands.h"
#include "commands/global_walk.h"
#include "commands/lamp_commands.h"
#include "commands/mf_setting_strings.h"
#include "commands/outside_sensor_commands.h"
#include "foundation/model_values.h"
#include "foundation/procedure_boundary.h"
#include "platform/failure.h"

namespace vxt {

namespace {

constexpr int FlagCount = 20;

QString lampMode(const QString &lampCode)
{
    if (lampCode == u"0" || lampCode == u"1")
        return QStringLiteral("0");
    if (lampCode == u"2")
        return QStringLiteral("1");
    if (lampCode == u"3")
        return QStringLiteral("2");
    return lampCode;
}

} // namespace

void ToGlobalChange_MFISensor(ManagerObjects &objects, const QString &requestId,
                              const QString &userId, const QString &record, const QString &)
{
    runProcedure(procedureSource(u"ToGlobalChange_MFISensor"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(record);
        const QString pattern = requestField(fields, 2);
        // A shorter or longer pattern would shift every later flag onto another unit.
        if (pattern.size() != FlagCount)
            throw Failure(QStringLiteral("5"),
                          QStringLiteral("Invalid procedure call or argument"));
        const QString maskKey = QStringLiteral("GLO00") + pattern;
        U_Database &store = objects.database();
        forEachReachableBox([&](qint16 group, qint16 box) {
            const QString current = ToGET_MFSettingStr_20Char(group, box);
            QString merged;
            for (int position = 1; position <= FlagCount; ++position) {
                const QString wanted = settingFlagAt(pattern, position);
                merged += wanted != noValueText() ? wanted : settingFlagAt(current, position);
            }
            const QString maskId = newProcessId(store, requestId);
            queueGlobalEntry(
                objects, group, box, maskId,
                enableMaskEntry(maskId, userId, box, ToChange_MFSettingStr_2nd(merged), maskKey));

            for (int lamp = 0; lamp < 2; ++lamp) {
                const QString code = settingFlagAt(pattern, 19 + lamp);
                if (code == noValueText())
                    continue;
                const QString id = newProcessId(store, requestId);
                queueGlobalEntry(objects, group, box, id,
                                 lampModeEntry(id, userId, box, qint16(lamp + 1), lampMode(code),
                                               noValueText()));
            }

            for (int door = 0; door < 4; ++door) {
                const QString flag = settingFlagAt(pattern, 7 + door);
                if (flag != u"0" && flag != u"1")
                    continue;
                const QString linkString
                    = flag == u"1" ? lampLinkString(door < 2 ? 0 : 1) : unlinkedString();
                const QString id = newProcessId(store, requestId);
                queueGlobalEntry(objects, group, box, id,
                                 triggerLinkEntry(id, userId, box,
                                                  doorTriggerPoint(qint16(door + 6)), linkString,
                                                  noValueText()));
            }
        });
    });
}

} // namespace vxt
