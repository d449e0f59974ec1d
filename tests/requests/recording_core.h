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

    // A group leaves the dead list when it is started, as in the core.
    void ToEnableIPDGroup(qint16 group) override
    {
        enabledGroups << group;
        deadGroups.removeAll(group);
    }
    bool isGroupDead(qint16 group) const override { return deadGroups.contains(group); }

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
    // Every group, as the loading procedure files them while they are disabled.
    QList<qint16> deadGroups = allGroups();
    QList<std::pair<qint16, qint16>> disabledBoxes;

private:
    static QList<qint16> allGroups()
    {
        QList<qint16> groups;
        for (qint16 g = 0; g < GroupCount; ++g)
            groups << g;
        return groups;
    }

    ManagerObjects &objects_;
};

} // namespace vxt::test
