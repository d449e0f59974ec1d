#pragma once

#include <QString>

namespace vxt {

// The names of every table of the schema joined by ",", in the order in which missing tables
// are created (also kept in SchemaTableList).
QString BuildSchemaTableList();
QString &SchemaTableList();

} // namespace vxt
