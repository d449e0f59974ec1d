#include "foundation/encryption.h"
#include "foundation/md5.h"
#include "platform/failure.h"
#include "tests/support/program_folder.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <random>

using namespace vxt;

namespace {

QString reference(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
        .toUpper();
}

QByteArray randomBytes(std::mt19937 &random, int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(C_MD5, Rfc1321Vectors)
{
    const struct
    {
        const char *text;
        const char *digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    C_MD5 md5;
    for (const auto &c : cases)
        EXPECT_EQ(md5.DigestStrToHexStr(QString::fromLatin1(c.text)), QLatin1String(c.digest))
            << c.text;
}

TEST(C_MD5, TextsAroundTheBlockEdgesMatchTheReference)
{
    C_MD5 md5;
    for (int length : {55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129}) {
        const QByteArray bytes(length, 'x');
        EXPECT_EQ(md5.DigestStrToHexStr(QString::fromLatin1(bytes)), reference(bytes)) << length;
    }
    // Every byte value is digested as itself.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    EXPECT_EQ(md5.DigestStrToHexStr(QString::fromLatin1(all)), reference(all));
}

TEST(C_MD5, RandomInputsWholeAndInPartsMatchTheReference)
{
    std::mt19937 random(20240501);
    C_MD5 md5;
    for (int round = 0; round < 300; ++round) {
        const int length = round < 200 ? round : static_cast<int>(random() % 20000);
        const QByteArray bytes = randomBytes(random, length);
        const QString expected = reference(bytes);

        md5.MD5Init();
        md5.MD5Update(length, bytes);
        md5.MD5Final();
        ASSERT_EQ(md5.GetValues(), expected) << "whole, length " << length;

        md5.MD5Init();
        int done = 0;
        while (done < length) {
            const int part = std::min<int>(length - done, static_cast<int>(random() % 150));
            // Only the first `part` bytes of the list count.
            md5.MD5Update(part, bytes.mid(done, part) + QByteArray("tail"));
            done += part;
        }
        md5.MD5Final();
        ASSERT_EQ(md5.GetValues(), expected) << "in parts, length " << length;
    }
}

TEST(C_MD5, RegistersAfterInit)
{
    C_MD5 md5;
    md5.DigestStrToHexStr(QStringLiteral("abc"));
    md5.MD5Init();
    EXPECT_EQ(md5.RegisterA(), QLatin1String("1732584193"));
    EXPECT_EQ(md5.RegisterB(), QLatin1String("-271733879"));
    EXPECT_EQ(md5.RegisterC(), QLatin1String("-1732584194"));
    EXPECT_EQ(md5.RegisterD(), QLatin1String("271733878"));
    EXPECT_EQ(md5.GetValues(), QLatin1String("0123456789ABCDEFFEDCBA9876543210"));
}

TEST(C_MD5, Failures)
{
    C_MD5 md5;
    // A character that one byte cannot hold.
    EXPECT_THROW(md5.DigestStrToHexStr(QStringLiteral("pass\u20AC")), Failure);
    // A length beyond the list, or below zero.
    md5.MD5Init();
    EXPECT_THROW(md5.MD5Update(5, QByteArray("abcd")), Failure);
    EXPECT_THROW(md5.MD5Update(-1, QByteArray("abcd")), Failure);
    // Latin-1 characters are single bytes.
    EXPECT_EQ(md5.DigestStrToHexStr(QStringLiteral("\u00E9")), reference(QByteArray("\xE9")));
}

TEST(C_MD5, LengthLimitEndsInOverflow)
{
    // 268,435,455 bytes are the most that can be digested; one more fails at MD5Final.
    C_MD5 md5;
    const QByteArray block(1 << 20, 'z');
    md5.MD5Init();
    for (int i = 0; i < 255; ++i)
        md5.MD5Update(block.size(), block);
    md5.MD5Update((1 << 20) - 1, block);
    EXPECT_NO_THROW(md5.MD5Final());

    md5.MD5Init();
    for (int i = 0; i < 256; ++i)
        md5.MD5Update(block.size(), block);
    EXPECT_THROW(md5.MD5Final(), Failure);
}

TEST(C_MD5, LongLeftRotate)
{
    const struct
    {
        quint32 word;
        qint32 bits;
        quint32 expected;
    } cases[] = {
        {0x12345678, 0, 0x12345678},  {0x12345678, 32, 0x12345678}, {0x80000000, 1, 0x00000001},
        {0x12345678, 4, 0x23456781},  {0x12345678, 36, 0x23456781}, {0x12345678, -3, 0x12345678},
        {0x00000001, 31, 0x80000000},
    };
    for (const auto &c : cases) {
        qint32 word = static_cast<qint32>(c.word);
        const qint32 result = C_MD5::LongLeftRotate(word, c.bits);
        EXPECT_EQ(static_cast<quint32>(result), c.expected) << c.word << " by " << c.bits;
        EXPECT_EQ(word, result);
    }
}

TEST(C_MD5, DigestFileToHexStr)
{
    test::ProgramFolder folder;
    std::mt19937 random(7);
    C_MD5 md5;
    for (int length : {0, 1, 63, 64, 100, 65536, 65537, 200000}) {
        const QByteArray bytes = randomBytes(random, length);
        const QString path = folder.file(QStringLiteral("f%1.bin").arg(length));
        writeFile(path, bytes);
        EXPECT_EQ(md5.DigestFileToHexStr(path), reference(bytes)) << length;
    }
    EXPECT_EQ(md5.DigestFileToHexStr(folder.file(QStringLiteral("f0.bin"))),
              QLatin1String("D41D8CD98F00B204E9800998ECF8427E"));
    // A missing file and a folder give the empty text, and the object serves the next digest.
    EXPECT_EQ(md5.DigestFileToHexStr(folder.file(QStringLiteral("missing.bin"))), QString());
    EXPECT_EQ(md5.DigestFileToHexStr(folder.path()), QString());
    EXPECT_EQ(md5.DigestStrToHexStr(QStringLiteral("abc")),
              QLatin1String("900150983CD24FB0D6963F7D28E17F72"));
}

TEST(M_Encryption, DoubleMD5Hex)
{
    EXPECT_EQ(DoubleMD5Hex(QStringLiteral("abc")),
              QLatin1String("4391F262418E226EBE3B898ADAA7AA10"));
    // The digest of the reversed upper-case digest of the text.
    C_MD5 md5;
    EXPECT_EQ(md5.DigestStrToHexStr(QStringLiteral("27F71E82D7F3696D0BF42DC389051009")),
              QLatin1String("4391F262418E226EBE3B898ADAA7AA10"));
    QString digest = reference(QByteArray("Secret#1"));
    std::reverse(digest.begin(), digest.end());
    EXPECT_EQ(DoubleMD5Hex(QStringLiteral("Secret#1")), reference(digest.toLatin1()));
    EXPECT_THROW(DoubleMD5Hex(QStringLiteral("\u4E2D")), Failure);
}

TEST(M_Encryption, BytesToDisplayTextShowsEveryByte)
{
    const struct
    {
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {QByteArray("\x06\x21\x41\x0D\x0A"), "<06><21>A<0D><0A>"},
        {QByteArray("A"), "A"},
        {QByteArray(), ""},
        {QByteArray("\"~", 2), "\"~"},
        {QByteArray("\x00\x20\x7F\xFF", 4), "<00><20><7F><FF>"},
        {QByteArray("OK!"), "OK<21>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BytesToDisplayText(c.bytes), QLatin1String(c.text));
}

TEST(M_Encryption, HexCharToValue)
{
    const QString digits = QStringLiteral("0123456789ABCDEF");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(HexCharToValue(digits.mid(i, 1)), i);
    for (const char *text : {"a", "f", "G", "", "10", " ", "-"})
        EXPECT_EQ(HexCharToValue(QString::fromLatin1(text)), -1) << text;
}

TEST(M_Encryption, HexTextToNumberText)
{
    const struct
    {
        const char *text;
        const char *number;
    } cases[] = {
        {"21", "33"},  {"FF", "255"}, {"", "0"},         {"0", "0"},
        {"G1", "-15"}, {"ff", "-17"}, {"7FFF", "32767"}, {"FFFFFFFF", "4294967295"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HexTextToNumberText(QString::fromLatin1(c.text)), QLatin1String(c.number))
            << c.text;
}
