/*
 * Runs the program's start-up sequence and prepares the local web site it serves. The sequence
 * reads the link limits from the configuration file, refreshes the site folder, builds the command
 * tables, resets the device model, opens the database and mail connections and loads the stored
 * records. After that it creates a link for each group, starts the timers and opens the browser.
 * The order matters, because later stages use the records, limits and links that earlier ones
 * leave behind. A step number passed by reference to the helpers marks how far the work has come.
 */
#include "core/f_vxt.h"
#include "core/link_limits.h"

#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/kwh_counters.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "foundation/two_digits.h"
#include "link/fan_reply_tables.h"
#include "link/mf_reply_tables.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "store/smtp_settings_records.h"

#include <QCoreApplication>
#include <QProcess>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vxt {

namespace {

// The leading number of a text ("2.5s" gives 2.5); 0 when it does not begin with one.
double leadingNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    bool digits = false;
    // isDigit() also accepts the digits of other scripts, so the limit of 128 keeps the scan to
    // ASCII 0 to 9.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point, as in "-." or "+", has passed the scans above without a digit and
    // counts as no number.
    if (!digits)
        return 0;
    // Only sign, digits and one point are cut out: " -.5x" gives -0.5, and "1e3" gives 1 because
    // an exponent is not scanned.
    return text.mid(start, i - start).toDouble();
}

// Drops any fraction toward zero and throws Failure for a value that does not fit, so callers
// never get a wrapped number.
qint32 toInt32(double value)
{
    // The test must come before the cast, since converting a NaN or an out-of-range double to an
    // integer is undefined in C++.
    if (!std::isfinite(value) || value < double(std::numeric_limits<qint32>::min())
        || value > double(std::numeric_limits<qint32>::max()))
        throw Failure(u"6"_s, u"Overflow"_s);
    return qint32(value);
}

// Paths written the Windows way in the configuration use "/" here.
QString localPath(const QString &path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

QString joinedPath(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name; adding the slash there would turn a relative name into
    // one at the file system root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// A version file's wwwVer; empty when the file, the key or its value is missing.
QString webVersion(const QString &folder)
{
    const QString file = joinedPath(folder, u"version.ini"_s);
    if (!FileExists(file))
        return {};
    QString value;
    toGETIniFile(u"VXT-03"_s, u"wwwVer"_s, value, file, 256);
    // Both forms of "no value" become one empty text, so updateWebFiles needs a single test for an
    // unknown version.
    if (value.isEmpty() || value == IniMissingValue)
        return {};
    return value;
}

} // namespace

// Returns the limits in the order of the table's rows, and the caller picks them by index. While
// reading, step runs from 1 to 7, so a failure can be traced to its key.
LinkLimits readLinkLimits(const QString &configFilePath, qint16 &step)
{
    struct Limit
    {
        const char16_t *key;
        double factor;
        qint32 fallback;
    };
    // The factor applies only to a value found in the file; the fallback is already in the final
    // unit. For IBCSO a configured "4" gives 4 * 5 = 20, the same as its fallback of 20.
    static constexpr Limit table[LinkLimitCount] = {
        {u"TCT", 1000, 3000}, {u"IDCT", 1000, 3000}, {u"TR", 1, 1},     {u"UR", 1, 1},
        {u"CR", 1, 1},        {u"CT", 1000, 10000},  {u"IBCSO", 5, 20},
    };
    LinkLimits limits {};
    for (int i = 0; i < LinkLimitCount; ++i) {
        step = qint16(i + 1);
        QString value;
        toGETIniFile(u"Control"_s, QString::fromUtf16(table[i].key), value, configFilePath, 256);
        if (value == IniMissingValue) {
            limits[std::size_t(i)] = table[i].fallback;
            continue;
        }
        // Rounding comes before the factor, so "2.6" for TCT becomes 3 and then 3000, not 2600.
        // Text that is present but does not begin with a number gives 0, not the fallback.
        const qint32 whole = toInt32(std::nearbyint(leadingNumber(value)));
        // The product is checked again, since a whole number that fits may not fit once scaled:
        // 3000000 * 1000 is above the qint32 maximum and throws.
        limits[std::size_t(i)] = toInt32(double(whole) * table[i].factor);
    }
    return limits;
}

// The step numbers are labels, not a strict count: 32 stands between 20 and 21. A new stage needs
// a number of its own, or a failure there would be reported under its neighbour's.
void F_VXT::VXT_StartUpLoading()
{
    runProcedure(procedureSource(u"VXT_StartUpLoading"), [&](qint16 &step) {
        SystemState &state = systemState();
        const SettingsRecord &settings = currentSettings();
        const VersionRecord &version = settings.Version;

        // 99 marks the work before the first limit is read, because readLinkLimits sets 1 to 7 and
        // updateWebFiles goes on from 9 to 11.
        step = 99;
        window.Caption = version.ProductName + u"( "_s + version.ModelCode + u" )"_s;
        state.TodayText = Clock::now().toString(u"yyyyMMdd"_s);
        // Each set holds six captions, and the shorter ones are filled up with "-".
        objects_.CircuitLabelSets = {{
            {u"Circuit A"_s, u"Circuit B"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s},
            {u"Circuit B1"_s, u"Circuit B2"_s, u"Circuit B3"_s, u"Circuit B4"_s, u"-"_s, u"-"_s},
            {u"B1"_s, u"B2"_s, u"B3"_s, u"-"_s, u"-"_s, u"-"_s},
            {u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s, u"B6"_s},
            {u"L1 - B1"_s, u"L2 - B2"_s, u"L3 - B3"_s, u"-"_s, u"-"_s, u"-"_s},
            {u"L1 - B1"_s, u"L1 - B2"_s, u"L2 - B3"_s, u"L2 - B4"_s, u"L3 - B5"_s, u"L3 - B6"_s},
        }};

        // Read before web files, databases and links are touched, so an overflowing limit ends the
        // start-up here. The one result serves all the groups.
        const LinkLimits limits = readLinkLimits(settings.ConfigFilePath, step);

        step = 8;
        progressCaption(u"Updating www files ..."_s);
        updateWebFiles(step);

        step = 12;
        InitLMCommandTable();
        progressCaption(u"Initializing protocol ... "_s);
        step = 13;
        InitMFCommandTable();
        progressCaption(u"Initializing protocol ... "_s);
        step = 14;
        InitFanCommandTable();
        progressCaption(u"Initializing protocol ... "_s);

        // The reset has to precede the database reads below; run after them, it would wipe the
        // records they load.
        step = 15;
        resetDeviceModelWithCaptions();

        step = 16;
        state.ConnectingCount = 0;
        progressCaption(u"Initializing Master IP groups connection  ... "_s);
        lbx_GroupProcess.clear();
        lbx_GroupAlive.clear();
        lbx_GroupDead.clear();
        // Every group number starts in the dead list, as no link has been created at this point.
        for (int g = 0; g < GroupCount; ++g)
            lbx_GroupDead.append(QString::number(g));

        step = 17;
        database_.toOpenConn(settings.DB.OdbcConnectionString, settings.DB.DatabaseTypeLetter);
        progressCaption(u"Initializing Master IP groups connection  ... "_s);
        step = 18;
        mail_.toOpenConn(settings.DB.OdbcConnectionString, settings.DB.DatabaseTypeLetter);
        progressCaption(u"Initializing SMTP configuration  ..."_s);
        step = 19;
        // "2" is passed here and "1" near the end, once the timers run, so the two values bracket
        // the loading.
        database_.toSETService(u"2"_s);
        progressCaption(u"Initializing database connection ... "_s);
        step = 20;
        database_.toSETDatabase(version.ModelCode, version.BuildCode);
        step = 32;
        // The loop at step 28 reads GroupID and Enable from the group records, so they must be
        // loaded by then.
        database_.ToGET_IPDGroup();
        progressCaption(u"Deleting database caching ... "_s);

        step = 21;
        database_.ToDEL_ProcessALL();
        database_.ToDEL_UserRequestALL();
        database_.ToDEL_UserPassportALL();
        step = 22;
        progressCaption(u"Deleting database caching ... "_s);
        // These four calls belong before the links are created; placed after step 28 they could
        // mark a group disconnected that had just been enabled.
        database_.ToSET_IPDGroupDisconnected();
        database_.ToSET_MFDisconnected();
        database_.ToSET_PDUDisconnected();
        database_.ToSET_FanUnitDisconnected();
        step = 23;
        progressCaption(u"Deleting database caching ... "_s);
        database_.ToGET_SystemUser();
        // Must run before step 26, which hands the SMTP server record on to mail_.
        database_.ToGET_SMTPServer();
        database_.ToGET_SMTPRecipient();
        database_.ToGET_SystemSetup();
        database_.ToGET_BackupSetting();
        progressCaption(u"Deleting database caching ... "_s);
        step = 24;
        // Every box of every group in one SELECT: the same records as one read per box.
        database_.readAllOutletSchedules();
        progressCaption(u"Deleting database caching ... "_s);

        step = 26;
        progressCaption(u"Initializing SMTP service ... "_s);
        const SMTPServerRecord &smtp = smtpServerRecord();
        mail_.setSMTPSer(smtp.SMTPServer);
        mail_.setSMTPPort(smtp.SMTPPort);
        mail_.setPOP3Ser(smtp.POP3Server);
        mail_.setPOP3Port(smtp.POP3Port);
        mail_.setUserName(smtp.UserName);
        mail_.setUserEmail(smtp.UserEmail);
        mail_.setUserPassword(smtp.UserPw);
        mail_.setSMTPCache(joinedPath(settings.ProgramFolder, MailCacheSubfolder));
        mail_.setPingTimeout(500);

        step = 27;
        progressCaption(u"Starting Master IP Dongle group ( "_s + QString::number(GroupCount)
                        + u" ) ... "_s);
        // Both marks start at the present moment and not at a stored time, so an interval measured
        // from them begins with this start-up.
        state.LastBackupDate = Clock::now();
        state.LastKWhLogTime = DateToText(Clock::now(), 0);

        step = 28;
        for (int g = 0; g < GroupCount; ++g) {
            // Fills the IPD slot that the next line dereferences. Every group gets a link with its
            // limits, even one that is disabled or has no ID.
            createLink(qint16(g));
            U_IPD &ipd = *IPD[std::size_t(g)];
            // The indexes follow the rows in readLinkLimits: 0 is TCT, 5 is CT, 6 is IBCSO. Moving
            // a row there without changing these calls would give the links wrong limits.
            ipd.toSETMax_TCPTime(limits[0]);
            ipd.toSETMax_IPDTime(limits[1]);
            ipd.toSETMax_TCPCount(limits[2]);
            ipd.toSETMax_UDPCount(limits[3]);
            ipd.toSETMax_CmdCount(limits[4]);
            ipd.toSETMax_CmdTime(limits[5]);
            ipd.toSETColdDown(limits[6]);
            IPDGroupRecord &group = ipdGroupRecord(g);
            // A GroupID of "-" leaves the group with its link only. For the others, just the exact
            // text "1" enables; an empty Enable takes the disabling branch.
            if (group.GroupID != u"-") {
                if (group.Enable != u"1") {
                    // The row is found by the dongle record's GroupID, which the reset
                    // empties: name the group's own for the delete, then reset again.
                    ResetIPDongle(g);
                    ipDongleRecord(g).GroupID = group.GroupID;
                    database_.ToDEL_IPDongle(qint16(g));
                    ResetIPDongle(g);
                } else {
                    group.Status = u"#"_s;
                    // The dongle record is read before the group is enabled, so that enabling
                    // finds the stored values and not the reset ones.
                    database_.ToGET_IPDongle(qint16(g));
                    ToEnableIPDGroup(qint16(g));
                }
            }
            progressCaption(u"Starting Master IP Dongle group ( "_s + twoDigits(g) + u" ) ... "_s);
        }

        step = 29;
        progressCaption(u"Connecting database ..."_s);
        // Started only after the loop, so no tick can come before every IPD slot is filled.
        tmr_Log.start();
        tmr_SMTP.start();
        tmr_Backup.start();
        tmr_RequestHandler.start();
        tmr_RequestTimeout.start();

        step = 30;
        window.Label1 = u"System ready ..."_s;
        // Lets the window show the new label while this procedure still holds the thread. Timer
        // ticks that are due can also run inside this call, so what they use must be ready by now.
        QCoreApplication::processEvents();
        database_.toSETService(u"1"_s);

        step = 31;
        window.Label1 = u"Opening browser ..."_s;
        QCoreApplication::processEvents();
        openBrowser();
        // Reached only when no stage above has thrown.
        step = 0;
    });
}

// Chooses between the system's default browser and the configured program. In both cases a
// callback set in shell takes the place of the real launch.
void F_VXT::openBrowser()
{
    const SystemState &state = systemState();
    const QString address = u"http://127.0.0.1:"_s + state.ApachePort + u"/"_s
        + currentSettings().Version.ModelCode + u"/"_s;
    // A flag other than 0 selects the default browser, and WebBrowserPath is then not run as a
    // program.
    if (defaultBrowserFlag(state.WebBrowserPath) != 0) {
        if (shell.openDefaultBrowser)
            shell.openDefaultBrowser(address);
        else
            OpenURL(address);
        return;
    }
    // The configured program and the address are two arguments: nothing is read by a shell.
    const QStringList argv {state.WebBrowserPath, address};
    if (shell.startBrowser)
        shell.startBrowser(argv);
    else
        QProcess::startDetached(argv.first(), argv.mid(1));
}

void F_VXT::resetDeviceModelWithCaptions()
{
    // One pass over the model's arrays gives every record the state its own reset gives it,
    // at a fraction of the cost; the captions then count the groups, boxes and PDUs as before.
    // Nothing else runs on the model yet: no link is started before the groups are loaded.
    resetDeviceModel();
    for (int g = 0; g < GroupCount; ++g) {
        progressCaption(u"Initialiazing Master IP group ( "_s + twoDigits(g + 1) + u" ) ... "_s);
        for (int b = 0; b < BoxCount; ++b) {
            progressCaption(u"Initialiazing ECBox level ( "_s + twoDigits(b + 1)
                            + u")  of Master IP group ( "_s + twoDigits(g + 1) + u" ) ... "_s);
            for (int u = 0; u < UnitCount; ++u) {
                progressCaption(u"Initialiazing PDU level ( G-"_s + twoDigits(g) + u".ECB-"_s
                                + twoDigits(b + 1) + u".PDU-"_s + twoDigits(u + 1)
                                + u" ) of Master IP group ( "_s + twoDigits(g) + u" ) ... "_s);
                // The kWh counters are reset here for each unit, so these loops do more than show
                // captions and cannot be dropped along with them.
                ResetPDUKWhCounters(g, b, u);
            }
        }
    }
}

// Replaces the site folder when its version differs from the shipped one or either is unknown,
// then rebuilds Config.php in any case.
void F_VXT::updateWebFiles(qint16 &step)
{
    const SystemState &state = systemState();
    const SettingsRecord &settings = currentSettings();
    const QString webRoot = localPath(state.ApacheWebPath);
    // No separator is added, so ApacheWebPath must end with a slash: "/srv/www/" and "M1" give
    // "/srv/www/M1".
    const QString site = webRoot + settings.Version.ModelCode;
    const QString shipped = joinedPath(settings.ProgramFolder, settings.Version.ModelCode);

    // Without the web front end's server (the set-up skipped it) there is no site to refresh.
    const QString server = localPath(state.ApachePath);
    // An empty ApachePath does not end the refresh; only a given path without bin/httpd under it
    // does.
    if (!server.isEmpty() && !FileExists(joinedPath(server, u"bin/httpd"_s))) {
        LogTrack(u"F_VXT"_s, step,
                 u"skipped: no web server installed ("_s + joinedPath(server, u"bin/httpd"_s)
                     + u" is missing)"_s);
        return;
    }
    step = 9;
    bool refresh = false;
    const QString installed = webVersion(site);
    if (installed.isEmpty())
        refresh = true;
    step = 10;
    const QString delivered = webVersion(shipped);
    if (delivered.isEmpty())
        refresh = true;
    // The versions are compared as text for equality, not for age: "1.3" installed and "1.2"
    // shipped also leads to a refresh.
    if (!refresh && installed != delivered)
        refresh = true;

    step = 11;
    // Only a site folder under the web server's document root is ever deleted.
    const QString confining = webRoot.isEmpty() || webRoot == IniMissingValue ? QString() : webRoot;
    if (refresh) {
        // Deleting first removes files that the shipped folder no longer has; copying alone would
        // leave them in the site.
        DeleteFileOrFolder(site, confining, DeleteTarget::Folder);
        progressCaption(u"Updating www files ... "_s);
        MakeFolderTree(site + u'/');
        progressCaption(u"Updating www files ... "_s);
        CopyFolderContents(shipped, site);
        progressCaption(u"Updating www files ... "_s);
    }
    const QString config = site + u"/Content/Config.php"_s;
    // This runs even when the versions match, so changed database settings reach the site at the
    // next start.
    if (FileExists(config)) {
        progressCaption(u"Updating www files ... "_s);
        DeleteFileOrFolder(config, confining, DeleteTarget::File);
    }
    progressCaption(u"Updating www files ... "_s);
    // The result is not needed here: a failure is logged inside the call, and the start-up goes
    // on.
    toUpdateConfigFile(site + u"/Content/Config_mask.php"_s, config);
}

// Fills the placeholders of the mask with the current database settings and writes the result to
// configPath. Returns true only after a successful write; standard exceptions are caught and
// logged, not passed on.
bool F_VXT::toUpdateConfigFile(const QString &maskPath, const QString &configPath)
{
    qint16 step = 0;
    QString failure = u"0, "_s;
    try {
        step = 1;
        QStringList lines;
        if (!toGETTextFile(maskPath, lines).isEmpty()) {
            step = 2;
            // A mask of a single line is written out as it stands, with no placeholder replaced.
            if (lines.size() > 1) {
                const DBConnectionSettings &db = currentSettings().DB;
                const std::pair<QString, QString> values[5] = {
                    {u"${db_host}"_s, db.Host},     {u"${db_name}"_s, db.DatabaseName},
                    {u"${db_user}"_s, db.UserName}, {u"${db_pass}"_s, db.UserPassword},
                    {u"${db_port}"_s, db.Port},
                };
                for (QString &line : lines) {
                    QString changed = line;
                    // Each placeholder is replaced wherever it occurs in the line: with Port
                    // "3306", "port=${db_port}" becomes "port=3306".
                    for (const auto &[placeholder, value] : values)
                        changed.replace(placeholder, value);
                    if (changed != line)
                        line = changed;
                }
            }
            step = 3;
            // An empty result means the write failed; control then falls through to the log with
            // the reason left in failure.
            if (!toSETTextFile(configPath, lines, 2, &failure).isEmpty())
                return true;
        }
    } catch (const std::exception &error) {
        failure = failureMessage(error);
    }
    // An empty mask arrives here with step 1 and the initial failure text, a failed write with
    // step 3, and an exception with the step it interrupted.
    logFailureMessage(procedureSource(u"toUpdateConfigFile"), step, failure);
    return false;
}

} // namespace vxt
