#include "link/fan_reply_tables.h"
#include "link/mf_reply_tables.h"
#include "link/reply_check.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vxt;

namespace {

// A reply of the family, address and code, filled with zero bytes to `bytes` bytes.
QString replyOf(const QString &head, int bytes)
{
    QString reply = head;
    while (reply.size() < 4 * bytes)
        reply += QStringLiteral("<00>");
    return reply;
}

int bytesOf(const QList<qint16> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

struct Layout
{
    const char *key;
    const char *head; // family letters, acknowledgement, address and reply code
    int trailerBytes; // bytes after the last field
};

void expectTheCheckTakesTheTablesLength(const Layout &layout, const QList<qint16> &widths)
{
    SCOPED_TRACE(layout.key);
    ASSERT_FALSE(widths.isEmpty());
    const int bytes = bytesOf(widths) + layout.trailerBytes;
    const QString key = QString::fromLatin1(layout.key);
    const QString head = QString::fromLatin1(layout.head);
    EXPECT_TRUE(checkDeviceReply(key, replyOf(head, bytes)).accepted);
    EXPECT_FALSE(checkDeviceReply(key, replyOf(head, bytes - 1)).accepted);
    EXPECT_FALSE(checkDeviceReply(key, replyOf(head, bytes + 1)).accepted);
}

} // namespace

// The acceptance check and the field tables describe one layout: a reply the check takes is
// cut by its table to the last byte.
TEST(ReplyLayout, EveryBoxTableCoversTheLengthTheCheckTakes)
{
    InitMFCommandTable();
    const Layout layouts[] = {
        {"0x02M", "<4D><46><06><30><31><4D><46><47><43>", 0},
        {"0x03M", "<4D><46><06><30><31><4D><46><47><4E>", 0},
        {"0x04M", "<4D><46><06><30><31><4D><46><47><4F>", 0},
        {"0x05M", "<4D><46><06><30><31><4D><46><47><53>", 0},
        {"0x06M", "<4D><46><06><30><31><4D><46><47><54>", 0},
        {"0x07M", "<4D><46><06><30><31><4D><46><49><4F>", 0},
    };
    for (const Layout &layout : layouts)
        expectTheCheckTakesTheTablesLength(layout,
                                           mfReplyFieldWidths(QString::fromLatin1(layout.key)));
    resetMFCommandTables();
}

// The fan unit status reply ends with three bytes that are no field.
TEST(ReplyLayout, EveryFanUnitTableCoversTheLengthTheCheckTakes)
{
    InitFanCommandTable();
    const Layout layouts[] = {
        {"0x22F", "<46><41><06><30><31><22>", 0}, {"0x24F", "<46><41><06><30><31><24>", 0},
        {"0x25F", "<46><41><06><30><31><25>", 3}, {"0x28F", "<46><41><06><30><31><28>", 0},
        {"0x29F", "<46><41><06><30><31><29>", 0}, {"0x31F", "<46><41><06><30><31><2A>", 0},
    };
    for (const Layout &layout : layouts)
        expectTheCheckTakesTheTablesLength(layout,
                                           fanReplyFieldWidths(QString::fromLatin1(layout.key)));
    resetFanCommandTables();
}
