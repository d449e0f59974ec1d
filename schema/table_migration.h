#pragma once

#include <QString>

namespace vxt {

// The name between two quote characters, a quote inside it doubled.
QString QuoteName(const QString &name);

// Moves an older PDU table to its "V1" successor: creates the successor from the template
// section when it is missing, copies the rows with the section's SQL_MIGRATE, and keeps the
// older table under the first free "BK<n>_<name>_<YYYYMMDD>" with a key of its own and a
// comment. A failed step asks whether to go on; "No", a missing statement or an unexpected
// failure raise UnloadAllFlag and give the error text. The group is two digits for the log
// tables and empty for tb_PDUCircuitV1 and tb_PDUOutletV1.
QString TABLE_MIGRATION_to_V1(const QString &section, const QString &group,
                              const QString &connectionText);

} // namespace vxt
