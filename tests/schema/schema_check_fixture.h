/*
 * Sets up the process-wide state that a schema check works with and offers queries to judge the
 * result. The older...Table functions describe earlier layouts as data, and makeOlderTable builds
 * them from the newer table in the database. SetUp does not ask for a database, so a test that
 * uses the connection must do that first. Prompt and progress hook refer to members of the fixture
 * and are taken back in TearDown.
 */
#pragma once

// The fixture of the schema check tests: a program folder with the shipped schema template,
// the test's own database cloned from the run's template, scripted answers, the captions and
// a clock that stands still.

#include "foundation/process_state.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "schema/database_table_list.h"
#include "schema/progress_label.h"
#include "schema/schema_template.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace vxt::test {

// The build must define the macro as a string literal holding the path, since QStringLiteral
// accepts nothing else.
inline const QString shippedSchemaFile = QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE);

// The older layout: the successor less the columns that came with it.
struct OlderTable
{
    QString name;
    // This table must exist in the database, because the older one is copied from it.
    QString successor;
    QStringList droppedColumns;
    QString keyColumn;
    // Stays false for the log tables, whose functions leave it out; the circuit and outlet tables
    // set it.
    bool foreignKeyToPDU = false;
};

// Both ends are included and numbers are padded to two digits: 7 gives "Outlet07_kWh", and 49 to
// 72 gives 24 names. The list is empty when first is greater than last.
inline QStringList outletKWhColumnsFrom(int first, int last)
{
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << QStringLiteral("Outlet%1_kWh").arg(n, 2, 10, QLatin1Char('0'));
    return names;
}

inline OlderTable olderCircuitTable()
{
    return {QStringLiteral("tb_PDUCircuit"),
            QStringLiteral("tb_PDUCircuitV1"),
            {QStringLiteral("Voltage"), QStringLiteral("Frequency"), QStringLiteral("PowerFactor"),
             QStringLiteral("VoltageImbalance")},
            QStringLiteral("CircuitID"),
            true};
}
inline OlderTable olderOutletTable()
{
    return {QStringLiteral("tb_PDUOutlet"),
            QStringLiteral("tb_PDUOutletV1"),
            {QStringLiteral("ActivePower"), QStringLiteral("ApparentPower")},
            QStringLiteral("OutletID"),
            true};
}
// The group stands before the V1 of the successor: "07" gives tb_PDULogGroup07 and
// tb_PDULogGroup07V1. Two circuits with four columns each make eight dropped columns.
inline OlderTable olderPDULogTable(const QString &group)
{
    QStringList dropped;
    for (const char *circuit : {"Circuit01_", "Circuit02_"})
        for (const char *column : {"Voltage", "Frequency", "PowerFactor", "VoltageImbalance"})
            dropped << QLatin1String(circuit) + QLatin1String(column);
    return {QStringLiteral("tb_PDULogGroup") + group,
            QStringLiteral("tb_PDULogGroup%1V1").arg(group), dropped, QStringLiteral("Idx")};
}
// Dropping 49 to 72 leaves the 48 counters of the older layout.
inline OlderTable olderKWhLogTable(const QString &group)
{
    return {QStringLiteral("tb_PDUkWhLogGroup") + group,
            QStringLiteral("tb_PDUkWhLogGroup%1V1").arg(group), outletKWhColumnsFrom(49, 72),
            QStringLiteral("Idx")};
}
inline OlderTable olderOutletLogTable(const QString &group)
{
    return {QStringLiteral("tb_PDUOutletLogGroup") + group,
            QStringLiteral("tb_PDUOutletLogGroup%1V1").arg(group),
            {QStringLiteral("Outlet_ActivePower"), QStringLiteral("Outlet_ApparentPower")},
            QStringLiteral("Idx")};
}

class SchemaCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first because the lines after it fill the state that it clears.
        resetProcessState();
        SetAppVersionInfo(settingsIndex());
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        // The list outlives a test, so it is cleared before and after each one; names left by
        // another test would otherwise still be listed.
        DatabaseTableList().clear();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
        setPrompt(&answers);
        // The function keeps a pointer to this fixture and collects the captions in the order they
        // are shown.
        ProgressLabel() = [this](const QString &caption) {
            captions << caption;
        };
        // The program folder gets its own copy, so a test can replace the template without
        // touching the shipped file.
        QFile::copy(shippedSchemaFile, folder.file(QLatin1String(SchemaTemplateFileName)));
    }
    void TearDown() override
    {
        // The hooks must go before the fixture is destroyed, or a later caption or question would
        // reach a dead object.
        ProgressLabel() = nullptr;
        setPrompt(nullptr);
        DatabaseTableList().clear();
        resetProcessState();
    }

    // Replaces the whole content of the folder's copy. A failed ASSERT leaves only this function;
    // the calling test goes on unless it checks for the failure.
    void useTemplate(const QByteArray &content)
    {
        QFile file(folder.file(QLatin1String(SchemaTemplateFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Reads the shipped file and not the folder's copy, so the result stays the same after
    // useTemplate.
    static QString shipped(const char *section, const char *key)
    {
        return readSchemaTemplate(shippedSchemaFile, QLatin1String(section), QLatin1String(key));
    }

    // Joins the files found below the Error folder. The text is empty when that folder does not
    // exist, so comparing with QString() proves that nothing was logged.
    QString errorLog() const
    {
        QString text;
        QDirIterator it(folder.path() + QStringLiteral("Error"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLatin1(file.readAll());
        }
        return text;
    }

    DbConnection &connection() { return db.connection(); }
    void run(const QString &sql, const QVariantList &values = {})
    {
        connection().execute(sql, values);
    }
    QString valueOf(const QString &sql, const QVariantList &values = {})
    {
        DbRowSet rows = connection().query(sql, values);
        return rows.atEnd() ? QStringLiteral("<none>") : rows.value(rows.columnNames().first());
    }
    int count(const QString &sql, const QVariantList &values = {})
    {
        return valueOf(sql, values).toInt();
    }
    int rowsOf(const QString &table)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    }
    QStringList tables()
    {
        QStringList names = connection().tables();
        // Sorted so that two lists can be compared whatever order the driver reports.
        names.sort();
        return names;
    }
    bool tableExists(const QString &table) { return connection().tables().contains(table); }
    // The names come in table order; an unknown table gives an empty list and no error.
    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        DbRowSet rows = connection().query(
            QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name "
                           "= ? ORDER BY ordinal_position"),
            {table});
        for (; !rows.atEnd(); rows.moveNext())
            names << rows.value(QStringLiteral("column_name"));
        return names;
    }
    // The constraints of a table as "name:type" (p primary, f foreign key).
    QStringList constraintsOf(const QString &table)
    {
        QStringList names;
        // The cast to regclass folds unquoted names to lower case, so without quote_ident tb_PDU
        // would be looked up as tb_pdu. A table that does not exist makes the query fail instead
        // of giving no rows.
        DbRowSet rows = connection().query(
            QStringLiteral("SELECT conname || ':' || contype::text AS c FROM pg_constraint WHERE "
                           "conrelid = quote_ident(?)::regclass ORDER BY conname"),
            {table});
        for (; !rows.atEnd(); rows.moveNext())
            names << rows.value(QStringLiteral("c"));
        return names;
    }
    QString commentOf(const QString &table)
    {
        return valueOf(QStringLiteral("SELECT obj_description(quote_ident(?)::regclass, "
                                      "'pg_class')"),
                       {table});
    }
    QString primaryKeyColumnOf(const QString &table)
    {
        return valueOf(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON "
                                      "a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) WHERE "
                                      "i.indrelid = quote_ident(?)::regclass AND i.indisprimary"),
                       {table});
    }

    // Builds an older table as the earlier versions had it, with rows keyed by the given ids.
    void makeOlderTable(const OlderTable &older, const QStringList &keys = {})
    {
        // LIKE with INCLUDING DEFAULTS takes over columns, defaults and NOT NULL, but no keys,
        // which is why primary and foreign key are added separately below.
        run(QStringLiteral("CREATE TABLE \"%1\" (LIKE \"%2\" INCLUDING DEFAULTS)")
                .arg(older.name, older.successor));
        for (const QString &column : older.droppedColumns)
            run(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(older.name, column));
        run(QStringLiteral("ALTER TABLE \"%1\" ADD PRIMARY KEY (\"%2\")")
                .arg(older.name, older.keyColumn));
        // Only the key column is given a value, so every other column must have a default or
        // accept null.
        for (const QString &key : keys)
            run(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)")
                    .arg(older.name, older.keyColumn),
                {key});
        // NOT VALID skips the check of rows already present. The rows just inserted hold no chosen
        // PDUID and might match nothing in tb_PDU.
        if (older.foreignKeyToPDU)
            run(QStringLiteral("ALTER TABLE \"%1\" ADD FOREIGN KEY (\"PDUID\") REFERENCES "
                               "\"tb_PDU\" (\"PDUID\") NOT VALID")
                    .arg(older.name));
    }

    // The database as the validation would have listed it.
    void listDatabaseTables()
    {
        // The names are appended, so the list is emptied first. Each name is followed by a comma,
        // the last one too, as in "tb_MF,tb_PDU,".
        DatabaseTableList().clear();
        for (const QString &name : connection().tables())
            DatabaseTableList() += name + QLatin1Char(',');
    }

    TestDatabase db;
    ProgramFolder folder;
    ScriptedPrompt answers;
    QStringList captions;
};

} // namespace vxt::test
