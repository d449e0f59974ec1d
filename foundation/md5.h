#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vxt {

// MD5 (RFC 1321), digests given as 32 upper-case hexadecimal digits: the bytes of A, B, C and
// D, each from its least significant byte. A text is digested as one byte per character; a
// character that one byte cannot hold fails. The byte count is a 32-bit signed number, so a
// digest ends in an overflow failure at 268,435,456 bytes (8 times that no longer fits).
class C_MD5
{
public:
    C_MD5() { MD5Init(); }

    // The state words as signed decimal texts.
    QString RegisterA() const;
    QString RegisterB() const;
    QString RegisterC() const;
    QString RegisterD() const;

    // The digest of the text; a character above code 255 throws vxt::Failure.
    QString DigestStrToHexStr(const QString &text);
    // The digest of the file's bytes, or the empty text when the file cannot be read.
    QString DigestFileToHexStr(const QString &path);
    // The digest of the current state words.
    QString GetValues() const;

    void MD5Init();
    // Feeds the first `length` bytes; a length beyond the bytes or below 0 throws.
    void MD5Update(qint32 length, const QByteArray &bytes);
    // Pads and appends the bit length; throws on the length limit.
    void MD5Final();

    // The word rotated left by bits modulo 32 (unchanged for a negative count); the word
    // passed in receives the result too.
    static qint32 LongLeftRotate(qint32 &word, qint32 bits);

private:
    void transform(const uchar *block);

    quint32 a_ = 0;
    quint32 b_ = 0;
    quint32 c_ = 0;
    quint32 d_ = 0;
    qint32 byteCount_ = 0;
    uchar buffer_[64] = {};
};

} // namespace vxt
