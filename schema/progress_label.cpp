/*
 * Shares one caption target across the process; event processing is skipped while no Qt
 * application object exists.
 */
#include "schema/progress_label.h"

#include <QCoreApplication>

namespace vxt {

ProgressLabelTarget &ProgressLabel()
{
    static ProgressLabelTarget target;
    return target;
}

void showProgressCaption(const QString &caption)
{
    if (ProgressLabel())
        ProgressLabel()(caption);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace vxt
