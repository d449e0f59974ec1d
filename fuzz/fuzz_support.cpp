#include "fuzz/fuzz_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace vxt::fuzz {

void startApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vxt_fuzz";
    static char *argv[] = {name, nullptr};
    // Lives to the end of the process, as the manager's own does.
    new QCoreApplication(argc, argv);
}

QString processFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        fault(QStringLiteral("no temporary folder: ") + dir.errorString());
    return dir.path() + QLatin1Char('/');
}

test::TestDatabase &database()
{
    startApplication();
    static test::TestDatabase db;
    if (!db.available()) {
        std::fprintf(stderr, "no database server: %s\n", db.reason().toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(test::runningUnderCI() ? 1 : 77);
    }
    // The database goes with the process: its commits need not wait for the disk, and every
    // statement of an input is a commit of its own.
    static const bool quick = [] {
        db.connection().execute(
            QStringLiteral("ALTER DATABASE \"%1\" SET synchronous_commit = off").arg(db.name()));
        return true;
    }();
    (void)quick;
    return db;
}

void fault(const QString &message)
{
    std::fprintf(stderr, "fuzz oracle: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace vxt::fuzz
