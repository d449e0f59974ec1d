#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt::loader {

// One service of the machine's service listing.
struct ProcessEntry
{
    QString ExeNameStr;
    QString ExePathStr; // ends with "/"
    QString ExeVerStr;
    qint32 ExePID = -1;
    QString ExeStage;
    qint32 ProcessId = -1;
    qint16 ExitCode = -1;
    QString DisplayName; // the name the service manager starts it by
    QString PathName; // its command line
    QString State;
};

std::array<ProcessEntry, 1000> &ListProcess();
qint16 &maxListProcess();
// [0] the web server, [1] the database server; the others stay reset.
std::array<ProcessEntry, 10> &ComponentServices();

// Lists the services into the listing file and reads it back; the text read, or "" on
// failure. The command of [INFO] wmic_services_cmd (run as an argument vector, the output
// path put for "{$WMIC_OUTPUT_PATH}") writes the file; without it the service manager's own
// list is written.
QString GetProcessHandleByWMIC();
// Reads a listing file (a header line with the column names, then one line per service).
QString Read_wmic_output_file(const QString &listingPath);
bool ParseWmicServiceLine(const QString &line, qint16 w1, qint16 w2, qint16 w3, qint16 w4,
                          qint16 w5);
bool DoProcHandler_Refresh_ListProcess();
// Finds the web server's and the database server's services by executable and version,
// records them in Config.ini and offers to start one that is not running.
bool CheckComponentServices(const QString &configPath);

} // namespace vxt::loader
