#include "reports/report_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/procedure_boundary.h"
#include "foundation/system_state.h"
#include "reports/backup_tree.h"
#include "reports/report_generators.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// The fields of a report record from field 2 on, read by their position in the record.
struct Fields
{
    QStringList fromField2;
    const QString &operator()(int position) const { return fromField2.at(position - 2); }
};
using Generator = QString (*)(const ManagerObjects &, const Fields &);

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
        const Fields arguments {fields.mid(2, RecordFieldCount - 2)};
        step = 3;
        bool levelsValid = true;
        for (int position : h.levelFields)
            levelsValid = levelsValid && isLevelText(arguments(position));
        const QString output = levelsValid ? h.generate(objects, arguments) : QString();
        objects.database().ToSET_UserRequest_RequestID(M_Index, output);
    } catch (const std::exception &error) {
        if (h.logsFailure)
            logFailure(procedureSource(u"ToExport_"_s + h.name.toString()), step, error);
    }
}

// Every report request: the handler's name after "ToExport_", whether it logs its failures,
// the fields that become parts of file or folder names, and its generator, which takes the
// range (fields 8 to 11) and then fields of its own.
const Handler Handlers[] = {
    {u"Log_MF",
     false,
     {2},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_MF(o, a(8), a(9), a(10), a(11), a(2), a(3));
     }},
    {u"Log_PDU",
     false,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_PDU(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4));
     }},
    {u"Log_PDUOutlet",
     false,
     {2, 3, 5},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_PDUOutlet(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4), a(5));
     }},
    {u"Log_PDUSensor",
     false,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_PDUSensor(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4));
     }},
    {u"Log_PDUkWh",
     false,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_PDUkWh(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4));
     }},
    {u"Log_PDUOutletkWh",
     false,
     {2, 3, 5},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_PDUOutletkWh(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4), a(5));
     }},
    {u"Log_FanUnit",
     false,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_FanUnit(o, a(8), a(9), a(10), a(11), a(2), a(3), a(6));
     }},
    {u"Log_FanUnitFan",
     false,
     {2, 3, 7},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_FanUnitFan(o, a(8), a(9), a(10), a(11), a(2), a(3), a(6), a(7));
     }},
    {u"Event_Device",
     true,
     {2},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Event_Device(o, a(8), a(9), a(10), a(11), a(2));
     }},
    {u"Log_Door",
     false,
     {2},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_Door(o, a(8), a(9), a(10), a(11), a(2), a(3));
     }},
    {u"Log_3PHPDU",
     true,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_3PHPDU(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4));
     }},
    {u"Log_3PHPDUkWh",
     false,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_3PHPDUkWh(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4));
     }},
    {u"Log_3PHPDUOutlet",
     false,
     {2, 3, 5},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_3PHPDUOutlet(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4), a(5));
     }},
    {u"Log_3PHPDUOutletkWh",
     false,
     {2, 3, 5},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_3PHPDUOutletkWh(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4),
                                                 a(5));
     }},
    {u"Log_63APDU",
     false,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_63APDU(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4));
     }},
    {u"Log_63APDUkWh",
     false,
     {2, 3},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_63APDUkWh(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4));
     }},
    {u"Log_63APDUOutlet",
     false,
     {2, 3, 5},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_63APDUOutlet(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4), a(5));
     }},
    {u"Log_63APDUOutletkWh",
     false,
     {2, 3, 5},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_63APDUOutletkWh(o, a(8), a(9), a(10), a(11), a(2), a(3), a(4),
                                                 a(5));
     }},
    {u"Log_MFTH",
     false,
     {2},
     [](const ManagerObjects &o, const Fields &a) {
         return ToGENCsvFile_Log_MFTH(o, a(8), a(9), a(10), a(11), a(2), a(3));
     }},
};

void exportReport(QStringView name, ManagerObjects &objects, const QString &M_Index,
                  const QString &M_Request)
{
    for (const Handler &h : Handlers) {
        if (h.name == name)
            return handle(h, objects, M_Index, M_Request);
    }
}

} // namespace

void ToExport_Log_MF(ManagerObjects &objects, const QString &M_Index, const QString &,
                     const QString &M_Request, const QString &)
{
    exportReport(u"Log_MF", objects, M_Index, M_Request);
}

void ToExport_Log_PDU(ManagerObjects &objects, const QString &M_Index, const QString &,
                      const QString &M_Request, const QString &)
{
    exportReport(u"Log_PDU", objects, M_Index, M_Request);
}

void ToExport_Log_PDUOutlet(ManagerObjects &objects, const QString &M_Index, const QString &,
                            const QString &M_Request, const QString &)
{
    exportReport(u"Log_PDUOutlet", objects, M_Index, M_Request);
}

void ToExport_Log_PDUSensor(ManagerObjects &objects, const QString &M_Index, const QString &,
                            const QString &M_Request, const QString &)
{
    exportReport(u"Log_PDUSensor", objects, M_Index, M_Request);
}

void ToExport_Log_PDUkWh(ManagerObjects &objects, const QString &M_Index, const QString &,
                         const QString &M_Request, const QString &)
{
    exportReport(u"Log_PDUkWh", objects, M_Index, M_Request);
}

void ToExport_Log_PDUOutletkWh(ManagerObjects &objects, const QString &M_Index, const QString &,
                               const QString &M_Request, const QString &)
{
    exportReport(u"Log_PDUOutletkWh", objects, M_Index, M_Request);
}

void ToExport_Log_FanUnit(ManagerObjects &objects, const QString &M_Index, const QString &,
                          const QString &M_Request, const QString &)
{
    exportReport(u"Log_FanUnit", objects, M_Index, M_Request);
}

void ToExport_Log_FanUnitFan(ManagerObjects &objects, const QString &M_Index, const QString &,
                             const QString &M_Request, const QString &)
{
    exportReport(u"Log_FanUnitFan", objects, M_Index, M_Request);
}

void ToExport_Event_Device(ManagerObjects &objects, const QString &M_Index, const QString &,
                           const QString &M_Request, const QString &)
{
    exportReport(u"Event_Device", objects, M_Index, M_Request);
}

void ToExport_Log_Door(ManagerObjects &objects, const QString &M_Index, const QString &,
                       const QString &M_Request, const QString &)
{
    exportReport(u"Log_Door", objects, M_Index, M_Request);
}

void ToExport_Log_3PHPDU(ManagerObjects &objects, const QString &M_Index, const QString &,
                         const QString &M_Request, const QString &)
{
    exportReport(u"Log_3PHPDU", objects, M_Index, M_Request);
}

void ToExport_Log_3PHPDUkWh(ManagerObjects &objects, const QString &M_Index, const QString &,
                            const QString &M_Request, const QString &)
{
    exportReport(u"Log_3PHPDUkWh", objects, M_Index, M_Request);
}

void ToExport_Log_3PHPDUOutlet(ManagerObjects &objects, const QString &M_Index, const QString &,
                               const QString &M_Request, const QString &)
{
    exportReport(u"Log_3PHPDUOutlet", objects, M_Index, M_Request);
}

void ToExport_Log_3PHPDUOutletkWh(ManagerObjects &objects, const QString &M_Index, const QString &,
                                  const QString &M_Request, const QString &)
{
    exportReport(u"Log_3PHPDUOutletkWh", objects, M_Index, M_Request);
}

void ToExport_Log_63APDU(ManagerObjects &objects, const QString &M_Index, const QString &,
                         const QString &M_Request, const QString &)
{
    exportReport(u"Log_63APDU", objects, M_Index, M_Request);
}

void ToExport_Log_63APDUkWh(ManagerObjects &objects, const QString &M_Index, const QString &,
                            const QString &M_Request, const QString &)
{
    exportReport(u"Log_63APDUkWh", objects, M_Index, M_Request);
}

void ToExport_Log_63APDUOutlet(ManagerObjects &objects, const QString &M_Index, const QString &,
                               const QString &M_Request, const QString &)
{
    exportReport(u"Log_63APDUOutlet", objects, M_Index, M_Request);
}

void ToExport_Log_63APDUOutletkWh(ManagerObjects &objects, const QString &M_Index, const QString &,
                                  const QString &M_Request, const QString &)
{
    exportReport(u"Log_63APDUOutletkWh", objects, M_Index, M_Request);
}

void ToExport_Log_MFTH(ManagerObjects &objects, const QString &M_Index, const QString &,
                       const QString &M_Request, const QString &)
{
    exportReport(u"Log_MFTH", objects, M_Index, M_Request);
}

} // namespace vxt
