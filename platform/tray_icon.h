#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace vxt {

// What the notification area reports about the icon. The values are the codes the tray
// window decodes.
enum class TrayNotice : qint32 {
    MouseMove = 512,
    LeftButtonDown = 513,
    LeftButtonUp = 514,
    LeftDoubleClick = 515,
    RightButtonDown = 516,
    RightButtonUp = 517,
    RightDoubleClick = 518,
    BalloonShow = 1026,
    BalloonHide = 1027,
    BalloonTimeOut = 1028,
    BalloonClicked = 1029,
};

// Balloon icon flags.
inline constexpr qint32 BalloonIconNone = 0;
inline constexpr qint32 BalloonIconInfo = 1;
inline constexpr qint32 BalloonIconWarning = 2;
inline constexpr qint32 BalloonIconError = 3;

// One line of the icon's popup menu.
struct TrayMenuLine
{
    QString caption;
    bool separator = false;
    bool visible = true;
    bool enabled = true;
    bool bold = false; // the default item
};

// The program's icon in the desktop's notification area.
class TrayIcon
{
public:
    virtual ~TrayIcon() = default;
    // Puts the icon up; false when the desktop has no notification area for it.
    virtual bool add(const QString &toolTip, const QString &iconPath) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setIcon(const QString &iconPath) = 0;
    // Whether balloon messages can be shown at all.
    virtual bool supportsBalloons() const = 0;
    virtual void showBalloon(const QString &text, const QString &title, qint32 iconFlags,
                             qint32 timeoutMs)
        = 0;
    // Opens the menu at the mouse position; a chosen line is reported through menuChosen.
    virtual void popUpMenu(const QList<TrayMenuLine> &lines) = 0;
    // Takes the icon away.
    virtual void remove() = 0;

    std::function<void(qint32 code)> notice;
    std::function<void(int line)> menuChosen;
};

// Where no notification area exists: every call is written to the console and kept, so
// that a headless run (and a test) can see what the icon would have shown.
class LogOnlyTrayIcon : public TrayIcon
{
public:
    struct Balloon
    {
        QString text;
        QString title;
        qint32 iconFlags = 0;
        qint32 timeoutMs = 0;
    };

    explicit LogOnlyTrayIcon(bool balloons = true) : balloons_(balloons) { }
    bool add(const QString &toolTip, const QString &iconPath) override;
    void setToolTip(const QString &text) override;
    void setIcon(const QString &iconPath) override;
    bool supportsBalloons() const override { return balloons_; }
    void showBalloon(const QString &text, const QString &title, qint32 iconFlags,
                     qint32 timeoutMs) override;
    void popUpMenu(const QList<TrayMenuLine> &lines) override;
    void remove() override;

    bool present = false;
    QString toolTip;
    QString iconPath;
    int iconChanges = 0;
    QList<Balloon> balloons;
    QList<QList<TrayMenuLine>> menusShown;

private:
    bool balloons_;
};

} // namespace vxt
