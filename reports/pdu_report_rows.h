#pragma once

#include <QString>
#include <QStringList>

namespace vxt {

// Cells 0 to 5 of every PDU report: date, time, PDU level, model, location and status.
void setPDUReportHead(const QStringList &fields, QStringList &row);

// The day file of PDU n (1-based) in one of the box's PDU log folders.
QString pduLogFile(const QString &M_MFLevel, const QString &folder, int n);

} // namespace vxt
