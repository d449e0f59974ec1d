#include "requests/general_settings_requests.h"

#include "tests/requests/requests_fixture.h"

namespace vxt {
namespace {

using test::requestRecord;

class GeneralSettingsRequests : public test::RequestTest
{
protected:
    QString generalValue(const char *idx)
    {
        return cell(QStringLiteral("tb_GeneralSetting"), QStringLiteral("Idx"),
                    QString::fromLatin1(idx), QStringLiteral("Value"));
    }
    QString backupCell(const char *column)
    {
        return cell(QStringLiteral("tb_BackupSetting"), QStringLiteral("Idx"),
                    QStringLiteral("SystemIndex"), QString::fromLatin1(column));
    }
};

TEST_F(GeneralSettingsRequests, RefreshIntervalTakesTheEndsOfItsRangeAndNothingOutside)
{
    ASSERT_EQ(systemState().AutoDataRefresh, "20");
    struct Case
    {
        const char *value;
        bool accepted;
    };
    const Case cases[]
        = {{"10", true}, {"60", true}, {"9", false}, {"61", false}, {"abc", false}, {"", false}};
    int expectedEvents = 0;
    for (const Case &c : cases) {
        const QString before = systemState().AutoDataRefresh;
        PGEN01(objects, "R1", "admin", requestRecord("GEN01", {c.value}), "GEN01");
        const QString expected = c.accepted ? QString::fromLatin1(c.value) : before;
        EXPECT_EQ(systemState().AutoDataRefresh, expected) << c.value;
        EXPECT_EQ(generalValue("AutoDataRefresh"), expected) << c.value;
        expectedEvents += c.accepted ? 1 : 0;
        EXPECT_EQ(systemEvents().size(), expectedEvents) << c.value;
    }
    EXPECT_EQ(systemEvents().first(), "General|[ admin ] : Change refresh mode time rate|0");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(GeneralSettingsRequests, AValueAlreadyHeldStoresNothingAndWritesNoEvent)
{
    sql("UPDATE \"tb_GeneralSetting\" SET \"Value\" = 'changed behind' WHERE \"Idx\" = 'AutoScan'");
    PGEN02(objects, "R1", "admin", requestRecord("GEN02", {"5"}), "GEN02");
    EXPECT_EQ(generalValue("AutoScan"), "changed behind");
    EXPECT_TRUE(systemEvents().isEmpty());
}

TEST_F(GeneralSettingsRequests, EachTemperatureCodeTakesOnlyItsOwnUnit)
{
    PGEN03(objects, "R1", "", requestRecord("GEN03", {"1"}), "GEN03");
    PGEN03(objects, "R2", "", requestRecord("GEN03", {"0"}), "GEN03"); // already Celsius
    EXPECT_TRUE(systemEvents().isEmpty());

    PGEN04(objects, "R3", "", requestRecord("GEN04", {"1"}), "GEN04");
    EXPECT_EQ(systemState().TempUnit, "1");
    EXPECT_EQ(generalValue("TempUnit"), "1");
    PGEN03(objects, "R4", "", requestRecord("GEN03", {"0"}), "GEN03");
    EXPECT_EQ(systemState().TempUnit, "0");
    EXPECT_EQ(systemEvents(),
              QStringList({"General|Change temperature unit - Fahrenheit|0",
                           "General|Change temperature unit - Celsius|0"}));
}

TEST_F(GeneralSettingsRequests, AFailedStoreKeepsTheOldValueAndStillWritesTheEvent)
{
    sql("DELETE FROM \"tb_GeneralSetting\" WHERE \"Idx\" = 'AutoDataRefresh'");
    PGEN01(objects, "R1", "admin", requestRecord("GEN01", {"30"}), "GEN01");
    EXPECT_EQ(systemState().AutoDataRefresh, "20");
    EXPECT_EQ(systemEvents().size(), 1);
}

TEST_F(GeneralSettingsRequests, ADatabaseFailureIsLoggedWithTheStepAndWritesNoEvent)
{
    hideTable("tb_GeneralSetting");
    PGEN02(objects, "R1", "admin", requestRecord("GEN02", {"30"}), "GEN02");
    EXPECT_EQ(systemState().AutoScan, "5");
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines().first().startsWith("ERROR_PGEN02 erro_code(3) : "));
    EXPECT_TRUE(systemEvents().isEmpty());
}

TEST_F(GeneralSettingsRequests, BackupSwitchAlreadyOffWritesNoColumnButTheEvent)
{
    sql("UPDATE \"tb_BackupSetting\" SET \"DataControl\" = '0', \"LastDateModified\" = 'then'");
    store.ToGET_BackupSetting();
    PBAC01(objects, "R1", "admin", requestRecord("BAC01", {"0"}), "BAC01");
    EXPECT_EQ(backupSettingRecord().LastDateModified, "then");
    EXPECT_EQ(backupCell("LastDateModified"), "then");
    EXPECT_EQ(systemEvents(), QStringList({"Backup|[ admin ] : Disable daily backup|0"}));

    PBAC02(objects, "R2", "admin", requestRecord("BAC02", {"1"}), "BAC02");
    EXPECT_EQ(backupCell("DataControl"), "1");
    EXPECT_EQ(backupCell("LastDateModified"), test::Stamp);
    EXPECT_EQ(backupSettingRecord().DataControl, "1");

    // The switch codes take only their own value.
    PBAC01(objects, "R3", "admin", requestRecord("BAC01", {"1"}), "BAC01");
    PBAC02(objects, "R4", "admin", requestRecord("BAC02", {"0"}), "BAC02");
    EXPECT_EQ(systemEvents().size(), 2);
}

TEST_F(GeneralSettingsRequests, BackupFolderIsCheckedTrimmedButStoredAsSent)
{
    const QString sent = QStringLiteral(" /srv/vxt backup/ ");
    PBAC03(objects, "R1", "admin", requestRecord("BAC03", {sent}), "BAC03");
    EXPECT_EQ(backupSettingRecord().Path, sent);
    EXPECT_EQ(backupCell("Path"), sent);
    EXPECT_EQ(systemEvents(), QStringList({"Backup|[ admin ] : Change backup path|0"}));

    const char *refused[] = {"/srv/backup", "/srv//backup/", "/srv/back:up/", "/srv/b*/",
                             "/srv/b?/",    "/srv/b<>/",     "/srv/b|/",      "/srv/b.k/",
                             "/srv/\"b\"/", "/srv/b\\k/",    "srv/backup/",   ""};
    for (const char *path : refused) {
        PBAC03(objects, "R2", "admin", requestRecord("BAC03", {path}), "BAC03");
        EXPECT_EQ(backupSettingRecord().Path, sent) << path;
    }
    EXPECT_EQ(backupCell("Path"), sent);
    EXPECT_EQ(systemEvents().size(), 1);
}

TEST_F(GeneralSettingsRequests, AFailedBackupStorePutsTheRecordBackAndWritesTheEvent)
{
    const BackupSettingRecord before = backupSettingRecord();
    ASSERT_EQ(before.DataControl, "1");
    sql("UPDATE \"tb_BackupSetting\" SET \"DataControl\" = '0'");
    backupSettingRecord().DataControl = QStringLiteral("0");
    sql("DELETE FROM \"tb_BackupSetting\"");
    PBAC02(objects, "R1", "admin", requestRecord("BAC02", {"1"}), "BAC02");
    EXPECT_EQ(backupSettingRecord().DataControl, "0");
    EXPECT_EQ(backupSettingRecord().LastDateModified, before.LastDateModified);
    EXPECT_EQ(systemEvents(), QStringList({"Backup|[ admin ] : Enable daily backup|0"}));
}

TEST_F(GeneralSettingsRequests, ARecordWithoutArgumentsIsLoggedAtTheSplitStep)
{
    const QString shortRecord = QStringLiteral("0001GEN01") + QChar(31) + QStringLiteral("web");
    PGEN01(objects, "R1", "admin", shortRecord, "GEN01");
    PBAC03(objects, "R2", "admin", shortRecord, "BAC03");
    EXPECT_EQ(errorLines(),
              QStringList({"ERROR_PGEN01 erro_code(99) : 9, Subscript out of range",
                           "ERROR_PBAC03 erro_code(1) : 9, Subscript out of range"}));
    EXPECT_TRUE(systemEvents().isEmpty());
}

} // namespace
} // namespace vxt
