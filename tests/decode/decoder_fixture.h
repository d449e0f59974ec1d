#pragma once

#include "alerts/manager_objects.h"
#include "alerts/u_mail.h"
#include "foundation/settings_record.h"
#include "link/u_ipd.h"
#include "store/smtp_settings_records.h"
#include "store/u_database.h"
#include "tests/link/link_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace vxt::test {

// What every decoder test stands on: the test's own database and program folder, the store,
// the mail queue and the link object of one group, handed to the decoders as their objects.
// Each family's fixture calls the steps in its own order, since the order of the resets
// decides the model's reset times.
class DecoderTest : public ::testing::Test
{
protected:
    explicit DecoderTest(qint16 group) : link {group, &listener} { }

    // The program folder with the error log written to file and no pop-up.
    void useProgramFolder()
    {
        SettingsRecord &settings = currentSettings();
        settings.ProgramFolder = folder.path();
        settings.Debug.log_error_tofile = QStringLiteral("1");
        settings.Debug.show_error_popmsg = QStringLiteral("0");
    }

    // Store and mail queue open on the test's database, the mail cache made, alarm mail on
    // with one recipient and the given interval, and the objects the decoders take.
    void openObjects(qint16 group, const QString &mailInterval)
    {
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        cache = folder.path() + MailCacheSubfolder;
        ASSERT_TRUE(QDir().mkpath(cache));
        mail.toOpenConn(db.connectionString(), QStringLiteral("P"));
        mail.setSMTPCache(cache);
        smtpServerRecord().Enable = QStringLiteral("1");
        smtpServerRecord().Interval = mailInterval;
        smtpRecipientRecords()[0].EmailAddress = QStringLiteral("ops@corvane.test");

        objects.IPD[group] = &link;
        objects.Database = &store;
        objects.Mail = &mail;
    }

    void closeObjects()
    {
        mail.toCloseConn();
        store.toCloseConn();
    }

    // Every line of the error logs.
    QStringList errorLines() const
    {
        QStringList lines;
        QDirIterator it(folder.file(QStringLiteral("Error")), {QStringLiteral("*.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromLatin1(file.readAll())
                             .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }

    // The titles of the queued mail files, sorted.
    QStringList mailTitles() const
    {
        QStringList titles;
        QDirIterator it(cache, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
                if (line.startsWith(u"TITLE="))
                    titles << line.mid(6).trimmed();
        }
        titles.sort();
        return titles;
    }

    qint64 countOf(const QString &table)
    {
        DbRowSet set
            = db.connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table));
        return set.value(QStringLiteral("n")).toLongLong();
    }

    ProgramFolder folder;
    TestDatabase db;
    U_Database store;
    U_Mail mail;
    QString cache;
    RecordingListener listener;
    U_IPD link;
    ManagerObjects objects;
};

} // namespace vxt::test
