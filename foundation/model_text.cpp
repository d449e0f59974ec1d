/*
 * Turns a text into the single word a field holds and reads it back. encodeView picks the form:
 * bytes, 4-bit codes, packed date digits or a counted heap block, tried in that order. The readers
 * switch on the two kind bits and fetch characters through byteAt, nibbleAt, dateAt or the block,
 * so the shifts used for packing and reading have to agree. Because the order of the attempts is
 * fixed, equal texts get equal words, and only two heap blocks need their contents compared.
 */
#include "foundation/model_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

namespace vxt {

namespace {

static_assert(sizeof(void *) == 8, "a heap block's address fills the word");

// The lowest byte of the word holds the kind and the length, which leaves 56 bits: seven bytes or
// fourteen 4-bit codes.
constexpr qsizetype ByteCapacity = 7;
constexpr qsizetype NibbleCapacity = 14;
constexpr qsizetype DateLength = 19;
// The largest size that Block's 31-bit size field can hold.
constexpr qsizetype MaxBlockSize = 0x7FFFFFFF;
// Indexed by the 4-bit code, so the order must match nibbleCode: ':' has code 13 and stands at
// index 13.
constexpr char Nibbles[17] = "0123456789.-/:, ";
// Only the separators are read from here; the zeros merely mark the digit places.
constexpr char DateShape[20] = "0000/00/00 00:00:00";
// For each place of a date text the number of its digit, or -1 for a separator.
constexpr int DateDigit[19] = {0, 1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10, 11, -1, 12, 13};
// The place of each digit of a date text, and the places of its separators.
constexpr int DateDigitCount = 14;
// The inverse of DateDigit: digit 4, the first of the month, stands at place 5, so DatePlace[4] is
// 5.
constexpr auto DatePlace = [] {
    std::array<int, DateDigitCount> places {};
    for (int i = 0; i < DateLength; ++i) {
        if (DateDigit[i] >= 0)
            places[std::size_t(DateDigit[i])] = i;
    }
    return places;
}();
constexpr auto SeparatorPlace = [] {
    std::array<int, DateLength - DateDigitCount> places {};
    std::size_t k = 0;
    for (int i = 0; i < DateLength; ++i) {
        if (DateDigit[i] < 0)
            places[k++] = i;
    }
    return places;
}();

// The 4-bit code of a character, or -1.
constexpr int nibbleCode(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    switch (c) {
    case u'.':
        return 10;
    case u'-':
        return 11;
    case u'/':
        return 12;
    case u':':
        return 13;
    case u',':
        return 14;
    case u' ':
        return 15;
    default:
        return -1;
    }
}

// A character of either kind of view, so UTF-16 and Latin-1 share the encoder and compare.
template<typename View> char16_t unit(View text, qsizetype i)
{
    // The cast to uchar keeps a signed char from being sign-extended: byte 0xE9 has to become
    // 0x00E9, not 0xFFE9.
    if constexpr (std::is_same_v<View, QLatin1StringView>)
        return char16_t(static_cast<uchar>(text.data()[i]));
    else
        return text.utf16()[i];
}

template<typename View> bool isLatin1(View text)
{
    if constexpr (std::is_same_v<View, QLatin1StringView>) {
        return true;
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.utf16()[i] > 0xFF)
                return false;
        }
        return true;
    }
}

// The digits of a date text packed where a date word holds them (its kind bits clear), or none
// for a text without the date's shape. The decoders compare a reply's dates with the model's
// on every reply, so a compare packs the text and compares words.
template<typename View> std::optional<quint64> packedDateDigits(View text)
{
    // The length check comes first because the loops below read fixed places up to 18.
    if (text.size() != DateLength)
        return std::nullopt;
    quint64 digits = 0;
    for (std::size_t k = 0; k < DatePlace.size(); ++k) {
        // The subtraction is unsigned, so a character below '0' wraps to a huge value and fails
        // the same test as one above '9'. Only the shape is checked, not the calendar: "9999/99/99
        // 99:99:99" packs too.
        const unsigned digit = unsigned(unit(text, DatePlace[k])) - u'0';
        if (digit > 9)
            return std::nullopt;
        digits |= quint64(digit) << (8 + 4 * k);
    }
    for (int place : SeparatorPlace) {
        if (unit(text, place) != char16_t(DateShape[place]))
            return std::nullopt;
    }
    return digits;
}

// This and the two readers below do no range check; i must lie inside the text.
inline char16_t byteAt(quint64 word, qsizetype i)
{
    return char16_t((word >> (8 * (i + 1))) & 0xFF);
}

inline char16_t nibbleAt(quint64 word, qsizetype i)
{
    return char16_t(Nibbles[(word >> (8 + 4 * i)) & 15]);
}

inline char16_t dateAt(quint64 word, qsizetype i)
{
    const int digit = DateDigit[i];
    // Place 5 of a date is digit 4, read from bit 8 + 4 * 4 = 24; place 4 is a separator and comes
    // from DateShape.
    return digit < 0 ? char16_t(DateShape[i]) : char16_t(u'0' + ((word >> (8 + 4 * digit)) & 15));
}

} // namespace

// The order of the attempts is what gives each text one form. "600" would fit both as bytes and as
// codes, but always becomes bytes: kind 1 and length 3 give 0x0D, then 0x36, 0x30, 0x30 follow, so
// the word is 0x3030360D. Trying the codes first in some other place would make equal texts
// compare unequal.
template<typename View> quint64 ModelText::encodeView(View text)
{
    const qsizetype size = text.size();
    if (size == 0)
        return 0;
    const bool latin1 = isLatin1(text);
    if (latin1 && size <= ByteCapacity) {
        quint64 word = Latin1Kind | (quint64(size) << 2);
        for (qsizetype i = 0; i < size; ++i)
            word |= quint64(unit(text, i)) << (8 * (i + 1));
        return word;
    }
    if (size <= NibbleCapacity) {
        quint64 word = NibbleKind | (quint64(size) << 2);
        qsizetype i = 0;
        for (; i < size; ++i) {
            const int code = nibbleCode(unit(text, i));
            // A character without a code abandons this form; the half-filled word is dropped and
            // the text goes on to the date check and the heap.
            if (code < 0)
                break;
            word |= quint64(code) << (8 + 4 * i);
        }
        if (i == size)
            return word;
    }
    if (const std::optional<quint64> digits = packedDateDigits(text))
        return DateKind | *digits;
    // A longer text would be cut off in the 31-bit size field, so it is refused before anything is
    // allocated.
    if (size > MaxBlockSize)
        throw std::bad_alloc();
    const size_t bytes = size_t(size) * (latin1 ? 1 : 2);
    void *memory = std::malloc(sizeof(Block) + bytes);
    if (!memory)
        throw std::bad_alloc();
    // Placement new starts the life of the atomic counter in the raw memory. The relaxed store is
    // enough, since no other thread can know the block yet.
    Block *header = new (memory) Block;
    header->references.store(1, std::memory_order_relaxed);
    header->size = quint32(size);
    header->wide = latin1 ? 0 : 1;
    char *data = reinterpret_cast<char *>(header + 1);
    if constexpr (std::is_same_v<View, QLatin1StringView>) {
        std::memcpy(data, text.data(), bytes);
    } else if (latin1) {
        for (qsizetype i = 0; i < size; ++i)
            data[i] = char(text.utf16()[i]);
    } else {
        std::memcpy(data, text.data(), bytes);
    }
    // The address is never zero and its low two bits are clear, so it reads as HeapKind and cannot
    // be taken for the empty text.
    return reinterpret_cast<quintptr>(header);
}

static_assert(sizeof(std::atomic<quint32>) == 4);

quint64 ModelText::encode(QStringView text)
{
    static_assert(sizeof(Block) == 8);
    return encodeView(text);
}

quint64 ModelText::encode(QLatin1StringView text)
{
    return encodeView(text);
}

void ModelText::releaseBlock(Block *block) noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last owner. The
    // acquire-release order makes the other owners' reads of the block finish before it is freed.
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        std::free(block);
    }
}

QChar ModelText::at(qsizetype i) const noexcept
{
    // This also turns away the empty text, whose word has HeapKind but no block, so the default
    // case below can follow the address.
    if (i < 0 || i >= size())
        return QChar();
    switch (word_ & KindMask) {
    case Latin1Kind:
        return QChar(byteAt(word_, i));
    case NibbleKind:
        return QChar(nibbleAt(word_, i));
    case DateKind:
        return QChar(dateAt(word_, i));
    default:
        if (block()->wide) {
            char16_t c;
            std::memcpy(&c, blockData() + 2 * i, 2);
            return QChar(c);
        }
        return QChar(char16_t(static_cast<uchar>(blockData()[i])));
    }
}

bool ModelText::contains(QChar c) const noexcept
{
    const qsizetype n = size();
    for (qsizetype i = 0; i < n; ++i) {
        if (at(i) == c)
            return true;
    }
    return false;
}

QString ModelText::toString() const
{
    // The empty text comes back as a null QString.
    if (word_ == 0)
        return QString();
    if (isHeapBlock()) {
        if (block()->wide)
            return QString(reinterpret_cast<const QChar *>(blockData()), block()->size);
        return QString::fromLatin1(blockData(), block()->size);
    }
    // The characters start out uninitialized; copyTo fills them all because the capacity is the
    // full size.
    QString text(size(), Qt::Uninitialized);
    copyTo(text.data(), text.size());
    return text;
}

qsizetype ModelText::copyTo(QChar *out, qsizetype capacity) const noexcept
{
    static_assert(DateTextLength == DateLength);
    const qsizetype n = size();
    // capacity must not be negative, as the wide copy converts count to an unsigned size. With
    // capacity 10 a date text writes its "YYYY/MM/DD" part and still returns 19, so a result above
    // capacity tells the caller that the text was cut. No terminator is written.
    const qsizetype count = std::min(n, capacity);
    switch (word_ & KindMask) {
    case HeapKind:
        if (word_ == 0)
            break;
        if (block()->wide) {
            std::memcpy(out, blockData(), 2 * size_t(count));
        } else {
            for (qsizetype i = 0; i < count; ++i)
                out[i] = QChar(char16_t(static_cast<uchar>(blockData()[i])));
        }
        break;
    case Latin1Kind:
        for (qsizetype i = 0; i < count; ++i)
            out[i] = QChar(byteAt(word_, i));
        break;
    case NibbleKind:
        for (qsizetype i = 0; i < count; ++i)
            out[i] = QChar(nibbleAt(word_, i));
        break;
    default:
        for (qsizetype i = 0; i < count; ++i)
            out[i] = QChar(dateAt(word_, i));
        break;
    }
    return n;
}

// Sizes first, then the characters in place; nothing is decoded into a buffer.
template<typename View> bool ModelText::equalsView(View text) const noexcept
{
    const qsizetype n = text.size();
    switch (word_ & KindMask) {
    case HeapKind: {
        if (word_ == 0)
            return n == 0;
        if (qsizetype(block()->size) != n)
            return false;
        const char *data = blockData();
        if (block()->wide) {
            if constexpr (std::is_same_v<View, QLatin1StringView>)
                return false; // a wide block holds a character beyond Latin-1
            else
                return std::memcmp(data, text.data(), 2 * size_t(n)) == 0;
        }
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            return std::memcmp(data, text.data(), size_t(n)) == 0;
        } else {
            for (qsizetype i = 0; i < n; ++i) {
                if (char16_t(static_cast<uchar>(data[i])) != text.utf16()[i])
                    return false;
            }
            return true;
        }
    }
    case Latin1Kind:
        if (qsizetype((word_ >> 2) & 7) != n)
            return false;
        for (qsizetype i = 0; i < n; ++i) {
            if (byteAt(word_, i) != unit(text, i))
                return false;
        }
        return true;
    case NibbleKind:
        if (qsizetype((word_ >> 2) & 15) != n)
            return false;
        for (qsizetype i = 0; i < n; ++i) {
            if (nibbleAt(word_, i) != unit(text, i))
                return false;
        }
        return true;
    default: {
        // A text without the date's shape packs to nothing and is unequal; otherwise one word
        // compare settles all 19 characters.
        const std::optional<quint64> digits = packedDateDigits(text);
        return digits && (DateKind | *digits) == word_;
    }
    }
}

bool ModelText::equals(QStringView text) const noexcept
{
    return equalsView(text);
}

bool ModelText::equals(QLatin1StringView text) const noexcept
{
    return equalsView(text);
}

bool ModelText::sameBlockText(const ModelText &a, const ModelText &b) noexcept
{
    const Block *x = a.block();
    const Block *y = b.block();
    // Differing width is enough to tell two texts apart: a block is wide only when some character
    // lies beyond Latin-1, so the same text never exists in both widths.
    if (x->size != y->size || x->wide != y->wide)
        return false;
    return std::memcmp(a.blockData(), b.blockData(), size_t(x->size) * (x->wide ? 2 : 1)) == 0;
}

// b must be a terminated string, not null. Plain ASCII bytes mean the same in UTF-8 and Latin-1
// and are compared in place. From 0x80 up the encodings differ, "é" being two bytes in UTF-8 but
// one Latin-1 character, so such a text is decoded into a QString first, which allocates.
bool operator==(const ModelText &a, const char *b)
{
    const size_t length = std::strlen(b);
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<uchar>(b[i]) >= 0x80)
            return a.equals(QStringView(QString::fromUtf8(b, qsizetype(length))));
    }
    return a.equals(QLatin1StringView(b, qsizetype(length)));
}

} // namespace vxt
