#include "platform/event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

// The test program chose the loop before its application object, as the manager does.
TEST(EventLoop, TheApplicationRunsOnQtsOwnDispatcher)
{
    const QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_STREQ(dispatcher->metaObject()->className(), "QEventDispatcherUNIX");
}
