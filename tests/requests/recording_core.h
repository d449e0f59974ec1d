#pragma once

#include "alerts/manager_objects.h"
#include "foundation/device_model.h"
#include "requests/request_core_services.h"

#include <QList>
#include <QStringList>
#include <utility>

namespace vxt::test {

// Stands in for the manager core: records which groups it was asked to start, and takes a box
// out of service the way the box decoders do (Enable "0", identity and status "-", stored).
class RecordingCore : public RequestCoreServices
{
public:
    explicit RecordingCore(ManagerObjects &objects) : objects_(objects) { }

    void ToEnableIPDGroup(qint16 group) override { enabledGroups << group; }
    // Every group starts on the dead list, as the loading procedure files disabled groups, and
    // leaves it when it is started.
    bool isGroupDead(qint16 group) const override { return !enabledGroups.contains(group); }

    bool ToDisable_MF(qint16 group, qint16 box) override
    {
        disabledBoxes << std::make_pair(group, box);
        MFRecord &r = mfRecord(group, box);
        QStringList changed;
        const auto set = [&](ModelText MFRecord::*field, const char *column, const char *value) {
            if (r.*field != QLatin1String(value)) {
                r.*field = QString::fromLatin1(value);
                changed << QString::fromLatin1(column);
            }
        };
        set(&MFRecord::Enable, "Enable", "0");
        set(&MFRecord::ManufacturingCode, "ManufacturingCode", "-");
        set(&MFRecord::Name, "Name", "-");
        set(&MFRecord::Location, "Location", "-");
        set(&MFRecord::MFStatus, "MFStatus", "-");
        set(&MFRecord::SearchStatus, "SearchStatus", "-");
        set(&MFRecord::MaintenanceStatus, "MaintenanceStatus", "-");
        objects_.database().ToSET_MF(group, box, changed, qint16(changed.size()));
        return true;
    }

    QList<qint16> enabledGroups;
    QList<std::pair<qint16, qint16>> disabledBoxes;

private:
    ManagerObjects &objects_;
};

} // namespace vxt::test
