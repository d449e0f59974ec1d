#pragma once

#include "alerts/manager_objects.h"
#include "alerts/u_mail.h"
#include "foundation/device_model.h"
#include "foundation/process_state.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "store/backup_setting_record.h"
#include "store/smtp_settings_records.h"
#include "store/u_database.h"
#include "tests/link/link_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vxt::test {

inline const QString Stamp = QStringLiteral("2024/03/07 14:05:09");

// A request record as the web front end writes it: two fields of its own, then the
// arguments, separated by character 31.
inline QString requestRecord(const QString &code, const QStringList &arguments)
{
    QStringList fields {QStringLiteral("0001") + code, QStringLiteral("web")};
    fields << arguments;
    return fields.join(QChar(31));
}

// The handlers' world: a test database with the settings loaded into memory, a program folder
// that takes the error log, the mail object, and the link objects a test adds.
class RequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        SettingsRecord &settings = currentSettings();
        settings.ProgramFolder = folder.path();
        settings.ConfigFilePath = folder.file(QStringLiteral("Config.ini"));
        settings.Debug.log_error_tofile = QStringLiteral("1");
        settings.Debug.show_error_popmsg = QStringLiteral("0");
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        objects.Database = &store;
        objects.Mail = &mail;
        store.ToGET_SystemUser();
        store.ToGET_SystemSetup();
        store.ToGET_BackupSetting();
        store.ToGET_SMTPServer();
        store.ToGET_SMTPRecipient();
        store.ToGET_IPDGroup();
    }
    void TearDown() override
    {
        store.toCloseConn();
        resetProcessState();
    }

    U_IPD &addLink(qint16 group)
    {
        links.push_back(std::make_unique<U_IPD>(group, &listener));
        objects.IPD[size_t(group)] = links.back().get();
        return *links.back();
    }

    void sql(const QString &statement, const QVariantList &values = {})
    {
        db.connection().execute(statement, values);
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
    qint64 countOf(const QString &table)
    {
        DbRowSet rows
            = db.connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table));
        return rows.value(QStringLiteral("n")).toLongLong();
    }
    // A real failure of the store: the table is gone while the manager runs.
    void hideTable(const QString &table)
    {
        sql(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1_hidden\"").arg(table));
    }

    // Events as "category|description|flag", in the order they were written.
    QStringList eventsOf(const QString &table)
    {
        QStringList events;
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY ctid").arg(table));
        for (; !rows.atEnd(); rows.moveNext())
            events << rows.value(QStringLiteral("Event")) + u'|'
                    + rows.value(QStringLiteral("Description")) + u'|'
                    + rows.value(QStringLiteral("Result"));
        return events;
    }
    QStringList systemEvents() { return eventsOf(QStringLiteral("tb_SystemEvent")); }

    // Today's error log lines, without the time stamp.
    QStringList errorLines()
    {
        QFile file(folder.path() + QStringLiteral("Error/202403/errlog_20240307.txt"));
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        // A failure's description may hold line breaks of its own; lines end with CR LF.
        for (const QString &line :
             QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
            const QString text = line.trimmed();
            if (!text.isEmpty())
                lines << text.mid(text.indexOf(u'=') + 1);
        }
        return lines;
    }

    TestDatabase db;
    ProgramFolder folder;
    U_Database store;
    U_Mail mail;
    RecordingListener listener;
    std::vector<std::unique_ptr<U_IPD>> links;
    ManagerObjects objects;
};

} // namespace vxt::test
