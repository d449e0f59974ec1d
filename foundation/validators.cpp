/*
 * Decides whether typed texts have an accepted form, and repairs an installation folder. Account,
 * name and password checks differ only in the lengths they hand to one shared character test. The
 * path check and the path repair share the forbidden characters and the root query, so a change to
 * either helper moves both. Apart from that query of the root, the checks look only at the text.
 */
#include "foundation/validators.h"

#include "foundation/file_utilities.h"

#include <limits>

namespace vxt {

namespace {

bool isAccountChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 32 || u > 126)
        return false;
    return u != '"' && u != '#' && u != '&' && u != '\'' && u != ';' && u != '\\';
}

bool isAccountText(const QString &text, qsizetype shortest, qsizetype longest)
{
    if (text.size() < shortest || text.size() > longest)
        return false;
    for (const QChar c : text)
        if (!isAccountChar(c))
            return false;
    return true;
}

// The separator is "/"; the backslash takes the place of the other platform's separator
// among the forbidden characters, and with no drive letters a colon is never allowed.
bool isForbiddenPathChar(QChar c)
{
    static const QString forbidden = QStringLiteral(":\\*?<>|.\"");
    return forbidden.contains(c);
}

const QString separator = QStringLiteral("/");
const QString doubled = QStringLiteral("//");

// The root stands where the drive was: the free-space query is made for it.
bool rootAnswers(const QString &path)
{
    // A relative path fails before any query is made. Only "/" is queried, so a folder that does
    // not exist yet can pass.
    return path.startsWith(separator) && GetFreeDiskSpace(separator) != 0;
}

// Plain decimal digits, with an optional sign and blanks around them.
bool toWholeNumber(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

} // namespace

bool IsValidPathText(const QString &text)
{
    const QString path = text.trimmed();
    for (const QChar c : path)
        if (isForbiddenPathChar(c))
            return false;
    if (path.contains(doubled))
        return false;
    if (!path.endsWith(separator))
        return false;
    return rootAnswers(path);
}

bool IsValidIPAddress(const QString &text)
{
    // Empty parts are kept by the split: "1..2.3" gives four parts, and the empty one is refused
    // below.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // Digits only: no sign, no blanks, no fraction.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        // At most three digits get here, so toInt cannot overflow. Leading zeros pass: "007"
        // counts as 7.
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool IsValidMailAddress(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('@'));
    if (parts.size() != 2)
        return false;
    static const QString allowed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ_-.0123456789");
    for (const QString &part : parts) {
        if (part.isEmpty())
            return false;
        // The code test looks at the character before upper-casing. A dotless i (U+0131) becomes a
        // plain "I" and would otherwise be found among the allowed letters.
        for (const QChar c : part)
            if (!allowed.contains(c.toUpper()) || c.unicode() > 127)
                return false;
        if (part.startsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char('.')))
            return false;
    }
    const QString &domain = parts[1];
    const qsizetype lastDot = domain.lastIndexOf(QLatin1Char('.'));
    if (lastDot < 0)
        return false;
    // For "a.com" this is 5 - 1 - 1 = 3, which passes; "a.info" gives 4 and is refused.
    const qsizetype tail = domain.size() - lastDot - 1;
    if (tail < 2 || tail > 3)
        return false;
    return !text.contains(QStringLiteral(".."));
}

bool IsValidAccountText(const QString &text)
{
    return isAccountText(text, 4, 16);
}

bool IsValidDBPasswordText(const QString &text)
{
    return isAccountText(text, 8, 16);
}

bool IsNumberInRange(const QString &text, qint32 low, qint32 high)
{
    // Read as 64 bits, so 3000000000 keeps its true value and is refused instead of wrapping into
    // the range.
    qint64 value = 0;
    if (!toWholeNumber(text, value))
        return false;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    return low <= value && value <= high;
}

bool IsValidNameText(const QString &text)
{
    return isAccountText(text, 4, 256);
}

bool IsValidPasswordText(const QString &text)
{
    return isAccountText(text, 0, 16);
}

QString ToValidInstallPath(const QString &text)
{
    QString result;
    // Characters are dropped before slashes are collapsed, because dropping can bring slashes
    // together: "/a/../b" becomes "/a//b", then "/a/b".
    for (const QChar c : text.trimmed())
        if (!isForbiddenPathChar(c))
            result += c;
    // One replace pass turns "////" into "//", hence the loop.
    while (result.contains(doubled))
        result.replace(doubled, separator);
    if (!result.endsWith(separator))
        result += separator;
    // A text without a leading slash ends here too: "data" becomes "data/" and gives "/".
    if (!rootAnswers(result))
        return separator;
    return result;
}

} // namespace vxt
