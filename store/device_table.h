#pragma once

#include "foundation/model_text.h"
#include "platform/failure.h"

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <span>
#include <type_traits>
#include <utility>

namespace vxt {

// The type of a record's text fields, as its LastDateModified (every table row has one) shows:
// the model's compact text for the device records, QString for the settings rows.
template<class Record>
using RecordText = std::remove_cvref_t<decltype(std::declval<Record &>().LastDateModified)>;

// One column of a device table and the model field of the same name it mirrors.
template<class Record> struct DeviceColumn
{
    QLatin1StringView name;
    RecordText<Record> Record::*field;
    // False for a column that is written but never read back into the model.
    bool readBack = true;
};

// A device table: its name, its row key and its columns in table order. The table must be
// created with its columns in exactly this order, since the inserts name no columns.
template<class Record> struct DeviceTable
{
    QLatin1StringView name;
    QLatin1StringView keyColumn;
    std::span<const DeviceColumn<Record>> columns;

    // The column of that exact name (letter case counts), or null.
    const DeviceColumn<Record> *find(QAnyStringView column) const
    {
        for (const DeviceColumn<Record> &c : columns) {
            if (c.name == column)
                return &c;
        }
        return nullptr;
    }
    const RecordText<Record> &key(const Record &record) const
    {
        const DeviceColumn<Record> *c = find(keyColumn);
        if (!c)
            throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: ") + keyColumn);
        return record.*(c->field);
    }
};

// How far a write has come; the writes that log map each stage to a step of their own.
enum class WriteStage {
    Begin, // "UPDATE", the table and " SET "
    NamedColumns, // the changed columns, each from its model field
    KeyClause, // LastDateModified and the WHERE clause
    RunUpdate,
    TestCount,
    BuildInsert,
    RunInsert,
};
inline constexpr int WriteStageCount = 7;
// A step number for every stage, in the order of WriteStage.
using WriteSteps = std::array<qint16, WriteStageCount>;

// Integer conversion of a level text as the store reads it: blanks around it are allowed and
// a fraction rounds half to even. Throws "Type mismatch" for a text that is no number and
// "Overflow" outside the 16-bit range.
qint16 levelToInt16(const QString &text);
// True when the text reads as a number.
bool isNumericText(const QString &text);
bool isNumericText(QStringView text);
// A model text as a bound value: a field never set reaches the table as "", not NULL (the
// columns hold texts).
QVariant bindable(const QString &text);
QVariant bindable(const ModelText &text);

} // namespace vxt
