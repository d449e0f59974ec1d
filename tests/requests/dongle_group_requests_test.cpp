/*
 * Drives the setup handlers of one master IP group and checks the group record, its table row, the
 * system events and what the group's link does next. Enabling goes through a recording core that
 * notes which groups were started, while the other handlers act on the link directly. The link
 * shows its orders only when its main timer is stepped, so the tests step it by hand and read the
 * mode the listener got. Address and password changes need an enabled group, which is why most
 * tests enable it first.
 */
#include "requests/dongle_group_requests.h"

#include "foundation/encryption.h"
#include "foundation/ini_text_file.h"
#include "tests/requests/recording_core.h"
#include "tests/requests/requests_fixture.h"

#include <QFile>
#include <sys/stat.h>

namespace vxt {
namespace {

using test::requestRecord;

// Group index 1 (level "02") throughout.
class DongleGroupRequests : public test::RequestTest
{
protected:
    // Checks that the group starts disabled, then marks the modification date in the table and in
    // memory alike, because the records are not loaded again here. The link is added last, once
    // the group is known to be the expected one.
    void SetUp() override
    {
        RequestTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(group().GroupLevel, "02");
        ASSERT_EQ(group().Enable, "0");
        sql("UPDATE \"tb_IPDGroup\" SET \"LastDateModified\" = 'then'");
        group().LastDateModified = QStringLiteral("then");
        link = &addLink(1);
    }
    IPDGroupRecord &group() { return ipdGroupRecord(1); }
    QString groupCell(const char *column)
    {
        return cell(QStringLiteral("tb_IPDGroup"), QStringLiteral("GroupID"), group().GroupID,
                    QString::fromLatin1(column));
    }
    // What the link does on its next main-timer step: 0 a normal step, 1 stop, 2 cycle.
    qint16 nextLinkMode()
    {
        // Old modes are cleared so that the first entry belongs to this step. If the step reports
        // nothing the result is -9, which matches none of the modes.
        listener.modes.clear();
        link->tmr_Main_Timer();
        return listener.modes.value(0, -9);
    }
    void enableGroup(const char *address = "127.0.0.20")
    {
        // PSET02 also needs the core to start the group, so it does not fit the handler type that
        // request() takes.
        PSET02(objects, core, "R0", "u", requestRecord("SET02", {"02", "1", address, "dpw"}),
               "SET02");
        ASSERT_EQ(group().Enable, "1");
    }
    void request(void (*handler)(ManagerObjects &, const QString &, const QString &,
                                 const QString &, const QString &),
                 const char *code, const QStringList &arguments)
    {
        // The level always comes first in the record, ahead of the arguments of the request.
        QStringList fields {QStringLiteral("02")};
        fields << arguments;
        handler(objects, "R1", "u", requestRecord(QString::fromLatin1(code), fields),
                QString::fromLatin1(code));
    }

    test::RecordingCore core {objects};
    U_IPD *link = nullptr;
};

TEST_F(DongleGroupRequests, DisablingADisabledGroupWritesNothingButStillStopsItsLink)
{
    request(PSET01, "SET01", {"0"});
    EXPECT_EQ(groupCell("LastDateModified"), "then");
    // The link is told to stop even though the group was already off and its row was left alone.
    EXPECT_EQ(nextLinkMode(), 1);
    EXPECT_EQ(systemEvents(), QStringList({"Setup|[ u ] : Deactivate Master IP group 02|1"}));
}

TEST_F(DongleGroupRequests, EnablingStoresAddressAndDigestAndStartsTheGroup)
{
    // An address with a part above 255, one with three parts and a host name are all refused.
    for (const char *address : {"10.0.0.300", "10.0.0", "host.example"})
        PSET02(objects, core, "R", "u", requestRecord("SET02", {"02", "1", address, "pw"}),
               "SET02");
    // The address is valid here, but PSET02 acts only on "1".
    PSET02(objects, core, "R", "u", requestRecord("SET02", {"02", "0", "10.0.0.1", "pw"}), "SET02");
    EXPECT_TRUE(systemEvents().isEmpty());
    EXPECT_TRUE(core.enabledGroups.isEmpty());

    enableGroup("10.0.0.7");
    EXPECT_EQ(groupCell("Enable"), "1");
    EXPECT_EQ(groupCell("IPAddress"), "10.0.0.7");
    EXPECT_EQ(groupCell("DevicePw"), DoubleMD5Hex(QStringLiteral("dpw")));
    EXPECT_EQ(groupCell("LastDateModified"), test::Stamp);
    EXPECT_EQ(groupCell("Status"), "0"); // the start mark is memory only
    // The mark "#" is in memory while the column still holds "0", so a reader of the table does
    // not see the start.
    EXPECT_EQ(group().Status, "#");
    EXPECT_EQ(core.enabledGroups, QList<qint16>({1}));

    // Again once it runs: no column changes, and the group keeps its state and its link.
    group().Status = QStringLiteral("1");
    // The group is already enabled, so the new address is ignored and the core is not called
    // again. Only the event is added, which gives the two equal entries expected below.
    enableGroup("10.0.0.8");
    EXPECT_EQ(groupCell("IPAddress"), "10.0.0.7");
    EXPECT_EQ(group().Status, "1");
    EXPECT_EQ(core.enabledGroups, QList<qint16>({1}));
    EXPECT_EQ(systemEvents(), QStringList(2, "Setup|[ u ] : Activate Master IP group 02|1"));

    request(PSET01, "SET01", {"0"});
    EXPECT_EQ(groupCell("Enable"), "0");
    EXPECT_EQ(groupCell("IPAddress"), "0.0.0.0");
    EXPECT_EQ(groupCell("DevicePw"), "-");
    EXPECT_EQ(groupCell("CmdPw"), "-");
    EXPECT_EQ(groupCell("CmdPwControl"), "0");
    EXPECT_EQ(nextLinkMode(), 1);
}

TEST_F(DongleGroupRequests, AddressAndDevicePasswordChangesCycleTheLink)
{
    // Neither change is taken while the group is disabled, and the link makes a normal step.
    request(PSET03, "SET03", {"10.0.0.9"});
    request(PSET04, "SET04", {"pw"});
    EXPECT_TRUE(systemEvents().isEmpty()); // the group is disabled
    EXPECT_EQ(nextLinkMode(), 0);

    enableGroup("10.0.0.7");
    // An unchanged address still cycles the link, so this request can serve to reconnect it.
    request(PSET03, "SET03", {"10.0.0.7"}); // the address it has
    EXPECT_EQ(nextLinkMode(), 2);
    request(PSET03, "SET03", {"10.0.0.999"});
    // The refused address gives no order, and the 0 also shows that the cycle before was carried
    // out once and did not stay set.
    EXPECT_EQ(nextLinkMode(), 0);
    request(PSET04, "SET04", {"newpw"});
    EXPECT_EQ(groupCell("DevicePw"), DoubleMD5Hex(QStringLiteral("newpw")));
    EXPECT_EQ(nextLinkMode(), 2);
    // Leaves out the activation event. The refused address left none, so two remain.
    EXPECT_EQ(systemEvents().mid(1),
              QStringList({"Setup|[ u ] : Change Master IP group 02 address or password - IP "
                           "address|1",
                           "Setup|[ u ] : Change Master IP group 02 address or password - "
                           "Password|1"}));
}

TEST_F(DongleGroupRequests, AFailedStorePutsTheAddressBackAndLeavesTheLinkAlone)
{
    enableGroup("10.0.0.7");
    hideTable("tb_IPDGroup");
    request(PSET03, "SET03", {"10.0.0.8"});
    EXPECT_EQ(group().IPAddress, "10.0.0.7");
    // The link is cycled only after a successful store; otherwise it would reconnect although the
    // address had not changed.
    EXPECT_EQ(nextLinkMode(), 0);
    // The activation and the failed change: the event is written even when the store fails, and no
    // error line is added.
    EXPECT_EQ(systemEvents().size(), 2);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(DongleGroupRequests, CommandPasswordIsSwitchedOnChangedAndOffToTheDefault)
{
    enableGroup();
    // PSET07 only changes a password that is switched on, and PSET06 accepts only "1". Both
    // requests are dropped, so the activation stays the single event.
    request(PSET07, "SET07", {"cmd"}); // command password still off
    request(PSET06, "SET06", {"0", "cmd"});
    EXPECT_EQ(systemEvents().size(), 1);

    request(PSET06, "SET06", {"1", "cmd1"});
    EXPECT_EQ(groupCell("CmdPwControl"), "1");
    EXPECT_EQ(groupCell("CmdPw"), DoubleMD5Hex(QStringLiteral("cmd1")));
    // Switching on a second time keeps the first password but records another event, hence the two
    // equal entries below.
    request(PSET06, "SET06", {"1", "ignored"});
    EXPECT_EQ(groupCell("CmdPw"), DoubleMD5Hex(QStringLiteral("cmd1")));
    request(PSET07, "SET07", {"cmd2"});
    EXPECT_EQ(groupCell("CmdPw"), DoubleMD5Hex(QStringLiteral("cmd2")));

    // Earlier requests left the same stamp, so the mark is needed to see that switching off writes
    // the row.
    sql("UPDATE \"tb_IPDGroup\" SET \"LastDateModified\" = 'then'");
    request(PSET05, "SET05", {"0"});
    EXPECT_EQ(groupCell("CmdPwControl"), "0");
    // Switching off does not clear the password but stores the digest of the default one.
    EXPECT_EQ(groupCell("CmdPw"), DoubleMD5Hex(QStringLiteral("58203174")));
    EXPECT_EQ(groupCell("LastDateModified"), test::Stamp);
    // Changes to the command password leave the link running, unlike those to the device password.
    EXPECT_EQ(nextLinkMode(), 0);
    EXPECT_EQ(systemEvents().mid(1),
              QStringList({"Setup|[ u ] : Enable Master IP group 02 command password|1",
                           "Setup|[ u ] : Enable Master IP group 02 command password|1",
                           "Setup|[ u ] : Change Master IP group 02 command password|1",
                           "Setup|[ u ] : Disable Master IP group 02 command password|1"}));
}

TEST_F(DongleGroupRequests, TheDefaultCommandPasswordIsASettingOfEightDigits)
{
    EXPECT_EQ(DefaultCommandPassword(), "58203174");
    const QString config = currentSettings().ConfigFilePath;
    toSETIniFile("VXT", "DefaultCmdPw", "12345678", config);
    EXPECT_EQ(DefaultCommandPassword(), "12345678");
    // Seven digits, nine digits, a letter among eight characters and an empty value all fall back
    // to the built-in default.
    for (const char *value : {"1234567", "123456789", "1234567x", ""}) {
        toSETIniFile("VXT", "DefaultCmdPw", value, config);
        EXPECT_EQ(DefaultCommandPassword(), "58203174") << value;
    }

    // A value other than the built-in default, so that the check below can tell a kept value from
    // a fallback.
    toSETIniFile("VXT", "DefaultCmdPw", "87654321", config);
    EXPECT_EQ(DefaultCommandPassword(), "87654321");
    // A Config.ini that cannot be read for a while leaves the value read last in force.
    const QString kept = config + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(config, kept));
    // A named pipe takes the place of the file, so the path exists but yields no settings. This
    // differs from a readable file with a bad value, which gives the built-in default.
    ASSERT_EQ(::mkfifo(QFile::encodeName(config).constData(), 0600), 0);
    EXPECT_EQ(DefaultCommandPassword(), "87654321");
    // The pipe has to go first because QFile::rename does not replace an existing file.
    ASSERT_TRUE(QFile::remove(config));
    ASSERT_TRUE(QFile::rename(kept, config));
    enableGroup();
    request(PSET06, "SET06", {"1", "x"});
    // Switching off has to use the configured default, so the digest differs from the one in the
    // test above.
    request(PSET05, "SET05", {"0"});
    EXPECT_EQ(groupCell("CmdPw"), DoubleMD5Hex(QStringLiteral("87654321")));
}

TEST_F(DongleGroupRequests, AGroupLevelOutsideTheFiftyIsLoggedAtItsStep)
{
    // Level "02" is index 1, so "0" would be index -1 and "51" index 50, just outside 0 to 49 on
    // either side. The handlers are called directly because request() always puts "02" in front.
    for (const char *level : {"0", "51"}) {
        PSET03(objects, "R", "u", requestRecord("SET03", {level, "10.0.0.1"}), "SET03");
        PSET05(objects, "R", "u", requestRecord("SET05", {level, "0"}), "SET05");
    }
    // The same fault is logged with step 2 by PSET03 and step 1 by PSET05, once for each level.
    EXPECT_EQ(errorLines(),
              QStringList({"ERROR_PSET03 erro_code(2) : 9, Subscript out of range",
                           "ERROR_PSET05 erro_code(1) : 9, Subscript out of range",
                           "ERROR_PSET03 erro_code(2) : 9, Subscript out of range",
                           "ERROR_PSET05 erro_code(1) : 9, Subscript out of range"}));
    EXPECT_TRUE(systemEvents().isEmpty());
}

} // namespace
} // namespace vxt
