/*
 * Runs the systemd unit catalog over made-up unit files in a temporary folder, and checks the text
 * table that lists services. The table's rows are cut at the offsets where the header's column
 * names start, so a value that drifts out of its column fails.
 */
#include "platform/service_catalog.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vxt;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // section(0, -2) drops the last path part, "x/units/a.service" giving "x/units". That folder
    // has to exist before the file can be opened for writing.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

TEST(ServiceCatalog, StatusesTakeTheProgramOfEveryRunnableUnit)
{
    test::ProgramFolder folder;
    // Names no service manager knows, so that their state is "Stopped" whether systemctl can
    // answer here or not.
    writeFile(folder.file(QStringLiteral("units/vxt-test-web-4f1.service")),
              "[Unit]\nDescription=Web\n[Service]\nExecStartPre=/bin/true\n"
              "ExecStart=-/opt/vxt-test/httpd -k start\nExecStart=/ignored\n");
    writeFile(folder.file(QStringLiteral("units/vxt-test-pg@.service")),
              "[Service]\nExecStart=/opt/vxt-test/pg_ctl start\n");
    SystemdUnitCatalog catalog({folder.file(QStringLiteral("units"))});
    const auto statuses = catalog.statuses();
    ASSERT_TRUE(statuses.has_value());
    ASSERT_EQ(statuses->size(), 1); // a template runs no service of its own
    const ServiceStatus &web = statuses->at(0);
    EXPECT_EQ(web.name, QLatin1String("vxt-test-web-4f1.service"));
    // Only the first ExecStart counts: ExecStartPre and the second ExecStart are passed over. The
    // leading "-", which tells systemd to ignore a failure, is no part of the command.
    EXPECT_EQ(web.commandLine, QLatin1String("/opt/vxt-test/httpd -k start"));
    EXPECT_EQ(web.processId, 0);
    EXPECT_EQ(web.state, QLatin1String("Stopped"));

    // A folder that does not exist gives no value at all, which callers can tell from an empty
    // list.
    EXPECT_FALSE(SystemdUnitCatalog({folder.file(QStringLiteral("none"))}).statuses().has_value());
}

TEST(ServiceCatalog, ListingLinesUpItsColumns)
{
    const QString text = serviceListingText({
        {QStringLiteral("apache2.service"), QStringLiteral("/usr/sbin/apache2 -k start"), 812, 0,
         QStringLiteral("Running")},
        {QStringLiteral("pg.service"), QStringLiteral("/usr/bin/pg_ctl start"), 0, 3,
         QStringLiteral("Start Pending")},
    });
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A header, two rows and the empty piece after the last line break make four.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty());
    const qsizetype exitAt = lines[0].indexOf(QLatin1String("ExitCode"));
    const qsizetype pathAt = lines[0].indexOf(QLatin1String("PathName"));
    const qsizetype pidAt = lines[0].indexOf(QLatin1String("ProcessId"));
    const qsizetype stateAt = lines[0].indexOf(QLatin1String("State"));
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("DisplayName")));
    EXPECT_GE(exitAt, 55); // no other column name within the first 54 characters
    EXPECT_EQ(lines[1].mid(exitAt, pathAt - exitAt).trimmed(), QLatin1String("0"));
    EXPECT_EQ(lines[1].mid(pathAt, pidAt - pathAt).trimmed(),
              QLatin1String("/usr/sbin/apache2 -k start"));
    // A stopped service still prints its process number as 0 and does not leave the column blank.
    EXPECT_EQ(lines[2].mid(pidAt, stateAt - pidAt).trimmed(), QLatin1String("0"));
    EXPECT_EQ(lines[2].mid(stateAt).trimmed(), QLatin1String("Start Pending"));
    // The state column is wide enough for its longest value.
    EXPECT_GT(lines[0].size() - stateAt, QStringLiteral("Start Pending").size());
}
