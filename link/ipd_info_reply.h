#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace vxt {

// The dongle's information query and its three reply datagrams (type 0, 1 and 2).

inline constexpr int IPDInfoFieldCount = 37;
using IPDInfoFieldArray = std::array<QString, IPDInfoFieldCount>;

// The query as sent: its text, then one zero byte.
QByteArray ipdQueryBytes();
// The query in frame notation, for the debug line.
QString ipdQueryText();

// The datagram type a size stands for: 0, 1 or 2; -1 for any other size. Sizes of two or three
// datagrams joined count as the first one's type.
int ipdDatagramType(qsizetype size);

// Checks one datagram (pure frame notation) of the given type and stores its fields: type 0
// keeps the MAC address in replyMac and fills slots 0-30; type 1 and 2 must come from that MAC
// address, type 2 fills slots 32-35. False when a check fails.
bool toAnalysis_IPDReply(int type, const QString &reply, QString &replyMac,
                         IPDInfoFieldArray &fields);

// The eleven texts the owner reads from the link object.
struct IPDProperties
{
    QString IPDName;
    QString IPDPw; // the digest of the dongle's password, never the password text
    QString IPDLocation;
    QString IPDDHCP;
    QString IPDIPAddress;
    QString IPDSubnet;
    QString IPDGateway;
    QString IPDPort;
    QString IPDSerialNumber;
    QString IPDMACAddress;
    QString IPDFirmware;
};

IPDProperties ipdPropertiesFromFields(const IPDInfoFieldArray &fields);

} // namespace vxt
