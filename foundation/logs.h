#pragma once

#include "foundation/settings_record.h"
#include "platform/console_lines.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace vxt {

// The error, track and debug logs. Each kind is written only while its DEBUG_CFG switch is
// exactly "1"; nothing here ever fails its caller: a line that cannot be written is lost.

// Gates: build or take the line, show it when asked, write it when its switch is on.
// An error line is written alike whatever it weighs; the weight tells the console how much it
// matters (a connection lost is a warning, its return a notice).
void LogError(const QString &source, qint16 step, const QString &message, bool popup = true,
              bool toFile = true, LinePriority weight = LinePriority::Error);
void LogTrack(const QString &source, qint16 step, const QString &message, bool popup = true,
              bool toFile = true);
void LogRequest(const QString &requestCode, const QString &requestId, const QString &userId,
                const QString &requestContent, bool toConsole = true, bool toFile = true);
void LogSocketDebug(const QString &address, const QString &line, bool toConsole, bool toFile,
                    qint16 channel);
// True while the socket debug log is written: a caller may skip building its lines otherwise.
bool SocketDebugOn();
void LogSmtpDebug(const QString &line, bool toConsole = true, bool toFile = true);
void LogDisconnectDebug(const QString &tag, const QString &line, bool toConsole = true,
                        bool toFile = true);

// Where every error line and track line also goes, whatever the switches say, with its weight
// (a track line weighs LinePriority::Info): the console of a program. Empty (the default):
// nowhere.
void setLogEcho(std::function<void(LinePriority weight, const QString &line)> echo);

// The text as one line: every control character (C0, DEL and the C1 range 0x80-0x9F) written
// as its token, "<0D>", "<85>", so that no record or description can add a line of its own or
// carry a control into a single-byte log.
QString tokenedControls(const QString &line);

// File writers: append the finished line with CR LF and give the file's full path, or the
// empty text when anything failed.
QString WriteErrorLogFile(const QString &line);
QString WriteTrackLogFile(const QString &line);
QString WriteRequestDebugFile(const QString &line);
QString WriteSocketDebugFile(const QString &address, const QString &line, qint16 channel);
QString WriteSmtpDebugFile(const QString &line);
QString WriteDisconnectDebugFile(const QString &tag, const QString &line);

// The lines themselves (exposed for the loader's own start-up line and for tests).
QString errorLogLine(const QString &source, qint16 step, const QString &message);
QString trackLogLine(const QString &source, qint16 step, const QString &message);
QString requestDebugLine(const QString &requestCode, const QString &requestId,
                         const QString &userId, const QString &requestContent);

// True for the request codes whose records carry a password, a digest or a login passport:
// their content never reaches the request log.
bool isMaskedRequestCode(const QString &requestCode);

// Where the logs take their switches, the program folder and the message box caption. By
// default: the current settings record and the caption "VXT". The loader binds its own.
struct LogBinding
{
    std::function<const DebugSettings &()> switches;
    std::function<QString()> programFolder;
    QString caption;
};
void bindLogs(LogBinding binding);
// Back to the current settings record and "VXT" (tests).
void resetLogBinding();

} // namespace vxt
