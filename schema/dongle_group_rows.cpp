/*
 * Reads which groups already have a row in tb_IPDGroup and inserts default rows for the others. It
 * runs on a connection of its own, and the step number records how far it came so that the error
 * text can name the place. Existing rows are never changed, so a second run over a complete table
 * inserts nothing.
 */
#include "schema/dongle_group_rows.h"

#include "foundation/date_text.h"
#include "foundation/model_array.h"
#include "foundation/settings_record.h"
#include "foundation/two_digits.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "schema/table_migration.h"

#include <QStringList>
#include <array>

namespace vxt {

namespace {

// A GroupID names a group when it reads as a whole number from 1 to 50.
int groupOf(const QString &groupId)
{
    bool ok = false;
    const int value = groupId.trimmed().toInt(&ok);
    // Gives 0 for whatever names no group: " 07 " gives 7, while "51", "0" and "abc" give 0.
    return ok && value >= 1 && value <= GroupCount ? value : 0;
}

} // namespace

QString DoDB_UpgradeTABLE_tb_IPDGroup(const QString &tableName)
{
    int step = 99;
    DbConnection connection;
    try {
        const QString time = DateToText(Clock::now(), 0);
        const DBConnectionSettings &db = currentSettings().DB;
        step = 1;
        connection.open(BuildConnectionString(db.ConnectionTemplate, db.Host, db.Port,
                                              db.DatabaseName, db.UserName, db.UserPassword));
        if (tableName == QLatin1String("tb_IPDGroup")) {
            step = 2;
            // One slot more than there are groups, so that a group number is its own index; slot 0
            // takes the rows whose GroupID names no group and is not read later.
            std::array<bool, GroupCount + 1> present {};
            DbRowSet rows
                = connection.query(QStringLiteral("SELECT * FROM ") + QuoteName(tableName));
            for (; !rows.atEnd(); rows.moveNext())
                present[groupOf(rows.value(QStringLiteral("GroupID")))] = true;
            // The result is finished with before the same connection runs the INSERT.
            rows.close();

            step = 3;
            QStringList lists;
            for (int group = 1; group <= GroupCount; ++group) {
                if (present[group])
                    continue;
                // The INSERT names no columns, so these twelve values must follow the table's
                // column order. Group 7 starts with '07', '07' and ends with the time taken at the
                // start, the same for all new rows.
                const QString g = twoDigits(group);
                lists << QStringLiteral("('%1', '%1', '0', '0', '0.0.0.0', '-', '0', '0', '0', "
                                        "'0', '0', '%2')")
                             .arg(g, time);
            }
            step = 4;
            // With no group missing, the statement would end after VALUES, which is not valid SQL.
            if (!lists.isEmpty())
                connection.execute(QStringLiteral("INSERT INTO ") + QuoteName(tableName)
                                   + QStringLiteral(" VALUES ") + lists.join(QStringLiteral(", ")));
        }
        step = 9;
        connection.close();
        return {};
    } catch (const std::exception &error) {
        const auto *failure = dynamic_cast<const Failure *>(&error);
        const QString description
            = failure ? failure->description() : QString::fromLocal8Bit(error.what());
        // Step 99 means that the failure came before the connection was opened, so there is
        // nothing to close.
        if (step != 99)
            connection.close();
        return QStringLiteral("ERROR_DoDB_UpgradeTABLE_tb_IPDGroup, error_code=")
            + QString::number(step) + QStringLiteral(", ") + description;
    }
}

} // namespace vxt
