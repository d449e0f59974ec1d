#pragma once

#include "alerts/manager_objects.h"
#include "foundation/model_records_pdu.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

namespace vxt {

// What every decoder of the newer PDU protocol shares: the reply of function code 0x73 in pure
// frame notation (byte n at characters 4n+1 to 4n+4), an 11-byte head, fields separated by
// "<1F>", a 5-byte trailer. Field 0 starts with a 9-byte sub-header (kind, register, length);
// sections are records separated by "<1E>".

// The fields between head and trailer, as views into the reply, which must outlive them. A
// reply shorter than head and trailer throws; an empty body gives no field at all.
QList<QStringView> toSplit_H73PDUDataFields(const QString &reply);
QList<QStringView> toSplit_H73PDUDataFields(QString &&reply) = delete;

// The PDU address of the reply (bytes 3-4) through the filter, as a number. Throws for a text
// that is no number.
qint16 w3ReplyPDUIndex(const QString &reply, qint16 filter);

// The data of field 0: everything after the sub-header.
QString w3FieldData(QStringView field0);

// The section mask of a function 0x0028 reply: the first four data characters of field 0.
QString w3SectionMask(QStringView field0);

// The records of a section or of field 0's data, as views into it: most are cut into pieces
// at once. The section must outlive them.
QList<QStringView> w3Records(QStringView section);
QList<QStringView> w3Records(QString &&section) = delete;

// A record that is its item number (numberBytes bytes) and "----": the item is not present.
bool isW3AbsentRecord(QStringView record, int numberBytes);

// Pieces cut one after the other by byte widths; a short record gives short or empty pieces.
QStringList cutW3Pieces(QStringView record, std::span<const int> widths);
// The same pieces written into pieces from index first on (the list ends after them): the
// loops over many records reuse the texts of the record before instead of new ones.
void cutW3PiecesInto(QStringList &pieces, qsizetype first, QStringView record,
                     std::span<const int> widths);
inline QStringList cutW3Pieces(QStringView record, std::initializer_list<int> widths)
{
    return cutW3Pieces(record, std::span(widths.begin(), widths.size()));
}

// A number read as the decoders read one: characters through filter 3, then a whole number
// (Type mismatch or Overflow otherwise).
qint16 w3PieceNumber(const QString &piece);
qint16 w3Number(QStringView text);
qint16 w3Number(const QString &text);
qint16 w3Number(const ModelText &text);
// A PDU's circuit or outlet count, or nothing while the identity reply has not told it (the
// model holds "-" from a reset until then).
std::optional<qint16> w3KnownCount(const ModelText &count);

// The texts of the identity reply (register "0030"), held in the PDU record's configuration
// fields in this order.
inline ModelText &OutletLayoutCode(PDURecord &pdu)
{
    return pdu.ModelCodeChar1;
}
inline ModelText &PhaseCount(PDURecord &pdu)
{
    return pdu.ModelCodeChar2;
}
inline ModelText &CircuitCount(PDURecord &pdu)
{
    return pdu.ModelCodeChar3;
}
inline ModelText &OutletCount(PDURecord &pdu)
{
    return pdu.ModelCodeChar4;
}
inline ModelText &RatedVoltage(PDURecord &pdu)
{
    return pdu.ModelCodeChar5;
}
inline ModelText &RatedCurrent(PDURecord &pdu)
{
    return pdu.ModelCodeChar6;
}

// The reply-received flags of a newer-protocol PDU.
enum : int {
    W3SingleFieldReply = 0,
    W3DataReply = 1,
    W3SettingsReply = 2,
    W3ScheduleReply = 3, // also set by the settings reply
};

// The outlet-count class that follows the layout code in the value of a function 0x0028 read.
QString w3OutletClassText(qint16 outletCount);

// A rejection of the reply or of a section, logged as "0, ".
[[noreturn]] void rejectW3Reply();

// The decoders of one item of a section: absent with the item number of an absent record,
// present with the pieces of a present one. Either returns 0 to reject the reply.
using W3AbsentItem = std::function<qint16(qint16 number)>;
using W3PresentItem = std::function<qint16(QStringList &pieces)>;

// The circuit records of a section (one-byte item numbers), each cut by widths.
void decodeW3Circuits(const QList<QStringView> &records, const QList<int> &widths,
                      const W3AbsentItem &absent, const W3PresentItem &present);
// The sensor records of a section, two to a sensor: the pieces of both records, cut by
// widths, one after the other; the second is not read after an absent first, and a pair
// without its second record throws.
void decodeW3SensorPairs(const QList<QStringView> &records, const QList<int> &widths,
                         const W3AbsentItem &absent, const W3PresentItem &present);

// The sensor a sensor record's item number names: 0 the first, 2 the second; any other
// number rejects the section at step 2.
int w3SensorOfNumber(qint16 number, qint16 &step);

} // namespace vxt
