#pragma once

#include "alerts/manager_objects.h"
#include "decode/column_changes.h"
#include "foundation/date_text.h"
#include "foundation/model_text.h"
#include "foundation/procedure_boundary.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <initializer_list>

namespace vxt {

// A field that an absent record of a function 0x0028 reply clears, and the text it takes. step,
// where not 0, is the step the procedure reaches before the field.
template<typename Record> struct W3ClearedField
{
    ModelText Record::*field;
    const char *column;
    const char *value = "-";
    qint16 step = 0;
};

// The PDU of an absent record and how its item is stored: write is the store member of the
// item's table; identity, where not nullptr, rebuilds the item's id columns before the clearing.
struct W3AbsentTarget
{
    ManagerObjects &objects;
    qint16 group;
    qint16 box;
    qint16 pdu;
    bool (U_Database::*write)(qint16 group, qint16 box, qint16 pdu, qint16 item,
                              const QStringList &columns, qint16 count);
    void (*identity)(int group, int box, int pdu, int item) = nullptr;
};

// The item's model record and its index; no record when there is nothing to clear.
template<typename Record> struct W3AbsentItemRecord
{
    Record *record = nullptr;
    qint16 item = 0;
};

// One absent record of a function 0x0028 reply, as the whole procedure: find(step) gives the
// item's record. The record is saved, its identity rebuilt, the fields take their texts, the
// record is stamped when any changed, and the changes are written; when the store refuses them
// the model gets the saved record back. writeStep, where not 0, is the step of the stamp and
// the write. Returns -1, or 0 after a failure, which it has logged.
template<typename Record, typename Find>
qint16 clearW3AbsentRecord(QStringView procedure, const W3AbsentTarget &target, Find &&find,
                           std::initializer_list<W3ClearedField<Record>> fields, qint16 writeStep)
{
    return runProcedure(procedureSource(procedure), qint16(0), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();
        const W3AbsentItemRecord<Record> found = find(step);
        if (found.record == nullptr)
            return qint16(-1);
        Record &record = *found.record;

        ColumnChanges changes;
        const Record saved = record;
        if (target.identity != nullptr)
            target.identity(target.group, target.box, target.pdu, found.item);
        for (const W3ClearedField<Record> &f : fields) {
            if (f.step != 0)
                step = f.step;
            changes.set(record.*f.field, QString::fromLatin1(f.value),
                        QString::fromLatin1(f.column));
        }

        if (writeStep != 0)
            step = writeStep;
        if (!changes.isEmpty())
            record.LastDateModified = now;
        if (!(target.objects.database().*target.write)(
                target.group, target.box, target.pdu, found.item, changes.names(), changes.count()))
            record = saved;
        step = 0;
        return qint16(-1);
    });
}

} // namespace vxt
