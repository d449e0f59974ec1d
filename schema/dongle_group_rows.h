#pragma once

#include <QString>

namespace vxt {

// Completes tb_IPDGroup: every group 01 to 50 without a row gets its default row, all in one
// INSERT, on the connection of the database settings. Any other table name only opens and
// closes a connection. Gives the empty text, or the error text (not logged here).
QString DoDB_UpgradeTABLE_tb_IPDGroup(const QString &tableName);

} // namespace vxt
