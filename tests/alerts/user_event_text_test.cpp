#include "alerts/user_event_text.h"
#include "foundation/device_model.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

using namespace vxt;

namespace {

const QChar RS(30);

QString eventText(const QString &category, const QString &description, const QString &flag)
{
    return category + RS + description + RS + flag + RS + QStringLiteral("-");
}

class UserEventText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDeviceModel();
        ipdGroupRecord(0).GroupLevel = QStringLiteral("01");
        ipdGroupRecord(4).GroupLevel = QStringLiteral("05");
    }
    void TearDown() override { resetDeviceModel(); }
};

struct Case
{
    const char *key;
    const char *category;
    const char *description;
};

// Subject "someone"; index 03 for users and recipients, group 4 (level 05) for the group codes.
const Case Cases[] = {
    {"USE01", "User", "Delete administrator - Administrator - someone"},
    {"USE02", "User", "Add administrator - Administrator - someone"},
    {"USE03", "User", "Change user login password - Administrator - someone"},
    {"USE0403", "User", "Delete operator - Operator 03 - someone"},
    {"USE0503", "User", "Add operator - Operator 03 - someone"},
    {"USE0603", "User", "Change user login password - Operator 03 - someone"},
    {"SET0104", "Setup", "Deactivate Master IP group 05"},
    {"SET0204", "Setup", "Activate Master IP group 05"},
    {"SET0304", "Setup", "Change Master IP group 05 address or password - IP address"},
    {"SET0404", "Setup", "Change Master IP group 05 address or password - Password"},
    {"SET0504", "Setup", "Disable Master IP group 05 command password"},
    {"SET0604", "Setup", "Enable Master IP group 05 command password"},
    {"SET0704", "Setup", "Change Master IP group 05 command password"},
    {"ALA01", "Alarm", "Disable alarm"},
    {"ALA02", "Alarm", "Enable alarm"},
    {"ALA03", "Alarm", "Change alarm email server setting - SMTP server"},
    {"ALA04", "Alarm", "Change alarm email server setting - SMTP port"},
    {"ALA07", "Alarm", "Change alarm email server setting - User email"},
    {"ALA08", "Alarm", "Change alarm email server setting - User name"},
    {"ALA09", "Alarm", "Change alarm email server setting - User password"},
    {"ALA10", "Alarm", "Change alarm email server setting - Interval"},
    {"ALA1103", "Alarm", "Delete alarm mail recipient - Alarm mail recipient 03 - someone"},
    {"ALA1203", "Alarm", "Add alarm mail recipient - Alarm mail recipient 03 - someone"},
    {"ALA13", "Alarm", "Change alarm email server setting - SMTP authentication"},
    {"ALA14", "Alarm", "Change alarm email server setting - SMTP Secure"},
    {"GEN01", "General", "Change refresh mode time rate"},
    {"GEN02", "General", "Change scan mode time rate"},
    {"GEN03", "General", "Change temperature unit - Celsius"},
    {"GEN04", "General", "Change temperature unit - Fahrenheit"},
    {"BAC01", "Backup", "Disable daily backup"},
    {"BAC02", "Backup", "Enable daily backup"},
    {"BAC03", "Backup", "Change backup path"},
};

TEST_F(UserEventText, EveryCodeHasItsCategoryAndDescription)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(
            GetUserEventText(QString::fromLatin1(c.key), QString(), QStringLiteral("someone"), 1),
            eventText(QString::fromLatin1(c.category), QString::fromLatin1(c.description),
                      QStringLiteral("1")));
    }
}

TEST_F(UserEventText, RequesterIndexAndFlag)
{
    EXPECT_EQ(GetUserEventText(QStringLiteral("USE0502"), QStringLiteral("admin"),
                               QStringLiteral("operator2"), 1),
              eventText(QStringLiteral("User"),
                        QStringLiteral("[ admin ] : Add operator - Operator 02 - operator2"),
                        QStringLiteral("1")));
    EXPECT_EQ(GetUserEventText(QStringLiteral("USE04"), QString(), QStringLiteral("op"), 1),
              eventText(QStringLiteral("User"),
                        QStringLiteral("Delete operator - Operator 00 - op"), QStringLiteral("1")));
    EXPECT_EQ(GetUserEventText(QStringLiteral("SET0500"), QString(), QString(), 1),
              eventText(QStringLiteral("Setup"),
                        QStringLiteral("Disable Master IP group 01 command password"),
                        QStringLiteral("1")));
    EXPECT_EQ(GetUserEventText(QStringLiteral("GEN03"), QString(), QString(), 0),
              eventText(QStringLiteral("General"),
                        QStringLiteral("Change temperature unit - Celsius"), QStringLiteral("0")));
    // Characters past the index are ignored; the group codes ignore the subject.
    EXPECT_EQ(GetUserEventText(QStringLiteral("SET0104XYZ"), QString(), QStringLiteral("s"), 1),
              eventText(QStringLiteral("Setup"), QStringLiteral("Deactivate Master IP group 05"),
                        QStringLiteral("1")));
    // The user and recipient indexes only format text: not bounded, cut to two characters.
    EXPECT_TRUE(GetUserEventText(QStringLiteral("ALA1177"), QString(), QStringLiteral("a@b"), 1)
                    .contains(QStringLiteral("Alarm mail recipient 77 - a@b")));
    EXPECT_TRUE(GetUserEventText(QStringLiteral("USE04 7"), QString(), QStringLiteral("x"), 1)
                    .contains(QStringLiteral("Operator 07 - x")));
}

TEST_F(UserEventText, UnknownCodesGiveEmptyTexts)
{
    for (const char *key : {"XXX01", "ALA05", "ALA06", "USE07", "SET08", ""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GetUserEventText(QString::fromLatin1(key), QString(), QStringLiteral("s"), 1),
                  eventText(QString(), QString(), QStringLiteral("1")));
    }
    EXPECT_EQ(GetUserEventText(QStringLiteral("NOPE1"), QStringLiteral("admin"), QString(), 0),
              eventText(QString(), QStringLiteral("[ admin ] : "), QStringLiteral("0")));
}

TEST_F(UserEventText, BadIndexesThrow)
{
    for (const char *key : {"SET0150", "SET07-1", "USE04AB", "ALA111x"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(GetUserEventText(QString::fromLatin1(key), QString(), QString(), 1), Failure);
    }
    EXPECT_NO_THROW(GetUserEventText(QStringLiteral("SET0149"), QString(), QString(), 1));
}

} // namespace
