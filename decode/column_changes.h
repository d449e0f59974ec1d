#pragma once

#include "foundation/model_text.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

namespace vxt {

// The changed-column list of one record: a field takes a new value only when it differs as
// text, and then its column name is recorded.
class ColumnChanges
{
public:
    // True when the field changed.
    bool set(QString &field, const QString &value, const QString &column)
    {
        if (field == value)
            return false;
        field = value;
        names_ << column;
        return true;
    }
    bool set(ModelText &field, const QString &value, const QString &column)
    {
        if (field == value)
            return false;
        field = value;
        names_ << column;
        return true;
    }
    // A field read into a reader's buffer: compared in place, made into text only when changed.
    bool set(ModelText &field, QStringView value, const QString &column)
    {
        if (field == value)
            return false;
        field = value;
        names_ << column;
        return true;
    }
    bool set(ModelText &field, const ModelText &value, const QString &column)
    {
        if (field == value)
            return false;
        field = value;
        names_ << column;
        return true;
    }
    void add(const QString &column) { names_ << column; }
    void clear() { names_.clear(); }
    bool isEmpty() const { return names_.isEmpty(); }
    const QStringList &names() const { return names_; }
    qint16 count() const { return static_cast<qint16>(names_.size()); }

private:
    QStringList names_;
};

} // namespace vxt
