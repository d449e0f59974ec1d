/*
 * Checks the text side of the schema work without a database: finding the template section for a
 * table name, building the kWh column definitions, filling placeholders and reading keys from a
 * template file. The last test reads the shipped template itself and holds it to the form that
 * code relying on it needs. A change to that file can therefore fail here although no code
 * changed.
 */
#include "schema/schema_template.h"

#include "tests/support/program_folder.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vxt {
namespace {

TEST(SchemaTemplate, SectionOfATableName)
{
    struct Case
    {
        const char *name;
        const char *section;
        const char *group;
        bool kWh;
    };
    // A family name gives up its two group digits: tb_PDUkWhLogGroup07V1 becomes section
    // tb_PDUkWhLogGroupV1 with group "07". Other names come back unchanged with an empty group.
    // The plain PDU log families count only with their V1 ending, so tb_PDULogGroup05 is no family
    // name.
    const Case cases[] = {
        {"tb_PDUkWhLogGroup07V1", "tb_PDUkWhLogGroupV1", "07", true},
        {"tb_PDULogGroup01V1", "tb_PDULogGroupV1", "01", false},
        {"tb_PDUOutletLogGroup50V1", "tb_PDUOutletLogGroupV1", "50", false},
        {"tb_3PHPDUkWhLogGroup12", "tb_3PHPDUkWhLogGroup", "12", true},
        {"tb_63APDUkWhLogGroup12", "tb_63APDUkWhLogGroup", "12", true},
        {"tb_3PHPDUOutletLogGroup12", "tb_3PHPDUOutletLogGroup", "12", false},
        {"tb_FanUnitFanLogGroup03", "tb_FanUnitFanLogGroup", "03", false},
        {"tb_FanUnitLogGroup03", "tb_FanUnitLogGroup", "03", false},
        {"tb_PDUSensorLogGroup03", "tb_PDUSensorLogGroup", "03", false},
        {"tb_EventIPDGroup50", "tb_EventIPDGroup", "50", false},
        // One digit only: no family name.
        {"tb_3PHPDULogGroup7", "tb_3PHPDULogGroup7", "", false},
        // The group text is part of a name, so it must be two digits.
        {"tb_PDULogGroup'xV1", "tb_PDULogGroup'xV1", "", false},
        {"tb_PDUCircuitV1", "tb_PDUCircuitV1", "", false},
        {"tb_PDULogGroup05", "tb_PDULogGroup05", "", false},
        {"tb_MF", "tb_MF", "", false},
    };
    for (const Case &c : cases) {
        const SchemaSection s = schemaSectionOf(QLatin1String(c.name));
        EXPECT_EQ(s.section, QLatin1String(c.section)) << c.name;
        EXPECT_EQ(s.groupText, QLatin1String(c.group)) << c.name;
        // The flag is expected for the kWh log families alone, the tables that carry the outlet
        // counters.
        EXPECT_EQ(s.outletKWhColumns, c.kWh) << c.name;
    }
}

TEST(SchemaTemplate, OutletKWhColumns)
{
    const QString columns = outletKWhColumnDefinitions();
    EXPECT_TRUE(columns.startsWith(
        QStringLiteral(" \"Outlet01_kWh\" character varying(8) NOT NULL DEFAULT '-', \"Outlet02")));
    // The last definition ends with a comma too, so the text can stand directly before a PRIMARY
    // KEY clause.
    EXPECT_TRUE(columns.endsWith(
        QStringLiteral(" \"Outlet72_kWh\" character varying(8) NOT NULL DEFAULT '-',")));
    // The closing quote is part of the searched text, so each column name is counted once.
    EXPECT_EQ(columns.count(QStringLiteral("_kWh\"")), 72);
}

TEST(SchemaTemplate, ValuesStayOneLiteral)
{
    // A quote inside the value is doubled, a'b becoming a''b, so it cannot end the SQL literal
    // around the placeholder. Both places are filled.
    EXPECT_EQ(replaceLiteralPlaceholder(QStringLiteral("VALUES ('{$Path_#SL}', '{$Path_#SL}')"),
                                        QStringLiteral("{$Path_#SL}"), QStringLiteral("a'b")),
              QStringLiteral("VALUES ('a''b', 'a''b')"));
}

TEST(SchemaTemplate, MissingKeysReadEmpty)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("t.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value holds quotes, brackets and a semicolon, and its line ends with CR LF; it must come
    // back complete and without the line end.
    file.write(
        "[a]\r\nSQL_CREATE=CREATE TABLE \"x\" (\"k\" character varying(2));\r\nSQL_INSERT=\r\n");
    // Closing writes out the buffered text before the file is opened again for reading.
    file.close();
    EXPECT_EQ(readSchemaTemplate(path, QStringLiteral("a"), QLatin1String(SqlCreateKey)),
              QStringLiteral("CREATE TABLE \"x\" (\"k\" character varying(2));"));
    // An empty value, an absent key and an absent file all read as empty text, so a caller cannot
    // tell them apart.
    EXPECT_EQ(readSchemaTemplate(path, QStringLiteral("a"), QLatin1String(SqlInsertKey)),
              QString());
    EXPECT_EQ(readSchemaTemplate(path, QStringLiteral("a"), QLatin1String(SqlMigrateKey)),
              QString());
    EXPECT_EQ(readSchemaTemplate(folder.file(QStringLiteral("none.ini")), QStringLiteral("a"),
                                 QLatin1String(SqlCreateKey)),
              QString());
}

// What the start-up's schedule step and the inserts that name no columns need of the file.
TEST(SchemaTemplate, ShippedTemplateKeepsItsRules)
{
    const QString path = QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE);
    const QString insert = readSchemaTemplate(path, QStringLiteral("tb_MFOutletSchedule"),
                                              QLatin1String(SqlInsertKey));
    // One " VALUES " and one semicolon, at the very end, mean that the text is a single statement
    // with a single place where the values begin.
    EXPECT_EQ(insert.count(QStringLiteral(" VALUES ")), 1);
    EXPECT_TRUE(insert.startsWith(QStringLiteral("INSERT INTO \"tb_MFOutletSchedule\" VALUES (")));
    EXPECT_TRUE(insert.endsWith(QLatin1Char(';')));
    EXPECT_EQ(insert.count(QLatin1Char(';')), 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    int creates = 0;
    for (const QString &line : lines) {
        // The text is split at LF only, so a CR at the end of a line counts towards its length.
        EXPECT_LT(line.size(), 9000);
        if (line.startsWith(QLatin1String("SQL_CREATE="))) {
            ++creates;
            // With IF NOT EXISTS, creating a table that is already there would pass without an
            // error.
            EXPECT_FALSE(line.contains(QStringLiteral("IF NOT EXISTS"), Qt::CaseInsensitive));
            EXPECT_TRUE(line.contains(QStringLiteral("PRIMARY KEY")));
        }
    }
    // Adding a table to the template or removing one means changing this number as well.
    EXPECT_EQ(creates, 39);
    const QString kWh = readSchemaTemplate(path, QStringLiteral("tb_3PHPDUkWhLogGroup"),
                                           QLatin1String(SqlCreateKey));
    EXPECT_TRUE(kWh.contains(QStringLiteral("\"tb_3PHPDUkWhLogGroup{$GID}\"")));
    // No comma stands between the placeholder and PRIMARY KEY, because the column definitions
    // bring their own.
    EXPECT_TRUE(kWh.contains(QStringLiteral("{$DF_Outlet_kWh} PRIMARY KEY")));
    // These five sections need a migration statement besides the one that creates the table; the
    // section name is printed when one is empty.
    for (const char *section : {"tb_PDUCircuitV1", "tb_PDUOutletV1", "tb_PDULogGroupV1",
                                "tb_PDUkWhLogGroupV1", "tb_PDUOutletLogGroupV1"})
        EXPECT_FALSE(readSchemaTemplate(path, QLatin1String(section), QLatin1String(SqlMigrateKey))
                         .isEmpty())
            << section;
}

} // namespace
} // namespace vxt
