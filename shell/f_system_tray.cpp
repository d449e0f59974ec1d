/*
 * Keeps one notification icon with its menu, tip and balloons, and passes the icon's notices on to
 * whichever event callbacks are set. AddMenuItem, setToolTip and setIconHandle load the window on
 * demand through Form_Load, while ShowMenu and ShowBalloonTip do nothing without an icon. The icon
 * can be missing although the window counts as loaded, so the code tests icon_, not loaded_,
 * before it uses the icon. Menu items, tip and icon path stay in the object when the icon goes.
 */
#include "shell/f_system_tray.h"

#include "foundation/system_state.h"

namespace vxt {

namespace {

// One character is given up for the closing NUL: a capacity of 64 leaves at most 63 characters.
// Shorter text passes unchanged.
QString cutToCapacity(const QString &text, int capacity)
{
    return text.left(capacity - 1);
}

// Calling an empty std::function throws std::bad_function_call, hence the test.
void raise(const std::function<void()> &event)
{
    if (event)
        event();
}

void raise(const std::function<void(qint16)> &event, qint16 button)
{
    if (event)
        event(button);
}

} // namespace

F_SystemTray::F_SystemTray(IconFactory iconFactory) : iconFactory_(std::move(iconFactory)) { }

F_SystemTray::~F_SystemTray()
{
    closeWindow();
}

void F_SystemTray::Form_Load()
{
    if (loaded_)
        return;
    if (systemState().UnloadAllFlag != 0)
        return;
    // Set before the factory runs, so a failed attempt is not repeated by each later call. Only
    // closeWindow clears it and allows a new attempt.
    loaded_ = true;
    registerWindow(this);
    try {
        icon_ = iconFactory_ ? iconFactory_() : nullptr;
        if (!icon_)
            return;
        // Both callbacks are in place before add, so a notice that arrives as soon as the icon is
        // up finds its handler.
        icon_->notice = [this](qint32 code) {
            notify(code);
        };
        icon_->menuChosen = [this](int index) {
            menuClicked(index);
        };
        // The tip starts as the program's file description, which this build leaves empty.
        if (!icon_->add(tip_, iconPath_))
            icon_.reset();
    } catch (...) {
        // Without its icon the program runs on.
        icon_.reset();
    }
}

bool F_SystemTray::version5Mode() const
{
    return icon_ && icon_->supportsBalloons();
}

qint16 F_SystemTray::AddMenuItem(const QString &caption, const QString &key, bool isDefault)
{
    Form_Load();
    qint16 index = 0;
    // items_ starts with one hidden blank item. The first call fills it and later calls append, so
    // three calls return 0, 1 and 2.
    if (!firstItemUsed_) {
        firstItemUsed_ = true;
    } else {
        items_.append(MenuItem {});
        index = static_cast<qint16>(items_.size() - 1);
    }
    MenuItem &item = items_[index];
    item.visible = true;
    item.key = key;
    item.caption = caption;
    if (isDefault)
        defaultIndex_ = index;
    return index;
}

void F_SystemTray::setToolTip(const QString &text)
{
    Form_Load();
    // Form_Load has to come first because the limit depends on the icon: 127 characters with
    // balloon support, 63 without it or without an icon.
    tip_ = cutToCapacity(text, version5Mode() ? TipCapacity : OldTipCapacity);
    if (icon_)
        icon_->setToolTip(tip_);
}

void F_SystemTray::setIconHandle(const QString &iconPath)
{
    Form_Load();
    if (iconPath == iconPath_)
        return;
    iconPath_ = iconPath;
    if (icon_)
        icon_->setIcon(iconPath_);
}

void F_SystemTray::ShowMenu()
{
    if (!icon_)
        return;
    // Hidden items are handed over too, so a line's position equals its index in items_, which
    // menuClicked uses to find the key.
    QList<TrayMenuLine> lines;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const MenuItem &item = items_[i];
        TrayMenuLine line;
        line.caption = item.caption;
        line.separator = item.caption == QStringLiteral("-");
        line.visible = item.visible;
        line.enabled = item.enabled;
        line.bold = defaultIndex_ >= 0 && i == defaultIndex_;
        lines.append(line);
    }
    icon_->popUpMenu(lines);
}

void F_SystemTray::ShowBalloonTip(const QString &text, const QString &title, qint32 iconFlags,
                                  qint32 timeoutMs)
{
    // A true version5Mode also proves that icon_ is set, so the call below needs no test of its
    // own.
    if (!version5Mode())
        return;
    icon_->showBalloon(cutToCapacity(text, BalloonTextCapacity),
                       cutToCapacity(title, BalloonTitleCapacity), iconFlags, timeoutMs);
}

void F_SystemTray::notify(qint32 code)
{
    switch (static_cast<TrayNotice>(code)) {
    case TrayNotice::MouseMove:
        raise(SysTrayMouseMove);
        break;
    case TrayNotice::LeftButtonDown:
        raise(SysTrayMouseDown, 1);
        break;
    case TrayNotice::LeftButtonUp:
        raise(SysTrayMouseUp, 1);
        break;
    case TrayNotice::LeftDoubleClick:
        raise(SysTrayDoubleClick, 1);
        break;
    case TrayNotice::RightButtonDown:
        raise(SysTrayMouseDown, 2);
        break;
    case TrayNotice::RightButtonUp:
        raise(SysTrayMouseUp, 2);
        break;
    case TrayNotice::RightDoubleClick:
        raise(SysTrayDoubleClick, 2);
        break;
    case TrayNotice::BalloonShow:
        raise(BalloonShow);
        break;
    case TrayNotice::BalloonHide:
        raise(BalloonHide);
        break;
    case TrayNotice::BalloonTimeOut:
        raise(BalloonTimeOut);
        break;
    case TrayNotice::BalloonClicked:
        raise(BalloonClicked);
        break;
    default:
        break;
    }
}

void F_SystemTray::menuClicked(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    if (MenuClick)
        MenuClick(static_cast<qint16>(index), items_[index].key);
}

void F_SystemTray::closeWindow()
{
    // The icon is dropped even when remove throws, and the window is still unregistered. The
    // destructor comes through here as well, where an escaping exception would end the program.
    if (icon_) {
        try {
            icon_->remove();
        } catch (...) { }
        icon_.reset();
    }
    loaded_ = false;
    unregisterWindow(this);
}

} // namespace vxt
