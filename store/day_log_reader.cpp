// One day of one device's log or event rows, as comma-joined lines for the daily backup.
#include "foundation/model_array.h"
#include "foundation/two_digits.h"
#include "store/u_database.h"

#include <array>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Which key columns a log kind is matched on, beyond the date.
enum class Keys { None, Box, Device, FanUnit, Fan, Outlet };

// How the table name of a log kind is built and which columns narrow its rows. A new kind whose
// columns fit one of the Keys needs only a row in logKinds.
struct LogKind
{
    QLatin1StringView mode;
    QLatin1StringView table; // the group text goes between this and the suffix
    QLatin1StringView suffix;
    Keys keys;
    // False means a single table: the group number is then neither checked nor put in the name.
    bool perGroup = true;
};

constexpr LogKind logKinds[] = {
    {"MFLog"_L1, "tb_MFLogGroup"_L1, {}, Keys::Box},
    {"DoorLog"_L1, "tb_DoorLogGroup"_L1, {}, Keys::Box},
    {"PDUSensorLog"_L1, "tb_PDUSensorLogGroup"_L1, {}, Keys::Device},
    {"FanUnitLog"_L1, "tb_FanUnitLogGroup"_L1, {}, Keys::FanUnit},
    {"FanUnitFanLog"_L1, "tb_FanUnitFanLogGroup"_L1, {}, Keys::Fan},
    {"DeviceEvent"_L1, "tb_EventIPDGroup"_L1, {}, Keys::None},
    {"SystemEvent"_L1, "tb_SystemEvent"_L1, {}, Keys::None, false},
    {"PDULog"_L1, "tb_PDULogGroup"_L1, "V1"_L1, Keys::Device},
    {"PDUkWhLog"_L1, "tb_PDUkWhLogGroup"_L1, "V1"_L1, Keys::Device},
    {"PDUOutletLog"_L1, "tb_PDUOutletLogGroup"_L1, "V1"_L1, Keys::Outlet},
    {"63APDULog"_L1, "tb_63APDULogGroup"_L1, {}, Keys::Device},
    {"63APDUkWhLog"_L1, "tb_63APDUkWhLogGroup"_L1, {}, Keys::Device},
    {"63APDUOutletLog"_L1, "tb_63APDUOutletLogGroup"_L1, {}, Keys::Outlet},
    {"3PHPDULog"_L1, "tb_3PHPDULogGroup"_L1, {}, Keys::Device},
    {"3PHPDUkWhLog"_L1, "tb_3PHPDUkWhLogGroup"_L1, {}, Keys::Device},
    {"3PHPDUOutletLog"_L1, "tb_3PHPDUOutletLogGroup"_L1, {}, Keys::Outlet},
};

// The most lines one day gives; the rest of a longer day is not returned.
constexpr int DayLineLimit = 10000;

} // namespace

// Finds the kind, builds one query from its table and keys, and joins the columns of a row with
// commas. The levels are zero-based, and those the kind has no key for are ignored. M_Result is
// replaced, not extended.
void U_Database::ToGET_Log_Date(const QString &M_Mode, const QString &M_Date, QStringList &M_Result,
                                int M_GroupLevel, int M_MFLevel, int M_DeviceLevel, int M_SubLevel)
{
    QStringList lines;
    quietly([&] {
        const LogKind *kind = nullptr;
        for (const LogKind &k : logKinds) {
            if (k.mode == M_Mode)
                kind = &k;
        }
        if (!kind) {
            // An unknown kind runs no query and yields just the closing empty line.
            closeRowSet();
            return;
        }
        // The table name comes from the group number alone.
        if (kind->perGroup && (M_GroupLevel < 0 || M_GroupLevel >= GroupCount))
            throw IndexOutOfRange();
        // Group 2 of PDULog gives tb_PDULogGroup03V1, while SystemEvent stays tb_SystemEvent.
        const QString table = kind->perGroup
            ? kind->table + twoDigits(M_GroupLevel + 1) + kind->suffix
            : QString(kind->table);

        QString sql
            = "SELECT * FROM "_L1 + quoted(table) + " WHERE "_L1 + quoted(u"Date") + " = ? "_L1;
        QVariantList values {bindable(M_Date)};
        // Adds a placeholder together with its value, so the two stay in the same order. Level 0
        // is matched as the text 01.
        const auto require = [&](const char16_t *column, int value) {
            sql += "AND "_L1 + quoted(column) + " = ? "_L1;
            values << twoDigits(value + 1);
        };
        if (kind->keys != Keys::None)
            require(u"MFLevel", M_MFLevel);
        if (kind->keys == Keys::Device || kind->keys == Keys::Outlet)
            require(u"PDU_PDULevel", M_DeviceLevel);
        if (kind->keys == Keys::FanUnit || kind->keys == Keys::Fan)
            require(u"FanUnit_FanUnitLevel", M_DeviceLevel);
        if (kind->keys == Keys::Fan)
            require(u"Fan_FanLevel", M_SubLevel);
        // An outlet log ends up with four bound values: date, MFLevel, device and outlet.
        if (kind->keys == Keys::Outlet)
            require(u"Outlet_OutletLevel", M_SubLevel);
        // One more row than is kept tells a longer day; it is never stored.
        sql += "ORDER BY "_L1 + quoted(u"Date") + " ASC, "_L1 + quoted(u"Time") + " ASC LIMIT "_L1
            + QString::number(DayLineLimit + 1) + u' ';

        closeRowSet();
        DbRowSet &rows = openRowSet(sql, values);
        if (!rows.atEnd()) {
            // One slot beyond the limit, for the empty line added at the end.
            lines.reserve(DayLineLimit + 1);
            const QStringList columns = rows.columnNames();
            for (; !rows.atEnd(); rows.moveNext()) {
                // With 10000 lines stored, the next row lands here and ends the reading. The lines
                // gathered so far live outside the lambda, so they are kept.
                if (lines.size() >= DayLineLimit)
                    throw IndexOutOfRange();
                QStringList fields;
                fields.reserve(columns.size());
                // The view points into a temporary byte array that is gone once this statement
                // ends, so it cannot be moved into a variable of its own.
                for (const QString &column : columns)
                    fields << columnText(rows, QLatin1StringView(column.toLatin1()));
                lines << fields.join(u',');
            }
        }
        closeRowSet();
    });
    // Added for an empty day and an unknown kind too, so the list then still has one entry.
    lines << QString(u""_s);
    M_Result = lines;
}

} // namespace vxt
