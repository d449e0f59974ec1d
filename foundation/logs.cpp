/*
 * Builds time-stamped log lines and appends them to daily text files in month folders under the
 * program folder; error and track lines can also go to an echo function and a message box. The Log
 * functions consult the switches and swallow every exception, so a logging problem does not reach
 * their callers. The Write functions ask no switch: they choose folder and file name and pass the
 * line to appendLine. Switches, program folder and caption come from a replaceable binding, with
 * the current settings or a fixed caption behind it.
 */
#include "foundation/logs.h"

#include "foundation/date_text.h"
#include "foundation/process_state.h"
#include "platform/clock.h"
#include "platform/file_operations.h"
#include "platform/prompt.h"
#include "platform/text_stream.h"

#include <QSet>

namespace vxt {

namespace {

// Created at first use, so code running during static initialisation can reach it too.
LogBinding &binding()
{
    static LogBinding current;
    return current;
}

// Asked anew for each decision, so a replaced binding counts from the next call on.
const DebugSettings &switches()
{
    const LogBinding &b = binding();
    return b.switches ? b.switches() : currentSettings().Debug;
}

QString programFolder()
{
    const LogBinding &b = binding();
    return b.programFolder ? b.programFolder() : currentSettings().ProgramFolder;
}

QString caption()
{
    const QString &c = binding().caption;
    return c.isEmpty() ? QStringLiteral("VXT") : c;
}

// Only the exact text "1" is on; an empty text, "true" or " 1" is off.
bool isOn(const QString &value)
{
    return value == QLatin1String("1");
}

QString timeStamp()
{
    return DateToText(Clock::now(), 0);
}

// The tag brings the opening bracket and this line the closing one: source "Poll", tag "
// erro_code(" and step 3 give "Poll erro_code(3) : " before the message.
QString codeLine(const QString &source, const char *tag, qint16 step, const QString &message)
{
    return timeStamp() + QLatin1Char('=') + source + QLatin1String(tag) + QString::number(step)
        + QLatin1String(") : ") + message;
}

// One writer for every kind: folder kind under the program folder, month folder, file name.
QString appendLine(const QString &kindFolder, const QString &day, const QString &fileName,
                   const QString &line)
{
    // Any exception becomes an empty path, which is how a caller of the Write functions learns
    // that nothing was confirmed as written.
    try {
        QString folder = programFolder();
        if (folder.isEmpty())
            return {}; // no program folder yet: never write relative to wherever we are
        // The kind folder begins with its own slash, so closing ones are cut here. The size test
        // keeps a lone "/" from becoming empty.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QString monthFolder = folder + kindFolder + day.left(6) + QLatin1Char('/');
        // Runs for every line, so the first one of a new month finds its folder.
        makeFolderTree(monthFolder);
        const QString path = monthFolder + fileName;
        // A character the single-byte file cannot hold is written as "?" rather than losing
        // the whole line.
        QString text = line;
        for (QChar &c : text)
            if (c.unicode() > 0xFF)
                c = QLatin1Char('?');
        TextStream stream;
        stream.open(path, TextStream::ForAppending);
        stream.write(text + QStringLiteral("\r\n"));
        stream.close();
        return path;
    } catch (...) {
        return {};
    }
}

QString today()
{
    return Clock::now().toString(QStringLiteral("yyyyMMdd"));
}

// Takes a copy because replace works in place; "a.b" gives "a_b", which leaves the dot before
// "txt" as the only one from these names.
QString underscored(QString text)
{
    return text.replace(QLatin1Char('.'), QLatin1Char('_'));
}

// Shows the line when asked and switched on; false when the box could not be shown.
bool showWhenOn(bool popup, const QString &boxSwitch, const QString &line)
{
    // Nothing to show counts as success, so the callers go on to the file.
    if (!popup || !isOn(boxSwitch))
        return true;
    return prompt().message(caption(), line);
}

} // namespace

// Writes control characters (below 32, 127, and 128 to 159) as upper-case tokens, so a message
// with line breaks stays on one line of the log: CR LF becomes "<0D><0A>".
QString tokenedControls(const QString &line)
{
    QString text;
    text.reserve(line.size());
    for (const QChar c : line) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F))
            text += QStringLiteral("<%1>").arg(int(code), 2, 16, QLatin1Char('0')).toUpper();
        else
            text += c;
    }
    return text;
}

QString errorLogLine(const QString &source, qint16 step, const QString &message)
{
    return codeLine(source, " erro_code(", step, message);
}

QString trackLogLine(const QString &source, qint16 step, const QString &message)
{
    return codeLine(source, " track_code(", step, message);
}

bool isMaskedRequestCode(const QString &requestCode)
{
    // A code not listed here has its content logged in full, so a new request that carries a
    // password must be added.
    static const QSet<QString> codes = {
        QStringLiteral("SYS02"), QStringLiteral("SYS03"), QStringLiteral("USE01"),
        QStringLiteral("USE02"), QStringLiteral("USE03"), QStringLiteral("USE05"),
        QStringLiteral("USE06"), QStringLiteral("SET02"), QStringLiteral("SET04"),
        QStringLiteral("SET06"), QStringLiteral("SET07"), QStringLiteral("ALA09"),
    };
    // Letter case and blanks are not trusted: a record that could reach a password handler
    // in any spelling is masked.
    return codes.contains(requestCode.trimmed().toUpper());
}

QString requestDebugLine(const QString &requestCode, const QString &requestId,
                         const QString &userId, const QString &requestContent)
{
    // Only the content is blanked; the code, request ID and user ID are still logged.
    const QString content = isMaskedRequestCode(requestCode) ? QString() : requestContent;
    return timeStamp() + QLatin1String("=Request(RequestCode=") + requestCode
        + QLatin1String(", RequestID=") + requestId + QLatin1String(", UserID=") + userId
        + QLatin1String(", requestContent=") + content + QLatin1Char(')');
}

// Empty until setLogEcho is called. Callers test it first, since calling an empty std::function
// throws.
static std::function<void(LinePriority, const QString &)> &logEcho()
{
    static std::function<void(LinePriority, const QString &)> echo;
    return echo;
}

// Replaces the single echo; an empty function turns it off.
void setLogEcho(std::function<void(LinePriority weight, const QString &line)> echo)
{
    logEcho() = std::move(echo);
}

void LogError(const QString &source, qint16 step, const QString &message, bool popup, bool toFile,
              LinePriority weight)
{
    try {
        const QString line = errorLogLine(source, step, message);
        // The echo comes first and depends on no switch, so it gets the line even when box and
        // file are off. If it throws, both are skipped.
        if (logEcho())
            logEcho()(weight, line);
        const DebugSettings &s = switches();
        // A box that was wanted but could not be shown ends the call, and the file gets no line.
        if (!showWhenOn(popup, s.show_error_popmsg, line))
            return;
        // The switches are asked again after the box, so a change made while it was open counts.
        if (toFile && isOn(switches().log_error_tofile))
            WriteErrorLogFile(line);
    } catch (...) { }
}

// Works as LogError does, but the echo weight is fixed at Info.
void LogTrack(const QString &source, qint16 step, const QString &message, bool popup, bool toFile)
{
    try {
        const QString line = trackLogLine(source, step, message);
        const DebugSettings &s = switches();
        if (logEcho())
            logEcho()(LinePriority::Info, line);
        if (!showWhenOn(popup, s.show_track_popmsg, line))
            return;
        if (toFile && isOn(switches().log_track_tofile))
            WriteTrackLogFile(line);
    } catch (...) { }
}

// The unnamed flag is ignored: this kind has no box. The line is built only after the switch is
// found on, so a switched-off log costs no formatting.
void LogRequest(const QString &requestCode, const QString &requestId, const QString &userId,
                const QString &requestContent, bool, bool toFile)
{
    try {
        if (toFile && isOn(switches().request_debug_log_tofile))
            WriteRequestDebugFile(requestDebugLine(requestCode, requestId, userId, requestContent));
    } catch (...) { }
}

void LogSocketDebug(const QString &address, const QString &line, bool, bool toFile, qint16 channel)
{
    try {
        if (toFile && isOn(switches().wsk_debug_log_tofile))
            WriteSocketDebugFile(address, line, channel);
    } catch (...) { }
}

// Lets a caller find out beforehand whether socket lines are written to file. It catches nothing
// itself, so an exception from the bound switches reaches the caller.
bool SocketDebugOn()
{
    return isOn(switches().wsk_debug_log_tofile);
}

void LogSmtpDebug(const QString &line, bool, bool toFile)
{
    try {
        if (toFile && isOn(switches().smtp_debug_log_tofile))
            WriteSmtpDebugFile(line);
    } catch (...) { }
}

void LogDisconnectDebug(const QString &tag, const QString &line, bool, bool toFile)
{
    try {
        if (toFile && isOn(switches().disconnect_debug_log_tofile))
            WriteDisconnectDebugFile(tag, line);
    } catch (...) { }
}

QString WriteErrorLogFile(const QString &line)
{
    // The day is read once and used for both folder and name, so a line written around midnight
    // cannot land in one month's folder under another month's file name.
    const QString day = today();
    return appendLine(QStringLiteral("/Error/"), day,
                      QStringLiteral("errlog_") + day + QStringLiteral(".txt"),
                      tokenedControls(line));
}

QString WriteTrackLogFile(const QString &line)
{
    const QString day = today();
    return appendLine(QStringLiteral("/Track/"), day,
                      QStringLiteral("tracklog_") + day + QStringLiteral(".txt"), line);
}

QString WriteRequestDebugFile(const QString &line)
{
    const QString day = today();
    return appendLine(QStringLiteral("/Debug/"), day,
                      QStringLiteral("Request__T") + day + QStringLiteral(".txt"),
                      tokenedControls(line));
}

QString WriteSocketDebugFile(const QString &address, const QString &line, qint16 channel)
{
    const QString day = today();
    // One file per address, channel and day: address "a.b" on channel 2 gives "wsk_IP_a_bCh2_T"
    // followed by the day.
    return appendLine(QStringLiteral("/Debug/"), day,
                      QStringLiteral("wsk_IP_") + underscored(address) + QStringLiteral("Ch")
                          + QString::number(channel) + QStringLiteral("_T") + day
                          + QStringLiteral(".txt"),
                      line);
}

QString WriteSmtpDebugFile(const QString &line)
{
    const QString day = today();
    // This kind has no closing slash, so the month joins the folder name: "/Debug/SMTP_" followed
    // by year and month.
    return appendLine(QStringLiteral("/Debug/SMTP_"), day,
                      QStringLiteral("smtp_alarm__T") + DateDigitsText(Clock::now())
                          + QStringLiteral(".txt"),
                      tokenedControls(line));
}

QString WriteDisconnectDebugFile(const QString &tag, const QString &line)
{
    const QString day = today();
    return appendLine(QStringLiteral("/Debug/"), day,
                      QStringLiteral("disconnect_IP_") + underscored(tag) + QStringLiteral("_T")
                          + day + QStringLiteral(".txt"),
                      line);
}

// Replaces the binding as a whole: a member left empty falls back to its default, not to the
// earlier binding.
void bindLogs(LogBinding b)
{
    binding() = std::move(b);
}

void resetLogBinding()
{
    binding() = LogBinding {};
}

namespace {
// The variable exists only for its initialiser, which registers the reset during static
// initialisation; nothing reads it.
[[maybe_unused]] const bool resetLogBindingRegistered = registerProcessReset(resetLogBinding);
} // namespace

} // namespace vxt
