#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>
#include <array>
#include <functional>

namespace vxt::loader {

enum class ResultMark { None, Success, Failure };

// What the setup window shows and holds: its fields, colours, captions and the pick list. The
// window layer draws it; the wizard below reads and writes it, so every step runs without a
// window.
struct SetupFormState
{
    // Text boxes 1 to 9 by number (index 0 unused).
    std::array<QString, 10> Text;
    std::array<bool, 10> TextRed {};
    QString Text2Tag; // the port found in httpd.conf
    QString Text6Tag; // the port found in postgresql.conf
    bool createNew = true; // opt_db_initial_mode: "Create new" (index 0) or "Use existing"
    QString Label42, Label43, Label44;
    // The component headings: the versions of the record at load, the versions found once a
    // verification has read them.
    QString Label32, Label36;
    // Where the superuser's password is kept, in words.
    QString passwordNote;
    std::array<QString, 2> labVersion {QStringLiteral("Ver. ---"), QStringLiteral("Ver. ---")};
    std::array<bool, 2> labVersionRed {};
    std::array<QString, 2> labStage {QStringLiteral("Staus : ---"), QStringLiteral("Status : ---")};
    std::array<QString, 2> labStageTip;
    std::array<ResultMark, 2> result {ResultMark::None, ResultMark::None};
    std::array<bool, 2> frmConfigVisible {};
    QString progress = QStringLiteral("Please click [Apply] button to apply the configuration!");
    bool progressRed = false;
    bool welcomeVisible = true;
    bool setupFrameVisible = false;
    bool setupFrameEnabled = true; // frm_FirstTime_Setup with cmdApply and cmdCancel
    // Service pick list.
    bool showServiceVisible = false;
    QStringList serviceLines; // lstServices(0)
    QList<int> serviceIndexes; // lstServices(1): the entry of ListProcess
    int selectedService = -1;
    QString txtServiceName, txtServiceNameTip, txtServiceNameTag;
    QString txtServiceExeVer, txtServiceExeVerTip;
    QString txtServicePort, txtServicePortTip;
    QString txtServiceStatus;
};

// The setup wizard's steps: verification, apply sequence, service checks and pick list. The
// apply sequence runs on two one-shot timers (Timer2, Timer3), each a second after the step
// before it armed it.
class SetupWizard
{
public:
    explicit SetupWizard(qint16 profileIndex = 0);
    ~SetupWizard();
    SetupWizard(const SetupWizard &) = delete;
    SetupWizard &operator=(const SetupWizard &) = delete;

    SetupFormState &state() { return state_; }
    qint16 profileIndex() const { return index_; }
    bool SetupResultFlag() const { return setupResult_; }

    // Called whenever the state changed (the window redraws from it).
    std::function<void()> onChanged;
    // Called when the window is to close (unload).
    std::function<void()> onUnload;

    // Window life: load (captions, defaults, verification), closing.
    bool FormLoad();
    void FormQueryUnload();
    void FillSetupFormDefaults();

    void cmd_Next_Click();
    void cmd_Close1_Click();
    void cmdCancel_Click();
    void ShowSetupFrame(bool visible);
    void ShowWelcomeFrame(bool visible);
    void EnableSetupFrame(bool enabled);
    void PlaceProgressMessage(int position);

    void cmdApply_Click();
    void Timer2_Timer();
    void Timer3_Timer();
    void DoApplyButton();
    bool DoSave();
    QTimer &timer2() { return timer2_; }
    QTimer &timer3() { return timer3_; }
    // The delay of the two timers (1000 ms; shortened in tests).
    void setTimerInterval(int milliseconds);

    bool VerifyConfiguration(const QString &configFile, qint16 profileIndex, qint16 mode);
    bool CheckComponentService(const QString &exePath);
    // which: 0 web server only, 1 database server only, 3 both.
    bool CheckInstalledServices(qint16 profileIndex, qint16 which, const QString &webServerExe,
                                const QString &databaseServerExe);

    // The component buttons: index 0 the web server, 1 the database server.
    void cmdInstall_Click(int index);
    void cmdOpen_Click(int index);
    void cmdService_Click(int index);
    void cmdScan_Click(int index);
    void cmdRefreshListService_Click();
    bool ScanAndShowServices(const QString &exeName);
    void lstServices_Click(int line);
    void ShowSelectedService();
    void cmdApplySelectedService_Click();
    void cmdExitShowService_Click();

private:
    void caption(const QString &text);
    // The database server as it answers on the port entered, when the folder entered holds
    // none that the service list knows: the programs' folder, version and state come from the
    // server itself. True when the superuser logged in; reason gets the server's words.
    bool findServerByLogin(QString &exePath, QString &reason);
    void setHeadings(const QString &webVersion, const QString &databaseVersion);
    void changed();
    void unload();

    qint16 index_;
    SetupFormState state_;
    bool setupResult_ = false;
    bool unloaded_ = false;
    bool inTimer2_ = false;
    bool inTimer3_ = false;
    QTimer timer2_;
    QTimer timer3_;
};

// The executables of the components inside their folders.
inline const QString WebServerExeName = QStringLiteral("httpd");
inline const QString DatabaseServerExeName = QStringLiteral("pg_ctl");

} // namespace vxt::loader
