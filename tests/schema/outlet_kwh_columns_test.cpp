/*
 * Checks that DoCheck_column_exists_for_table brings a kWh log table up to 72 outlet counters
 * without touching what is already there. Each test changes a table of the test database, runs the
 * check and compares the columns, the rows and the error log with what is expected. A complete
 * table must stay as it is, and a failure must return false and log the step it reached.
 */
#include "schema/outlet_kwh_columns.h"

#include "tests/schema/schema_check_fixture.h"

#include <QRegularExpression>

namespace vxt {
namespace {

class OutletKWhColumns : public test::SchemaCheck
{
protected:
    // Table and column names are put into the text because SQL cannot bind identifiers as values;
    // the quotes keep their mixed case.
    void dropColumns(const QString &table, const QStringList &columns)
    {
        for (const QString &column : columns)
            run(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(table, column));
    }
    // The pattern wants exactly two digits, so names such as "Outlet100_kWh" or "Outletab_kWh" are
    // left out.
    QStringList outletColumnsOf(const QString &table)
    {
        return columnsOf(table).filter(QRegularExpression(QStringLiteral("^Outlet\\d\\d_kWh$")));
    }
};

TEST_F(OutletKWhColumns, MissingColumnsAreAddedAndExistingRowsReadDash)
{
    // The fixture's set-up does not ask for a database, so each test does so before its first
    // query.
    VXT_REQUIRE_DATABASE(db);
    struct Case
    {
        const char *table;
        int first;
        int last; // the outlet columns taken away
    };
    // The ranges cover a gap at the end, the upper 24 columns, all 72 columns and a single gap in
    // the middle.
    const Case cases[] = {
        {"tb_3PHPDUkWhLogGroup07", 71, 72},
        {"tb_PDUkWhLogGroup03V1", 49, 72}, // the older layout's 48 counters
        {"tb_63APDUkWhLogGroup50", 1, 72},
        {"tb_63APDUkWhLogGroup01", 10, 10},
    };
    for (const Case &c : cases) {
        const QString table = QLatin1String(c.table);
        // The row goes in before the columns are dropped, so it is an existing row when they
        // return. Its counter is written to Outlet01, which survives the drop, or to Outlet72 when
        // outlet 01 is dropped too.
        run(QStringLiteral("INSERT INTO \"%1\" (\"Idx\", \"Outlet%2_kWh\") VALUES ('r1', "
                           "'00000042')")
                .arg(table, c.first > 1 ? QStringLiteral("01") : QStringLiteral("72")));
        dropColumns(table, test::outletKWhColumnsFrom(c.first, c.last));

        EXPECT_TRUE(DoCheck_column_exists_for_table(db.connectionString(), table)) << c.table;
        const QStringList outlets = outletColumnsOf(table);
        QStringList sorted = outlets;
        // New columns land at the end of a table, so the order may differ. The two digits make
        // sorting by name the same as sorting by number.
        sorted.sort();
        EXPECT_EQ(sorted, test::outletKWhColumnsFrom(1, 72)) << c.table;
        // Only r1 exists at this point, so a count of 1 means that it reads '-' in the last column
        // taken away.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Outlet%2_kWh\" = '-'")
                            .arg(table, QStringLiteral("%1").arg(c.last, 2, 10, QLatin1Char('0')))),
                  1)
            << c.table;
        // New rows take the default as well; the column is not nullable.
        run(QStringLiteral("INSERT INTO \"%1\" (\"Idx\") VALUES ('r2')").arg(table));
        EXPECT_EQ(
            valueOf(QStringLiteral("SELECT \"Outlet%2_kWh\" FROM \"%1\" WHERE \"Idx\" = 'r2'")
                        .arg(table, QStringLiteral("%1").arg(c.first, 2, 10, QLatin1Char('0')))),
            QStringLiteral("-"))
            << c.table;
        // The three facts are joined into one text: "NO" for not nullable, then the type, then the
        // length 8.
        EXPECT_EQ(
            valueOf(QStringLiteral("SELECT is_nullable || data_type || "
                                   "character_maximum_length FROM information_schema.columns "
                                   "WHERE table_name = ? AND column_name = ?"),
                    {table, QStringLiteral("Outlet%1_kWh").arg(c.last, 2, 10, QLatin1Char('0'))}),
            QStringLiteral("NOcharacter varying8"))
            << c.table;
    }
    // The value that was there stays.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Outlet01_kWh\" FROM \"tb_PDUkWhLogGroup03V1\"")),
              QStringLiteral("00000042"));
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(OutletKWhColumns, CompleteTableIsLeftAsItIs)
{
    VXT_REQUIRE_DATABASE(db);
    const QString table = QStringLiteral("tb_PDUkWhLogGroup21V1");
    const QStringList before = columnsOf(table);
    EXPECT_TRUE(DoCheck_column_exists_for_table(db.connectionString(), table));
    // The columns come in table order, so a column dropped and added again would show up here as
    // well.
    EXPECT_EQ(columnsOf(table), before);
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(OutletKWhColumns, OnlyTheExactNameCountsForItsOutlet)
{
    VXT_REQUIRE_DATABASE(db);
    const QString table = QStringLiteral("tb_3PHPDUkWhLogGroup11");
    dropColumns(table, {QStringLiteral("Outlet10_kWh")});
    // The name begins like that of outlet 10; a comparison by beginning would take it for that
    // outlet and leave the gap open.
    run(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"Outlet100_kWh\" text").arg(table));
    EXPECT_TRUE(DoCheck_column_exists_for_table(db.connectionString(), table));
    EXPECT_TRUE(columnsOf(table).contains(QStringLiteral("Outlet10_kWh")));
}

TEST_F(OutletKWhColumns, FailuresGiveFalseWithTheStepReached)
{
    VXT_REQUIRE_DATABASE(db);
    const QString table = QStringLiteral("tb_63APDUkWhLogGroup12");
    // A column whose number cannot be read: nothing is added.
    dropColumns(table, {QStringLiteral("Outlet72_kWh")});
    // "ab" stands where the number belongs, which gives the type mismatch at step 2. Outlet 72
    // stays missing, so the names are read before anything is added.
    run(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"Outletab_kWh\" text").arg(table));
    EXPECT_FALSE(DoCheck_column_exists_for_table(db.connectionString(), table));
    EXPECT_FALSE(columnsOf(table).contains(QStringLiteral("Outlet72_kWh")));

    // A missing table cannot take the columns; a quote in the name changes no statement.
    EXPECT_FALSE(DoCheck_column_exists_for_table(db.connectionString(),
                                                 QStringLiteral("tb_PDUkWhLogGroup51V1")));
    // The whole text counts as one table name, which no table has. The last line of the test
    // confirms that tb_MF is still there.
    EXPECT_FALSE(DoCheck_column_exists_for_table(
        db.connectionString(), QStringLiteral("tb_MF' OR TABLE_NAME = 'tb_PDUkWhLogGroup01V1")));
    // Nothing is expected to listen on port 1, so the connection itself fails and step 1 is
    // logged.
    EXPECT_FALSE(DoCheck_column_exists_for_table(
        QStringLiteral("Driver={PostgreSQL UNICODE};Server=127.0.0.1;Port=1;Database=x;Uid=x;"
                       "Pwd=x;"),
        table));

    const QString log = errorLog();
    const QString source = QStringLiteral("ERROR_DoCheck_column_exists_for_table erro_code(");
    EXPECT_TRUE(log.contains(source
                             + QStringLiteral("2) : Error :Type mismatch(13), "
                                              "DoCheck_column_exists_for_table")));
    // The two names without a table both get as far as step 3.
    EXPECT_EQ(log.count(source + QStringLiteral("3) : Error :")), 2);
    EXPECT_TRUE(log.contains(source + QStringLiteral("1) : Error :")));
    EXPECT_FALSE(log.contains(source + QStringLiteral("99)")));
    EXPECT_TRUE(tableExists(QStringLiteral("tb_MF")));
}

} // namespace
} // namespace vxt
