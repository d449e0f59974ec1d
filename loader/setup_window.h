#pragma once

#include "loader/first_time_setup.h"
#include "loader/setup_wizard.h"

#include <QDialog>
#include <memory>

namespace vxt::loader {

// The setup window (frm_Setup): a form over the wizard's state. It only collects the values
// into the state and calls the wizard's steps; everything it shows is redrawn from the state.
class SetupWindow : public QDialog, public FirstTimeSetup
{
public:
    explicit SetupWindow(qint16 profileIndex = 0, QWidget *parent = nullptr);
    ~SetupWindow() override;

    bool showModal() override;
    SetupWizard &wizard() { return wizard_; }
    // Copies the widgets' texts into the state and redraws the widgets from it.
    void collect();
    void redraw();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Widgets;
    SetupWizard wizard_;
    std::unique_ptr<Widgets> w_;
    bool closing_ = false;
};

// What the start-up is handed: the window is made when it is shown, once the start-up has
// filled the configuration record it is drawn from.
class FirstTimeSetupWindow : public FirstTimeSetup
{
public:
    explicit FirstTimeSetupWindow(qint16 profileIndex = 0) : index_(profileIndex) { }
    bool showModal() override
    {
        SetupWindow window(index_);
        return window.showModal();
    }

private:
    qint16 index_;
};

} // namespace vxt::loader
