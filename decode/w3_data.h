#pragma once

#include "alerts/manager_objects.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// The data reply of function 0x0028 (the reply to "1T20W") and its section decoders. Each
// returns -1 when handled (also when its item is not configured or its store write failed and
// the record was put back) and 0 after a failure, which it has logged; the reply decoder then
// stops with its own line. Piece lists are the caller's: a decoder blanks the pieces that do
// not count.

// flag becomes "1" when a new manufacturing code re-created the PDU; the rest of the reply is
// then not decoded.
qint16 toUpdateData_H73PDUFn0028_Data(ManagerObjects &objects, qint16 group, qint16 box,
                                      const QString &entry, const QString &reply, QString &flag);

// The 6 pieces of the PDU section.
qint16 toUpdateData_H73PDUFn0028_D_PDU(ManagerObjects &objects, qint16 group, qint16 box,
                                       qint16 pdu, const QString &entry, QStringList &pieces,
                                       QString &flag);

// One present circuit record: 15 pieces.
qint16 toUpdateData_H73PDUFn0028_D_Circuit(ManagerObjects &objects, qint16 group, qint16 box,
                                           qint16 pdu, const QString &entry, QStringList &pieces);
// One sensor: 14 pieces, 0-6 of its first record and 7-13 of its second.
qint16 toUpdateData_H73PDUFn0028_D_Sensor(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList &pieces);
// One present outlet record: 10 pieces.
qint16 toUpdateData_H73PDUFn0028_D_Outlet(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList &pieces);

// Absent records: the item's readings and states are cleared. The sensor number is that of
// the pair's first record (0 or 2).
qint16 toUpdateData_H73PDUFn0028_D_Circuit_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                                qint16 pdu, qint16 circuit);
qint16 toUpdateData_H73PDUFn0028_D_Sensor_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 number);
qint16 toUpdateData_H73PDUFn0028_D_Outlet_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 outlet);

} // namespace vxt
