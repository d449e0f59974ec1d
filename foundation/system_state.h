#pragma once

#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "foundation/system_user_record.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace vxt {

// Bus-channel connects that may be under way at once, over all dongles.
inline constexpr qint16 ConnectingLimit = 3;

// The scalar part of the program-wide state, at its start values. 16-bit flags: -1 true.
struct SystemStateValues
{
    qint16 StartupStep = 0;
    qint16 ClosedFlag = 0;
    qint16 UnloadAllFlag = 0;
    qint16 ConnectingCount = 0;
    QString TodayText;
    // The separators are fixed characters: request line, record end, argument, quote.
    QString GS = QString(QChar(29));
    QString RS = QString(QChar(30));
    QString US = QString(QChar(31));
    QString QuoteChar = QString(QChar(34));
    // Values read from Config.ini at start-up.
    QString SetupValue;
    QString WebBrowserPath;
    qint16 UseDefaultBrowser = 0;
    QString ApachePath;
    QString ApachePort;
    QString ApacheWebPath;
    QString PHPPath;
    QString PostgreSQLPath;
    // Dates of periodic work.
    QDateTime LastBackupDate;
    QString LastKWhLogTime;
    qint16 ProcessTrackFlag = 0;
    qint16 IODebugFlag = 0; // IO_debug of the product section is "1"
    qint16 MixLogFlag = 0; // debug_mix_log of the product section is "1"
    qint16 MailConnFailed = 0; // the mail object could not open its connection
    std::array<SystemUserRecord, 5> SystemUsers;
    // The general settings, named after their rows of tb_GeneralSetting.
    QString AutoDataRefresh;
    QString AutoScan;
    QString TempUnit;
};

// The program-wide state: the values above and the kWh counters of every PDU. The counters
// hold "-" until a reading arrives; a total is always 8 digits.
struct SystemState : SystemStateValues
{
    UnitItemArray<ModelText, PDUCircuitCount> CircuitKWhLast;
    UnitItemArray<ModelText, PDUCircuitCount> CircuitKWhTotal;
    UnitItemArray<ModelText, PDUOutletCount> OutletKWhLast;
    UnitItemArray<ModelText, PDUOutletCount> OutletKWhTotal;
    UnitArray<qint16> PDUKWhChanged; // -1 when a total changed since the PDU's last kWh row
};

// The one state of the run, created at its first use.
SystemState &systemState();

// Back to the start values, counters included (tests).
void resetSystemState();

// UseDefaultBrowser for a configured browser path: -1 when the path is empty, at most two
// characters long or "#NULL", else 0.
qint16 defaultBrowserFlag(const QString &webBrowserPath);

// A connect request takes a slot only while fewer than ConnectingLimit are taken; the end of
// the attempt gives it back.
bool grantConnectSlot();
void endConnectAttempt();

} // namespace vxt
