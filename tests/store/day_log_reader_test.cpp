/*
 * Checks how the store reads one day's log rows back as lines of text, against real tables. Rows
 * go in through the fixture's own connection, and the store's reader is then asked for a mode, a
 * date and zero-based positions. The row builder returns the values it inserted, so the expected
 * line is joined from the same list that was bound to the insert. A good result is one
 * comma-joined line per row followed by one empty text, and the failure cases expect that empty
 * text alone.
 */
#include "tests/store/store_fixture.h"

#include <QMap>

namespace vxt {
namespace {

const QString Day = QStringLiteral("2024/03/06");

class DayLogReader : public test::StoreTest
{
protected:
    // The table's columns in table order, from the catalogue.
    QStringList columnsOf(const QString &table)
    {
        // Taking the names from the catalogue lets the tests follow a table's real layout, with no
        // column list to maintain here.
        QStringList names;
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT column_name AS n FROM information_schema.columns WHERE "
                           "table_name = ? ORDER BY ordinal_position"),
            {table});
        for (; !rows.atEnd(); rows.moveNext())
            names << rows.value(QStringLiteral("n"));
        return names;
    }
    // Inserts a row with the given values; every other column holds its position. Gives
    // the row's values in table order.
    QStringList insertRow(const QString &table, const QMap<QString, QString> &given)
    {
        const QStringList columns = columnsOf(table);
        QStringList quotedNames;
        QStringList marks;
        QVariantList values;
        QStringList row;
        for (const QString &column : columns) {
            // Counted before the value is appended, so the first column gets "1". The fillers
            // differ from each other, so two swapped columns would show in the joined line.
            const QString position = QString::number(row.size() + 1);
            quotedNames << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
            // A given name the table lacks is never looked up and has no effect. This lets one map
            // of keys serve tables with different columns.
            row << given.value(column, position);
            values << row.last();
        }
        db.connection().execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                    .arg(table, quotedNames.join(u','), marks.join(u',')),
                                values);
        return row;
    }
    QStringList read(const QString &mode, int group, int box, int device = 0, int sub = 0,
                     const QString &date = Day)
    {
        // The list starts with a stale entry, so each exact comparison also proves that the reader
        // clears what the caller passed in.
        QStringList result {QStringLiteral("left over")};
        store.ToGET_Log_Date(mode, date, result, group, box, device, sub);
        return result;
    }
};

// Each kind reads its own table and only the rows whose every key matches.
TEST_F(DayLogReader, EachKindReadsItsTableForTheDayAndItsKeysOnly)
{
    struct Kind
    {
        const char *mode, *table;
        // The columns besides Date that the kind filters on; an empty list means that the date
        // alone selects the rows.
        QStringList keys;
    };
    const QStringList box {"MFLevel"};
    const QStringList pdu {"MFLevel", "PDU_PDULevel"};
    const QStringList outlet {"MFLevel", "PDU_PDULevel", "Outlet_OutletLevel"};
    const Kind kinds[] = {
        {"MFLog", "tb_MFLogGroup03", box},
        {"DoorLog", "tb_DoorLogGroup03", box},
        {"PDUSensorLog", "tb_PDUSensorLogGroup03", pdu},
        {"FanUnitLog", "tb_FanUnitLogGroup03", {"MFLevel", "FanUnit_FanUnitLevel"}},
        {"FanUnitFanLog",
         "tb_FanUnitFanLogGroup03",
         {"MFLevel", "FanUnit_FanUnitLevel", "Fan_FanLevel"}},
        {"DeviceEvent", "tb_EventIPDGroup03", {}},
        {"SystemEvent", "tb_SystemEvent", {}},
        {"PDULog", "tb_PDULogGroup03V1", pdu},
        {"PDUkWhLog", "tb_PDUkWhLogGroup03V1", pdu},
        {"PDUOutletLog", "tb_PDUOutletLogGroup03V1", outlet},
        {"63APDULog", "tb_63APDULogGroup03", pdu},
        {"63APDUkWhLog", "tb_63APDUkWhLogGroup03", pdu},
        {"63APDUOutletLog", "tb_63APDUOutletLogGroup03", outlet},
        {"3PHPDULog", "tb_3PHPDULogGroup03", pdu},
        {"3PHPDUkWhLog", "tb_3PHPDUkWhLogGroup03", pdu},
        {"3PHPDUOutletLog", "tb_3PHPDUOutletLogGroup03", outlet},
    };
    // Group 2, box 2, device 1, sub 4 are the texts 03, 03, 02 and 05.
    const QMap<QString, QString> match {{"Date", Day},
                                        {"Time", "10:00:00"},
                                        {"MFLevel", "03"},
                                        {"PDU_PDULevel", "02"},
                                        {"FanUnit_FanUnitLevel", "02"},
                                        {"Fan_FanLevel", "05"},
                                        {"Outlet_OutletLevel", "05"}};
    for (const Kind &k : kinds) {
        const QString table = QString::fromLatin1(k.table);
        QMap<QString, QString> row = match;
        row["Idx"] = "match";
        const QStringList expected = insertRow(table, row);
        // One row off in each condition of the kind, the date included.
        for (const QString &column : k.keys + QStringList {"Date"}) {
            QMap<QString, QString> off = match;
            off["Idx"] = "off " + column;
            // "04" differs from the matching texts 03, 02 and 05, so each extra row fails exactly
            // one condition. A filter missing from the reader would return its row as a second
            // line.
            off[column] = column == "Date" ? "2024/03/07" : "04";
            insertRow(table, off);
        }
        const QStringList lines = QString::fromLatin1(k.mode) == "SystemEvent"
            ? read(k.mode, 77, -3, 9, 99) // ignores group, box, device and sub
            : read(k.mode, 2, 2, 1, 4);
        EXPECT_EQ(lines, QStringList({expected.join(u','), QString()})) << k.mode;
    }
    // The last group's tables carry the text 50.
    const QStringList last = insertRow("tb_PDULogGroup50V1", match);
    EXPECT_EQ(read("PDULog", 49, 2, 1), QStringList({last.join(u','), QString()}));
}

TEST_F(DayLogReader, RowsComeInOrderOfDateAndTimeAsAllColumnsInTableOrderUnquoted)
{
    const QString table = QStringLiteral("tb_PDULogGroup01V1");
    const QMap<QString, QString> keys {{"Date", Day}, {"MFLevel", "03"}, {"PDU_PDULevel", "02"}};
    auto at = [&](const char *idx, const char *time, const QString &name = "n") {
        QMap<QString, QString> row = keys;
        row["Idx"] = idx;
        row["Time"] = time;
        row["Name"] = name;
        return insertRow(table, row).join(u',');
    };
    // Inserted as third, first, second, with Idx running a, b, c. Neither insertion order nor Idx
    // order gives the expected b, c, a.
    const QString third = at("a", "10:00:03");
    const QString first = at("b", "09:00:00", QStringLiteral("with, comma \"quoted\" 'x'"));
    const QString second = at("c", "10:00:01");
    const QStringList lines = read("PDULog", 0, 2, 1);
    EXPECT_EQ(lines, QStringList({first, second, third, QString()}));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("b,2024/03/06,09:00:00,03,")))
        << lines[0].toStdString();
    // A comma inside a value is passed on as it is, so a line can hold more commas than the
    // columns alone account for.
    EXPECT_TRUE(lines[0].contains(QStringLiteral(",with, comma \"quoted\" 'x',")));
}

TEST_F(DayLogReader, EmptyDayUnknownModeAndFailuresGiveOneEmptyText)
{
    // This row matches the day and box 0, so the empty results below come from the changed
    // argument and not from an empty table.
    insertRow("tb_MFLogGroup01", {{"Date", Day}, {"MFLevel", "01"}});
    const QStringList empty {QString()};
    EXPECT_EQ(read("MFLog", 0, 0, 0, 0, "2024/03/05"), empty);
    // Modes are compared with case: only the exact spelling "MFLog" finds the row.
    EXPECT_EQ(read("mflog", 0, 0), empty);
    EXPECT_EQ(read("MFLOG", 0, 0), empty);
    EXPECT_EQ(read("Nothing", 0, 0), empty);
    // Groups run from 0 to 49; 50 and -1 lie just outside at either end.
    EXPECT_EQ(read("MFLog", 50, 0), empty);
    EXPECT_EQ(read("MFLog", -1, 0), empty);
    // The whole text must be compared as a date. Were it spliced into the statement, the OR would
    // be true and the row would come back.
    EXPECT_EQ(read("MFLog", 0, 0, 0, 0, "2024/03/06' OR '1'='1"), empty);
    // The control: with valid arguments the same row is found, giving its line and the empty text.
    EXPECT_EQ(read("MFLog", 0, 0).size(), 2);

    db.connection().execute(QStringLiteral("DROP TABLE \"tb_DoorLogGroup01\""));
    EXPECT_EQ(read("DoorLog", 0, 0), empty);
    // Closing comes last because every read before it needs the connection.
    store.toCloseConn();
    EXPECT_EQ(read("MFLog", 0, 0), empty);
}

TEST_F(DayLogReader, ValueThatIsNoTextEndsTheReadingWithTheLinesBeforeIt)
{
    const QString table = QStringLiteral("tb_EventIPDGroup01");
    const QString one
        = insertRow(table, {{"Idx", "1"}, {"Date", Day}, {"Time", "01:00:00"}}).join(u',');
    insertRow(table, {{"Idx", "2"}, {"Date", Day}, {"Time", "02:00:00"}});
    insertRow(table, {{"Idx", "3"}, {"Date", Day}, {"Time", "03:00:00"}});
    // insertRow fills every column, so the null is set afterwards. Row 3 is intact but must not
    // appear: reading stops at row 2 and does not skip it.
    db.connection().execute(
        QStringLiteral("UPDATE \"tb_EventIPDGroup01\" SET \"Remark\" = NULL WHERE \"Idx\" = '2'"));
    EXPECT_EQ(read("DeviceEvent", 0, 0), QStringList({one, QString()}));
}

TEST_F(DayLogReader, LongDayGivesItsFirstTenThousandLines)
{
    // Padding the time to five digits makes text order equal number order: unpadded, "10" would
    // sort before "2". The 10500 rows exceed the limit by 500.
    db.connection().execute(QStringLiteral(
        "INSERT INTO \"tb_SystemEvent\" SELECT 'e' || g, '2024/03/06', lpad(g::text, 5, '0'), "
        "'ev', 'd', 'r', '-' FROM generate_series(1, 10500) AS g"));
    const QStringList lines = read("SystemEvent", 0, 0);
    // Ten thousand lines and the closing empty text, which is present even when the day is cut
    // short.
    ASSERT_EQ(lines.size(), 10001);
    EXPECT_EQ(lines[0], "e1,2024/03/06,00001,ev,d,r,-");
    EXPECT_EQ(lines[9999], "e10000,2024/03/06,10000,ev,d,r,-");
    EXPECT_EQ(lines[10000], "");
}

} // namespace
} // namespace vxt
