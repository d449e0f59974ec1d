/*
 * Seals short texts with libsodium's secretbox and opens them again, using one key kept in a file.
 * Sealing and opening both load the key anew into a holder that wipes it, and the first load makes
 * the file if there is none. The sealed text carries its own nonce, so opening needs nothing but
 * the text and the key file. If that file is lost, a new key is made on the next use and texts
 * sealed before no longer open.
 */
#include "store/secret_box.h"

#include "foundation/settings_record.h"
#include "platform/failure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder
{
    Key bytes {};
    // Runs also when an exception leaves the scope. sodium_memzero is used because a plain memset
    // of a dying object may be optimised away.
    ~KeyHolder() { sodium_memzero(bytes.data(), bytes.size()); }
};

[[noreturn]] void fail(const char *number, const QString &text)
{
    throw Failure(QString::fromLatin1(number), text);
}

void initialiseSodium()
{
    // sodium_init returns 1 when the library is already initialised, so repeated calls are fine
    // and only a negative result is a failure.
    if (sodium_init() < 0)
        fail("-1", QStringLiteral("the cipher library cannot start"));
}

QString keyFilePath()
{
    const QString folder = currentSettings().ProgramFolder;
    if (folder.isEmpty())
        fail("76", QStringLiteral("Path not found: no program folder for the key file"));
    return QDir(folder).filePath(QString::fromLatin1(SecretKeyFileName));
}

// Reads the key file; false when it does not exist.
bool readKey(const QByteArray &path, Key &key)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file may lead to a new key. Any other error, including a symbolic link
        // refused by O_NOFOLLOW, throws.
        if (errno == ENOENT)
            return false;
        fail("75", QStringLiteral("Path/File access error: the key file cannot be opened"));
    }
    struct stat info
    {
    };
    // The size must match exactly: a truncated key file is reported, not replaced, since a new key
    // would not open what the old one sealed.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == off_t(key.size());
    if (ok)
        ok = ::read(fd, key.data(), key.size()) == ssize_t(key.size());
    ::close(fd);
    if (!ok)
        fail("75", QStringLiteral("Path/File access error: the key file is not a key"));
    return true;
}

// Makes the key file whole under a temporary name, then links it in place, so that a key
// that is already there (also one another process just made) is never replaced.
void makeKey(const QByteArray &path, Key &key)
{
    // mkostemp writes the real name over the six X. The file is in the key's own folder because a
    // hard link cannot cross file systems.
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail("75", QStringLiteral("Path/File access error: the key file cannot be made"));
    randombytes_buf(key.data(), key.size());
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0
        && ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    const bool linked = ok && ::link(temporary.constData(), path.constData()) == 0;
    // Saved at once, because unlink may overwrite errno.
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked)
        return;
    // Another process linked its key first: that key replaces the bytes drawn here, so both go on
    // with the same one.
    if (ok && linkError == EEXIST && readKey(path, key))
        return;
    fail("75", QStringLiteral("Path/File access error: the key file cannot be made"));
}

void loadKey(Key &key)
{
    initialiseSodium();
    const QByteArray path = QFile::encodeName(keyFilePath());
    if (!readKey(path, key))
        makeKey(path, key);
}

// The nonce and cipher text of a sealed value; empty when the value is not in that form.
QByteArray sealedBytes(const QString &stored)
{
    const QLatin1StringView prefix(SealedSecretPrefix);
    if (!stored.startsWith(prefix))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // The least is 24 + 16 = 40 bytes, the sealed form of an empty text. Anything shorter counts
    // as not sealed, and openSecret returns it unchanged.
    if (!decoded
        || decoded.decoded.size()
            < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    return decoded.decoded;
}

} // namespace

QString sealSecret(const QString &plain)
{
    KeyHolder key;
    loadKey(key.bytes);
    QByteArray message = plain.toUtf8();
    // Layout: nonce, authentication tag, cipher text. For "abc" that is 24 + 16 + 3 = 43 bytes, or
    // 60 base64 characters after the prefix.
    QByteArray sealed(
        qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce, key.bytes.data());
    sodium_memzero(message.data(), size_t(message.size()));
    return QLatin1StringView(SealedSecretPrefix) + QString::fromLatin1(sealed.toBase64());
}

bool isSealedSecret(const QString &stored)
{
    return !sealedBytes(stored).isEmpty();
}

QString openSecret(const QString &stored)
{
    const QByteArray sealed = sealedBytes(stored);
    // Returns before the key is loaded, so an unsealed value needs no key file.
    if (sealed.isEmpty())
        return stored;
    KeyHolder key;
    loadKey(key.bytes);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // For the 43 bytes of "abc", 43 - 24 = 19 go to the cipher call and 19 - 16 = 3 come out.
    const qsizetype cipherSize = sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(cipherSize - qsizetype(crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, quint64(cipherSize), nonce,
                                   key.bytes.data())
        != 0)
        fail("5",
             QStringLiteral("Invalid procedure call or argument: the sealed secret does not "
                            "open with the key"));
    const QString plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return plain;
}

} // namespace vxt
