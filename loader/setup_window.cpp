/*
 * Shows the set-up dialog: a welcome page, a components page and a list of services to pick from.
 * The window makes no decisions itself; a wizard object holds the form's state and handles the
 * clicks. Input flows from the boxes through collect() into that state, and redraw(), hooked to
 * the wizard's onChanged callback, copies the state back into the widgets. Since setting a widget
 * can itself raise signals, several tests and the order of steps in redraw() keep the two
 * directions from overwriting each other. The window closes through the wizard's onUnload
 * callback, which sets closing_.
 */
#include "loader/setup_window.h"

#include "loader/loader_config.h"
#include "loader/product_profile.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vxt::loader {

// Pointers to the widgets that are used again after construction. They own nothing: Qt deletes the
// widgets with their parents. In the arrays of two, index 0 is the web server with PHP and index 1
// the database server.
struct SetupWindow::Widgets
{
    QWidget *welcome = nullptr;
    QWidget *components = nullptr;
    // Indexed by the number in the object name, Text1 to Text9. Entry 0 stays null, so loops over
    // this array must start at 1.
    std::array<QLineEdit *, 10> text {};
    QRadioButton *createNew = nullptr;
    QRadioButton *useExisting = nullptr;
    std::array<QLabel *, 2> version {};
    std::array<QLabel *, 2> stage {};
    std::array<QLabel *, 2> mark {};
    std::array<QLabel *, 2> heading {};
    QLabel *passwordKept = nullptr;
    std::array<QFrame *, 2> config {};
    // First index the component, second the button: 0 Install, 1 Services, 2 Scan, 3 Open.
    std::array<std::array<QPushButton *, 4>, 2> buttons {};
    QLabel *label42 = nullptr, *label43 = nullptr, *label44 = nullptr;
    QLabel *progress = nullptr;
    QPushButton *apply = nullptr, *cancel = nullptr;
    QFrame *services = nullptr;
    QListWidget *serviceList = nullptr;
    QLineEdit *serviceName = nullptr, *serviceVersion = nullptr, *servicePort = nullptr,
              *serviceStatus = nullptr;
};

namespace {

// Leaves an equal text alone, because QLineEdit::setText moves the cursor to the end and clears
// the modified flag. A redraw during typing would otherwise disturb the user, and collect() relies
// on that flag.
void setText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// An empty style sheet removes the colour again, so the widget returns to the look it inherits.
void setRed(QWidget *widget, bool red)
{
    widget->setStyleSheet(red ? QStringLiteral("color: #ff0000;") : QString());
}

} // namespace

// Builds all pages once, connects them to the wizard and ends with a first redraw(). Afterwards
// pages are shown or hidden, not rebuilt.
SetupWindow::SetupWindow(qint16 profileIndex, QWidget *parent)
    : QDialog(parent), wizard_(profileIndex), w_(std::make_unique<Widgets>())
{
    const LoaderConfigRecord &r = loaderConfig(profileIndex);
    const ProductProfileRecord &profile = ProductProfile();
    setWindowTitle(r.AppDisplayName + QStringLiteral(" ( ") + r.AppModel + QLatin1Char(')'));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    // The three pages sit below one another in this one layout. Hidden widgets take no room in it,
    // so redraw() can switch pages by visibility alone.
    auto *outer = new QVBoxLayout(this);

    // Welcome page.
    w_->welcome = new QWidget(this);
    auto *welcome = new QVBoxLayout(w_->welcome);
    auto *title = new QLabel(profile.ProductDisplayName + QStringLiteral(" start-up setting"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    welcome->addWidget(title);
    welcome->addWidget(
        new QLabel(QStringLiteral("Please follow the instruction to complete your own setting.")));
    welcome->addWidget(
        new QLabel(QStringLiteral("Click \"Next\" to continue or \"Cancel\" to exit.")));
    auto *welcomeButtons = new QHBoxLayout;
    auto *next = new QPushButton(QStringLiteral("Next"));
    auto *close1 = new QPushButton(QStringLiteral("Cancel"));
    next->setObjectName(QStringLiteral("cmd_Next"));
    close1->setObjectName(QStringLiteral("cmd_Close1"));
    welcomeButtons->addStretch();
    welcomeButtons->addWidget(next);
    welcomeButtons->addWidget(close1);
    welcome->addLayout(welcomeButtons);
    outer->addWidget(w_->welcome);

    // Components page.
    w_->components = new QWidget(this);
    auto *page = new QVBoxLayout(w_->components);
    auto *pageTitle
        = new QLabel(QStringLiteral("Software component(s) configuration & installation"));
    pageTitle->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    page->addWidget(pageTitle);
    page->addWidget(
        new QLabel(QStringLiteral("The following 2 software component(s) are required to run ")
                   + profile.ProductDisplayName + QStringLiteral(" .")));
    // The boxes are created without a parent. They get one when the form layouts they are added to
    // become part of the page, so a box left out of the forms would have no owner.
    for (int i = 1; i <= 9; ++i) {
        w_->text[static_cast<std::size_t>(i)] = new QLineEdit;
        w_->text[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Text")
                                                             + QString::number(i));
    }
    auto &t = w_->text;
    // Five characters are enough for the highest port number, 65535.
    t[2]->setMaxLength(5);
    // The two folder boxes, 1 and 4, are left out and keep Qt's much larger default limit.
    // QLineEdit cuts a longer text that is set from code too, which is why collect() has to
    // compare with care.
    for (int i : {3, 5, 6, 7, 8, 9})
        t[static_cast<std::size_t>(i)]->setMaxLength(16);
    t[3]->setEchoMode(QLineEdit::Password);
    t[9]->setEchoMode(QLineEdit::Password);
    t[4]->setToolTip(QStringLiteral("Default : ") + DefaultAppServBase
                     + QStringLiteral("PostgreSQL9.5/"));
    t[5]->setToolTip(QStringLiteral("Default : postgres"));
    t[6]->setToolTip(QStringLiteral("Default : 5432"));
    t[7]->setToolTip(QStringLiteral("Default : ") + profile.DefaultDbName);
    t[8]->setToolTip(QStringLiteral("Default : ") + profile.DefaultDbRole);

    // Tips, captions and switches share one button order, and the connections further down use the
    // same indexes. A change of order must be made in all of these places.
    const char *tips[2][4] = {{"Apache and PHP installation", "Browse the service",
                               "Scan for installed service", "Open the folder"},
                              {"PostgreSQL installation", "Browse the service",
                               "Scan for installed service", "Open the folder"}};
    const char *captions[4] = {"Install", "Services", "Scan", "Open"};
    const QString switches[4] = {r.show_install_button, r.show_service_button,
                                 r.show_scanSrv_button, r.show_browse_button};
    for (int c = 0; c < 2; ++c) {
        auto *head = new QHBoxLayout;
        auto *label = new QLabel;
        label->setObjectName(c == 0 ? QStringLiteral("Label32") : QStringLiteral("Label36"));
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        w_->heading[c] = label;
        w_->mark[c] = new QLabel;
        w_->stage[c] = new QLabel;
        w_->version[c] = new QLabel;
        head->addWidget(label);
        head->addWidget(w_->mark[c]);
        head->addStretch();
        head->addWidget(w_->stage[c]);
        head->addWidget(w_->version[c]);
        page->addLayout(head);
        auto *form = new QFormLayout;
        if (c == 0) {
            form->addRow(QStringLiteral("Folder :"), t[1]);
            form->addRow(QStringLiteral("Listen port :"), t[2]);
        } else {
            form->addRow(QStringLiteral("Folder :"), t[4]);
            form->addRow(QStringLiteral("PostgreSQL login :"), t[5]);
            form->addRow(QStringLiteral("PostgreSQL password :"), t[3]);
            form->addRow(QStringLiteral("PostgreSQL port :"), t[6]);
            w_->passwordKept = new QLabel;
            w_->passwordKept->setObjectName(QStringLiteral("labPasswordKept"));
            w_->passwordKept->setWordWrap(true);
            w_->passwordKept->setStyleSheet(QStringLiteral("color: grey;"));
            form->addRow(QString(), w_->passwordKept);
        }
        page->addLayout(form);
        w_->config[c] = new QFrame;
        auto *row = new QHBoxLayout(w_->config[c]);
        for (int b = 0; b < 4; ++b) {
            auto *button = new QPushButton(QLatin1String(captions[b]));
            button->setToolTip(QLatin1String(tips[c][b]));
            // The value "1" shows a button and any other text hides it. A button hidden here stays
            // hidden when redraw() later shows the frame around it.
            button->setVisible(switches[b] == QLatin1String("1"));
            w_->buttons[c][b] = button;
            row->addWidget(button);
        }
        row->addStretch();
        w_->config[c]->setVisible(false);
        page->addWidget(w_->config[c]);
    }
    auto *database = new QFormLayout;
    w_->createNew = new QRadioButton(QStringLiteral("Create new"));
    w_->useExisting = new QRadioButton(QStringLiteral("Use existing"));
    w_->createNew->setObjectName(QStringLiteral("opt_db_initial_mode0"));
    w_->useExisting->setObjectName(QStringLiteral("opt_db_initial_mode1"));
    // The group is exclusive: checking one choice unchecks the other, so listening to one of the
    // two buttons is enough to notice a change.
    auto *group = new QButtonGroup(this);
    group->addButton(w_->createNew);
    group->addButton(w_->useExisting);
    auto *modes = new QHBoxLayout;
    modes->addWidget(w_->createNew);
    modes->addWidget(w_->useExisting);
    database->addRow(QStringLiteral("Database initialization :"), modes);
    w_->label42 = new QLabel;
    w_->label43 = new QLabel;
    w_->label44 = new QLabel;
    database->addRow(w_->label42, t[7]);
    database->addRow(w_->label43, t[8]);
    database->addRow(w_->label44, t[9]);
    page->addLayout(database);
    w_->progress = new QLabel;
    w_->progress->setObjectName(QStringLiteral("labProgressMsg"));
    w_->progress->setWordWrap(true);
    page->addWidget(w_->progress);
    auto *pageButtons = new QHBoxLayout;
    w_->apply = new QPushButton(QStringLiteral("Apply"));
    w_->cancel = new QPushButton(QStringLiteral("Cancel"));
    w_->apply->setObjectName(QStringLiteral("cmdApply"));
    w_->cancel->setObjectName(QStringLiteral("cmdCancel"));
    pageButtons->addWidget(new QLabel(QStringLiteral("Ver. ") + r.AppBuildCode
                                      + QStringLiteral(" ( build ") + r.AppVersion
                                      + QStringLiteral(" )")));
    pageButtons->addStretch();
    pageButtons->addWidget(w_->apply);
    pageButtons->addWidget(w_->cancel);
    page->addLayout(pageButtons);
    outer->addWidget(w_->components);

    // Service pick list.
    w_->services = new QFrame(this);
    w_->services->setFrameShape(QFrame::Box);
    auto *list = new QVBoxLayout(w_->services);
    w_->serviceList = new QListWidget;
    list->addWidget(w_->serviceList);
    auto *details = new QFormLayout;
    w_->serviceName = new QLineEdit;
    w_->serviceVersion = new QLineEdit;
    w_->servicePort = new QLineEdit;
    w_->serviceStatus = new QLineEdit;
    // These boxes only display the details that redraw() takes from the state; collect() does not
    // read them.
    for (QLineEdit *edit :
         {w_->serviceName, w_->serviceVersion, w_->servicePort, w_->serviceStatus})
        edit->setReadOnly(true);
    details->addRow(QStringLiteral("Service name :"), w_->serviceName);
    details->addRow(QStringLiteral("Version :"), w_->serviceVersion);
    details->addRow(QStringLiteral("Port :"), w_->servicePort);
    details->addRow(QStringLiteral("Status :"), w_->serviceStatus);
    list->addLayout(details);
    auto *listButtons = new QHBoxLayout;
    auto *applyService = new QPushButton(QStringLiteral("Apply"));
    auto *refresh = new QPushButton(QStringLiteral("Refresh"));
    auto *exitService = new QPushButton(QStringLiteral("Cancel"));
    listButtons->addWidget(applyService);
    listButtons->addWidget(refresh);
    listButtons->addWidget(exitService);
    list->addLayout(listButtons);
    outer->addWidget(w_->services);

    // The lambdas that capture this reference refer to the member behind it, not to the local
    // name, so they stay valid after the constructor returns.
    SetupWizard &wz = wizard_;
    connect(next, &QPushButton::clicked, this, [&wz] { wz.cmd_Next_Click(); });
    connect(close1, &QPushButton::clicked, this, [&wz] { wz.cmd_Close1_Click(); });
    // The boxes are collected first, so that the wizard works on what is on the screen at the
    // moment of the click.
    connect(w_->apply, &QPushButton::clicked, this, [this] {
        collect();
        wizard_.cmdApply_Click();
    });
    connect(w_->cancel, &QPushButton::clicked, this, [&wz] { wz.cmdCancel_Click(); });
    // The index c is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    for (int c = 0; c < 2; ++c) {
        connect(w_->buttons[c][0], &QPushButton::clicked, this, [this, c] {
            collect();
            wizard_.cmdInstall_Click(c);
        });
        connect(w_->buttons[c][1], &QPushButton::clicked, this,
                [this, c] { wizard_.cmdService_Click(c); });
        connect(w_->buttons[c][2], &QPushButton::clicked, this, [this, c] {
            collect();
            wizard_.cmdScan_Click(c);
        });
        connect(w_->buttons[c][3], &QPushButton::clicked, this, [this, c] {
            collect();
            wizard_.cmdOpen_Click(c);
        });
    }
    // Also fires when redraw() changes the list. Clearing it reports row -1, which the first test
    // drops. Restoring the selection, say row 2 while selectedService is 2, is dropped by the
    // second, so only a new choice reaches the wizard.
    connect(w_->serviceList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != wizard_.state().selectedService)
            wizard_.lstServices_Click(row);
    });
    connect(applyService, &QPushButton::clicked, this,
            [&wz] { wz.cmdApplySelectedService_Click(); });
    connect(refresh, &QPushButton::clicked, this, [&wz] { wz.cmdRefreshListService_Click(); });
    connect(exitService, &QPushButton::clicked, this, [&wz] { wz.cmdExitShowService_Click(); });
    // textEdited reports typing but not setText, so filling the boxes in redraw() does not come
    // back through this connection.
    for (int i = 1; i <= 9; ++i)
        connect(t[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this,
                [this] { collect(); });
    connect(w_->createNew, &QRadioButton::toggled, this, [this] { collect(); });

    wizard_.onChanged = [this] {
        redraw();
    };
    // The flag is set before the window is hidden and finished, so that closeEvent() lets a close
    // pass and showModal() can see an unload that came before exec().
    wizard_.onUnload = [this] {
        closing_ = true;
        hide();
        done(QDialog::Accepted);
    };
    redraw();
}

// Defined here because the unique_ptr needs the complete Widgets type to delete it. Both callbacks
// capture this window, so they are cleared before the members go.
SetupWindow::~SetupWindow()
{
    wizard_.onChanged = nullptr;
    wizard_.onUnload = nullptr;
}

// Copies the boxes and the database choice into the wizard's state.
void SetupWindow::collect()
{
    SetupFormState &s = wizard_.state();
    // A box holds at most its length of a value: one from Config.ini that is longer shows cut
    // and stays whole until the box is typed in.
    for (int i = 1; i <= 9; ++i) {
        const QLineEdit *edit = w_->text[static_cast<std::size_t>(i)];
        // Take a stored value of 20 characters in a box limited to 16: the box shows the first 16,
        // they equal the shortened value, and all 20 are kept. Once the user types, the modified
        // flag makes the box's text replace it. The second test catches a text set by code, which
        // leaves that flag clear.
        if (edit->isModified()
            || edit->text() != s.Text[static_cast<std::size_t>(i)].left(edit->maxLength()))
            s.Text[static_cast<std::size_t>(i)] = edit->text();
    }
    s.createNew = w_->createNew->isChecked();
}

void SetupWindow::redraw()
{
    const SetupFormState &s = wizard_.state();
    // The texts must be set before the radio buttons. Checking a button can raise toggled, which
    // runs collect(); with old texts still in the boxes, that would overwrite the new values in
    // the state.
    for (int i = 1; i <= 9; ++i) {
        QLineEdit *edit = w_->text[static_cast<std::size_t>(i)];
        setText(edit, s.Text[static_cast<std::size_t>(i)]);
        setRed(edit, s.TextRed[static_cast<std::size_t>(i)]);
    }
    w_->createNew->setChecked(s.createNew);
    // Both calls are needed. Qt does not let the checked button of an exclusive group be unchecked
    // directly, so a change to "Use existing" takes effect through this line, which unchecks the
    // other button.
    w_->useExisting->setChecked(!s.createNew);
    for (int c = 0; c < 2; ++c) {
        w_->version[c]->setText(s.labVersion[c]);
        setRed(w_->version[c], s.labVersionRed[c]);
        w_->stage[c]->setText(s.labStage[c]);
        w_->stage[c]->setToolTip(s.labStageTip[c]);
        w_->mark[c]->setText(s.result[c] == ResultMark::Success       ? QStringLiteral("\u2714")
                                 : s.result[c] == ResultMark::Failure ? QStringLiteral("\u2718")
                                                                      : QString());
        w_->config[c]->setVisible(s.frmConfigVisible[c]);
    }
    w_->heading[0]->setText(s.Label32);
    w_->heading[1]->setText(s.Label36);
    w_->passwordKept->setText(s.passwordNote);
    w_->label42->setText(s.Label42);
    w_->label43->setText(s.Label43);
    w_->label44->setText(s.Label44);
    w_->progress->setText(s.progress);
    setRed(w_->progress, s.progressRed);
    // The components page takes precedence: when both flags are set, the welcome page stays
    // hidden.
    w_->welcome->setVisible(s.welcomeVisible && !s.setupFrameVisible);
    w_->components->setVisible(s.setupFrameVisible);
    w_->components->setEnabled(s.setupFrameEnabled);
    w_->services->setVisible(s.showServiceVisible);
    // Refilling drops the current row, so it is not done on every redraw. The order of the tests
    // matters: first() is reached only when both counts are equal and above zero, hence not on an
    // empty list.
    if (w_->serviceList->count() != s.serviceLines.size()
        || (w_->serviceList->count() > 0
            && w_->serviceList->item(0)->text() != s.serviceLines.first())) {
        w_->serviceList->clear();
        w_->serviceList->addItems(s.serviceLines);
    }
    // Must follow the refill, which leaves no row selected. A selectedService of -1 clears the
    // selection.
    if (s.selectedService != w_->serviceList->currentRow())
        w_->serviceList->setCurrentRow(s.selectedService);
    setText(w_->serviceName, s.txtServiceName);
    w_->serviceName->setToolTip(s.txtServiceNameTip);
    setText(w_->serviceVersion, s.txtServiceExeVer);
    w_->serviceVersion->setToolTip(s.txtServiceExeVerTip);
    setText(w_->servicePort, s.txtServicePort);
    w_->servicePort->setToolTip(s.txtServicePortTip);
    setText(w_->serviceStatus, s.txtServiceStatus);
}

// Loads the form and blocks in exec() until the dialog is finished. The result is true on both
// paths, so it does not tell how the user left the dialog.
bool SetupWindow::showModal()
{
    // Reset so that a window closed earlier can be shown again; the flag then tells whether
    // FormLoad() itself unloaded the form. In that case exec() must not run, as it would open a
    // dialog that has already been finished.
    closing_ = false;
    wizard_.FormLoad();
    if (closing_)
        return true; // unloaded while loading (the loader is ending)
    exec();
    return true;
}

// A close request from outside is refused and handed to the wizard. The window goes when the
// wizard calls onUnload, which sets closing_; a close event arriving after that is passed on to
// QDialog.
void SetupWindow::closeEvent(QCloseEvent *event)
{
    if (!closing_) {
        // Closing the window is one more way out: it unloads like the Cancel buttons.
        event->ignore();
        wizard_.cmdCancel_Click();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vxt::loader
