#include "platform/event_loop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#ifdef VXT_TEST_WIDGETS
#include <QApplication>
#endif

// Qt Sql loads no driver without an application object, so it comes first. Its event loop is
// the manager's. Tests of windows get a widget application.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vxt::useQtEventLoop();
#ifdef VXT_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
