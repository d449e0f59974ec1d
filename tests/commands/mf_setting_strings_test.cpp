#include "commands/mf_setting_strings.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

// A flag string from its groups: inside sensors 1-10, PDUs, fan units, lamps.
QString flags(const char *sensors, const char *pdus, const char *fans, const char *lamps)
{
    return QString::fromLatin1(sensors) + pdus + fans + lamps;
}

TEST(MFSettingStrings, SixteenCharacterMask)
{
    struct Case
    {
        QString flags;
        const char *mask;
    };
    const Case cases[] = {
        {QString(20, '1'), "-3-F-3--3-FF3---"},
        {QString(20, '0'), "-0-0-0--0-000---"},
        {QString(), "-0-0-0--0-003---"}, // missing lamp characters count as enabled
        // Sensors 5 and 6, 3 and 4, 1 and 2 each share a digit; the doors have one of their own.
        {flags("1000000000", "0000", "0000", "00"), "-0-0-0--1-000---"},
        {flags("0100000000", "0000", "0000", "00"), "-0-0-0--2-000---"},
        {flags("0010000000", "0000", "0000", "00"), "-0-0-1--0-000---"},
        {flags("0000100000", "0000", "0000", "00"), "-1-0-0--0-000---"},
        {flags("0000001000", "0000", "0000", "00"), "-0-1-0--0-000---"},
        {flags("0000000001", "0000", "0000", "00"), "-0-8-0--0-000---"},
        {flags("0000000000", "1000", "0001", "00"),
         "-0-0-0--0-180---"}, // PDU 1 low, fan unit 4 high
        {flags("0000000000", "0001", "1000", "00"), "-0-0-0--0-810---"},
        {flags("0000000000", "0000", "0000", "10"), "-0-0-0--0-001---"},
        {flags("0000000000", "0000", "0000", "32"), "-0-0-0--0-003---"}, // lamp codes are on
        {flags("0000001-11", "0000", "0000", "01"), "-0-0-0--0-002---"}, // one "-" zeroes the doors
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags.toStdString());
        EXPECT_EQ(ToChange_MFSettingStr_2nd(c.flags), c.mask);
    }
}

TEST(MFSettingStrings, TwelveCharacterMask)
{
    EXPECT_EQ(ToChange_MFSettingStr(QString(20, '1')), "130F030030FF");
    EXPECT_EQ(ToChange_MFSettingStr(flags("1111111111", "1010", "1000", "00")), "130F03003051");
    EXPECT_EQ(ToChange_MFSettingStr(QString()), "100000000000");
    EXPECT_EQ(ToChange_MFSettingStr(flags("0000000000", "0000", "0000", "11")), "100000000000");
}

TEST(MFSettingStrings, FlagAtPosition)
{
    EXPECT_EQ(settingFlagAt("abc", 1), "a");
    EXPECT_EQ(settingFlagAt("abc", 3), "c");
    EXPECT_EQ(settingFlagAt("abc", 4), "");
    EXPECT_THROW(settingFlagAt("abc", 0), Failure);
}

class MFSettingStringsOfModel : public CommandTest
{
};

TEST_F(MFSettingStringsOfModel, FlagsAndMaskFromTheModel)
{
    EXPECT_EQ(ToGET_MFSettingStr_20Char(1, 4), QString(20, '-'));
    const QString wanted = flags("1011001110", "1000", "0100", "10");
    for (int i = 0; i < 10; ++i)
        mfISensorRecord(1, 4, i).Enable = wanted.mid(i, 1);
    for (int u = 0; u < 4; ++u) {
        pduRecord(1, 4, u).Enable = wanted.mid(10 + u, 1);
        fanUnitRecord(1, 4, u).Enable = wanted.mid(14 + u, 1);
    }
    mfOSensorRecord(1, 4, 0).Enable = "1";
    mfOSensorRecord(1, 4, 1).Enable = "0";
    EXPECT_EQ(ToGET_MFSettingStr_20Char(1, 4), wanted);

    // The box itself decides first.
    EXPECT_EQ(ToGET_MFCurrentSetting(1, 4), "000000000000");
    mfRecord(1, 4).Enable = "0";
    EXPECT_EQ(ToGET_MFCurrentSetting(1, 4), "000000000000");
    mfRecord(1, 4).Enable = "1";
    EXPECT_EQ(ToGET_MFCurrentSetting(1, 4), ToChange_MFSettingStr(wanted));
    EXPECT_EQ(ToGET_MFCurrentSetting(1, 4), "100703001012");
    EXPECT_TRUE(errorLines().isEmpty());

    EXPECT_EQ(ToGET_MFSettingStr_20Char(1, 16), "");
    EXPECT_EQ(ToGET_MFCurrentSetting(50, 0), "");
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToGET_MFSettingStr_20Char", 99, "9, Subscript out of range"),
                           errorLine("ToGET_MFCurrentSetting", 99, "9, Subscript out of range")}));
}

} // namespace
