#pragma once

#include "foundation/settings_record.h"

#include <QString>

namespace vxt::test {

class TestDatabase;

// What the managers of the tests, the fuzz targets and the benchmarks differ in: where the
// program folder is, how the database is reached and which logs go to files.
struct ManagerSettings
{
    // The program folder (ending with "/") on the database, reached as the run's server
    // (PGHOST and PGPORT) is.
    ManagerSettings(const QString &programFolder, const TestDatabase &db);

    QString programFolder;
    QString databaseName;
    // Where the connection template points; the connection string is the one the manager
    // opens, so a relay in between changes all three.
    QString host;
    QString port;
    QString odbcConnectionString;
    // Off: the template stays empty, as a reset leaves it.
    bool connectionTemplate = true;
    // Off: the device model and the system state are left to the caller, which resets only
    // what it uses.
    bool freshModel = true;
    bool trackLog = true;
    bool requestDebugLog = false;
};

// The manager's settings as a start on that program folder and database leaves them: the
// settings records reset, the version info set, Config.ini in the program folder, the logs
// asked for written to files and no pop-up messages; with freshModel, the device model and
// the system state reset first. The current settings record.
SettingsRecord &setUpManagerSettings(const ManagerSettings &manager);

} // namespace vxt::test
