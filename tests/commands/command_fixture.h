#pragma once

#include "alerts/manager_objects.h"
#include "commands/command_pipeline.h"
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/logs.h"
#include "foundation/pending_marks.h"
#include "foundation/process_state.h"
#include "foundation/random_source.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "link/device_request_entry.h"
#include "platform/clock.h"
#include "store/u_database.h"
#include "tests/link/link_fixture.h"
#include "tests/store/store_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace vxt::test {

// The request id every test sends.
inline const QString RequestId = QStringLiteral("R20240307");
inline const QString UserId = QStringLiteral("operator1");

// A request record as the front end writes it: the code at characters 5 to 9 of field 0, then
// the arguments from field 2 on, joined by character 31.
inline QString requestRecord(const QString &code, const QStringList &arguments)
{
    QStringList fields {QStringLiteral("0001") + code, QStringLiteral("-")};
    for (const QString &a : arguments)
        fields << a;
    return fields.join(QChar(31));
}

// Handlers run against a real database (tb_Process), real link objects for groups 0 to 2 that
// are never started (queueing needs no network), the model reset, the clock frozen and the
// error log written into a program folder of the test's own.
class CommandTest : public ::testing::Test
{
protected:
    static constexpr int LinkedGroups = 3;

    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        prepareProcessTable();
        if (HasFatalFailure())
            return;
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        seedRandomSource(7);
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        makeLinks();
        objects.Database = &store;
    }
    void makeLinks()
    {
        for (int g = 0; g < LinkedGroups; ++g) {
            links[g] = std::make_unique<U_IPD>(qint16(g), &listener);
            objects.IPD[std::size_t(g)] = links[g].get();
        }
    }
    // A new case within one test: the box, its PDUs and their kWh counters, the group's link
    // and the process rows as at the start (the whole model's reset is slow under the
    // sanitizers).
    void freshStart(int group, int box)
    {
        ipdGroupRecord(group) = IPDGroupRecord();
        ResetMF(group, box);
        for (int unit = 0; unit < UnitCount; ++unit) {
            ResetPDU(group, box, unit);
            ResetPDUKWhCounters(group, box, unit);
            systemState().PDUKWhChanged(group, box, unit) = 0;
        }
        links[group] = std::make_unique<U_IPD>(qint16(group), &listener);
        objects.IPD[std::size_t(group)] = links[group].get();
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_Process\""));
    }

    void prepareProcessTable()
    {
        DbConnection &conn = db.connection();
        if (conn.tables().contains(QStringLiteral("tb_Process"))) {
            conn.execute(QStringLiteral("DELETE FROM \"tb_Process\""));
            return;
        }
        const QString create = createStatementOf(QStringLiteral("tb_Process"));
        ASSERT_FALSE(create.isEmpty());
        conn.execute(create);
    }

    // A PDU that is present and has answered (so its protocol is known); older selects the
    // older protocol.
    static void havePDU(int group, int box, int pdu, bool older)
    {
        PDURecord &record = pduRecord(group, box, pdu);
        record.Enable = QStringLiteral("1");
        record.PDUStatus = QStringLiteral("1");
        record.OlderProtocol = older ? 1 : 0;
        record.ReplySeen[0] = 1;
    }

    // A process id of this request: the request id and three groups 000 to 100.
    static bool isProcessIdOfRequest(const QString &id)
    {
        static const QRegularExpression shape(
            QStringLiteral("^R20240307(\\d{3})(\\d{3})(\\d{3})$"));
        const QRegularExpressionMatch m = shape.match(id);
        if (!m.hasMatch())
            return false;
        for (int i = 1; i <= 3; ++i)
            if (m.captured(i).toInt() > 100)
                return false;
        return true;
    }

    // The entries waiting for a box, with a well-formed process id shown as "PID" and the
    // fields joined by " | ".
    QStringList queued(int group, int box) const
    {
        QStringList shown;
        for (const QString &entry : links[group]->deviceRequests(qint16(box))) {
            QStringList fields = splitRequestEntry(entry);
            if (!fields.isEmpty() && isProcessIdOfRequest(fields[0]))
                fields[0] = QStringLiteral("PID");
            shown << fields.join(QStringLiteral(" | "));
        }
        return shown;
    }
    // The raw entries of a box.
    QStringList rawQueued(int group, int box) const
    {
        return links[group]->deviceRequests(qint16(box));
    }

    // Every tb_Process row as "Idx | GroupLevel | MFLevel | Remark", ordered by Idx, with a
    // well-formed process id shown as "PID".
    QStringList processRows()
    {
        QStringList rows;
        DbRowSet set = db.connection().query(
            QStringLiteral("SELECT * FROM \"tb_Process\" ORDER BY \"Idx\""));
        for (; !set.atEnd(); set.moveNext()) {
            QString idx = set.value(QStringLiteral("Idx"));
            if (isProcessIdOfRequest(idx))
                idx = QStringLiteral("PID");
            rows << QStringList {idx, set.value(QStringLiteral("GroupLevel")),
                                 set.value(QStringLiteral("MFLevel")),
                                 set.value(QStringLiteral("Remark"))}
                        .join(QStringLiteral(" | "));
        }
        return rows;
    }
    QStringList processIds()
    {
        QStringList ids;
        DbRowSet set = db.connection().query(
            QStringLiteral("SELECT \"Idx\" FROM \"tb_Process\" ORDER BY \"Idx\""));
        for (; !set.atEnd(); set.moveNext())
            ids << set.value(QStringLiteral("Idx"));
        return ids;
    }

    // From here on every INSERT that reaches tb_Process is counted, also one the table's key
    // refuses: the count is a sequence, which a failed statement does not roll back.
    void countProcessInserts()
    {
        DbConnection &conn = db.connection();
        conn.execute(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS process_inserts"));
        conn.execute(QStringLiteral(
            "CREATE OR REPLACE FUNCTION count_process_insert() RETURNS trigger AS "
            "'BEGIN PERFORM nextval(''process_inserts''); RETURN NEW; END' LANGUAGE plpgsql"));
        conn.execute(
            QStringLiteral("DROP TRIGGER IF EXISTS count_process_insert ON \"tb_Process\""));
        conn.execute(QStringLiteral("CREATE TRIGGER count_process_insert BEFORE INSERT ON "
                                    "\"tb_Process\" FOR EACH ROW EXECUTE FUNCTION "
                                    "count_process_insert()"));
        conn.query(QStringLiteral("SELECT setval('process_inserts', 1, false)"));
    }
    qint64 processInserts()
    {
        DbRowSet set = db.connection().query(QStringLiteral(
            "SELECT CASE WHEN is_called THEN last_value ELSE 0 END AS n FROM process_inserts"));
        return set.value(QStringLiteral("n")).toLongLong();
    }

    // The process ids of every entry queued on a group's link, sorted, each once.
    QStringList entryIds(int group) const
    {
        QStringList ids;
        for (int box = 0; box < BoxCount; ++box)
            for (const QString &entry : links[group]->deviceRequests(qint16(box)))
                ids << entryField(splitRequestEntry(entry), EntryProcessId);
        ids.sort();
        ids.removeDuplicates();
        return ids;
    }

    int queuedCount() const
    {
        int n = 0;
        for (int g = 0; g < LinkedGroups; ++g)
            for (int box = 0; box < BoxCount; ++box)
                n += int(links[g]->deviceRequests(qint16(box)).size());
        return n;
    }

    // The lines of today's error log.
    QStringList errorLines() const
    {
        QFile file(folder.path() + QStringLiteral("Error/202403/errlog_20240307.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }
    static QString errorLine(const QString &procedure, int step, const QString &message)
    {
        return QStringLiteral("2024/03/07 14:05:09=ERROR_%1 erro_code(%2) : %3")
            .arg(procedure)
            .arg(step)
            .arg(message);
    }

    // Nothing queued anywhere, no process row, no error line.
    void expectSilent()
    {
        EXPECT_EQ(queuedCount(), 0);
        EXPECT_TRUE(processRows().isEmpty());
        EXPECT_TRUE(errorLines().isEmpty());
    }

    // Runs the handler as the request timer does.
    void run(DeviceCommandHandler handler, const QString &code, const QStringList &arguments)
    {
        handler(objects, RequestId, UserId, requestRecord(code, arguments), code);
    }

    ProgramFolder folder;
    TestDatabase db;
    U_Database store;
    RecordingListener listener;
    std::unique_ptr<U_IPD> links[LinkedGroups];
    ManagerObjects objects;
};

} // namespace vxt::test
