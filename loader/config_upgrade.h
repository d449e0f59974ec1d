#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// The values of a configuration of the previous generation into the record's Old fields.
bool ReadOldVersionConfig(const QString &configPath, qint16 index);
// Offers to carry a previous generation's configuration over into the current template.
// True when there was nothing to upgrade or the upgrade succeeded; false when the user
// refused (UnloadAllFlag is then set) or a step failed.
bool DoCheckAndUpgradeConfig(const QString &configPath, qint16 index);

} // namespace vxt::loader
