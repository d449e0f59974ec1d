#include "platform/failure.h"
#include "platform/profile_string.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vxt;

// The rules of the INI files are tested through the foundation's INI operations; here only
// what those do not show: the count given back and the names written.

TEST(ProfileString, GivesTheCountCopied)
{
    test::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("p.ini"));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral(" Sec "), QStringLiteral(" Key "),
                                          QStringLiteral("value"), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Sec]\r\nKey=value\r\n"));

    QString value;
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("sec"), QStringLiteral("key"),
                                      QStringLiteral("dflt"), value, 256, path),
              5);
    EXPECT_EQ(value, QLatin1String("value"));
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("sec"), QStringLiteral("other"),
                                      QStringLiteral("dflt"), value, 3, path),
              2);
    EXPECT_EQ(value, QLatin1String("df"));
    EXPECT_THROW(getPrivateProfileString(QStringLiteral("sec"), QStringLiteral("key"),
                                         QStringLiteral("dflt"), value, -5, path),
                 Failure);
}
