#include "foundation/settings_record.h"
#include "loader/setup_window.h"
#include "loader/startup_sequence.h"
#include "loader/windowed_startup.h"
#include "platform/db_connection.h"
#include "setup/superuser_password.h"
#include "tests/loader/loader_fixture.h"
#include "tests/support/private_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

using namespace vxt;
using namespace vxt::loader;

namespace {

const QString SuperuserPassword = QStringLiteral("su'pass word");

// The start-up of a program folder of its own on a private cluster, with the set-up window
// driven through its widgets while it is shown. No web server is installed.
class SetupWindowRun : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        if (!server.available())
            GTEST_SKIP() << server.reason().toStdString();
        // The programs tell their own versions; the machine lists one unrelated service.
        setFileVersionQuery(nullptr);
        services.statusList = QList<ServiceStatus> {{QStringLiteral("cron.service"),
                                                     QStringLiteral("/usr/sbin/cron -f"), 300, 0,
                                                     QStringLiteral("Running")}};
        prog = folder.path().chopped(1);
        // The templates' port is the machine's usual server (the run's own server may sit
        // there): the window's first look goes to a port where nothing listens instead.
        for (const char *name : {"Config.x64", "Config.x86", "Config._00"}) {
            QFile from(QStringLiteral(VXT_CONFIG_TEMPLATE_FOLDER "/") + QLatin1String(name));
            ASSERT_TRUE(from.open(QIODevice::ReadOnly)) << name;
            QByteArray text = from.readAll();
            text.replace("\nPort=5432", "\nPort=1")
                .replace("\nservice_port=5432", "\nservice_port=1");
            QFile to(prog + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(to.open(QIODevice::WriteOnly)) << name;
            to.write(text);
        }
        QFile::copy(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE),
                    prog + QStringLiteral("/VXT-03_DBSchema.ini"));
        ASSERT_TRUE(server.askForPasswords(SuperuserPassword));
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [this] { drive(); });
    }
    void TearDown() override
    {
        driver.stop();
        LoaderTest::TearDown();
    }

    SetupWindow *window() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *w = dynamic_cast<SetupWindow *>(widget); w && w->isVisible())
                return w;
        return nullptr;
    }
    template<typename T> T *widget(const char *name) const
    {
        SetupWindow *w = window();
        return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    void type(const char *name, const QString &text)
    {
        QLineEdit *edit = widget<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
        edit->setModified(true); // as typing leaves it
        emit edit->textEdited(text);
    }
    void click(const char *name)
    {
        QPushButton *button = widget<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    QString label(const char *name) const
    {
        const QLabel *l = widget<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    QString field(const char *name) const
    {
        const QLineEdit *e = widget<QLineEdit>(name);
        return e ? e->text() : QStringLiteral("<none>");
    }
    // The steps run one after the other while the window is shown; each is retried until it
    // says it is done.
    void script(std::deque<std::function<bool()>> steps)
    {
        steps_ = std::move(steps);
        idleTicks = 0;
        driver.start();
    }
    void drive()
    {
        if (!steps_.empty() && steps_.front()())
            steps_.pop_front();
        // A window left open after its script: the run fails instead of hanging.
        if (steps_.empty() && windowShown() && ++idleTicks > 9000) {
            ADD_FAILURE() << "the window stayed open: " << label("labProgressMsg").toStdString();
            click("cmdCancel");
        }
    }
    bool windowShown() const { return window() != nullptr; }
    bool progressIs(const QString &text) const { return label("labProgressMsg").startsWith(text); }
    // The window's answers for this cluster, then Apply.
    std::function<bool()> answer(const QString &superuserPassword)
    {
        return [this, superuserPassword] {
            if (!windowShown())
                return false;
            click("cmd_Next");
            type("Text6", QString::number(server.port()));
            type("Text3", superuserPassword);
            type("Text9", QStringLiteral("role pass'9"));
            seen.passwordNote = label("labPasswordKept");
            click("cmdApply");
            return true;
        };
    }
    // The heading once the verification of Apply has passed, while the window saves.
    std::function<bool()> headingAfterVerification()
    {
        return [this] {
            if (!windowShown() || refused())
                return true;
            if (!progressIs(QStringLiteral("Saving configuration")))
                return false;
            seen.version = label("Label36");
            return true;
        };
    }
    // Fails at once when the verification refuses the answers, instead of waiting.
    std::function<bool()> noInvalidConfiguration()
    {
        return [this] {
            if (!windowShown())
                return true;
            if (refused()) {
                ADD_FAILURE() << "refused: " << shownTexts().join(QLatin1Char('|')).toStdString();
                click("cmdCancel");
                return true;
            }
            return false;
        };
    }
    // The verification refused the answers and the page takes input again.
    bool refused() const
    {
        const QPushButton *cancel = widget<QPushButton>("cmdCancel");
        return progressIs(QStringLiteral("Invalid configuration")) && cancel && cancel->isEnabled();
    }
    void runStartup()
    {
        view = std::make_unique<RecordingStartupView>();
        FirstTimeSetupWindow setup(0);
        LoaderStartup startup(prog, *view, &setup);
        bool finished = false;
        startup.onFinished = [&finished] {
            finished = true;
        };
        startup.load();
        // The hidden window's tick checks once more and ends the program.
        QElapsedTimer waited;
        waited.start();
        while (!finished && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(finished);
        completed = startup.startupCompleted();
        failureCode = startup.failureCode();
        driver.stop();
        resetLoaderState();
        resetSuperuserPassword();
    }
    // Config.ini as the template gives it, with raw values put in for keys of [DB].
    void configWith(const QList<QPair<QByteArray, QByteArray>> &dbKeys)
    {
        QByteArray text = read(prog + QStringLiteral("/Config.x64"));
        const qsizetype section = text.indexOf("[DB]");
        ASSERT_GE(section, 0);
        for (const auto &[name, value] : dbKeys) {
            const qsizetype at = text.indexOf("\n" + name + "=", section);
            ASSERT_GE(at, 0) << name.constData();
            text.replace(at + 1, text.indexOf("\r\n", at) - at - 1, name + "=" + value);
        }
        write(prog + QStringLiteral("/Config.ini"), text);
    }
    bool red(const char *name) const
    {
        const QLineEdit *e = widget<QLineEdit>(name);
        return e && e->styleSheet().contains(QLatin1String("#ff0000"));
    }
    // The superuser's connection to the private cluster.
    void asSuperuser(const std::function<void(DbConnection &)> &work)
    {
        DbConnection admin;
        admin.open(server.loginString(QStringLiteral("postgres"), QStringLiteral("postgres"),
                                      SuperuserPassword));
        work(admin);
    }
    QString key(const char *section, const char *name) const
    {
        return ini(prog + QStringLiteral("/Config.ini"), QString::fromLatin1(section),
                   QString::fromLatin1(name));
    }

    test::PrivateServer server;
    QString prog;
    QTimer driver;
    int idleTicks = 0;
    std::deque<std::function<bool()>> steps_;
    std::unique_ptr<RecordingStartupView> view;
    bool completed = false;
    qint16 failureCode = 0;
    struct
    {
        QString version, passwordNote;
    } seen;
};

} // namespace

TEST_F(SetupWindowRun, CreateNewCompletesWithoutAWebServer)
{
    script({answer(SuperuserPassword), headingAfterVerification(), noInvalidConfiguration()});
    runStartup();
    EXPECT_TRUE(completed) << failureCode << " "
                           << shownTexts().join(QLatin1Char('|')).toStdString();
    // A good run ends without a single box.
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("1"));
    EXPECT_TRUE(seen.version.startsWith(QStringLiteral("( 2 ) PostgreSQL 15.")))
        << seen.version.toStdString();
    // The window says where the superuser's password is kept, and for how long.
    EXPECT_TRUE(seen.passwordNote.contains(QStringLiteral("until the set-up completes")))
        << seen.passwordNote.toStdString();
    // The product role logs into its database with the password typed, and finds its tables.
    DbConnection product;
    product.open(server.loginString(QStringLiteral("db_VXT-03"), QStringLiteral("vxt-03"),
                                    QStringLiteral("role pass'9")));
    EXPECT_TRUE(product.tables().contains(QStringLiteral("tb_SystemStatus")));
    product.close();
    // The superuser's password is gone from Config.ini once the set-up is complete.
    const QByteArray config = read(prog + QStringLiteral("/Config.ini"));
    const QString kept = key("DATABASE_CFG", "admin_pass");
    EXPECT_TRUE(kept.isEmpty() || kept == QLatin1String("#NULL")) << kept.toStdString();
    EXPECT_FALSE(config.contains("su'pass"));
    EXPECT_EQ(QFileInfo(prog + QStringLiteral("/Config.ini")).permissions() & 0x0077, 0);
    EXPECT_EQ(key("DB", "Port"), QString::number(server.port()));
}

TEST_F(SetupWindowRun, RefusedSuperuserShowsTheServersReasonAndTheWindowOpensAgain)
{
    script({answer(QStringLiteral("not the password")), [this] {
                if (!refused())
                    return false;
                click("cmdCancel");
                return true;
            }});
    runStartup();
    EXPECT_FALSE(completed);
    EXPECT_EQ(failureCode, 10);
    const QStringList boxes = shownTexts().filter(QStringLiteral("error_code=12"));
    ASSERT_EQ(boxes.size(), 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("password authentication failed")))
        << boxes.first().toStdString();
    EXPECT_FALSE(boxes.first().contains(QStringLiteral("not the password")));
    EXPECT_NE(key("VXT", "Setup"), QStringLiteral("1"));

    // The next start shows the window again, and the right password completes the set-up.
    prompt.shown.clear();
    script({answer(SuperuserPassword), noInvalidConfiguration()});
    runStartup();
    EXPECT_TRUE(completed) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("1"));
}

TEST_F(SetupWindowRun, AFailedApplyLeavesAConfigurationTheWindowOpensWithAgain)
{
    // A login that may not create roles: the apply stops after the settings were saved.
    {
        DbConnection admin;
        admin.open(server.loginString(QStringLiteral("postgres"), QStringLiteral("postgres"),
                                      SuperuserPassword));
        admin.execute(QStringLiteral("CREATE ROLE lesser LOGIN PASSWORD 'lesser pw'"));
        admin.execute(QStringLiteral("GRANT pg_read_all_settings TO lesser"));
        admin.close();
    }
    script({[this] {
                if (!windowShown())
                    return false;
                click("cmd_Next");
                type("Text6", QString::number(server.port()));
                type("Text5", QStringLiteral("lesser"));
                type("Text3", QStringLiteral("lesser pw"));
                type("Text7", QStringLiteral("db_other"));
                click("cmdApply");
                return true;
            },
            noInvalidConfiguration()});
    runStartup();
    EXPECT_FALSE(completed);
    const QStringList failed = shownTexts().filter(QStringLiteral("ERROR_DoSave error_code=53"));
    ASSERT_EQ(failed.size(), 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(failed.first().contains(QStringLiteral("permission denied")))
        << failed.first().toStdString();
    EXPECT_FALSE(failed.first().contains(QStringLiteral("lesser pw")));
    EXPECT_NE(key("VXT", "Setup"), QStringLiteral("1"));
    // Kept for the next run, scrambled, in a file of its owner's only.
    EXPECT_FALSE(read(prog + QStringLiteral("/Config.ini")).contains("lesser pw"));
    EXPECT_FALSE(key("DATABASE_CFG", "admin_pass").isEmpty());
    EXPECT_EQ(QFileInfo(prog + QStringLiteral("/Config.ini")).permissions() & 0x0077, 0);

    // The window opens again on the answers given; the superuser completes the set-up.
    prompt.shown.clear();
    QStringList shown;
    script({[&] {
                if (!windowShown())
                    return false;
                click("cmd_Next");
                for (const char *name : {"Text4", "Text5", "Text6", "Text7"})
                    shown << field(name);
                type("Text5", QStringLiteral("postgres"));
                type("Text3", SuperuserPassword);
                click("cmdApply");
                return true;
            },
            noInvalidConfiguration()});
    runStartup();
    EXPECT_EQ(shown,
              (QStringList {QStringLiteral("/usr/lib/postgresql/15/"), QStringLiteral("lesser"),
                            QString::number(server.port()), QStringLiteral("db_other")}));
    EXPECT_TRUE(completed) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
}

// The names come from Config.ini and no name box is typed in: the server would cut them to
// another site's database and role.
TEST_F(SetupWindowRun, NamesTheServerWouldCutAreRefusedBeforeAnyChange)
{
    int limit = 0;
    QString digest;
    const QByteArray database = "db_site_" + QByteArray(55, 'd');
    const QByteArray role = "site_" + QByteArray(58, 'r');
    asSuperuser([&](DbConnection &admin) {
        DbRowSet rows = admin.query(QStringLiteral("SHOW max_identifier_length"));
        limit = rows.value(QStringLiteral("max_identifier_length")).toInt();
        rows.close();
        admin.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(QLatin1String(database)));
        admin.execute(
            QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD 'site-pw'").arg(QLatin1String(role)));
    });
    ASSERT_EQ(limit, 63) << "the names here are as long as the packaged server keeps them";
    {
        DbConnection site;
        site.open(server.loginString(QLatin1String(database), QStringLiteral("postgres"),
                                     SuperuserPassword));
        site.execute(QStringLiteral("CREATE TABLE kept (a int)"));
        site.execute(QStringLiteral("INSERT INTO kept VALUES (7)"));
    }
    ASSERT_NO_FATAL_FAILURE(
        configWith({{"DatabaseName", database + "X"}, {"UserName", role + "X"}}));
    const auto settings = [this] {
        QStringList values {key("VXT", "Setup")};
        for (const char *name : {"Port", "DatabaseName", "UserName", "UserPassword"})
            values << key("DB", name);
        return values.join(QLatin1Char('|')).toStdString();
    };
    const std::string settingsBefore = settings();
    QStringList refusals;
    bool databaseRed = false, roleRed = false;
    script({answer(SuperuserPassword),
            [&] {
                if (!refused())
                    return false;
                databaseRed = red("Text7");
                refusals << prompt.shown.last().text;
                // A short database name: the role's name is refused next.
                type("Text7", QStringLiteral("db_short"));
                click("cmdApply");
                return true;
            },
            [&] {
                if (!refused())
                    return false;
                roleRed = red("Text8");
                refusals << prompt.shown.last().text;
                click("cmdCancel");
                return true;
            }});
    runStartup();
    EXPECT_FALSE(completed);
    ASSERT_EQ(refusals.size(), 2) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(refusals[0].startsWith(
        QStringLiteral("[DB] DatabaseName is 64 bytes long (UTF-8); the database server keeps at "
                       "most 63 bytes of a name and would take it for \"")
        + QLatin1String(database)))
        << refusals[0].toStdString();
    EXPECT_TRUE(refusals[1].startsWith(QStringLiteral("[DB] UserName is 64 bytes long")))
        << refusals[1].toStdString();
    EXPECT_TRUE(databaseRed);
    EXPECT_TRUE(roleRed);
    EXPECT_TRUE(shownTexts().filter(QStringLiteral("ERROR_DoSave")).isEmpty())
        << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(settings(), settingsBefore);
    // The other site's row and password are as they were.
    DbConnection site;
    site.open(
        server.loginString(QLatin1String(database), QStringLiteral("postgres"), SuperuserPassword));
    DbRowSet rows = site.query(QStringLiteral("SELECT a FROM kept"));
    EXPECT_EQ(rows.value(QStringLiteral("a")), QStringLiteral("7"));
    rows.close();
    site.close();
    EXPECT_TRUE(server.logsIn(QLatin1String(role), QStringLiteral("site-pw")));
}

// The loader on a desktop, with real boxes: Config.ini names the running server, whose
// superuser password is not the default one. The load-time verification's box is the only
// window while it is open; once it is closed, the form comes.
TEST_F(SetupWindowRun, TheFormOpensAfterALoadTimeBoxAndCompletesTheSetUp)
{
    ASSERT_NO_FATAL_FAILURE(configWith({{"Port", QByteArray::number(server.port())}}));
    QStringList boxes;
    QTimer boxCloser;
    boxCloser.setInterval(20);
    QObject::connect(&boxCloser, &QTimer::timeout, [&boxes] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                boxes << box->text();
                box->done(QMessageBox::Ok);
            }
    });
    boxCloser.start();
    qsizetype boxesBeforeForm = -1;
    bool passwordRed = false;
    script({[&] {
                if (!windowShown())
                    return false;
                boxesBeforeForm = boxes.size();
                passwordRed = red("Text3");
                click("cmd_Next");
                type("Text3", SuperuserPassword);
                type("Text9", QStringLiteral("role pass'9"));
                click("cmdApply");
                return true;
            },
            noInvalidConfiguration()});
    QString failureLine;
    const bool done = runWindowedStartup(prog, failureLine);
    boxCloser.stop();
    driver.stop();
    resetLoaderState();
    resetSuperuserPassword();
    EXPECT_TRUE(done) << failureLine.toStdString() << " "
                      << boxes.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(boxesBeforeForm, 1) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.first().contains(QLatin1String("error_code=12")));
    EXPECT_TRUE(boxes.first().contains(QLatin1String("password authentication failed")))
        << boxes.first().toStdString();
    EXPECT_TRUE(passwordRed);
    EXPECT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("1"));
    EXPECT_TRUE(server.logsIn(QStringLiteral("vxt-03"), QStringLiteral("role pass'9")));
}
