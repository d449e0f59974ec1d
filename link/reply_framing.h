#pragma once

#include "foundation/frame_notation.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vxt {

// The most bytes a bus channel keeps waiting for a reply. A reply's notation takes four
// characters a byte and must stay below the text limit, so no reply the link can take is
// longer; the longest the devices send (a newer PDU's data reply with 72 outlets) is under
// 5000 bytes. More bytes without a whole reply are a device that never ends its reply.
inline constexpr qint64 MaxReplyBytes = (kMixTextLimit - 1) / 4;

// What the data arrival of a bus channel does with the bytes waiting in its socket.
enum class ReplyAction {
    Wait, // leave them in the socket; a later arrival looks at all of them again
    Drop, // read them all and throw them away
    Check, // read them all; reply goes to the reply check
    Return, // read them all; reply is returned as it is, without the check
    Overflow, // more than any reply and still waiting: read them all, give the entry up
};

struct ChannelReply
{
    ReplyAction action = ReplyAction::Wait;
    QString marker; // "C01" to "C09" for every action but Wait and Overflow
    QString reply; // pure frame notation, for Check and Return
};

// Decides on the bytes of one channel socket (peeked, all of them). awaiting: a request is
// out; box and unit: fields 3 and 4 of that request's entry, which the reply's address must
// match. Bytes it would wait on beyond MaxReplyBytes are an Overflow.
ChannelReply frameChannelReply(const QByteArray &bytes, bool awaiting, QStringView box,
                               QStringView unit);
inline ChannelReply frameChannelReply(const QByteArray &bytes, bool awaiting, const QString &box,
                                      const QString &unit)
{
    return frameChannelReply(bytes, awaiting, QStringView(box), QStringView(unit));
}

} // namespace vxt
