#pragma once

#include "foundation/two_digits.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// A queued device command: nine fields joined by character 30 (process id, requester,
// command key, box level, unit level, item, value, scan flag, completion key).
enum : int {
    EntryProcessId = 0,
    EntryRequester = 1,
    EntryKey = 2,
    EntryBox = 3,
    EntryUnit = 4,
    EntryItem = 5,
    EntryValue = 6,
    EntryScanFlag = 7,
    EntryCompletionKey = 8,
    EntryFieldCount = 9,
};

QStringList splitRequestEntry(const QString &entry);

// Field n of the split entry; the empty text for a field the entry lacks.
QString entryField(const QStringList &fields, int n);

// Field n read in place from the joined entry, as entryField(splitRequestEntry(entry), n) reads
// it (a null view for a field the entry lacks); for readers of a field or two of each reply.
QStringView entryFieldView(const QString &entry, int n);

// Where the field of the joined entry that begins at `start` ends, and where the next one
// begins (-1 after the last field).
struct EntryFieldSpan
{
    qsizetype end;
    qsizetype next;
};
EntryFieldSpan entryFieldSpan(QStringView entry, qsizetype start);

// Calls field(n, view) for fields 0, 1, ... of the joined entry, read in place as
// splitRequestEntry cuts them, while it returns true. The decoders read the entry for every
// record of a reply.
template<typename Field> void forEachEntryField(QStringView entry, Field &&field)
{
    for (qsizetype start = 0, n = 0;; ++n) {
        const EntryFieldSpan span = entryFieldSpan(entry, start);
        if (!field(int(n), entry.sliced(start, span.end - start)) || span.next < 0)
            return;
        start = span.next;
    }
}

QString joinRequestEntry(const QStringList &fields);

// A field read as a whole number the way the lists always did: leading digits, 0 for none.
int entryNumber(const QString &field);
int entryNumber(QStringView field);

} // namespace vxt
