#include "requests/dongle_group_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/encryption.h"
#include "foundation/ini_text_file.h"
#include "foundation/procedure_boundary.h"
#include "foundation/process_state.h"
#include "foundation/settings_record.h"
#include "foundation/validators.h"
#include "requests/request_core_services.h"
#include "requests/request_fields.h"

#include <functional>

namespace vxt {

namespace {

bool isEightDigits(const QString &text)
{
    if (text.size() != 8)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The group a request names, with its copy from before the request.
struct GroupRow
{
    qint16 group;
    IPDGroupRecord &record;
    IPDGroupRecord saved;
};

qint16 groupOf(const QStringList &fields)
{
    return qint16(requestNumber(requestField(fields, 2)) - 1);
}

GroupRow takeGroup(qint16 group)
{
    IPDGroupRecord &record = ipdGroupRecord(group);
    return {group, record, record};
}

void assign(IPDGroupRecord &record, ModelText IPDGroupRecord::*field, const QString &value,
            QStringList &changed, const char *column)
{
    record.*field = value;
    changed << QString::fromLatin1(column);
}

// Stores the listed columns; true when stored, else the group is put back as it was.
bool storeGroup(ManagerObjects &objects, GroupRow &row, const QStringList &changed,
                const QString &now)
{
    if (!changed.isEmpty())
        row.record.LastDateModified = now;
    if (objects.database().ToSET_IPDGroup(row.group, changed, qint16(changed.size())))
        return true;
    row.record = row.saved;
    return false;
}

void groupEvent(ManagerObjects &objects, const QString &code, qint16 group, const QString &UserID)
{
    appendSystemEvent(objects, code + twoDigits(group), UserID, QString(), 1);
}

// The frame of the requests that change a group while it is enabled: one field after the
// level, a second check, one comparison and the link action after a stored change.
struct EnabledGroupChange
{
    const char *code;
    // field 3 of the record, digested where it is a password
    std::function<QString(const QString &)> argument;
    std::function<bool(const IPDGroupRecord &, const QString &)> accepted;
    std::function<void(IPDGroupRecord &, const QString &, QStringList &)> change;
    std::function<void(U_IPD &)> afterStore;
};

// The value of the last read of Config.ini that could be made: a file that cannot be read
// for a while (a FIFO or a device in its place) leaves the site's own value in force.
QString &lastReadCommandPassword()
{
    static QString value = ShippedDefaultCmdPw;
    return value;
}

const bool lastReadCommandPasswordReset
    = registerProcessReset([] { lastReadCommandPassword() = ShippedDefaultCmdPw; });

} // namespace

QString DefaultCommandPassword()
{
    const QString path = currentSettings().ConfigFilePath;
    if (path.isEmpty())
        return ShippedDefaultCmdPw;
    QString value;
    if (toGETIniFile(DefaultCmdPwSection, DefaultCmdPwKey, value, path, 255).isEmpty())
        return lastReadCommandPassword();
    lastReadCommandPassword() = isEightDigits(value) ? value : ShippedDefaultCmdPw;
    return lastReadCommandPassword();
}

void PSET01(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"PSET01"), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const qint16 group = groupOf(fields);
        const QString &switchText = requestField(fields, 3);

        step = 2;
        GroupRow row = takeGroup(group);

        step = 3;
        if (switchText != u"0")
            return;

        step = 4;
        const bool differs = row.record.Enable != u"0";

        step = 5;
        QStringList changed;
        if (differs) {
            IPDGroupRecord &r = row.record;
            assign(r, &IPDGroupRecord::Enable, QStringLiteral("0"), changed, "Enable");
            assign(r, &IPDGroupRecord::CmdPwControl, QStringLiteral("0"), changed, "CmdPwControl");
            assign(r, &IPDGroupRecord::IPAddress, QStringLiteral("0.0.0.0"), changed, "IPAddress");
            assign(r, &IPDGroupRecord::DevicePw, QStringLiteral("-"), changed, "DevicePw");
            assign(r, &IPDGroupRecord::CmdPw, QStringLiteral("-"), changed, "CmdPw");
            assign(r, &IPDGroupRecord::Status, QStringLiteral("0"), changed, "Status");
        }

        step = 6;
        if (storeGroup(objects, row, changed, now))
            objects.link(group).ToSTOP_IPDongle();

        step = 7;
        groupEvent(objects, QStringLiteral("SET01"), group, UserID);
    });
}

void PSET02(ManagerObjects &objects, RequestCoreServices &core, const QString &,
            const QString &UserID, const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"PSET02"), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const qint16 group = groupOf(fields);
        const QString &switchText = requestField(fields, 3);
        const QString &address = requestField(fields, 4);
        const QString digest = DoubleMD5Hex(requestField(fields, 5));

        step = 2;
        GroupRow row = takeGroup(group);

        step = 3;
        if (switchText != u"1" || !IsValidIPAddress(address))
            return;

        step = 4;
        const bool differs = row.record.Enable != u"1";

        step = 5;
        QStringList changed;
        if (differs) {
            IPDGroupRecord &r = row.record;
            assign(r, &IPDGroupRecord::Enable, QStringLiteral("1"), changed, "Enable");
            assign(r, &IPDGroupRecord::IPAddress, address, changed, "IPAddress");
            assign(r, &IPDGroupRecord::DevicePw, digest, changed, "DevicePw");
        }

        step = 6;
        // A group that is not dead is started already: its link keeps its state, which the
        // start mark would hide from the log tick until the link's next login.
        if (storeGroup(objects, row, changed, now) && core.isGroupDead(group)) {
            // Not stored: the mark of a group whose link has not reported yet.
            row.record.Status = QStringLiteral("#");
            core.ToEnableIPDGroup(group);
        }

        step = 7;
        groupEvent(objects, QStringLiteral("SET02"), group, UserID);
    });
}

namespace {

void enabledGroupChange(ManagerObjects &objects, const QString &UserID, const QString &RequestItem,
                        const EnabledGroupChange &plan)
{
    const QString code = QString::fromLatin1(plan.code);
    runProcedure(procedureSource(QStringLiteral("P") + code), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const qint16 group = groupOf(fields);
        const QString argument = plan.argument(requestField(fields, 3));

        step = 2;
        GroupRow row = takeGroup(group);

        step = 3;
        if (row.record.Enable != u"1")
            return;

        step = 4;
        if (plan.accepted && !plan.accepted(row.record, argument))
            return;
        QStringList changed;
        if (plan.accepted)
            step = 5;
        plan.change(row.record, argument, changed);

        ++step;
        if (storeGroup(objects, row, changed, now) && plan.afterStore)
            plan.afterStore(objects.link(group));

        ++step;
        groupEvent(objects, code, group, UserID);
    });
}

QString asSent(const QString &text)
{
    return text;
}

} // namespace

void PSET03(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    enabledGroupChange(
        objects, UserID, RequestItem,
        {"SET03", asSent,
         [](const IPDGroupRecord &, const QString &a) { return IsValidIPAddress(a); },
         [](IPDGroupRecord &r, const QString &a, QStringList &changed) {
             if (r.IPAddress != a)
                 assign(r, &IPDGroupRecord::IPAddress, a, changed, "IPAddress");
         },
         [](U_IPD &link) {
             link.ToCYCLE_IPDongle();
         }});
}

void PSET04(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    enabledGroupChange(objects, UserID, RequestItem,
                       {"SET04", DoubleMD5Hex, nullptr,
                        [](IPDGroupRecord &r, const QString &digest, QStringList &changed) {
                            if (r.DevicePw != digest)
                                assign(r, &IPDGroupRecord::DevicePw, digest, changed, "DevicePw");
                        },
                        [](U_IPD &link) {
                            link.ToCYCLE_IPDongle();
                        }});
}

void PSET05(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"PSET05"), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();
        const QStringList fields = splitRequestRecord(RequestItem);
        const qint16 group = groupOf(fields);
        const QString &switchText = requestField(fields, 3);

        step = 1;
        GroupRow row = takeGroup(group);

        step = 2;
        if (row.record.Enable != u"1")
            return;

        step = 3;
        if (switchText != u"0")
            return;

        step = 4;
        QStringList changed;
        if (row.record.CmdPwControl != u"0") {
            assign(row.record, &IPDGroupRecord::CmdPwControl, QStringLiteral("0"), changed,
                   "CmdPwControl");
            assign(row.record, &IPDGroupRecord::CmdPw, DoubleMD5Hex(DefaultCommandPassword()),
                   changed, "CmdPw");
        }

        step = 5;
        storeGroup(objects, row, changed, now);

        step = 6;
        groupEvent(objects, QStringLiteral("SET05"), group, UserID);
    });
}

void PSET06(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"PSET06"), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const qint16 group = groupOf(fields);
        const QString &switchText = requestField(fields, 3);
        const QString digest = DoubleMD5Hex(requestField(fields, 4));

        step = 2;
        GroupRow row = takeGroup(group);

        step = 3;
        if (row.record.Enable != u"1")
            return;

        step = 4;
        if (switchText != u"1")
            return;

        step = 5;
        QStringList changed;
        if (row.record.CmdPwControl != u"1") {
            assign(row.record, &IPDGroupRecord::CmdPwControl, QStringLiteral("1"), changed,
                   "CmdPwControl");
            assign(row.record, &IPDGroupRecord::CmdPw, digest, changed, "CmdPw");
        }

        step = 6;
        storeGroup(objects, row, changed, now);

        step = 7;
        groupEvent(objects, QStringLiteral("SET06"), group, UserID);
    });
}

void PSET07(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    enabledGroupChange(
        objects, UserID, RequestItem,
        {"SET07", DoubleMD5Hex,
         [](const IPDGroupRecord &r, const QString &) { return r.CmdPwControl == u"1"; },
         [](IPDGroupRecord &r, const QString &digest, QStringList &changed) {
             if (r.CmdPw != digest)
                 assign(r, &IPDGroupRecord::CmdPw, digest, changed, "CmdPw");
         },
         nullptr});
}

} // namespace vxt
