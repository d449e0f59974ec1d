#pragma once

#include <QString>

namespace vxt {

// Adds the outlet kWh columns "Outlet01_kWh" to "Outlet72_kWh" that a kWh log table lacks,
// in one batch. True when the table has all 72 at the end; false (after the error line) when
// it is missing, a column cannot be added or an outlet column's number cannot be read.
bool DoCheck_column_exists_for_table(const QString &connectionText, const QString &tableName);

} // namespace vxt
