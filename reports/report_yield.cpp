#include "reports/report_yield.h"

#include <QCoreApplication>

namespace vxt {

void yieldToEventLoop()
{
    QCoreApplication::processEvents();
}

} // namespace vxt
