#pragma once

#include <QString>

namespace vxt {

// The schema template: an INI file beside the programs with one section per table (or per
// family of per-group tables) and the keys below, each value one line of statements.
inline constexpr const char *SchemaTemplateFileName = "VXT-03_DBSchema.ini";
inline constexpr int SchemaTemplateBufferSize = 9000;
inline constexpr const char *SqlCreateKey = "SQL_CREATE";
inline constexpr const char *SqlInsertKey = "SQL_INSERT";
inline constexpr const char *SqlMigrateKey = "SQL_MIGRATE";

// The template in the program folder of the current settings.
QString schemaTemplatePath();

// One key of a section; the empty text when the file or the key is missing ("#NULL") or the
// value is empty. A template that is there but cannot be read (not a regular file, over the
// reader's bound) throws the reader's vxt::Failure, whose description names the file and why.
QString readSchemaTemplate(const QString &path, const QString &section, const QString &key);

// Which section builds a table, the group text that stands for "{$GID}" in it, and whether
// it takes the outlet kWh columns.
struct SchemaSection
{
    QString section;
    QString groupText; // two digits, or empty when the name is no per-group table
    bool outletKWhColumns = false;
};
SchemaSection schemaSectionOf(const QString &tableName);

// The text of "{$DF_Outlet_kWh}": the 72 outlet kWh column definitions, each ending in ",".
QString outletKWhColumnDefinitions();

// Replaces every occurrence of a placeholder that the template writes inside a quoted text
// literal by the value, with each single quote of the value doubled so that it stays one
// literal.
QString replaceLiteralPlaceholder(const QString &sql, const QString &placeholder,
                                  const QString &value);

} // namespace vxt
