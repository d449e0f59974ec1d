/*
 * Seals texts and opens them again, and checks the key file this depends on. The key lives in the
 * folder named by currentSettings().ProgramFolder, which is shared state: the fixture points it at
 * a temporary folder, and pointing it at another one changes the key in use. Sealing makes the key
 * when there is none, and later calls must find the same one.
 */
#include "foundation/settings_record.h"
#include "platform/failure.h"
#include "store/secret_box.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vxt {
namespace {

class SecretBox : public ::testing::Test
{
protected:
    void SetUp() override { useFolder(folder); }
    void TearDown() override { resetSettingsRecords(); }
    static void useFolder(const test::ProgramFolder &f)
    {
        currentSettings().ProgramFolder = f.path();
    }
    QString keyFile() const { return folder.file(QString::fromLatin1(SecretKeyFileName)); }
    QByteArray keyBytes() const
    {
        // A missing or unreadable file gives no bytes, which the size check then reports.
        QFile file(keyFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::ProgramFolder folder;
};

TEST_F(SecretBox, SealedTextsOpenWholeAndNeverShowThePlainText)
{
    const QString texts[] = {QStringLiteral("pässwörd 'x' ; \\ \""), QString(),
                             QString(600, QLatin1Char('a')), QStringLiteral("-")};
    for (const QString &plain : texts) {
        const QString sealed = sealSecret(plain);
        EXPECT_TRUE(sealed.startsWith(QLatin1StringView(SealedSecretPrefix)));
        EXPECT_TRUE(isSealedSecret(sealed));
        // Every text contains the empty one, and a single character can turn up in the sealed form
        // by chance.
        if (plain.size() > 1) {
            EXPECT_FALSE(sealed.contains(plain));
        }
        EXPECT_EQ(openSecret(sealed), plain);
        EXPECT_NE(sealSecret(plain), sealed); // a fresh nonce every time
    }
}

TEST_F(SecretBox, KeyIsMadeOnFirstUseForTheOwnerOnlyAndKeptAfterwards)
{
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_EQ(openSecret(QStringLiteral("plain")), "plain"); // no sealed value: no key needed
    EXPECT_FALSE(QFile::exists(keyFile()));

    const QString sealed = sealSecret(QStringLiteral("one"));
    const QByteArray key = keyBytes();
    EXPECT_EQ(key.size(), 32);
    // The struct keyword is needed because a function of the same name hides the type.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &info), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(sealed.toLatin1().contains(key.toBase64()));

    sealSecret(QStringLiteral("two"));
    EXPECT_EQ(keyBytes(), key);
    // Hidden files count too, so making the key may leave no temporary file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(openSecret(sealed), "one");
}

TEST_F(SecretBox, ValuesNotInTheSealedFormAreUsedUnchanged)
{
    const QString prefix = QLatin1StringView(SealedSecretPrefix);
    // The prefix alone does not make a value sealed; what follows it must have the right form as
    // well.
    for (const QString &stored :
         {QString(), QStringLiteral("-"), QStringLiteral("s3cret"), prefix,
          prefix + QStringLiteral("not base64!"), prefix + QStringLiteral("c2hvcnQ=")}) {
        EXPECT_FALSE(isSealedSecret(stored)) << stored.toStdString();
        EXPECT_EQ(openSecret(stored), stored);
    }
}

TEST_F(SecretBox, SealedValueThatDoesNotOpenWithTheKeyFails)
{
    const QString sealed = sealSecret(QStringLiteral("mail password"));
    // Changed by one character past the nonce.
    QString changed = sealed;
    // sizeof counts the closing zero of the prefix, hence the 1 taken off.
    const qsizetype at = qsizetype(sizeof(SealedSecretPrefix) - 1) + 40;
    // Swapping A and B guarantees a real change and keeps the text in its alphabet, so the failure
    // comes from opening it and not from its form.
    changed[at] = changed[at] == u'A' ? u'B' : u'A';
    EXPECT_THROW(openSecret(changed), Failure);

    // Another program folder has another key.
    test::ProgramFolder other;
    useFolder(other);
    EXPECT_THROW(openSecret(sealed), Failure);
}

TEST_F(SecretBox, KeyThatCannotBeReadOrMadeIsAFailure)
{
    // A folder in the key's place stops both reading and making the key, even for a user whom
    // permission bits would not stop.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(SecretKeyFileName)));
    EXPECT_THROW(sealSecret(QStringLiteral("x")), Failure);

    test::ProgramFolder shortKey;
    useFolder(shortKey);
    QFile file(shortKey.file(QString::fromLatin1(SecretKeyFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Nine bytes where 32 are needed: a key of the wrong size is refused, not replaced.
    file.write("too short");
    file.close();
    EXPECT_THROW(sealSecret(QStringLiteral("x")), Failure);

    currentSettings().ProgramFolder.clear();
    EXPECT_THROW(sealSecret(QStringLiteral("x")), Failure);
}

} // namespace
} // namespace vxt
