#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;

// The report request handlers, REP01 to REP19: each takes the report's arguments from the
// request record, has its generator build the report and stores the report's path (or "")
// as the request's output. The user id and the code are not used.
#define VXT_REPORT_HANDLER(name)                                                                   \
    void name(ManagerObjects &objects, const QString &M_Index, const QString &M_UserID,            \
              const QString &M_Request, const QString &M_RequestCode)

VXT_REPORT_HANDLER(ToExport_Log_MF);
VXT_REPORT_HANDLER(ToExport_Log_PDU);
VXT_REPORT_HANDLER(ToExport_Log_PDUOutlet);
VXT_REPORT_HANDLER(ToExport_Log_PDUSensor);
VXT_REPORT_HANDLER(ToExport_Log_PDUkWh);
VXT_REPORT_HANDLER(ToExport_Log_PDUOutletkWh);
VXT_REPORT_HANDLER(ToExport_Log_FanUnit);
VXT_REPORT_HANDLER(ToExport_Log_FanUnitFan);
VXT_REPORT_HANDLER(ToExport_Event_Device);
VXT_REPORT_HANDLER(ToExport_Log_Door);
VXT_REPORT_HANDLER(ToExport_Log_3PHPDU);
VXT_REPORT_HANDLER(ToExport_Log_3PHPDUkWh);
VXT_REPORT_HANDLER(ToExport_Log_3PHPDUOutlet);
VXT_REPORT_HANDLER(ToExport_Log_3PHPDUOutletkWh);
VXT_REPORT_HANDLER(ToExport_Log_63APDU);
VXT_REPORT_HANDLER(ToExport_Log_63APDUkWh);
VXT_REPORT_HANDLER(ToExport_Log_63APDUOutlet);
VXT_REPORT_HANDLER(ToExport_Log_63APDUOutletkWh);
VXT_REPORT_HANDLER(ToExport_Log_MFTH);

#undef VXT_REPORT_HANDLER

} // namespace vxt
