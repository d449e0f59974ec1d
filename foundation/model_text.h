#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <utility>

namespace vxt {

// A text field of the device model in one machine word. The model holds a quarter of a million
// records of about thirty texts each, nearly all of them short codes, numbers, ids and date
// texts, so a field keeps its text inside the word wherever it fits:
// - up to 7 Latin-1 characters as bytes;
// - up to 14 characters of digits and ". - / : , space" as 4-bit codes (ids, numbers, addresses);
// - a date text "YYYY/MM/DD HH:NN:SS" as its 14 digits;
// and any other text (long names, any text beyond Latin-1) in an immutable heap block that
// copies share. Each text has exactly one form, so two fields compare by their words unless
// both are heap blocks. Comparing with a QString, QStringView or QLatin1StringView never
// allocates; reading the text into a QString allocates for all but the empty text.
class ModelText
{
public:
    ModelText() noexcept = default;
    ModelText(const QString &text) : word_(encode(QStringView(text))) { }
    ModelText(QStringView text) : word_(encode(text)) { }
    ModelText(QLatin1StringView text) : word_(encode(text)) { }
    // UTF-8, as a QString reads a character literal.
    ModelText(const char *text) : ModelText(QString::fromUtf8(text)) { }
    ModelText(const ModelText &other) noexcept : word_(other.word_) { retain(); }
    ModelText(ModelText &&other) noexcept : word_(std::exchange(other.word_, 0)) { }
    ~ModelText() { release(); }

    ModelText &operator=(const ModelText &other) noexcept
    {
        ModelText copy(other);
        swap(copy);
        return *this;
    }
    ModelText &operator=(ModelText &&other) noexcept
    {
        ModelText moved(std::move(other));
        swap(moved);
        return *this;
    }
    ModelText &operator=(const QString &text) { return *this = ModelText(text); }
    ModelText &operator=(QStringView text) { return *this = ModelText(text); }
    ModelText &operator=(QLatin1StringView text) { return *this = ModelText(text); }
    ModelText &operator=(const char *text) { return *this = ModelText(text); }

    void swap(ModelText &other) noexcept { std::swap(word_, other.word_); }

    operator QString() const { return toString(); }
    QString toString() const;
    // Writes the first characters of the text, at most capacity, to out and returns the
    // length of the whole text: a read without an allocation.
    qsizetype copyTo(QChar *out, qsizetype capacity) const noexcept;

    bool isEmpty() const noexcept { return word_ == 0; }
    // Inline: the model's loops ask it of every field they look at.
    qsizetype size() const noexcept
    {
        switch (word_ & KindMask) {
        case Latin1Kind:
            return qsizetype((word_ >> 2) & 7);
        case NibbleKind:
            return qsizetype((word_ >> 2) & 15);
        case DateKind:
            return DateTextLength;
        default:
            return word_ == 0 ? 0 : qsizetype(block()->size);
        }
    }
    qsizetype length() const noexcept { return size(); }
    // The character at 0-based position i; a position outside the text gives the null character.
    QChar at(qsizetype i) const noexcept;
    // The QString functions the model's readers use most, on a copy.
    int toInt(bool *ok = nullptr, int base = 10) const { return toString().toInt(ok, base); }
    double toDouble(bool *ok = nullptr) const { return toString().toDouble(ok); }
    QString left(qsizetype n) const { return toString().left(n); }
    QString mid(qsizetype position, qsizetype n = -1) const { return toString().mid(position, n); }
    QString right(qsizetype n) const { return toString().right(n); }
    QString trimmed() const { return toString().trimmed(); }
    bool contains(QChar c) const noexcept;
    bool contains(QLatin1StringView text) const { return toString().contains(text); }
    bool contains(const QString &text) const { return toString().contains(text); }
    qsizetype count(const QString &text) const { return toString().count(text); }

    bool equals(QStringView text) const noexcept;
    bool equals(QLatin1StringView text) const noexcept;

    // True when both share one heap block or hold the same word; for tests of the sharing.
    bool sharesStorageWith(const ModelText &other) const noexcept { return word_ == other.word_; }
    // True when the text lives inside the word (no heap block).
    bool isInline() const noexcept { return (word_ & KindMask) != HeapKind || word_ == 0; }

    friend bool operator==(const ModelText &a, const ModelText &b) noexcept
    {
        return a.word_ == b.word_ || (a.isHeapBlock() && b.isHeapBlock() && sameBlockText(a, b));
    }
    friend bool operator==(const ModelText &a, const QString &b) noexcept
    {
        return a.equals(QStringView(b));
    }
    friend bool operator==(const ModelText &a, QStringView b) noexcept { return a.equals(b); }
    friend bool operator==(const ModelText &a, QLatin1StringView b) noexcept { return a.equals(b); }
    friend bool operator==(const ModelText &a, const char16_t *b) noexcept
    {
        return a.equals(QStringView(b));
    }
    friend bool operator==(const ModelText &a, const char *b);
    friend bool operator==(const ModelText &a, QChar b) noexcept
    {
        return a.equals(QStringView(&b, 1));
    }

    friend QString operator+(const ModelText &a, const QString &b) { return a.toString() + b; }
    friend QString operator+(const QString &a, const ModelText &b) { return a + b.toString(); }
    friend QString operator+(const ModelText &a, const ModelText &b)
    {
        return a.toString() + b.toString();
    }
    friend QString operator+(const ModelText &a, QLatin1StringView b) { return a.toString() + b; }
    friend QString operator+(QLatin1StringView a, const ModelText &b) { return a + b.toString(); }
    friend QString operator+(const ModelText &a, const char *b)
    {
        return a.toString() + QString::fromUtf8(b);
    }
    friend QString operator+(const char *a, const ModelText &b)
    {
        return QString::fromUtf8(a) + b.toString();
    }
    friend QString operator+(const ModelText &a, QChar b) { return a.toString() + b; }
    friend QString operator+(QChar a, const ModelText &b) { return a + b.toString(); }

private:
    // The low two bits of the word tell its kind; a heap block is 8-byte aligned.
    static constexpr quint64 KindMask = 3;
    static constexpr quint64 HeapKind = 0;
    static constexpr quint64 Latin1Kind = 1;
    static constexpr quint64 NibbleKind = 2;
    static constexpr quint64 DateKind = 3;
    static constexpr qsizetype DateTextLength = 19; // "YYYY/MM/DD HH:NN:SS"

    // The characters follow the header: UTF-16 when wide, else Latin-1 bytes.
    struct Block
    {
        std::atomic<quint32> references;
        quint32 size : 31;
        quint32 wide : 1;
    };

    static quint64 encode(QStringView text);
    static quint64 encode(QLatin1StringView text);
    template<typename View> static quint64 encodeView(View text);
    template<typename View> bool equalsView(View text) const noexcept;
    const char *blockData() const noexcept { return reinterpret_cast<const char *>(block() + 1); }
    static bool sameBlockText(const ModelText &a, const ModelText &b) noexcept;

    bool isHeapBlock() const noexcept { return word_ != 0 && (word_ & KindMask) == HeapKind; }
    Block *block() const noexcept
    {
        return reinterpret_cast<Block *>(static_cast<quintptr>(word_));
    }
    void retain() const noexcept
    {
        if (isHeapBlock())
            block()->references.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept
    {
        if (isHeapBlock())
            releaseBlock(block());
    }
    static void releaseBlock(Block *block) noexcept;

    quint64 word_ = 0; // 0: the empty text
};

static_assert(sizeof(ModelText) == 8);

} // namespace vxt
