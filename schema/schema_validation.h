#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The schema manager's connection text: the driver and the five database values put into
// "Driver=[Driver];Server=[Host];Port=[Port];Database=[DatabaseName];Uid=[UserName];
// Pwd=[UserPassword];", each placeholder filled once.
QString BuildDriverConnectionString(const QString &host, const QString &databaseName,
                                    const QString &userName, const QString &userPassword,
                                    const QString &port, const QString &driverName);

// Lists the database's tables (kept in DatabaseTableList), creates the missing ones of the
// table set and migrates the tables of the older layout. The empty text, or the
// "myDBTestError" text when the database could not be listed or holds no table at all.
QString ValidateDBSchema(const QString &host, const QString &databaseName, const QString &userName,
                         const QString &userPassword, const QString &port,
                         const QString &driverName);

// The start-up's schema check: the table set, the validation and the missing dongle group
// rows. 0 when the database is ready, -1 when the validation failed, -2 when the dongle group
// rows could not be completed, the step reached (positive) after an unexpected failure.
qint16 toUpgradeDBTablesCheck(const QString &host, const QString &databaseName,
                              const QString &userName, const QString &userPassword,
                              const QString &port, const QString &driverName);

} // namespace vxt
