#include "platform/event_loop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Qt Sql loads no driver without an application object, so it comes first. Its event loop is
// the manager's.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vxt::useQtEventLoop();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
