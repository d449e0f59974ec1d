#include "link/ipd_info_reply.h"

#include "foundation/encryption.h"
#include "foundation/frame_notation.h"
#include "foundation/reply_fields.h"

#include <QStringList>

namespace vxt {

namespace {

struct FieldPlace
{
    int slot;
    int offset;
    int width;
};

// Type 0: slots 0-30 in order.
constexpr FieldPlace type0Fields[] = {
    {0, 8, 1},     {1, 9, 1},     {2, 10, 16},   {3, 26, 16},  {4, 42, 16},  {5, 58, 4},
    {6, 62, 4},    {7, 66, 4},    {8, 70, 6},    {9, 76, 1},   {10, 77, 1},  {11, 78, 48},
    {12, 126, 16}, {13, 142, 16}, {14, 158, 16}, {15, 174, 2}, {16, 176, 1}, {17, 177, 1},
    {18, 178, 1},  {19, 179, 1},  {20, 180, 1},  {21, 181, 1}, {22, 182, 4}, {23, 186, 2},
    {24, 188, 2},  {25, 190, 1},  {26, 191, 1},  {27, 192, 1}, {28, 193, 1}, {29, 194, 2},
    {30, 196, 1},
};

constexpr FieldPlace type2Fields[] = {{32, 8, 8}, {33, 16, 16}, {34, 32, 4}, {35, 36, 4}};

QString bytesOf(const QString &reply, int offset, int width)
{
    return reply.mid(offset * 4, width * 4);
}

QString characters(const QString &field)
{
    return ConvMixBytes(MixModeChar, field, MixFilterText);
}

bool headerFits(const QString &reply, int type, const QString *mac)
{
    if (bytesOf(reply, 0, 1) != u"<50>")
        return false;
    if (mac != nullptr && bytesOf(reply, 1, 6) != *mac)
        return false;
    return bytesOf(reply, 7, 1) == QStringLiteral("<%1>").arg(type, 2, 10, QChar(u'0'));
}

} // namespace

QString ipdQueryText()
{
    return QStringLiteral("Zudadera Darizeve Dez.<00>");
}

QByteArray ipdQueryBytes()
{
    QByteArray bytes;
    const QString list = ConvMixBytes(MixModeList, CMixXXtoPureXX(ipdQueryText()), MixFilterNone);
    for (const QString &value : list.split(u','))
        bytes.append(char(value.toInt()));
    return bytes;
}

int ipdDatagramType(qsizetype size)
{
    if (size == 1008 || size == 1990 || size == 2835)
        return 0;
    if (size == 982 || size == 1827)
        return 1;
    if (size == 845)
        return 2;
    return -1;
}

bool toAnalysis_IPDReply(int type, const QString &reply, QString &replyMac,
                         IPDInfoFieldArray &fields)
{
    if (type == 0) {
        if (bytesOf(reply, 0, 1) != u"<50>")
            return false;
        replyMac = bytesOf(reply, 1, 6);
        if (!headerFits(reply, 0, nullptr))
            return false;
        for (const FieldPlace &place : type0Fields)
            fields[place.slot] = bytesOf(reply, place.offset, place.width);
        return true;
    }
    if (type == 1)
        return headerFits(reply, 1, &replyMac);
    if (type == 2) {
        if (!headerFits(reply, 2, &replyMac))
            return false;
        for (const FieldPlace &place : type2Fields)
            fields[place.slot] = bytesOf(reply, place.offset, place.width);
        return true;
    }
    return false;
}

IPDProperties ipdPropertiesFromFields(const IPDInfoFieldArray &fields)
{
    IPDProperties p;
    p.IPDDHCP = ConvMixBytes(MixModeDecimal, fields[1], MixFilterNone);
    p.IPDName = characters(fields[2]);
    p.IPDPw = DoubleMD5Hex(characters(fields[4]));
    p.IPDIPAddress = MixBytesToIPAddress(fields[5]);
    p.IPDSubnet = MixBytesToIPAddress(fields[6]);
    p.IPDGateway = MixBytesToIPAddress(fields[7]);
    p.IPDMACAddress = MixBytesToMACText(fields[8]);
    p.IPDLocation = MixBytesToText(fields[11], 16);
    p.IPDSerialNumber = characters(fields[14]);
    // The port comes low byte first.
    p.IPDPort = MixBytesToWordText(fields[15].mid(4, 4) + fields[15].left(4));
    p.IPDFirmware = (characters(fields[32]) + u'-' + characters(fields[33])).left(16);
    return p;
}

} // namespace vxt
