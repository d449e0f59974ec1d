#pragma once

#include "core/f_vxt.h"
#include "foundation/device_model.h"
#include "foundation/process_state.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/icmp_echo.h"
#include "store/backup_setting_record.h"
#include "store/smtp_settings_records.h"
#include "tests/link/link_fixture.h"
#include "tests/support/manager_settings.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vxt::test {

// The main window on a database of its own, with a program folder that takes the logs, and
// the clock standing still on 2024/03/07 14:05:09 unless a test moves it.
class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        setUpManagerSettings(ManagerSettings(folder.path(), db));
        // Echoes answer only where a test says so: no traffic leaves the machine.
        setIcmpEchoFunction([this](quint32 address, const QByteArray &, qint32) {
            echoed << address;
            return answeringAddresses.contains(address) ? IcmpStatusSuccess : IcmpStatusTimedOut;
        });
        vxt = std::make_unique<F_VXT>();
        vxt->shell.showBallonTips = [this](const QString &text, bool longBalloon) {
            balloons << (longBalloon ? QStringLiteral("long:") : QStringLiteral("short:")) + text;
        };
        vxt->shell.openDefaultBrowser = [this](const QString &address) {
            opened << QStringLiteral("default ") + address;
            return true;
        };
        vxt->shell.startBrowser = [this](const QStringList &argv) {
            opened << argv.join(u'|');
            return true;
        };
    }

    void TearDown() override
    {
        vxt.reset();
        setIcmpEchoFunction({});
        resetProcessState();
    }

    // The store of the main window, open on the test's database.
    void openStore() { vxt->database().toOpenConn(db.connectionString(), QStringLiteral("P")); }

    void sql(const QString &statement, const QVariantList &values = {})
    {
        db.connection().execute(statement, values);
    }
    // The device rows, the processes, the mail list and group 1's events of the template
    // emptied: a test's devices are those it stores or its link reads.
    void clearDeviceTables()
    {
        for (const char *table :
             {"tb_IPDongle", "tb_MF", "tb_MFISensor", "tb_MFOSensor", "tb_PDU", "tb_PDUCircuitV1",
              "tb_PDUOutletV1", "tb_PDUSensor", "tb_FanUnit", "tb_FanUnitFan", "tb_FanUnitSensor",
              "tb_Process", "tb_SMTPList", "tb_EventIPDGroup01"})
            sql(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
    }
    QString cell(const QString &table, const QString &keyColumn, const QString &key,
                 const QString &column)
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn), {key});
        if (rows.atEnd())
            return QStringLiteral("<no row>");
        return rows.isNull(column) ? QStringLiteral("<null>") : rows.value(column);
    }
    qint64 countOf(const QString &table, const QString &where = {})
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" %2").arg(table, where));
        return rows.value(QStringLiteral("n")).toLongLong();
    }
    QString serviceState()
    {
        return cell(QStringLiteral("tb_SystemStatus"), QStringLiteral("Idx"),
                    QStringLiteral("Service"), QStringLiteral("Value"));
    }

    // Today's log lines without their time stamps: folder "Error" or "Track", file prefix
    // "errlog_" or "tracklog_".
    QStringList logLines(const QString &logFolder, const QString &prefix)
    {
        const QString day = Clock::now().toString(QStringLiteral("yyyyMMdd"));
        QFile file(folder.path() + logFolder + u'/' + day.left(6) + u'/' + prefix + day
                   + QStringLiteral(".txt"));
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QString &line :
             QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
            const QString text = line.trimmed();
            if (!text.isEmpty())
                lines << text.mid(text.indexOf(u'=') + 1);
        }
        return lines;
    }
    QStringList errorLines()
    {
        return logLines(QStringLiteral("Error"), QStringLiteral("errlog_"));
    }
    QStringList trackLines()
    {
        return logLines(QStringLiteral("Track"), QStringLiteral("tracklog_"));
    }

    // A configured group: its tb_IPDGroup row and its record.
    void configureGroup(int group, const QString &enable, const QString &address,
                        const QString &digest = QStringLiteral("digest"))
    {
        const QString level = QString::number(group + 1).rightJustified(2, u'0');
        IPDGroupRecord &record = ipdGroupRecord(group);
        record.GroupID = QStringLiteral("G") + level;
        record.GroupLevel = level;
        record.Enable = enable;
        record.IPAddress = address;
        record.DevicePw = digest;
        record.Status = QStringLiteral("0");
        record.SearchStatus = QStringLiteral("0");
        record.PwStatus = QStringLiteral("0");
    }

    TestDatabase db;
    ProgramFolder folder;
    std::unique_ptr<F_VXT> vxt;
    QList<quint32> answeringAddresses;
    QList<quint32> echoed;
    QStringList balloons;
    QStringList opened;
};

} // namespace vxt::test
