#pragma once

#include <QByteArray>
#include <QString>

namespace vxt {

// How much a console line weighs, as the journal reads it from a "<N>" prefix.
enum class LinePriority { Error = 3, Warning = 4, Notice = 5, Info = 6, Debug = 7 };

// True when the JOURNAL_STREAM value ("device:inode", as systemd sets it) names the file
// that fd refers to.
bool isJournalStream(int fd, const QByteArray &journalStream);
// The same for stderr and the environment, decided once per process.
bool stderrIsJournal();

// Writes the text to stderr and flushes it. Each line of the text is written on its own, with
// its priority prefix when stderr is the journal, so that no line reaches the journal unweighed.
void writeConsoleLine(LinePriority priority, const QString &text);

// Writes the text to stdout and flushes it. Empty when all of it went out, else why not (a
// full disk, a closed pipe): an answer that was not written is no success.
QString writeStandardOutput(const QByteArray &text);

} // namespace vxt
