/*
 * Binds the request codes to the functions that carry them out. Two constant tables pair codes
 * with plain function pointers, split by signature: most handlers work on the manager objects
 * alone, two also take the core services. Registration walks both tables and wraps each pointer in
 * a lambda with the one signature the dispatch table knows. From then on a dispatched code reaches
 * its function through that lambda, with the objects bound at registration placed in front of the
 * request's own four texts.
 */
#include "core/request_handlers.h"

#include "alerts/manager_objects.h"
#include "commands/amp_threshold_commands.h"
#include "commands/enable_mask_commands.h"
#include "commands/fan_sensor_commands.h"
#include "commands/fan_sensor_threshold_commands.h"
#include "commands/fan_unit_commands.h"
#include "commands/global_mf_commands.h"
#include "commands/global_pdu_commands.h"
#include "commands/lamp_commands.h"
#include "commands/meter_reset_commands.h"
#include "commands/mf_sensor_threshold_commands.h"
#include "commands/mf_text_commands.h"
#include "commands/outlet_setting_commands.h"
#include "commands/outside_sensor_commands.h"
#include "commands/pdu_basic_commands.h"
#include "commands/pdu_sensor_commands.h"
#include "commands/pdu_sensor_threshold_commands.h"
#include "core/request_dispatch.h"
#include "reports/report_requests.h"
#include "requests/alarm_mail_requests.h"
#include "requests/dongle_group_requests.h"
#include "requests/ec_box_enable_mask.h"
#include "requests/general_settings_requests.h"
#include "requests/login_requests.h"
#include "requests/outlet_schedule_requests.h"
#include "requests/request_core_services.h"
#include "requests/system_user_requests.h"

namespace vxt {

namespace {

using ObjectsHandler = void (*)(ManagerObjects &, const QString &, const QString &, const QString &,
                                const QString &);
using CoreHandler = void (*)(ManagerObjects &, RequestCoreServices &, const QString &,
                             const QString &, const QString &, const QString &);

// A row of the larger table. The code is a literal that lives as long as the program and becomes a
// QString only at registration. The pointer must not be null: the lambda around it counts as a
// filled handler, so add would store it and the first request with that code would call through
// null.
struct ObjectsCode
{
    const char *code;
    ObjectsHandler handler;
};

// The order of the rows has no effect, since lookup goes by hash, but a code should stand only
// once across both tables: a later row silently replaces an earlier one. Codes are compared
// exactly, including upper case, and need five characters because requestCodeOf cuts five from a
// record. A new request needs just one row here when its function has the ObjectsHandler
// signature; a function with other parameters does not compile.
const ObjectsCode objectsHandlers[] = {
    // PDU commands.
    {"PPS01", ToReset_PCPeakAmp},
    {"PPS02", ToReset_PCkWh},
    {"PPS03", ToSwitch_POOff},
    {"PPS04", ToSwitch_POOn},
    {"PPS05", ToChange_PName},
    {"PPS06", ToChange_PLocation},
    {"PPS07", ToChange_PCAlarmAmp},
    {"PPS08", ToChange_PCAlertAmp},
    {"PPS09", ToChange_PCLowAmp},
    {"POS01", ToReset_POPeakAmp},
    {"POS02", ToReset_POkWh},
    {"POS03", ToChange_POName},
    {"POS04", ToChange_POPowerUpDelay},
    {"POS05", ToChange_POAlarmAmp},
    {"POS06", ToChange_POAlertAmp},
    {"POS07", ToChange_POLowAmp},
    {"PSS01", ToDisable_PSensor},
    {"PSS02", ToEnable_PSensor},
    {"PSS03", ToChange_PSLocation},
    {"PSS04", ToChange_PSTempAlarm},
    {"PSS05", ToChange_PSTempAlert},
    {"PSS06", ToChange_PSHumidAlarm},
    {"PSS07", ToChange_PSHumidAlert},
    {"PPX01", ToChange_Detail_PDU_Settings},
    {"PPX02", ToChange_Detail_Outlet_Settings},
    {"PPX03", ToChange_Detail_THSensor_Settings},
    {"GLO01", ToGlobalChange_PCAllAmp},
    {"GLO02", ToGlobalChange_POAllAmp},
    {"GLO03", ToGlobalDisable_PSensor},
    {"GLO04", ToGlobalEnable_PSensor},
    // Fan unit, EC box, lamp and global commands.
    {"FFS01", ToSwitch_FFOff_All},
    {"FFS02", ToSwitch_FFOn_All},
    {"FFS03", ToChange_FCFM_Low},
    {"FFS04", ToChange_FCFM_High},
    {"FFS05", ToChange_FCFM_Max},
    {"FFS06", ToChange_FName},
    {"FFS07", ToChange_FLocation},
    {"FFS08", ToSwitch_FFOff},
    {"FFS09", ToSwitch_FFOn},
    {"FSS01", ToDisable_FSensor},
    {"FSS02", ToEnable_FSensor},
    {"FSS03", ToChange_FSLocation},
    {"FSS04", ToDisable_FSCFMDriven},
    {"FSS05", ToEnable_FSCFMDriven},
    {"FSS06", ToChange_FSTempAlarm},
    {"FSS07", ToChange_FSTempAlert},
    {"DRS01", ToChange_DLocation},
    {"SSS01", ToChange_SLocation_I},
    {"SSS02", ToChange_STempAlarm},
    {"SSS03", ToChange_STempAlert},
    {"SSS04", ToChange_SHumidAlarm},
    {"SSS05", ToChange_SHumidAlert},
    {"SSS06", ToChange_SLocation_O},
    {"MSO01", ToDisable_MFOSensor},
    {"MSO02", ToEnable_MFOSensor},
    {"MFS01", ToChange_MFName},
    {"MFS02", ToChange_MFLocation},
    {"MFS10", ToDisable_MFISensor},
    {"MFS11", ToEnable_MFISensor},
    {"MFS20", ToDisable_PDU},
    {"MFS21", ToEnable_PDU},
    {"MFS30", ToDisable_FanUnit},
    {"MFS31", ToEnable_FanUnit},
    {"MFS40", ToDisable_Lamp},
    {"MFS41", ToSwitchOff_Lamp},
    {"MFS42", ToSwitchOn_Lamp},
    {"MFS43", ToAuto_Lamp},
    {"GLO05", ToGlobalDisable_FSensor},
    {"GLO06", ToGlobalEnable_FSensor},
    {"GLO07", ToGlobalChange_MFOSensor},
    {"GLO08", ToGlobalChange_MFISensor},
    {"GLO09", ToGlobalChange_STempAlarm},
    // Account, settings and schedule requests.
    {"SYS01", ToStart_IPDConnection},
    {"SYS02", ToLogin_System},
    {"SYS03", ToLogout_System},
    {"USE01", PUSE01},
    {"USE02", PUSE02},
    {"USE03", PUSE03},
    {"USE04", PUSE04},
    {"USE05", PUSE05},
    {"USE06", PUSE06},
    {"SET01", PSET01},
    {"SET03", PSET03},
    {"SET04", PSET04},
    {"SET05", PSET05},
    {"SET06", PSET06},
    {"SET07", PSET07},
    {"ALA01", PALA01},
    {"ALA02", PALA02},
    {"ALA03", PALA03},
    {"ALA04", PALA04},
    {"ALA05", PALA05},
    {"ALA06", PALA06},
    {"ALA07", PALA07},
    {"ALA08", PALA08},
    {"ALA09", PALA09},
    {"ALA10", PALA10},
    {"ALA11", PALA11},
    {"GEN01", PGEN01},
    {"GEN02", PGEN02},
    {"GEN03", PGEN03},
    {"GEN04", PGEN04},
    {"BAC01", PBAC01},
    {"BAC02", PBAC02},
    {"BAC03", PBAC03},
    {"MSS01", ToDisable_MFOutletSchedule},
    {"MSS02", ToEnable_MFOutletSchedule},
    {"MSS03", ToChange_MOScheduleName},
    {"MSS04", ToChange_MOScheduleConf},
    // Reports.
    {"REP01", ToExport_Log_MF},
    {"REP02", ToExport_Log_PDU},
    {"REP03", ToExport_Log_PDUOutlet},
    {"REP04", ToExport_Log_PDUSensor},
    {"REP05", ToExport_Log_PDUkWh},
    {"REP06", ToExport_Log_PDUOutletkWh},
    {"REP07", ToExport_Log_FanUnit},
    {"REP08", ToExport_Log_FanUnitFan},
    {"REP09", ToExport_Event_Device},
    {"REP10", ToExport_Log_Door},
    {"REP11", ToExport_Log_3PHPDU},
    {"REP12", ToExport_Log_3PHPDUkWh},
    {"REP13", ToExport_Log_3PHPDUOutlet},
    {"REP14", ToExport_Log_3PHPDUOutletkWh},
    {"REP15", ToExport_Log_63APDU},
    {"REP16", ToExport_Log_63APDUkWh},
    {"REP17", ToExport_Log_63APDUOutlet},
    {"REP18", ToExport_Log_63APDUOutletkWh},
    {"REP19", ToExport_Log_MFTH},
};

// The same pairing for handlers that take the core services as their second argument. These rows
// are registered last, so a code that also stood in the table above would end up with the handler
// given here.
struct CoreCode
{
    const char *code;
    CoreHandler handler;
};

// The settings that start a group or change its boxes need the core's group lists.
const CoreCode coreHandlers[] = {
    {"SET02", PSET02},
    {"SET08", PSET08},
};

} // namespace

// Calling this again replaces the handlers of the listed codes with ones bound to the new objects
// and leaves codes added elsewhere alone. No handler runs here; the objects and the core are only
// referred to until a request is dispatched.
void registerRequestHandlers(RequestDispatchTable &table, ManagerObjects &objects,
                             RequestCoreServices &core)
{
    for (const ObjectsCode &c : objectsHandlers) {
        // The lambda keeps its own copy of this pointer, so the stored handler does not depend on
        // the loop's variables once the pass is over.
        const ObjectsHandler handler = c.handler;
        table.add(QString::fromLatin1(c.code),
                  [&objects, handler](const QString &RequestID, const QString &UserID,
                                      const QString &record, const QString &code) {
                      // For "PPS03" this calls ToSwitch_POOff with the objects and the request's
                      // texts. The function returns nothing, so dispatch reports true once it
                      // comes back, whatever became of the request.
                      handler(objects, RequestID, UserID, record, code);
                  });
    }
    for (const CoreCode &c : coreHandlers) {
        const CoreHandler handler = c.handler;
        table.add(QString::fromLatin1(c.code),
                  [&objects, &core, handler](const QString &RequestID, const QString &UserID,
                                             const QString &record, const QString &code) {
                      handler(objects, core, RequestID, UserID, record, code);
                  });
    }
}

} // namespace vxt
