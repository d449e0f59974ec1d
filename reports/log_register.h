#pragma once

#include "foundation/model_array.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>

namespace vxt {

// Which groups, boxes and units have rows in one log table family on the day of the last
// rebuild. Box-kind families leave the unit flags unused.
struct LogRegisterFlags
{
    std::array<bool, GroupCount> group {};
    std::array<std::array<bool, BoxCount>, GroupCount> box {};
    std::array<std::array<std::array<bool, UnitCount>, BoxCount>, GroupCount> unit {};
};

// The fourteen log table families, in the order the rebuild lists them.
inline constexpr int LogRegisterTableCount = 14;
const QStringList &logRegisterTableNames();

struct LogRegister
{
    std::array<LogRegisterFlags, LogRegisterTableCount> tables {};

    // The flags of a family by its table name; IndexOutOfRange for another name.
    LogRegisterFlags &of(const QString &table);
    const LogRegisterFlags &of(const QString &table) const;
};

// The program-wide register.
LogRegister &logRegister();

// Every flag of every family false.
void ClearLogRegister();

// Sets the flags of the group (0-based) in the family from the distinct levels that have
// rows on the day ("" for any day), on a connection of its own. False, with an error log
// line, on any failure; flags set before it stay set.
bool update_log_register(qint16 group, const QString &table, const QString &day);

// The captions of a rebuild go here (the main window's caption label).
using LogRegisterCaption = std::function<void(const QString &caption)>;

// update_log_register for every group and family, family list backwards within a group, on
// one connection of its own (opened again after a failure).
// Stops at once when the program is to end. Flags are only set, never cleared.
void RebuildLogRegister(const QString &day, const LogRegisterCaption &caption = {});

} // namespace vxt
