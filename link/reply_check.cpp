#include "link/reply_check.h"

#include <QStringList>

namespace vxt {

namespace {

struct ReplyRule
{
    const char *code; // the command echo of a box, or the code byte's token
    QStringList keys; // empty: any key
    int length; // in characters; 0: any
};

const QList<ReplyRule> &boxRules()
{
    static const QList<ReplyRule> rules = {
        {"<4D><46><47><4E>", {"0x03M"}, 116},
        {"<4D><46><47><43>", {"0x02M"}, 132},
        {"<4D><46><47><4F>", {"0x04M"}, 140},
        {"<4D><46><47><53>", {"0x05M"}, 240},
        {"<4D><46><47><54>", {"0x06M"}, 1920},
        {"<4D><46><49><4F>", {"0x07M"}, 292},
        {"<4D><46><43><54>", {"0x01M"}, 60},
        {"<4D><46><53><41>", {"0x08M"}, 60},
        {"<4D><46><53><4F>", {"0x09M"}, 60},
        {"<4D><46><53><54>", {"0x10M", "0x13M", "0x14M", "0x15M", "0x17M"}, 60},
        {"<4D><46><42><42>", {"0x16M"}, 60},
    };
    return rules;
}

const QList<ReplyRule> &pduRules()
{
    static const QList<ReplyRule> rules = {
        {"<68>", {"0x60W"}, 0},  {"<69>", {"0x61W"}, 0},  {"<02>", {"0x01W"}, 48},
        {"<03>", {"0x02W"}, 48}, {"<04>", {"0x03W"}, 48}, {"<05>", {"0x04W"}, 48},
        {"<0F>", {"0x12W"}, 48}, {"<30>", {"0x23W"}, 48}, {"<32>", {"0x24W"}, 48},
        {"<39>", {"0x29W"}, 48}, {"<3E>", {"0x31W"}, 48}, {"<3F>", {"0x32W"}, 48},
        {"<42>", {"0x35W"}, 48}, {"<48>", {"0x41W"}, 48}, {"<4B>", {"0x44W"}, 48},
        {"<4C>", {"0x45W"}, 48}, {"<55>", {"0x52W"}, 48}, {"<5B>", {"0x63W"}, 48},
        {"<07>", {}, 0},         {"<43>", {}, 0},         {"<6A>", {}, 0},
    };
    return rules;
}

const QList<ReplyRule> &fanRules()
{
    static const QList<ReplyRule> rules = {
        {"<25>", {"0x25F"}, 276}, {"<22>", {"0x22F"}, 128}, {"<24>", {"0x24F"}, 104},
        {"<28>", {"0x28F"}, 104}, {"<29>", {"0x29F"}, 104}, {"<2A>", {"0x31F"}, 80},
        {"<03>", {"0x10F"}, 48},  {"<04>", {"0x11F"}, 48},  {"<05>", {"0x12F"}, 48},
        {"<09>", {"0x16F"}, 48},  {"<0A>", {"0x01F"}, 48},  {"<10>", {"0x17F"}, 48},
        {"<11>", {"0x18F"}, 48},  {"<12>", {"0x19F"}, 60},
    };
    return rules;
}

bool matches(const QList<ReplyRule> &rules, QStringView code, const QString &key, qsizetype length)
{
    for (const ReplyRule &rule : rules) {
        if (code != QLatin1String(rule.code))
            continue;
        if (!rule.keys.isEmpty() && !rule.keys.contains(key))
            return false;
        return rule.length == 0 || rule.length == length;
    }
    return false;
}

// Characters from..to (1-based, inclusive) of the reply.
QString chars(const QString &text, int from, int to)
{
    return text.mid(from - 1, to - from + 1);
}

// The same characters, read in place: every reply is looked at here.
QStringView charsView(const QString &text, int from, int to)
{
    return QStringView(text).mid(from - 1, to - from + 1);
}

// The variant status reply numbers its fans differently: its ten fan bytes are moved into the
// standard places and its layout bytes replaced.
void rewriteVariantStatus(CheckedReply &result)
{
    const QString &reply = result.reply;
    const QStringView layout = charsView(reply, 165, 180);
    if (layout != u"<09><00><01><C7>" && layout != u"<06><00><01><C7>") {
        result.fanVariant = 0;
        return;
    }
    QString digits = chars(reply, 181, 220);
    digits.remove(u'<').remove(u'>');
    digits = QStringLiteral("000") + digits.mid(0, 14) + digits.mid(17, 3);
    QString tokens;
    for (int i = 0; i + 2 <= digits.size(); i += 2)
        tokens += u'<' + digits.mid(i, 2) + u'>';
    result.reply = reply.left(164) + QStringLiteral("<06><00><00><3F>") + tokens + reply.mid(220);
    result.fanVariant = -1;
}

void rewriteVariantSettings(CheckedReply &result)
{
    if (charsView(result.reply, 49, 68) != u"<30><30><31><3C><37>") {
        result.fanVariant = 0;
        return;
    }
    result.reply
        = result.reply.left(48) + QStringLiteral("<30><30><30><33><3F>") + result.reply.mid(68);
    result.fanVariant = -1;
}

} // namespace

CheckedReply checkDeviceReply(const QString &key, const QString &reply)
{
    CheckedReply result;
    if (charsView(reply, 9, 12) == u"<15>")
        return result;
    const QStringView kind = charsView(reply, 1, 8);
    const qsizetype length = reply.size();
    if (kind == u"<4D><46>") {
        result.accepted = matches(boxRules(), charsView(reply, 21, 36), key, length);
    } else if (kind == u"<50><48>") {
        result.accepted = matches(pduRules(), charsView(reply, 21, 24), key, length);
    } else if (kind == u"<46><41>") {
        const QStringView code = charsView(reply, 21, 24);
        result.accepted = matches(fanRules(), code, key, length);
        if (result.accepted) {
            result.reply = reply;
            if (code == u"<25>")
                rewriteVariantStatus(result);
            else if (code == u"<2A>")
                rewriteVariantSettings(result);
            return result;
        }
    }
    if (result.accepted)
        result.reply = reply;
    return result;
}

} // namespace vxt
