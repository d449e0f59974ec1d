#include "reports/report_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/procedure_boundary.h"
#include "foundation/system_state.h"
#include "reports/backup_tree.h"
#include "reports/report_generators.h"

#include <functional>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// The twelve fields every report record holds, from field 2 on (index 0 is field 2).
using ReportArguments = QStringList;
using Generator = std::function<QString(const ManagerObjects &, const ReportArguments &)>;

constexpr int RecordFieldCount = 12;

struct Handler
{
    QStringView name;
    // Only these two handlers report their failures.
    bool logsFailure;
    // Fields (by record position) that become parts of file or folder names.
    QList<int> levelFields;
    Generator generate;
};

const QString &field(const ReportArguments &a, int position)
{
    return a.at(position - 2);
}

void handle(const Handler &h, ManagerObjects &objects, const QString &M_Index,
            const QString &M_Request)
{
    qint16 step = 99;
    try {
        step = 1;
        const QStringList fields = M_Request.split(systemState().US);
        step = 2;
        if (fields.size() < RecordFieldCount)
            throw IndexOutOfRange();
        const ReportArguments arguments = fields.mid(2, RecordFieldCount - 2);
        step = 3;
        bool levelsValid = true;
        for (int position : h.levelFields)
            levelsValid = levelsValid && isLevelText(field(arguments, position));
        const QString output = levelsValid ? h.generate(objects, arguments) : QString();
        objects.database().ToSET_UserRequest_RequestID(M_Index, output);
    } catch (const std::exception &error) {
        if (h.logsFailure)
            logFailure(procedureSource(u"ToExport_"_s + h.name.toString()), step, error);
    }
}

// Range fields 8 to 11, then the generator's own.
#define VXT_RANGE(a) field(a, 8), field(a, 9), field(a, 10), field(a, 11)

} // namespace

#define VXT_HANDLER(handlerName, logs, levels, call)                                               \
    void ToExport_##handlerName(ManagerObjects &objects, const QString &M_Index, const QString &,  \
                                const QString &M_Request, const QString &)                         \
    {                                                                                              \
        static const Handler h {u"" #handlerName, logs, QList<int> levels,                         \
                                [](const ManagerObjects &o, const ReportArguments &a) {            \
                                    return call;                                                   \
                                }};                                                                \
        handle(h, objects, M_Index, M_Request);                                                    \
    }

VXT_HANDLER(Log_MF, false, ({2}), ToGENCsvFile_Log_MF(o, VXT_RANGE(a), field(a, 2), field(a, 3)))
VXT_HANDLER(Log_PDU, false, ({2, 3}),
            ToGENCsvFile_Log_PDU(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4)))
VXT_HANDLER(Log_PDUOutlet, false, ({2, 3, 5}),
            ToGENCsvFile_Log_PDUOutlet(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4),
                                       field(a, 5)))
VXT_HANDLER(Log_PDUSensor, false, ({2, 3}),
            ToGENCsvFile_Log_PDUSensor(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4)))
VXT_HANDLER(Log_PDUkWh, false, ({2, 3}),
            ToGENCsvFile_Log_PDUkWh(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4)))
VXT_HANDLER(Log_PDUOutletkWh, false, ({2, 3, 5}),
            ToGENCsvFile_Log_PDUOutletkWh(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4),
                                          field(a, 5)))
VXT_HANDLER(Log_FanUnit, false, ({2, 3}),
            ToGENCsvFile_Log_FanUnit(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 6)))
VXT_HANDLER(Log_FanUnitFan, false, ({2, 3, 7}),
            ToGENCsvFile_Log_FanUnitFan(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 6),
                                        field(a, 7)))
VXT_HANDLER(Event_Device, true, ({2}), ToGENCsvFile_Event_Device(o, VXT_RANGE(a), field(a, 2)))
VXT_HANDLER(Log_Door, false, ({2}),
            ToGENCsvFile_Log_Door(o, VXT_RANGE(a), field(a, 2), field(a, 3)))
VXT_HANDLER(Log_3PHPDU, true, ({2, 3}),
            ToGENCsvFile_Log_3PHPDU(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4)))
VXT_HANDLER(Log_3PHPDUkWh, false, ({2, 3}),
            ToGENCsvFile_Log_3PHPDUkWh(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4)))
VXT_HANDLER(Log_3PHPDUOutlet, false, ({2, 3, 5}),
            ToGENCsvFile_Log_3PHPDUOutlet(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4),
                                          field(a, 5)))
VXT_HANDLER(Log_3PHPDUOutletkWh, false, ({2, 3, 5}),
            ToGENCsvFile_Log_3PHPDUOutletkWh(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4),
                                             field(a, 5)))
VXT_HANDLER(Log_63APDU, false, ({2, 3}),
            ToGENCsvFile_Log_63APDU(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4)))
VXT_HANDLER(Log_63APDUkWh, false, ({2, 3}),
            ToGENCsvFile_Log_63APDUkWh(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4)))
VXT_HANDLER(Log_63APDUOutlet, false, ({2, 3, 5}),
            ToGENCsvFile_Log_63APDUOutlet(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4),
                                          field(a, 5)))
VXT_HANDLER(Log_63APDUOutletkWh, false, ({2, 3, 5}),
            ToGENCsvFile_Log_63APDUOutletkWh(o, VXT_RANGE(a), field(a, 2), field(a, 3), field(a, 4),
                                             field(a, 5)))
VXT_HANDLER(Log_MFTH, false, ({2}),
            ToGENCsvFile_Log_MFTH(o, VXT_RANGE(a), field(a, 2), field(a, 3)))

#undef VXT_HANDLER
#undef VXT_RANGE

} // namespace vxt
