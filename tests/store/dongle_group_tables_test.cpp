/*
 * Checks the group and dongle tables by moving records from the in-memory device model into rows
 * through the store, then comparing the rows by direct SQL and by a read back into the model.
 * Model elements count from 0 while level texts count from 1, so element 4 belongs to level "05".
 * Rows that a normal write would not produce are inserted straight through the connection. Test
 * and store share the model through accessors such as ipdGroupRecord, so a round trip proves
 * something only if the element is reset between write and read.
 */
#include "tests/store/store_fixture.h"

namespace vxt {
namespace {

using test::awkwardText;

class DongleGroupTables : public test::StoreTest
{
protected:
    // GroupID and GroupLevel get the same text here, so key and position agree. SearchStatus and
    // MaintenanceStatus differ, so two swapped columns would show on read-back.
    void fillGroup(int group, const QString &level)
    {
        IPDGroupRecord &r = ipdGroupRecord(group);
        r.GroupID = level;
        r.GroupLevel = level;
        r.Enable = QStringLiteral("1");
        r.CmdPwControl = QStringLiteral("0");
        r.IPAddress = QStringLiteral("127.0.0.5");
        r.DevicePw = awkwardText();
        r.CmdPw = QStringLiteral("3B0E81D46C2A95F7E14D08B3C6A29E51");
        r.Status = QStringLiteral("1");
        r.SearchStatus = QStringLiteral("2");
        r.MaintenanceStatus = QStringLiteral("3");
        r.PwStatus = QStringLiteral("1");
        r.LastDateModified = QStringLiteral("2024/03/07 14:00:00");
    }
    // Goes round the store so that id and level may disagree or hold text that is no level. The
    // INSERT names no columns, so its 12 values depend on the table's own order, with the key
    // first and the level second.
    void insertGroupRow(const QString &id, const QString &level)
    {
        db.connection().execute(
            QStringLiteral("INSERT INTO \"tb_IPDGroup\" VALUES (?, ?, '1', '0', '10.0.0.1', "
                           "'-', '-', '1', '1', '0', '1', '2024/01/01 00:00:00')"),
            {id, level});
    }
};

TEST_F(DongleGroupTables, GroupWriteInsertsMissingRowThenReadsBackAndUpdatesNamedColumns)
{
    fillGroup(4, QStringLiteral("05"));
    // The row is missing: the update changes nothing and the whole record goes in.
    ASSERT_TRUE(store.ToSET_IPDGroup(4, {QStringLiteral("Enable")}, 1));
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "05", "DevicePw"), awkwardText());
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "05", "PwStatus"), "1");

    // This must be a copy: the reset overwrites the element itself, and a reference would compare
    // the record with itself.
    const IPDGroupRecord written = ipdGroupRecord(4);
    resetDeviceModel();
    store.ToGET_IPDGroup();
    const IPDGroupRecord &read = ipdGroupRecord(4);
    EXPECT_EQ(read.GroupID, written.GroupID);
    EXPECT_EQ(read.DevicePw, written.DevicePw);
    EXPECT_EQ(read.CmdPw, written.CmdPw);
    EXPECT_EQ(read.SearchStatus, written.SearchStatus);
    EXPECT_EQ(read.MaintenanceStatus, written.MaintenanceStatus);
    EXPECT_EQ(read.LastDateModified, written.LastDateModified);

    // Only the named columns and LastDateModified change.
    IPDGroupRecord &r = ipdGroupRecord(4);
    r.Status = QStringLiteral("0");
    // Changed in the model but not named in the write, so the row has to keep 127.0.0.5.
    r.IPAddress = QStringLiteral("10.9.9.9");
    r.LastDateModified = QStringLiteral("2024/03/07 14:05:09");
    // The count of 1 limits the list to its first entry, so "x" does no harm although it is no
    // column.
    ASSERT_TRUE(store.ToSET_IPDGroup(4, {QStringLiteral("Status"), QStringLiteral("x")}, 1));
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "05", "Status"), "0");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "05", "IPAddress"), "127.0.0.5");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "05", "LastDateModified"), "2024/03/07 14:05:09");
    EXPECT_EQ(countOf("tb_IPDGroup"), 1);
}

TEST_F(DongleGroupTables, OneGroupReadGoesToTheElementOfTheRowsOwnLevel)
{
    // The key "05" sits at level "07" on purpose: element 4 supplies the key to select by, and the
    // row's level 7 sends the data to element 6.
    insertGroupRow("05", "07");
    insertGroupRow("06", "06");
    ipdGroupRecord(4).GroupID = QStringLiteral("05");
    store.ToGET_IPDGroup(4);
    EXPECT_EQ(ipdGroupRecord(6).GroupID, "05");
    EXPECT_EQ(ipdGroupRecord(4).GroupLevel, "-");
    EXPECT_EQ(ipdGroupRecord(5).GroupID, "-"); // not selected

    // Levels outside 0..49 (99 aside) read nothing.
    for (qint16 level : {qint16(50), qint16(-1), qint16(100)}) {
        // Row "06" would land in element 5, so a "-" there shows that a bad level does not fall
        // back to reading all rows.
        store.ToGET_IPDGroup(level);
        EXPECT_EQ(ipdGroupRecord(5).GroupID, "-");
    }
}

TEST_F(DongleGroupTables, AllRowsReadSkipsLevelsThatAreNoNumberAndStopsOutsideTheRange)
{
    insertGroupRow("01", "01");
    // "02a" begins with digits but is still no number. It sorts between "01" and "03", so the
    // filled element 2 shows that the read went on past it.
    insertGroupRow("xx", "02a"); // no number: skipped
    insertGroupRow("03", "03");
    insertGroupRow("51", "51"); // outside: the read ends here
    // Rows come in text order, where "6" follows "51". In numeric order it would be read before 51
    // and fill element 5.
    insertGroupRow("06", "6"); // sorts after "51"
    store.ToGET_IPDGroup(99);
    EXPECT_EQ(ipdGroupRecord(0).GroupID, "01");
    EXPECT_EQ(ipdGroupRecord(1).GroupID, "-");
    EXPECT_EQ(ipdGroupRecord(2).GroupID, "03");
    EXPECT_EQ(ipdGroupRecord(5).GroupID, "-");
}

TEST_F(DongleGroupTables, DisconnectedMarkingSetsTheThreeStatusesAndOneStampOnEveryRow)
{
    store.ToSET_IPDGroupDisconnected(); // no rows: nothing fails
    for (int g = 1; g <= 3; ++g)
        insertGroupRow(QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0')),
                       QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0')));
    // Set to "1" so that the last check can tell a changed model from an untouched one.
    ipdGroupRecord(0).Status = QStringLiteral("1");
    store.ToSET_IPDGroupDisconnected();
    const QStringList zeros {"0", "0", "0"};
    EXPECT_EQ(rowsOf("tb_IPDGroup", "Status", "GroupID"), zeros);
    EXPECT_EQ(rowsOf("tb_IPDGroup", "SearchStatus", "GroupID"), zeros);
    EXPECT_EQ(rowsOf("tb_IPDGroup", "PwStatus", "GroupID"), zeros);
    // MaintenanceStatus is not one of the three marked columns: the helper already inserted '0'
    // there.
    EXPECT_EQ(rowsOf("tb_IPDGroup", "MaintenanceStatus", "GroupID"), zeros);
    // The rows were inserted with a January date, so this text comes from the marking. An exact
    // match needs the store's clock held at this moment.
    const QString stamp = QStringLiteral("2024/03/07 14:05:09");
    EXPECT_EQ(rowsOf("tb_IPDGroup", "LastDateModified", "GroupID"),
              QStringList({stamp, stamp, stamp}));
    EXPECT_EQ(ipdGroupRecord(0).Status, "1"); // the model is not touched
}

TEST_F(DongleGroupTables, DongleInsertPutsNameBeforePwAndDeleteUsesTheDongleRecordsKey)
{
    // The dongle read takes its key from the group record, so it still finds the row after the
    // dongle record has been reset.
    ipdGroupRecord(2).GroupID = QStringLiteral("03");
    IPDongleRecord &d = ipDongleRecord(2);
    d.GroupID = QStringLiteral("03");
    d.GroupLevel = QStringLiteral("03");
    d.Name = awkwardText();
    d.Pw = QStringLiteral("secret-pw");
    d.Firmware = QStringLiteral("V1.07");
    d.MACAddress = QStringLiteral("00:11:22:33:44:55");
    d.LastDateModified = QStringLiteral("2024/03/07 14:05:09");
    ASSERT_TRUE(store.ToSET_IPDongle(2, {QStringLiteral("Firmware")}, 1));

    // The insert names no columns: the values must stand in the table's own order.
    DbRowSet row = db.connection().query(
        QStringLiteral("SELECT \"Name\", \"Pw\" FROM \"tb_IPDongle\" WHERE \"GroupID\" = '03'"));
    ASSERT_FALSE(row.atEnd());
    EXPECT_EQ(row.value("Name"), awkwardText());
    EXPECT_EQ(row.value("Pw"), "secret-pw");
    row.close();

    const IPDongleRecord written = d;
    ResetIPDongle(2);
    store.ToGET_IPDongle(2);
    EXPECT_EQ(ipDongleRecord(2).Name, written.Name);
    EXPECT_EQ(ipDongleRecord(2).Pw, written.Pw);
    EXPECT_EQ(ipDongleRecord(2).MACAddress, written.MACAddress);
    // Subnet was not set above, so its "-" went into the row and came back.
    EXPECT_EQ(ipDongleRecord(2).Subnet, "-");

    // After the reset the key is "-": nothing of group 03 goes.
    ResetIPDongle(2);
    store.ToDEL_IPDongle(2);
    EXPECT_EQ(countOf("tb_IPDongle"), 1);
    // The key alone is enough for the delete; the other fields of the record are still reset.
    ipDongleRecord(2).GroupID = QStringLiteral("03");
    store.ToDEL_IPDongle(2);
    EXPECT_EQ(countOf("tb_IPDongle"), 0);
}

TEST_F(DongleGroupTables, DongleReadStopsAtALevelThatIsNoNumber)
{
    // The key "-" matches the row's GroupID, so the row is selected and it is its level "-" that
    // ends the read.
    ipdGroupRecord(0).GroupID = QStringLiteral("-");
    db.connection().execute(
        QStringLiteral("INSERT INTO \"tb_IPDongle\" (\"GroupID\", \"GroupLevel\", \"Name\") VALUES "
                       "('-', '-', 'n')"));
    store.ToGET_IPDongle(0);
    for (int g = 0; g < GroupCount; ++g)
        EXPECT_EQ(ipDongleRecord(g).Name, "-");
}

} // namespace
} // namespace vxt
