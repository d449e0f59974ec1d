#include "requests/login_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/procedure_boundary.h"
#include "foundation/system_state.h"
#include "requests/request_fields.h"
#include "store/held_changes.h"

namespace vxt {

void ToStart_IPDConnection(ManagerObjects &objects, const QString &, const QString &,
                           const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"ToStart_IPDConnection"), [&](qint16 &step) {
        step = 99;
        const QStringList fields = splitRequestRecord(RequestItem);
        const qint16 group = qint16(requestNumber(requestField(fields, 2)) - 1);
        // Only the given-up state is cleared; the link reconnects on its own next steps.
        objects.link(group).ToSET_IPDongleDisconnected(0);
    });
}

void ToLogin_System(ManagerObjects &objects, const QString &, const QString &,
                    const QString &RequestItem, const QString &)
{
    const QString source = procedureSource(u"ToLogin_System");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString userName = requestField(fields, 2);
        // The front end may send the hexadecimal digits in either case.
        const QString digest = requestField(fields, 3).toUpper();
        const QString passport = requestField(fields, 4);

        U_Database &store = objects.database();
        QString systemUserId;
        // A check the database could not answer refuses the login too.
        if (!store.ToAuthenticate_UserLogin(userName, digest, systemUserId)) {
            store.ToDEL_UserPassport(passport);
            held.note(step, QStringLiteral("the refused login's passport row"));
            return;
        }
        const qint16 index = requestNumber(systemUserId);
        auto &users = systemState().SystemUsers;
        if (index < 0 || index >= qint16(users.size()))
            throw IndexOutOfRange();
        // A table changed behind the manager's back binds nothing.
        if (users[size_t(index)].UserID != userName)
            return;
        // One passport per user: a new login ends the older ones.
        store.ToDEL_TimeoutLogin(systemUserId);
        held.note(step, QStringLiteral("the end of the user's other logins"));
        store.ToSET_UserPassport(systemUserId, passport);
        held.note(step, QStringLiteral("the login's passport row"));
    });
}

void ToLogout_System(ManagerObjects &objects, const QString &, const QString &,
                     const QString &RequestItem, const QString &)
{
    const QString source = procedureSource(u"ToLogout_System");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QStringList fields = splitRequestRecord(RequestItem);
        objects.database().ToDEL_UserPassport(requestField(fields, 2));
        held.note(step, QStringLiteral("the logout's passport row"));
    });
}

} // namespace vxt
