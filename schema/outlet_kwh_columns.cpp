/*
 * Brings a kWh log table up to the full set of outlet columns. It reads the existing column names
 * from the catalogue, marks the outlets found, and adds the rest with a single batch. A failure at
 * any step closes the connection, logs the step and gives false. A table that already has all the
 * columns is left untouched.
 */
#include "schema/outlet_kwh_columns.h"

#include "foundation/logs.h"
#include "platform/db_connection.h"
#include "schema/table_migration.h"

#include <array>

namespace vxt {

namespace {

constexpr int OutletKWhColumnCount = 72;

// Tests for ASCII digits only; QChar::isDigit would also accept digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString columnNameOf(int outlet)
{
    // Pads to two digits: outlet 7 gives "Outlet07_kWh".
    return QStringLiteral("Outlet%1_kWh").arg(outlet, 2, 10, QLatin1Char('0'));
}

} // namespace

bool DoCheck_column_exists_for_table(const QString &connectionText, const QString &tableName)
{
    qint16 step = 99;
    DbConnection connection;
    try {
        // Indexed by outlet number; slot 0 stays unused.
        std::array<bool, OutletKWhColumnCount + 1> present {};
        step = 1;
        connection.open(connectionText);

        step = 2;
        // The table name is bound, so no name can change what the query does.
        DbRowSet rows = connection.query(
            QStringLiteral("SELECT Column_name from INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = "
                           "? AND Column_name LIKE 'Outlet%_kWh'"),
            {tableName});
        for (; !rows.atEnd(); rows.moveNext()) {
            const QString column = rows.value(QStringLiteral("Column_name"));
            // "Outlet" is six characters long, so the number starts at position 6. "Outlet07_kWh"
            // gives "07"; "Outlet7_kWh" gives "7_", which stops the whole check with an error.
            const QString number = column.mid(6, 2);
            if (number.size() != 2 || !isAsciiDigit(number[0]) || !isAsciiDigit(number[1]))
                throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
            // Only the exact name counts: "Outlet100_kWh" is not outlet 10.
            const int outlet = number.toInt();
            if (outlet >= 1 && outlet <= OutletKWhColumnCount && column == columnNameOf(outlet))
                present[outlet] = true;
        }
        rows.close();

        step = 3;
        // A table that does not exist returns no columns, so all 72 are put in the batch and the
        // ALTER fails, which leads to false. The default '-' is what lets a NOT NULL column be
        // added to a table that already has rows.
        QString batch;
        for (int outlet = 1; outlet <= OutletKWhColumnCount; ++outlet)
            if (!present[outlet])
                batch += QStringLiteral("ALTER TABLE public.") + QuoteName(tableName)
                    + QStringLiteral(" ADD COLUMN ") + QuoteName(columnNameOf(outlet))
                    + QStringLiteral(" character varying(8) NOT NULL DEFAULT '-';");
        if (!batch.isEmpty())
            connection.execute(batch);

        step = 4;
        connection.close();
        return true;
    } catch (const std::exception &error) {
        const auto *failure = dynamic_cast<const Failure *>(&error);
        const QString number = failure ? failure->number() : QStringLiteral("0");
        const QString description
            = failure ? failure->description() : QString::fromLocal8Bit(error.what());
        connection.close();
        LogError(QStringLiteral("ERROR_DoCheck_column_exists_for_table"), step,
                 QStringLiteral("Error :") + description + QStringLiteral("(") + number
                     + QStringLiteral(")") + QStringLiteral(", DoCheck_column_exists_for_table"));
        return false;
    }
}

} // namespace vxt
