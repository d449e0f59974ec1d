#pragma once

#include <QByteArray>
#include <QString>

namespace vxt {

// What the data arrival of a bus channel does with the bytes waiting in its socket.
enum class ReplyAction {
    Wait, // leave them in the socket; a later arrival looks at all of them again
    Drop, // read them all and throw them away
    Check, // read them all; reply goes to the reply check
    Return, // read them all; reply is returned as it is, without the check
};

struct ChannelReply
{
    ReplyAction action = ReplyAction::Wait;
    QString marker; // "C01" to "C09" for every action but Wait
    QString reply; // pure frame notation, for Check and Return
};

// Decides on the bytes of one channel socket (peeked, all of them). awaiting: a request is
// out; box and unit: fields 3 and 4 of that request's entry, which the reply's address must
// match.
ChannelReply frameChannelReply(const QByteArray &bytes, bool awaiting, const QString &box,
                               const QString &unit);

} // namespace vxt
