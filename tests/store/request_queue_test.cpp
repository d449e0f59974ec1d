/*
 * Drives the request queue in tb_Request through the store's own calls and checks what they leave
 * in a real database. The tests place and read rows on db.connection(), while store works on a
 * second connection, so the rows can still be inspected after the store is closed. Status "1"
 * marks a waiting row and "0" a taken one: a take turns waiting rows into queue items, ageing
 * counts up Timeout on taken rows until they are deleted, and clearing removes both kinds.
 * Interleavings with other writers are forced by triggers that fire in the middle of a store call,
 * or by a second thread. The last two tests cover the commit level read from Config.ini and the
 * level that queue writes run under.
 */
#include "foundation/logs.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "store/synchronous_commit.h"
#include "tests/store/store_fixture.h"
#include "tests/support/program_folder.h"

#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <thread>

namespace vxt {
namespace {

using test::awkwardText;

// A queued item is id GS user GS input, so R1 from admin with input x becomes "R1", GS, "admin",
// GS, "x". RS and US occur only inside the input text here, and a take must pass them through
// untouched.
const QString GS = QString(QChar(29));
const QString RS = QString(QChar(30));
const QString US = QString(QChar(31));

class RequestQueue : public test::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        resetSystemState();
    }
    // Values are bound, so awkward texts need no quoting. The parameter order differs from the
    // column order, which the list at the end maps. Stamps are written year first with padded
    // fields, so they sort the same as text and as time.
    void insertRequest(const QString &id, const QString &status, const QString &timeout,
                       const QString &stamp, const QString &input = QStringLiteral("x"),
                       const QString &user = QStringLiteral("admin"))
    {
        db.connection().execute(
            QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"UserID\", \"Input\", "
                           "\"Output\", \"Status\", \"Timeout\", \"LastDateModified\") "
                           "VALUES (?, ?, ?, '', ?, ?, ?)"),
            {id, user, input, status, timeout, stamp});
    }
    // The tests below rely on two marker texts from this lookup: "<no row>" when the id is gone
    // and "<null>" when the column holds no value.
    QString requestCell(const QString &id, const char *column)
    {
        return cell("tb_Request", "RequestID", id, column);
    }
    // Runs the SQL of a trigger function on the test's own connection, fired after each
    // update of tb_Request.
    void afterUpdate(const QString &body)
    {
        // The body sits between dollar quotes, so it can hold quoted SQL values as they are.
        // PostgreSQL ignores the result of an AFTER row trigger, hence RETURN NULL. The names are
        // fixed and nothing is replaced, so a test can call this once.
        db.connection().execute(QStringLiteral("CREATE FUNCTION during_take() RETURNS trigger "
                                               "LANGUAGE plpgsql AS $$ BEGIN ")
                                + body + QStringLiteral(" RETURN NULL; END $$"));
        db.connection().execute(
            QStringLiteral("CREATE TRIGGER during_take AFTER UPDATE ON \"tb_Request\" FOR EACH "
                           "ROW EXECUTE FUNCTION during_take()"));
    }
};

TEST_F(RequestQueue, EmptyTableAppendsNothingAndAgesNothing)
{
    // The list starts with an item, so a take that cleared or replaced it would show up.
    QStringList queue {QStringLiteral("earlier")};
    store.ToGET_UserRequest(queue);
    store.ToDEL_UserRequest();
    EXPECT_EQ(queue, QStringList({"earlier"}));
    EXPECT_EQ(countOf("tb_Request"), 0);
}

TEST_F(RequestQueue, WaitingRowsAreTakenOldestFirstAfterTheQueuedItemsWithTheirTextsUnchanged)
{
    const QString input
        = QStringLiteral("LOGIN") + US + awkwardText() + US + RS + QStringLiteral("LOGOT") + RS;
    // Inserted as R2, R1, R3 so that insertion order cannot pass for stamp order. R0 has the
    // oldest stamp of all but is already taken, so it must not appear.
    insertRequest("R2", "1", "0", "2024/03/07 10:00:02", "second");
    insertRequest("R1", "1", "0", "2024/03/07 10:00:01", input, awkwardText());
    insertRequest("R3", "1", "0", "2024/03/07 10:00:03", " third ");
    insertRequest("R0", "0", "0", "2024/03/07 09:00:00", "taken before");

    QStringList queue {QStringLiteral("earlier")};
    store.ToGET_UserRequest(queue);
    EXPECT_EQ(
        queue,
        QStringList({"earlier", "R1" + GS + awkwardText() + GS + input,
                     "R2" + GS + "admin" + GS + "second", "R3" + GS + "admin" + GS + " third "}));
    EXPECT_EQ(rowsOf("tb_Request", "Status", "RequestID"), QStringList({"0", "0", "0", "0"}));

    // Taken rows are not taken again.
    store.ToGET_UserRequest(queue);
    // One earlier item plus three taken rows; the second take adds nothing.
    EXPECT_EQ(queue.size(), 4);
}

TEST_F(RequestQueue, ARowWithoutUserOrInputIsTakenEmptyAndDoesNotHoldBackNewerRows)
{
    // UserID and Input are left out of the insert. The item still carries both separators, so
    // splitting at GS gives three fields, the last two empty.
    db.connection().execute(
        QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Status\", \"Timeout\", "
                       "\"LastDateModified\") VALUES ('R1', '1', '0', '2024/03/07 10:00:01')"));
    insertRequest("R2", "1", "0", "2024/03/07 10:00:02", "second");

    QStringList queue;
    store.ToGET_UserRequest(queue);
    EXPECT_EQ(queue, QStringList({"R1" + GS + GS, "R2" + GS + "admin" + GS + "second"}));
    EXPECT_EQ(rowsOf("tb_Request", "Status", "RequestID"), QStringList({"0", "0"}));
}

// R9 carries an older stamp than R1 and R2, yet it goes to the next take, because it appears only
// after the first one has read its rows. The trigger's INSERT names no columns and so follows the
// table's order: id, input, output, status, timeout, user, stamp. It fires on updates only, so the
// insert does not set it off again.
TEST_F(RequestQueue, RowInsertedDuringATakeIsTakenOnceByTheNextTakeOnTheOtherConnection)
{
    // The web front end places R9 while the first take is marking R1.
    afterUpdate(QStringLiteral(
        "IF NEW.\"RequestID\" = 'R1' THEN INSERT INTO \"tb_Request\" VALUES ('R9', 'late', '', "
        "'1', '0', 'web', '2024/03/07 09:59:59'); END IF;"));
    insertRequest("R1", "1", "0", "2024/03/07 10:00:01");
    insertRequest("R2", "1", "0", "2024/03/07 10:00:02");

    U_Database other;
    other.toOpenConn(db.connectionString(), QStringLiteral("P"));
    QStringList first;
    QStringList second;
    // The first call takes R1 and R2, the second finds R9. The last two calls find nothing and
    // prove that neither connection takes a row the other already has.
    store.ToGET_UserRequest(first);
    other.ToGET_UserRequest(second);
    store.ToGET_UserRequest(first);
    other.ToGET_UserRequest(second);
    other.toCloseConn();

    EXPECT_EQ(first, QStringList({"R1" + GS + "admin" + GS + "x", "R2" + GS + "admin" + GS + "x"}));
    EXPECT_EQ(second, QStringList({"R9" + GS + "web" + GS + "late"}));
    EXPECT_EQ(requestCell("R9", "Status"), "0");
}

// The trigger's update of R2 fires the trigger once more, but then NEW is R2 and the condition
// stops it. A take that queued whatever it had read, without checking that its own mark still
// found the row waiting, would return R2 too.
TEST_F(RequestQueue, RowTakenElsewhereAfterItWasReadIsNotQueued)
{
    // Another taker marks R2 between this take's read and its own mark of R2.
    afterUpdate(QStringLiteral("IF NEW.\"RequestID\" = 'R1' THEN UPDATE \"tb_Request\" SET "
                               "\"Status\" = '0' WHERE \"RequestID\" = 'R2'; END IF;"));
    insertRequest("R1", "1", "0", "2024/03/07 10:00:01");
    insertRequest("R2", "1", "0", "2024/03/07 10:00:02");
    insertRequest("R3", "1", "0", "2024/03/07 10:00:03");
    QStringList queue;
    store.ToGET_UserRequest(queue);
    EXPECT_EQ(queue, QStringList({"R1" + GS + "admin" + GS + "x", "R3" + GS + "admin" + GS + "x"}));
}

TEST_F(RequestQueue, TwoTakersRacingQueueEveryRowExactlyOnce)
{
    systemState(); // made before the second thread reads it
    // The flag is the only variable both threads use at the same time. Each list belongs to one
    // thread, and theirs is read here only after join().
    std::atomic<bool> stop {false};
    QStringList theirs;
    std::thread taker([&] {
        U_Database other;
        other.toOpenConn(db.connectionString(), QStringLiteral("P"));
        while (!stop.load())
            other.ToGET_UserRequest(theirs);
        // One more take after the flag is seen, for rows that arrived after the loop's last take.
        other.ToGET_UserRequest(theirs);
        other.toCloseConn();
    });
    QStringList ours;
    constexpr int rows = 150;
    for (int i = 0; i < rows; ++i) {
        // Ids run from Q000 to Q149. The minute is i % 60, so stamps repeat: Q000, Q060 and Q120
        // all carry 10:00:00, and the takers also have to cope with equal stamps.
        insertRequest(QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')), "1", "0",
                      QStringLiteral("2024/03/07 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
        store.ToGET_UserRequest(ours);
    }
    stop = true;
    taker.join();
    // The other taker has ended, so whatever is still waiting must come out here.
    store.ToGET_UserRequest(ours);

    const QStringList all = ours + theirs;
    QSet<QString> ids;
    for (const QString &item : all)
        ids.insert(item.section(GS, 0, 0));
    // The total and the distinct ids are both needed: one row lost and another queued twice would
    // still total 150, but leave only 149 ids.
    EXPECT_EQ(all.size(), rows) << "ours " << ours.size() << ", theirs " << theirs.size();
    EXPECT_EQ(ids.size(), rows);
    EXPECT_EQ(rowsOf("tb_Request", "Status", "RequestID"), QStringList(rows, QStringLiteral("0")));
}

// One pass adds 1 to a taken row's Timeout while it is below 3 and deletes the row once it is 3 or
// more. Row B goes from 2 to 3 in the first pass and is deleted in the second.
TEST_F(RequestQueue, AgeingRaisesTakenRowsDeletesThoseAgedThreeTimesAndSkipsOnlyBadTimeouts)
{
    struct Row
    {
        // The expected Timeout after the first and after the second pass.
        const char *id, *status, *timeout, *afterOne, *afterTwo;
    };
    const Row rows[] = {
        {"A", "0", "0", "1", "2"},
        {"B", "0", "2", "3", "<no row>"},
        {"C", "0", "3", "<no row>", "<no row>"},
        {"D", "0", "17", "<no row>", "<no row>"},
        {"E", "0", "x", "x", "x"}, // no whole number: left alone, the pass goes on
        {"F", "0", "2.5", "2.5", "2.5"},
        {"G", "0", "-1", "0", "1"},
        {"H", "1", "5", "5", "5"}, // still waiting: never aged
        {"I", "0", " 1", "2", "3"},
    };
    for (const Row &r : rows)
        insertRequest(r.id, r.status, r.timeout, "2024/03/07 10:00:00");
    // N has no Timeout at all; it must survive both passes with the column still null.
    db.connection().execute(
        QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Status\") VALUES ('N', '0')"));

    store.ToDEL_UserRequest();
    for (const Row &r : rows)
        EXPECT_EQ(requestCell(r.id, "Timeout"), r.afterOne) << r.id;
    store.ToDEL_UserRequest();
    for (const Row &r : rows)
        EXPECT_EQ(requestCell(r.id, "Timeout"), r.afterTwo) << r.id;
    EXPECT_EQ(requestCell("N", "Timeout"), "<null>");
    EXPECT_EQ(requestCell("H", "Status"), "1");
}

TEST_F(RequestQueue, OutputKeepsBackslashesAsSlMarksAndItsFailureReachesTheCaller)
{
    insertRequest("R1", "0", "0", "2024/03/07 10:00:00");
    insertRequest("R2", "0", "0", "2024/03/07 10:00:00");
    // Each backslash is stored as #SL. The doubled ones are C++ escapes, so the path has three
    // backslashes and the stored text three marks.
    store.ToSET_UserRequest_RequestID(QStringLiteral("R1"), QStringLiteral("C:\\Web\\Temp\\a.csv"));
    EXPECT_EQ(requestCell("R1", "Output"), "C:#SLWeb#SLTemp#SLa.csv");
    // Without its backslashes the awkward text has nothing to replace and must come back exactly.
    store.ToSET_UserRequest_RequestID(QStringLiteral("R2"), awkwardText().remove(u'\\'));
    EXPECT_EQ(requestCell("R2", "Output"), awkwardText().remove(u'\\'));
    // No row R7 exists: the update matches nothing, which is neither an error nor a reason to add
    // a row.
    EXPECT_NO_THROW(store.ToSET_UserRequest_RequestID(QStringLiteral("R7"), QStringLiteral("y")));
    EXPECT_EQ(countOf("tb_Request"), 2);

    // With the connection closed this call throws, unlike taking, ageing and clearing, which
    // return quietly in the next test.
    store.toCloseConn();
    EXPECT_THROW(store.ToSET_UserRequest_RequestID(QStringLiteral("R1"), QStringLiteral("z")),
                 Failure);
}

TEST_F(RequestQueue, ClearingDeletesWaitingAndTakenRowsAndAClosedStoreFailsQuietly)
{
    insertRequest("R1", "1", "0", "2024/03/07 10:00:00");
    insertRequest("R2", "0", "3", "2024/03/07 10:00:00");
    store.ToDEL_UserRequestALL();
    EXPECT_EQ(countOf("tb_Request"), 0);

    insertRequest("R3", "1", "0", "2024/03/07 10:00:00");
    // Only the store's connection closes; the fixture's own one still reads R3 and finds it
    // waiting.
    store.toCloseConn();
    QStringList queue;
    store.ToGET_UserRequest(queue);
    store.ToDEL_UserRequest();
    store.ToDEL_UserRequestALL();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(requestCell("R3", "Status"), "1");
}

// A value that is not one of the levels takes "on", and one warning per read names both.
TEST(StoreSynchronousCommit, ConfigValues)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("Config.ini"));
    // Asked before any case writes the file.
    EXPECT_EQ(storeSynchronousCommit(path), QStringLiteral("off")) << "no file";
    // A missing, empty or #NULL value means "off", while an unknown one falls back to "on", the
    // level that waits for the disk. Case and surrounding blanks do not matter, so " OFF " gives
    // "off". The whole value has to match: a text that merely begins with "off" is unknown.
    const struct
    {
        const char *line;
        const char *expected;
        bool warned;
    } cases[] = {
        {"Host=localhost", "off", false}, // no key
        {"SynchronousCommit=#NULL", "off", false},
        {"SynchronousCommit=", "off", false},
        {"SynchronousCommit= OFF ", "off", false},
        {"synchronouscommit=on", "on", false},
        {"SynchronousCommit=Local", "local", false},
        {"SynchronousCommit=remote_write", "remote_write", false},
        {"SynchronousCommit=remote_apply", "remote_apply", false},
        {"SynchronousCommit=maybe", "on", true},
        {"SynchronousCommit=off'; SELECT 1; --", "on", true},
    };
    QList<std::pair<LinePriority, QString>> heard;
    setLogEcho([&heard](LinePriority weight, const QString &line) {
        heard.append({weight, line});
    });
    // A failed ASSERT leaves the test early; the echo must not outlive `heard`.
    const auto stopEcho = qScopeGuard([] { setLogEcho({}); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        heard.clear();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[DB]\r\n") + c.line + "\r\n");
        file.close();
        // The same path is rewritten for each case, so a level remembered from an earlier read
        // would fail here.
        EXPECT_EQ(storeSynchronousCommit(path), QLatin1String(c.expected));
        if (!c.warned) {
            EXPECT_TRUE(heard.isEmpty()) << heard.value(0).second.toStdString();
            continue;
        }
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard[0].first, LinePriority::Warning);
        // Takes everything after the first equals sign, so "SynchronousCommit=maybe" gives
        // "maybe", the text the warning has to quote.
        const QString found = QString::fromLatin1(c.line).section(QLatin1Char('='), 1).trimmed();
        EXPECT_TRUE(heard[0].second.endsWith(
            QStringLiteral("Config.ini [DB] SynchronousCommit=") + found
            + QStringLiteral(" is not one of on, off, local, remote_write, remote_apply: "
                             "SynchronousCommit=on applies")))
            << heard[0].second.toStdString();
    }
}

// The store's connection commits as Config.ini says, and the request queue's own writes wait
// for the disk whatever it says: the trigger reads the session's setting as each statement of
// the store's connection runs.
TEST_F(RequestQueue, QueueWritesAreDurableOnAConnectionThatOtherwiseDoesNotWait)
{
    for (const char *configured : {"off", "on"}) {
        SCOPED_TRACE(configured);
        test::ProgramFolder folder;
        const QString config = folder.file(QStringLiteral("Config.ini"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[DB]\r\nSynchronousCommit=") + configured + "\r\n");
        file.close();
        // The path is set only around the reopening, so the level has to be picked up while the
        // connection opens. It is cleared again because the folder lives for just this round.
        currentSettings().ConfigFilePath = config;
        store.toCloseConn();
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        currentSettings().ConfigFilePath.clear();

        DbConnection &admin = db.connection();
        // The second round starts with an empty log; n then gives the order of the writes.
        admin.execute(QStringLiteral("DROP TABLE IF EXISTS commit_levels"));
        admin.execute(
            QStringLiteral("CREATE TABLE commit_levels (n serial, what text, level text)"));
        admin.execute(QStringLiteral(
            "CREATE OR REPLACE FUNCTION note_level() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN INSERT INTO commit_levels (what, level) VALUES (TG_TABLE_NAME || ' ' || TG_OP, "
            "current_setting('synchronous_commit')); RETURN NULL; END $$"));
        // tb_SystemStatus is the control: its updates show the connection's ordinary level next to
        // the queue's.
        for (const char *table : {"tb_Request", "tb_SystemStatus"})
            admin.execute(QStringLiteral("CREATE OR REPLACE TRIGGER note_level AFTER INSERT OR "
                                         "UPDATE OR DELETE ON \"%1\" FOR EACH ROW EXECUTE "
                                         "FUNCTION note_level()")
                              .arg(QLatin1String(table)));
        // Returns what was logged since the last call and empties the log, so each check sees only
        // its own writes.
        const auto levels = [&] {
            QStringList seen;
            DbRowSet rows = admin.query(QStringLiteral(
                "SELECT what || '=' || level AS seen FROM commit_levels ORDER BY n"));
            for (; !rows.atEnd(); rows.moveNext())
                seen << rows.value(QStringLiteral("seen"));
            admin.execute(QStringLiteral("DELETE FROM commit_levels"));
            return seen;
        };
        insertRequest("R1", "1", "0", "2024/03/07 10:00:01");
        insertRequest("R2", "0", "3", "2024/03/07 10:00:00");
        // The two inserts above were logged as well; drop them.
        levels();

        const QString service = QStringLiteral("tb_SystemStatus UPDATE=") + configured;
        QStringList queue;
        // The service writes on both sides of the take show that "on" holds for the queue write
        // alone and that the configured level is back afterwards. R2 is already taken, so only R1
        // gives an update.
        store.toSETService(QStringLiteral("1"));
        store.ToGET_UserRequest(queue);
        store.toSETService(QStringLiteral("1"));
        EXPECT_EQ(levels(), QStringList({service, "tb_Request UPDATE=on", service}));
        EXPECT_EQ(queue.size(), 1);

        store.ToDEL_UserRequest(); // R1 aged, R2 deleted, in the order the server gives
        // Sorted because the order of the two changes is not fixed.
        QStringList ageing = levels();
        ageing.sort();
        EXPECT_EQ(ageing, QStringList({"tb_Request DELETE=on", "tb_Request UPDATE=on"}));

        store.ToSET_UserRequest_RequestID(QStringLiteral("R1"), QStringLiteral("C:\\a.csv"));
        store.toSETService(QStringLiteral("1"));
        // R1 is the only row left, hence a single DELETE in the log.
        store.ToDEL_UserRequestALL();
        store.toSETService(QStringLiteral("1"));
        EXPECT_EQ(levels(),
                  QStringList({"tb_Request UPDATE=on", service, "tb_Request DELETE=on", service}));

        // With nothing to take, the intake sets nothing.
        store.ToGET_UserRequest(queue);
        store.toSETService(QStringLiteral("1"));
        EXPECT_EQ(levels(), QStringList({service}));
        // The next round drops and remakes commit_levels; with the triggers still in place, a
        // write to either table in that gap would fail.
        for (const char *table : {"tb_Request", "tb_SystemStatus"})
            admin.execute(
                QStringLiteral("DROP TRIGGER note_level ON \"%1\"").arg(QLatin1String(table)));
    }
}

} // namespace
} // namespace vxt
