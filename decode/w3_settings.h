#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The settings reply of function 0x0028 (the reply to "1T19W") and its section decoders. Each
// returns -1 when handled (also when its item is not configured, or its store write failed
// and the record was put back) and 0 after a failure, which it has logged; the reply decoder
// then stops with its own line.

qint16 toUpdateData_H73PDUFn0028_Setting(ManagerObjects &objects, qint16 group, qint16 box,
                                         const QString &entry, const QString &reply);

// The 11 pieces of the PDU section.
qint16 toUpdateData_H73PDUFn0028_S_PDU(ManagerObjects &objects, qint16 group, qint16 box,
                                       qint16 pdu, const QString &entry, const QStringList &pieces);

// One present circuit record: 6 pieces.
qint16 toUpdateData_H73PDUFn0028_S_Circuit(ManagerObjects &objects, qint16 group, qint16 box,
                                           qint16 pdu, const QString &entry,
                                           const QStringList &pieces);
// One sensor: 12 pieces, 0-5 of its first record and 6-11 of its second.
qint16 toUpdateData_H73PDUFn0028_S_Sensor(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList pieces);
// One present outlet record: 11 pieces.
qint16 toUpdateData_H73PDUFn0028_S_Outlet(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList pieces);

// Absent records: the item's settings become "-". The sensor number is that of the pair's
// first record (0 or 2).
qint16 toUpdateData_H73PDUFn0028_S_Circuit_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                                qint16 pdu, qint16 circuit);
qint16 toUpdateData_H73PDUFn0028_S_Sensor_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 number);
qint16 toUpdateData_H73PDUFn0028_S_Outlet_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 outlet);

} // namespace vxt
