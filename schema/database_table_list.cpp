/*
 * Asks a database for its base tables and works out which expected tables are absent. Each query
 * opens its own connection and closes it again, so nothing stays open between calls. Lists travel
 * as one text with a comma after each name, and the comparison skips the empty piece that the last
 * comma leaves when split.
 */
#include "schema/database_table_list.h"

#include "foundation/procedure_boundary.h"
#include "platform/db_connection.h"

#include <QHash>
#include <QStringList>

namespace vxt {

namespace {

// The catalogue's base tables ("TABLE" rows) of the database the connection points to.
QStringList baseTables(const QString &connectionText)
{
    DbConnection connection;
    connection.open(connectionText);
    QStringList names = connection.tables();
    connection.close();
    return names;
}

} // namespace

QString &DatabaseTableList()
{
    // One text for the whole process, handed out by reference: callers read and replace the same
    // object.
    static QString list;
    return list;
}

QString myDB_getTableList(const QString &connectionText)
{
    return runProcedure(procedureSource(u"myDB_getTableList"), QString(), [&](qint16 &) {
        QString list;
        for (const QString &name : baseTables(connectionText))
            list += name + QLatin1Char(',');
        return list;
    });
}

bool myDB_CheckTableExists(const QString &connectionText, const QString &tableName)
{
    // A failure gives the fallback false, so false alone does not prove that the table is absent.
    return runProcedure(procedureSource(u"myDB_CheckTableExists"), false,
                        [&](qint16 &) { return baseTables(connectionText).contains(tableName); });
}

QString CheckDBSchema_For_NotExist(const QString &present, const QString &expected)
{
    return runProcedure(procedureSource(u"CheckDBSchema_For_NotExist"), QString(),
                        [&](qint16 &step) {
                            step = 99;
                            // Each present entry takes away one equal expected entry.
                            QHash<QString, int> presentCount;
                            // Counts names instead of only noting them, so repeats matter: present
                            // "a,b," against expected "a,a,c" uses up the single "a" on the first
                            // piece and returns "a,c,".
                            step = 1;
                            for (const QString &name : present.split(QLatin1Char(',')))
                                if (!name.isEmpty())
                                    ++presentCount[name];
                            step = 2;
                            QString missing;
                            for (const QString &name : expected.split(QLatin1Char(','))) {
                                if (name.isEmpty())
                                    continue;
                                auto it = presentCount.find(name);
                                // The count falls with each match; at zero the name is treated as
                                // missing again.
                                if (it != presentCount.end() && it.value() > 0) {
                                    --it.value();
                                    continue;
                                }
                                missing += name + QLatin1Char(',');
                            }
                            step = 3;
                            return missing;
                        });
}

} // namespace vxt
