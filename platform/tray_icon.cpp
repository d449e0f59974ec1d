#include "platform/tray_icon.h"

#include "platform/console_lines.h"

namespace vxt {

namespace {
void logLine(const QString &text)
{
    writeConsoleLine(LinePriority::Info, QStringLiteral("[tray] ") + text);
}
} // namespace

bool LogOnlyTrayIcon::add(const QString &tip, const QString &icon)
{
    present = true;
    toolTip = tip;
    iconPath = icon;
    logLine(QStringLiteral("icon added: ") + tip);
    return true;
}

void LogOnlyTrayIcon::setToolTip(const QString &text)
{
    toolTip = text;
    logLine(QStringLiteral("tip: ") + text);
}

void LogOnlyTrayIcon::setIcon(const QString &path)
{
    iconPath = path;
    ++iconChanges;
}

void LogOnlyTrayIcon::showBalloon(const QString &text, const QString &title, qint32 iconFlags,
                                  qint32 timeoutMs)
{
    if (!balloons_)
        return;
    balloons.append({text, title, iconFlags, timeoutMs});
    logLine(QStringLiteral("balloon (%1 ms): ").arg(timeoutMs) + text);
}

void LogOnlyTrayIcon::popUpMenu(const QList<TrayMenuLine> &lines)
{
    menusShown.append(lines);
    QStringList captions;
    for (const TrayMenuLine &line : lines)
        if (line.visible)
            captions.append(line.bold ? QStringLiteral("*") + line.caption : line.caption);
    logLine(QStringLiteral("menu: ") + captions.join(QStringLiteral(" | ")));
}

void LogOnlyTrayIcon::remove()
{
    if (present)
        logLine(QStringLiteral("icon removed"));
    present = false;
}

} // namespace vxt
