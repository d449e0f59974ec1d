#pragma once

#include <QString>

namespace vxt {

struct ManagerObjects;

// The report generators. Each builds one CSV report of the backup tree's files for the
// month range and gives its path below the web site's folder (with "/"), or "" when the
// report failed. Group, box, outlet and fan levels are the 1-based texts that name the
// backup folders; the masks select devices by position ("0" leaves one out).

// EC boxes (box mask of 16) and the device events of a group.
QString ToGENCsvFile_Log_MF(const ManagerObjects &objects, const QString &M_Year_From,
                            const QString &M_Month_From, const QString &M_Year_To,
                            const QString &M_Month_To, const QString &M_GroupLevel,
                            const QString &M_MFLevel);
QString ToGENCsvFile_Log_Door(const ManagerObjects &objects, const QString &M_Year_From,
                              const QString &M_Month_From, const QString &M_Year_To,
                              const QString &M_Month_To, const QString &M_GroupLevel,
                              const QString &M_MFLevel);
QString ToGENCsvFile_Log_MFTH(const ManagerObjects &objects, const QString &M_Year_From,
                              const QString &M_Month_From, const QString &M_Year_To,
                              const QString &M_Month_To, const QString &M_GroupLevel,
                              const QString &M_MFLevel);
QString ToGENCsvFile_Event_Device(const ManagerObjects &objects, const QString &M_Year_From,
                                  const QString &M_Month_From, const QString &M_Year_To,
                                  const QString &M_Month_To, const QString &M_GroupLevel);

// PDUs of one box (PDU mask of 4), one generator per PDU family.
#define VXT_PDU_GENERATOR(name)                                                                    \
    QString name(const ManagerObjects &objects, const QString &M_Year_From,                        \
                 const QString &M_Month_From, const QString &M_Year_To, const QString &M_Month_To, \
                 const QString &M_GroupLevel, const QString &M_MFLevel, const QString &M_PDULevel)
#define VXT_OUTLET_GENERATOR(name)                                                                 \
    QString name(const ManagerObjects &objects, const QString &M_Year_From,                        \
                 const QString &M_Month_From, const QString &M_Year_To, const QString &M_Month_To, \
                 const QString &M_GroupLevel, const QString &M_MFLevel, const QString &M_PDULevel, \
                 const QString &M_OutletLevel)

VXT_PDU_GENERATOR(ToGENCsvFile_Log_PDU);
VXT_PDU_GENERATOR(ToGENCsvFile_Log_63APDU);
VXT_PDU_GENERATOR(ToGENCsvFile_Log_3PHPDU);
VXT_PDU_GENERATOR(ToGENCsvFile_Log_PDUkWh);
VXT_PDU_GENERATOR(ToGENCsvFile_Log_63APDUkWh);
VXT_PDU_GENERATOR(ToGENCsvFile_Log_3PHPDUkWh);
VXT_PDU_GENERATOR(ToGENCsvFile_Log_PDUSensor);
VXT_OUTLET_GENERATOR(ToGENCsvFile_Log_PDUOutlet);
VXT_OUTLET_GENERATOR(ToGENCsvFile_Log_63APDUOutlet);
VXT_OUTLET_GENERATOR(ToGENCsvFile_Log_3PHPDUOutlet);
VXT_OUTLET_GENERATOR(ToGENCsvFile_Log_PDUOutletkWh);
VXT_OUTLET_GENERATOR(ToGENCsvFile_Log_63APDUOutletkWh);
VXT_OUTLET_GENERATOR(ToGENCsvFile_Log_3PHPDUOutletkWh);

#undef VXT_PDU_GENERATOR
#undef VXT_OUTLET_GENERATOR

// Fan units of one box (fan unit mask of 4), and one fan position on them.
QString ToGENCsvFile_Log_FanUnit(const ManagerObjects &objects, const QString &M_Year_From,
                                 const QString &M_Month_From, const QString &M_Year_To,
                                 const QString &M_Month_To, const QString &M_GroupLevel,
                                 const QString &M_MFLevel, const QString &M_FanUnitLevel);
QString ToGENCsvFile_Log_FanUnitFan(const ManagerObjects &objects, const QString &M_Year_From,
                                    const QString &M_Month_From, const QString &M_Year_To,
                                    const QString &M_Month_To, const QString &M_GroupLevel,
                                    const QString &M_MFLevel, const QString &M_FanUnitLevel,
                                    const QString &M_FanLevel);

} // namespace vxt
