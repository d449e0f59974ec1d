#include "loader/unattended_setup.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vxt::loader {
namespace {

TEST(UnattendedSetup, TheRolePasswordIsTheFirstLineOfItsFile)
{
    test::ProgramFolder folder;
    const struct
    {
        const char *content; // nullptr: no file
        const char *password;
        const char *error; // part of the reason, "" for none
    } cases[] = {
        {"pw with blanks; and=odd \r\nsecond line\n", "pw with blanks; and=odd ", ""},
        {"last-line-without-end", "last-line-without-end", ""},
        {"\nsecond", "", "is empty"},
        {"", "", "is empty"},
        {nullptr, "", "cannot read"},
    };
    for (const auto &c : cases) {
        const QString path = folder.file(QStringLiteral("pw"));
        QFile::remove(path);
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        QString error;
        EXPECT_EQ(readPasswordFile(path, error), QString::fromUtf8(c.password)) << c.content;
        if (*c.error)
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST(UnattendedSetup, AGeneratedPasswordIsLongAndNeverTheSame)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{24}$"));
    const QString first = generatedPassword();
    const QString second = generatedPassword();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch());
    EXPECT_NE(first, second);
}

} // namespace
} // namespace vxt::loader
