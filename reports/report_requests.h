#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;

// The report request handlers, REP01 to REP19: each takes the report's arguments from the
// request record, has its generator build the report and stores the report's path (or "")
// as the request's output. The user id and the code are not used.
using ReportRequestHandler
    = void(ManagerObjects &objects, const QString &M_Index, const QString &M_UserID,
           const QString &M_Request, const QString &M_RequestCode);

ReportRequestHandler ToExport_Log_MF;
ReportRequestHandler ToExport_Log_PDU;
ReportRequestHandler ToExport_Log_PDUOutlet;
ReportRequestHandler ToExport_Log_PDUSensor;
ReportRequestHandler ToExport_Log_PDUkWh;
ReportRequestHandler ToExport_Log_PDUOutletkWh;
ReportRequestHandler ToExport_Log_FanUnit;
ReportRequestHandler ToExport_Log_FanUnitFan;
ReportRequestHandler ToExport_Event_Device;
ReportRequestHandler ToExport_Log_Door;
ReportRequestHandler ToExport_Log_3PHPDU;
ReportRequestHandler ToExport_Log_3PHPDUkWh;
ReportRequestHandler ToExport_Log_3PHPDUOutlet;
ReportRequestHandler ToExport_Log_3PHPDUOutletkWh;
ReportRequestHandler ToExport_Log_63APDU;
ReportRequestHandler ToExport_Log_63APDUkWh;
ReportRequestHandler ToExport_Log_63APDUOutlet;
ReportRequestHandler ToExport_Log_63APDUOutletkWh;
ReportRequestHandler ToExport_Log_MFTH;

} // namespace vxt
