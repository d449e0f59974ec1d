#include "platform/clock.h"

#include <QFileInfo>
#include <ctime>
#include <optional>

namespace vxt {

namespace {
std::optional<QDateTime> fixedMoment;
}

QDateTime Clock::now()
{
    return fixedMoment ? *fixedMoment : QDateTime::currentDateTime();
}

qint64 Clock::nowSecondsSinceEpoch()
{
    return fixedMoment ? fixedMoment->toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
}

void Clock::setFixed(const QDateTime &moment)
{
    fixedMoment = moment;
}

void Clock::advance(qint64 milliseconds)
{
    if (fixedMoment)
        *fixedMoment = fixedMoment->addMSecs(milliseconds);
}

void Clock::reset()
{
    fixedMoment.reset();
}

void Clock::keepTimeZoneForTheRun()
{
    static constexpr char zoneFile[] = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1StringView(zoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + zoneFile);
    tzset();
}

} // namespace vxt
