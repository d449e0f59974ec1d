#include "platform/db_connection.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

TEST(DbConnection, CreatesInsertsAndReadsBackByColumnName)
{
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    DbConnection &conn = db.connection();

    conn.execute(QStringLiteral(
        "CREATE TABLE \"tb_Road\" (\"Idx\" varchar(10) PRIMARY KEY, \"Name\" varchar(40))"));
    EXPECT_TRUE(conn.tables().contains(QStringLiteral("tb_Road")));

    const QVariantList values {QStringLiteral("01"), QStringLiteral("O'Brien; \\ Zürich")};
    EXPECT_EQ(conn.execute(QStringLiteral("INSERT INTO \"tb_Road\" VALUES (?, ?)"), values), 1);
    conn.execute(QStringLiteral("INSERT INTO \"tb_Road\" (\"Idx\") VALUES ('02')"));

    DbRowSet rows = conn.query(QStringLiteral("SELECT * FROM \"tb_Road\" ORDER BY \"Idx\""));
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.value(QStringLiteral("Name")), values[1].toString());
    EXPECT_THROW(rows.value(QStringLiteral("Missing")), Failure);
    // A name matches whatever its case, as an unquoted name comes back folded.
    EXPECT_EQ(rows.value(QStringLiteral("NAME")), values[1].toString());
    rows.moveNext();
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.value(QStringLiteral("Idx")), QStringLiteral("02"));
    EXPECT_TRUE(rows.value(QStringLiteral("Name")).isEmpty());
    rows.moveNext();
    EXPECT_TRUE(rows.atEnd());

    EXPECT_EQ(conn.execute(QStringLiteral("UPDATE \"tb_Road\" SET \"Name\" = 'x'")), 2);
    EXPECT_EQ(conn.execute(QStringLiteral("DELETE FROM \"tb_Road\" WHERE \"Idx\" = 'none'")), 0);
    EXPECT_EQ(conn.identifierQuote(), QStringLiteral("\""));
}

// One prepared statement runs with values whose kinds and lengths change from run to run: each
// run writes its own values, however the run before it bound its markers.
TEST(DbConnection, APreparedStatementWritesEachRunsOwnValues)
{
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    DbConnection &conn = db.connection();
    conn.execute(QStringLiteral("CREATE TABLE \"tb_Runs\" (\"Idx\" integer PRIMARY KEY, "
                                "\"Value\" text, \"Number\" text)"));
    const QString insert = QStringLiteral("INSERT INTO \"tb_Runs\" VALUES (?, ?, ?)");
    const QString longText = QString(300, u'x') + QStringLiteral("Ende");
    const QList<QVariantList> runs = {
        {1, QStringLiteral("short"), 7},
        {2, longText, 8},
        {3, QStringLiteral("ab"), QVariant()},
        {4, QString(), 2.5},
        {5, QStringLiteral(""), QStringLiteral("text again")},
        {6, QStringLiteral("Zürich"), 9},
        {7, longText + longText, QVariant(QMetaType(QMetaType::QString))},
        // Three UTF-8 bytes a character, beyond the shortest buffer.
        {8, QString(30, QChar(0x65E5)), QStringLiteral("\u00E9")},
    };
    for (const QVariantList &run : runs)
        ASSERT_EQ(conn.execute(insert, run), 1);

    DbRowSet rows = conn.query(QStringLiteral("SELECT * FROM \"tb_Runs\" ORDER BY \"Idx\""));
    for (const QVariantList &run : runs) {
        SCOPED_TRACE(run.at(0).toInt());
        ASSERT_FALSE(rows.atEnd());
        for (int column = 1; column < 3; ++column) {
            const QVariant &sent = run.at(column);
            const QString name = column == 1 ? QStringLiteral("Value") : QStringLiteral("Number");
            // A null text is written as NULL, an empty one as the empty text.
            const bool null = !sent.isValid() || sent.isNull()
                || (sent.typeId() == QMetaType::QString && sent.toString().isNull());
            EXPECT_EQ(rows.isNull(name), null);
            EXPECT_EQ(rows.value(name), sent.toString());
        }
        rows.moveNext();
    }
    EXPECT_TRUE(rows.atEnd());
}

TEST(DbConnection, FailuresCarryTheServerError)
{
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    DbConnection &conn = db.connection();
    try {
        conn.execute(QStringLiteral("SELECT * FROM \"tb_Missing\""));
        FAIL() << "a missing table must fail";
    } catch (const Failure &failure) {
        EXPECT_TRUE(failure.description().contains(QStringLiteral("tb_Missing")))
            << failure.description().toStdString();
    }

    // Row values in the server's details never reach the failure text.
    conn.execute(QStringLiteral("CREATE TABLE \"tb_Secret\" (\"Idx\" varchar(40) PRIMARY KEY, "
                                "\"Pw\" varchar(40) NOT NULL)"));
    conn.execute(QStringLiteral("INSERT INTO \"tb_Secret\" VALUES ('secret-digest', 'x')"));
    for (const char *sql : {"INSERT INTO \"tb_Secret\" VALUES ('secret-digest', 'y')",
                            "INSERT INTO \"tb_Secret\" VALUES ('other', NULL)"}) {
        try {
            conn.execute(QString::fromLatin1(sql));
            FAIL() << sql;
        } catch (const Failure &failure) {
            EXPECT_FALSE(failure.description().contains(QStringLiteral("secret-digest")))
                << failure.description().toStdString();
            EXPECT_FALSE(failure.description().contains(QStringLiteral("other")))
                << failure.description().toStdString();
            EXPECT_TRUE(failure.description().contains(QStringLiteral("tb_Secret"))
                        || failure.description().contains(QStringLiteral("Pw")))
                << failure.description().toStdString();
        }
    }

    DbConnection unopened;
    EXPECT_THROW(unopened.execute(QStringLiteral("SELECT 1")), Failure);
    DbConnection wrong;
    EXPECT_THROW(wrong.open(test::connectionStringFor(QStringLiteral("vxt_no_such_db"))), Failure);
    EXPECT_FALSE(wrong.isOpen());
}

// A statement text runs on one prepared statement; a row set still open on it keeps its
// own rows when the same text runs again.
TEST(DbConnection, ARowSetKeepsItsRowsWhileItsStatementRunsAgain)
{
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    DbConnection &conn = db.connection();
    conn.execute(QStringLiteral("CREATE TABLE \"tb_Pair\" (\"Idx\" varchar(10), \"Value\" "
                                "varchar(10))"));
    const QString insert = QStringLiteral("INSERT INTO \"tb_Pair\" VALUES (?, ?)");
    for (const char *idx : {"a", "b", "c"})
        EXPECT_EQ(conn.execute(insert, {QString::fromLatin1(idx), QStringLiteral("v")}), 1);
    const QString select
        = QStringLiteral("SELECT * FROM \"tb_Pair\" WHERE \"Idx\" <> ? ORDER BY \"Idx\"");

    DbRowSet outer = conn.query(select, {QStringLiteral("a")});
    QStringList seen;
    for (; !outer.atEnd(); outer.moveNext()) {
        DbRowSet inner = conn.query(select, {outer.value(QStringLiteral("Idx"))});
        QStringList others;
        for (; !inner.atEnd(); inner.moveNext())
            others << inner.value(QStringLiteral("Idx"));
        seen << outer.value(QStringLiteral("Idx")) + QLatin1Char(':') + others.join(u',');
    }
    EXPECT_EQ(seen, QStringList({"b:a,c", "c:a,b"}));
    // Run again after the row sets are gone, with other values.
    DbRowSet again = conn.query(select, {QStringLiteral("c")});
    EXPECT_EQ(again.value(QStringLiteral("Idx")), QStringLiteral("a"));
}

// Rows come from the driver many at a time into buffers of a bounded width: values longer
// than that, rows past a block, NULLs and numbers bound as markers still read back whole.
TEST(DbConnection, ReadsLongValuesAndManyRowsWhole)
{
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    DbConnection &conn = db.connection();
    conn.execute(QStringLiteral("CREATE TABLE \"tb_Wide\" (\"Idx\" integer, \"Short\" "
                                "varchar(8), \"Free\" varchar, \"Text\" text)"));
    const QString insert = QStringLiteral("INSERT INTO \"tb_Wide\" VALUES (?, ?, ?, ?)");
    const auto longText = [](int i) {
        return QStringLiteral("ä%1-").arg(i).repeated(300 + i); // far past any cell buffer
    };
    constexpr int rows = 150;
    for (int i = 0; i < rows; ++i)
        conn.execute(insert,
                     {i, QStringLiteral("s%1").arg(i),
                      i % 3 == 0 ? QVariant() : QVariant(longText(i)), longText(i)});

    DbRowSet set = conn.query(
        QStringLiteral("SELECT * FROM \"tb_Wide\" WHERE \"Idx\" >= ? ORDER BY \"Idx\""), {0});
    int seen = 0;
    for (; !set.atEnd(); set.moveNext(), ++seen) {
        EXPECT_EQ(set.value(QStringLiteral("Idx")), QString::number(seen));
        EXPECT_EQ(set.value(QStringLiteral("Short")), QStringLiteral("s%1").arg(seen));
        EXPECT_EQ(set.isNull(QStringLiteral("Free")), seen % 3 == 0);
        EXPECT_EQ(set.value(QStringLiteral("Free")), seen % 3 == 0 ? QString() : longText(seen));
        EXPECT_EQ(set.valueAt(3), longText(seen));
        EXPECT_EQ(set.valueAt(3), longText(seen)) << "a second read of the same long value";
    }
    EXPECT_EQ(seen, rows);
    EXPECT_THROW(set.valueAt(0), Failure) << "no current row past the end";

    // A LIMIT takes its count from a bound number; a statement without rows reads as empty.
    DbRowSet limited = conn.query(
        QStringLiteral("SELECT \"Idx\" FROM \"tb_Wide\" ORDER BY \"Idx\" DESC LIMIT ?"), {2});
    EXPECT_EQ(limited.value(QStringLiteral("Idx")), QString::number(rows - 1));
    limited.moveNext();
    limited.moveNext();
    EXPECT_TRUE(limited.atEnd());
    EXPECT_TRUE(conn.query(QStringLiteral("DELETE FROM \"tb_Wide\" WHERE \"Idx\" < 0")).atEnd());
}

} // namespace
} // namespace vxt
