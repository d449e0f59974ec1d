/*
 * Covers the store calls on tb_SystemStatus and tb_Process, the uniqueness check and the drawing
 * of process ids built on it. Most of these calls report no failure to the caller, so the tests
 * look at the tables through the fixture's own connection to see whether a write took place. Error
 * logging is switched on throughout, and each test ends by checking that no Error folder came into
 * being. Settings and random source are shared by the whole process, so the fixture resets them.
 */
#include "foundation/random_source.h"
#include "foundation/settings_record.h"
#include "store/process_id.h"
#include "tests/store/store_fixture.h"
#include "tests/support/program_folder.h"

#include <QDir>

namespace vxt {
namespace {

using test::awkwardText;

class ServiceTables : public test::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The reset comes before the assignments below, which it would otherwise undo.
        resetSettingsRecords();
        // Error log switched on: these members must still write nothing to it.
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        currentSettings().Debug.show_error_popmsg = QStringLiteral("0");
    }
    void TearDown() override
    {
        // Runs after each test, including those that provoke failures, and before the settings are
        // reset.
        EXPECT_FALSE(QDir(folder.file(QStringLiteral("Error"))).exists());
        StoreTest::TearDown();
        resetSettingsRecords();
        // One test seeds the source; the reset keeps its fixed sequence from reaching later tests.
        resetRandomSource();
    }
    QString status(const char *idx) { return cell("tb_SystemStatus", "Idx", idx, "Value"); }
    QStringList processIds() { return rowsOf("tb_Process", "Idx", "Idx"); }

    test::ProgramFolder folder;
};

TEST_F(ServiceTables, ServiceAndVersionRowsAreUpdatedAndNothingElse)
{
    // Remembered as a witness: a row that neither call names must keep its value.
    const QString timezone = status("Timezone");
    store.toSETService(QStringLiteral("2"));
    store.toSETDatabase(QStringLiteral("VXT-03"), awkwardText());
    EXPECT_EQ(status("Service"), "2");
    EXPECT_EQ(status("Model"), "VXT-03");
    EXPECT_EQ(status("Version"), awkwardText());
    EXPECT_EQ(status("Timezone"), timezone);
    // The number of rows is unchanged, so the calls update and never insert.
    EXPECT_EQ(countOf("tb_SystemStatus"), 7);

    // A missing row is not made.
    db.connection().execute(
        QStringLiteral("DELETE FROM \"tb_SystemStatus\" WHERE \"Idx\" = 'Model'"));
    store.toSETDatabase(QStringLiteral("X"), QStringLiteral("1.2.3"));
    EXPECT_EQ(status("Model"), "<no row>");
    EXPECT_EQ(status("Version"), "1.2.3");
}

TEST_F(ServiceTables, StatusWritesWithTheConnectionClosedLeaveNoTraceAndRaiseNothing)
{
    // Written while the connection is open, so reading "1" at the end proves that the later "3"
    // did not arrive.
    store.toSETService(QStringLiteral("1"));
    store.toCloseConn();
    store.toSETService(QStringLiteral("3"));
    store.toSETDatabase(QStringLiteral("M"), QStringLiteral("V"));
    EXPECT_EQ(status("Service"), "1");
    EXPECT_NE(status("Model"), "M");
}

// The model is written first and the version second; a refused model must stop the version as
// well, so that the two do not drift apart.
TEST_F(ServiceTables, VersionIsNotWrittenWhenTheModelUpdateFails)
{
    // A model text longer than the column: the server refuses the first update.
    store.toSETDatabase(QString(300, QLatin1Char('m')), QStringLiteral("9.9.9"));
    EXPECT_NE(status("Version"), "9.9.9");
}

TEST_F(ServiceTables, ProcessRowsAreInsertedInColumnOrderAndDeletedByEachKey)
{
    store.ToDEL_ProcessALL(); // empty table
    struct Row
    {
        const char *idx, *group, *box;
    };
    // Chosen so that each key deletes a different set: A4 goes by its id, A2 and A3 by box 02
    // although their groups differ, and A5 by group 03. A1 stays until the table is cleared.
    const Row rows[] = {{"A1", "01", "01"},
                        {"A2", "01", "02"},
                        {"A3", "02", "02"},
                        {"A4", "03", "05"},
                        {"A5", "03", "06"}};
    for (const Row &r : rows)
        store.ToSET_Process(r.idx, r.group, r.box, QStringLiteral("-"));
    EXPECT_EQ(cell("tb_Process", "Idx", "A3", "GroupLevel"), "02");
    EXPECT_EQ(cell("tb_Process", "Idx", "A3", "MFLevel"), "02");
    EXPECT_EQ(cell("tb_Process", "Idx", "A3", "Remark"), "-");

    // A second row with a taken id is refused quietly.
    store.ToSET_Process(QStringLiteral("A1"), QStringLiteral("09"), QStringLiteral("09"),
                        QStringLiteral("-"));
    // Still group 01: the refused insert did not overwrite the first row.
    EXPECT_EQ(cell("tb_Process", "Idx", "A1", "GroupLevel"), "01");

    store.ToDEL_ProcessIndex(QStringLiteral("nobody")); // nothing matches: nothing happens
    EXPECT_EQ(countOf("tb_Process"), 5);
    store.ToDEL_ProcessIndex(QStringLiteral("A4"));
    EXPECT_EQ(processIds(), QStringList({"A1", "A2", "A3", "A5"}));
    store.ToDEL_ProcessMFLevel(QStringLiteral("02")); // in every group
    EXPECT_EQ(processIds(), QStringList({"A1", "A5"}));
    store.ToDEL_ProcessGroupLevel(QStringLiteral("03"));
    EXPECT_EQ(processIds(), QStringList({"A1"}));
    // "1" and "01" are the same number but different texts, so A1 stays.
    store.ToDEL_ProcessGroupLevel(QStringLiteral("1")); // levels match as texts
    EXPECT_EQ(processIds(), QStringList({"A1"}));
    store.ToDEL_ProcessALL();
    EXPECT_EQ(countOf("tb_Process"), 0);

    // Quoting: a value that would end a literal stays a value.
    store.ToSET_Process(awkwardText(), awkwardText(), QStringLiteral("01"), QStringLiteral("-"));
    EXPECT_EQ(cell("tb_Process", "Idx", awkwardText(), "GroupLevel"), awkwardText());
    // The delete has to match the same awkward text that the insert stored.
    store.ToDEL_ProcessIndex(awkwardText());
    EXPECT_EQ(countOf("tb_Process"), 0);
}

// False means "do not use this value". A failed check gives the same answer as a taken value, so a
// caller cannot mistake an unanswered question for a free id.
TEST_F(ServiceTables, UniquenessCheckAnswersFalseForATakenValueAndForEveryFailure)
{
    const QString idx = QStringLiteral("Idx");
    const QString table = QStringLiteral("tb_Process");
    EXPECT_TRUE(store.toCheckIsUnique(idx, QStringLiteral("R1"), table)); // empty table
    store.ToSET_Process(QStringLiteral("R1"), QStringLiteral("01"), QStringLiteral("01"),
                        QStringLiteral("-"));
    EXPECT_FALSE(store.toCheckIsUnique(idx, QStringLiteral("R1"), table));
    // The comparison is case sensitive, so r1 is free although R1 is taken.
    EXPECT_TRUE(store.toCheckIsUnique(idx, QStringLiteral("r1"), table));
    EXPECT_TRUE(store.toCheckIsUnique(idx, awkwardText(), table));
    EXPECT_FALSE(store.toCheckIsUnique(idx, QStringLiteral("R1"), QStringLiteral("tb_Nothing")));
    // A name with a quote in it is one (missing) identifier, not a piece of statement.
    EXPECT_FALSE(store.toCheckIsUnique(QStringLiteral("Idx\" = \"Idx\" OR \"Idx"),
                                       QStringLiteral("x"), table));
    store.toCloseConn();
    // R2 is in fact free; the answer is false only because the connection is closed.
    EXPECT_FALSE(store.toCheckIsUnique(idx, QStringLiteral("R2"), table));
}

TEST_F(ServiceTables, ProcessIdDrawGivesAFreeIdOrGivesUpAfterItsBound)
{
    // A fixed seed makes the draw repeatable, which the second half of the test needs.
    seedRandomSource(42);
    const QString id = drawProcessId(store, QStringLiteral("REQ"));
    // The three characters of the given prefix, followed by nine drawn ones.
    ASSERT_EQ(id.size(), 3 + 9) << id.toStdString();
    EXPECT_TRUE(id.startsWith(QStringLiteral("REQ")));
    // Drawing does not reserve the id: it stays free until a row with it is inserted.
    EXPECT_TRUE(store.toCheckIsUnique(QStringLiteral("Idx"), id, QStringLiteral("tb_Process")));

    // The same sequence again meets its first draw taken and moves on to the next.
    store.ToSET_Process(id, QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("-"));
    seedRandomSource(42);
    const QString second = drawProcessId(store, QStringLiteral("REQ"));
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, id);

    // With the database gone every check answers "taken": the draw ends empty.
    store.toCloseConn();
    // Returning at all shows that the number of tries is bounded; callers have to expect an empty
    // id.
    EXPECT_TRUE(drawProcessId(store, QStringLiteral("REQ")).isEmpty());
}

} // namespace
} // namespace vxt
