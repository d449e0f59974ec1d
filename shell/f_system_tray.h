#pragma once

#include "platform/program_windows.h"
#include "platform/tray_icon.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace vxt {

// The tray window: owns the notification icon, its popup menu and its balloons, and turns
// what the notification area reports into events. Loaded on its first use, never shown.
class F_SystemTray : public ProgramWindow
{
public:
    using IconFactory = std::function<std::unique_ptr<TrayIcon>()>;

    struct MenuItem
    {
        QString caption;
        QString key; // the item's tag
        bool visible = false;
        bool enabled = true;
    };

    // Character capacities, the closing NUL included.
    static constexpr int TipCapacity = 128;
    static constexpr int OldTipCapacity = 64;
    static constexpr int BalloonTextCapacity = 256;
    static constexpr int BalloonTitleCapacity = 64;

    explicit F_SystemTray(IconFactory iconFactory);
    ~F_SystemTray() override;

    // Loads the window (puts the icon up) unless it is loaded or UnloadAllFlag is up.
    void Form_Load();
    bool isLoaded() const { return loaded_; }

    qint16 AddMenuItem(const QString &caption, const QString &key, bool isDefault = false);
    void setToolTip(const QString &text);
    QString toolTip() const { return tip_; }
    void setIconHandle(const QString &iconPath);
    void ShowMenu();
    void ShowBalloonTip(const QString &text, const QString &title, qint32 iconFlags,
                        qint32 timeoutMs);
    // Balloons (and the larger tip) need a notification area that can show messages.
    bool version5Mode() const;

    const QList<MenuItem> &menuItems() const { return items_; }
    qint16 defaultItem() const { return defaultIndex_; }

    // A notification of the icon, by its code.
    void notify(qint32 code);
    // A click on the menu line of that index.
    void menuClicked(int index);

    // Events; unset ones are not raised.
    std::function<void(qint16 button)> SysTrayMouseDown;
    std::function<void(qint16 button)> SysTrayMouseUp;
    std::function<void()> SysTrayMouseMove;
    std::function<void(qint16 button)> SysTrayDoubleClick;
    std::function<void(qint16 index, const QString &key)> MenuClick;
    std::function<void()> BalloonShow;
    std::function<void()> BalloonHide;
    std::function<void()> BalloonTimeOut;
    std::function<void()> BalloonClicked;

    QString windowName() const override { return QStringLiteral("F_SystemTray"); }
    // The unload: removes the icon.
    void closeWindow() override;

private:
    IconFactory iconFactory_;
    std::unique_ptr<TrayIcon> icon_;
    bool loaded_ = false;
    QList<MenuItem> items_ {MenuItem {}};
    bool firstItemUsed_ = false;
    qint16 defaultIndex_ = 0;
    QString tip_;
    QString iconPath_;
};

} // namespace vxt
