#include "shell/desktop_tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace vxt {

namespace {

class QtTrayIcon : public TrayIcon
{
public:
    QtTrayIcon()
    {
        QObject::connect(&icon_, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
        QObject::connect(&icon_, &QSystemTrayIcon::messageClicked,
                         [this] { report(TrayNotice::BalloonClicked); });
    }

    bool add(const QString &toolTip, const QString &iconPath) override
    {
        setIcon(iconPath);
        icon_.setToolTip(toolTip);
        icon_.show();
        return icon_.isVisible();
    }

    void setToolTip(const QString &text) override { icon_.setToolTip(text); }

    void setIcon(const QString &iconPath) override
    {
        QIcon picture(iconPath);
        if (iconPath.isEmpty() || picture.isNull())
            picture = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
        icon_.setIcon(picture);
    }

    bool supportsBalloons() const override { return QSystemTrayIcon::supportsMessages(); }

    void showBalloon(const QString &text, const QString &title, qint32 iconFlags,
                     qint32 timeoutMs) override
    {
        QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
        if (iconFlags == BalloonIconInfo)
            kind = QSystemTrayIcon::Information;
        else if (iconFlags == BalloonIconWarning)
            kind = QSystemTrayIcon::Warning;
        else if (iconFlags == BalloonIconError)
            kind = QSystemTrayIcon::Critical;
        icon_.showMessage(title, text, kind, timeoutMs);
        report(TrayNotice::BalloonShow);
    }

    void popUpMenu(const QList<TrayMenuLine> &lines) override
    {
        menu_ = std::make_unique<QMenu>();
        for (int i = 0; i < lines.size(); ++i) {
            const TrayMenuLine &line = lines[i];
            QAction *action
                = line.separator ? menu_->addSeparator() : menu_->addAction(line.caption);
            action->setVisible(line.visible);
            action->setEnabled(line.enabled);
            if (line.bold && !line.separator) {
                QFont font = action->font();
                font.setBold(true);
                action->setFont(font);
                menu_->setDefaultAction(action);
            }
            QObject::connect(action, &QAction::triggered, [this, i] {
                if (menuChosen)
                    menuChosen(i);
            });
        }
        menu_->activateWindow();
        menu_->popup(QCursor::pos());
    }

    void remove() override { icon_.hide(); }

private:
    void report(TrayNotice code)
    {
        if (notice)
            notice(static_cast<qint32>(code));
    }

    void activated(QSystemTrayIcon::ActivationReason reason)
    {
        switch (reason) {
        case QSystemTrayIcon::Context:
            report(TrayNotice::RightButtonDown);
            report(TrayNotice::RightButtonUp);
            break;
        case QSystemTrayIcon::Trigger:
            report(TrayNotice::LeftButtonDown);
            report(TrayNotice::LeftButtonUp);
            break;
        case QSystemTrayIcon::DoubleClick:
            report(TrayNotice::LeftDoubleClick);
            break;
        default:
            break;
        }
    }

    QSystemTrayIcon icon_;
    std::unique_ptr<QMenu> menu_;
};

} // namespace

std::unique_ptr<TrayIcon> makeDesktopTrayIcon()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())
        && QSystemTrayIcon::isSystemTrayAvailable())
        return std::make_unique<QtTrayIcon>();
    return std::make_unique<LogOnlyTrayIcon>();
}

} // namespace vxt
