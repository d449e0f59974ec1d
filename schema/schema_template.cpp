/*
 * Finds and prepares the template text from which tables are built. A table name is first mapped
 * to its section, which for per-group tables is shared by all groups; the section's statements are
 * then read from the INI file, and their placeholders are filled with the group, the outlet
 * columns or other values.
 */
#include "schema/schema_template.h"

#include "foundation/ini_text_file.h"
#include "foundation/settings_record.h"
#include "platform/profile_string.h"

#include <array>

namespace vxt {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A group text enters statements as part of table names, so only two plain digits count.
bool isGroupText(const QString &text)
{
    return text.size() == 2 && isDigit(text[0]) && isDigit(text[1]);
}

// A per-group table family; kWh marks those whose tables take the outlet columns.
struct Family
{
    const char *name;
    bool kWh;
};

// Tested in this order; the first that holds decides.
constexpr std::array<Family, 3> v1Families {{
    {"tb_PDULogGroup", false},
    {"tb_PDUOutletLogGroup", false},
    {"tb_PDUkWhLogGroup", true},
}};

constexpr std::array<Family, 12> groupFamilies {{
    {"tb_3PHPDULogGroup", false},
    {"tb_3PHPDUOutletLogGroup", false},
    {"tb_3PHPDUkWhLogGroup", true},
    {"tb_63APDULogGroup", false},
    {"tb_63APDUOutletLogGroup", false},
    {"tb_63APDUkWhLogGroup", true},
    {"tb_PDUSensorLogGroup", false},
    {"tb_FanUnitFanLogGroup", false},
    {"tb_FanUnitLogGroup", false},
    {"tb_MFLogGroup", false},
    {"tb_DoorLogGroup", false},
    {"tb_EventIPDGroup", false},
}};

} // namespace

QString schemaTemplatePath()
{
    QString folder = currentSettings().ProgramFolder;
    // Adds the separator only where it is needed; an empty program folder leaves the bare file
    // name, a relative path.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QLatin1String(SchemaTemplateFileName);
}

QString readSchemaTemplate(const QString &path, const QString &section, const QString &key)
{
    QString value;
    getPrivateProfileString(section, key, IniMissingValue, value, SchemaTemplateBufferSize, path);
    // The default value comes back when the key is absent, and it is turned into the empty text
    // here so that callers test for one case only.
    return value == IniMissingValue ? QString() : value;
}

SchemaSection schemaSectionOf(const QString &tableName)
{
    const QLatin1String v1("V1");
    if (tableName.endsWith(v1)) {
        for (const Family &family : v1Families) {
            const QString name = QLatin1String(family.name);
            if (!tableName.contains(name))
                continue;
            // The group sits just before "V1": "tb_PDULogGroup07V1" gives group "07" and section
            // "tb_PDULogGroupV1".
            const QString group = tableName.mid(tableName.size() - 4, 2);
            // Without a readable group the name falls through to the tests below and ends up as
            // its own section.
            if (!isGroupText(group))
                break;
            return {name + v1, group, family.kWh};
        }
    }
    const QString last = tableName.right(2);
    // "tb_MFLogGroup12" gives section "tb_MFLogGroup" and group "12". A name such as
    // "tb_PDUCircuitV1" fits no family and is its own section, with no group.
    if (isGroupText(last)) {
        for (const Family &family : groupFamilies) {
            const QString name = QLatin1String(family.name);
            if (tableName.contains(name))
                return {name, last, family.kWh};
        }
    }
    return {tableName, QString(), false};
}

QString outletKWhColumnDefinitions()
{
    QString columns;
    for (int n = 1; n <= 72; ++n)
        columns += QStringLiteral(" \"Outlet%1_kWh\" character varying(8) NOT NULL DEFAULT '-',")
                       .arg(n, 2, 10, QLatin1Char('0'));
    return columns;
}

QString replaceLiteralPlaceholder(const QString &sql, const QString &placeholder,
                                  const QString &value)
{
    QString escaped = value;
    // Quotes are doubled in the value alone, before it is inserted, so the quotes that the
    // template itself writes stay as they are: "it's" goes in as "it''s".
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    QString result = sql;
    result.replace(placeholder, escaped);
    return result;
}

} // namespace vxt
