#include "requests/alarm_mail_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/date_text.h"
#include "foundation/procedure_boundary.h"
#include "foundation/validators.h"
#include "requests/request_fields.h"
#include "store/held_changes.h"
#include "store/smtp_settings_records.h"

#include <functional>

namespace vxt {

namespace {

// Where each handler's step counter stands at each stage; 0 for a stage it reports as part of
// the one before.
struct ServerSettingSteps
{
    qint16 savedCopy;
    qint16 check;
    qint16 comparison;
    qint16 assignment;
    qint16 store;
    qint16 property; // 0: together with the store
    qint16 restore; // 0: together with the store
    qint16 event;
};

// One column of the SMTP server record and what a request for it does.
struct ServerSetting
{
    const char *handler;
    const char *eventKey;
    QString SMTPServerRecord::*field;
    const char *column;
    std::function<bool(const QString &)> accepted;
    void (U_Mail::*property)(const QString &); // nullptr: the mail object is not told
    ServerSettingSteps steps;
};

// PALA01, PALA02: no property.
constexpr ServerSettingSteps SwitchSteps {2, 2, 3, 4, 5, 0, 6, 7};
// PALA03: property and restore steps of their own.
constexpr ServerSettingSteps AddressSteps {2, 2, 3, 4, 5, 6, 7, 8};
// PALA04, PALA05: the property or the restore in the store's step.
constexpr ServerSettingSteps ShortSteps {2, 2, 3, 4, 5, 0, 0, 6};
// PALA06 to PALA10: the check in a step of its own.
constexpr ServerSettingSteps LongSteps {2, 3, 4, 5, 6, 0, 0, 7};

void setStep(qint16 &step, qint16 value)
{
    if (value != 0)
        step = value;
}

void serverSetting(ManagerObjects &objects, const QString &UserID, const QString &RequestItem,
                   const ServerSetting &setting)
{
    const ServerSettingSteps &steps = setting.steps;
    const QString source = procedureSource(QString::fromLatin1(setting.handler));
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString value = requestField(fields, 2);

        setStep(step, steps.savedCopy);
        SMTPServerRecord &record = smtpServerRecord();
        const SMTPServerRecord saved = record;

        setStep(step, steps.check);
        if (!setting.accepted(value))
            return;

        setStep(step, steps.comparison);
        QStringList changed;
        if (record.*(setting.field) != value) {
            setStep(step, steps.assignment);
            record.*(setting.field) = value;
            changed << QString::fromLatin1(setting.column);
            record.LastDateModified = now;
        }

        setStep(step, steps.store);
        if (objects.database().ToSET_SMTPServer(changed, qint16(changed.size()))) {
            held.note(step, QString::fromLatin1(setting.column));
            setStep(step, steps.property);
            // Also when nothing changed: the mail object then holds what the record holds.
            if (setting.property)
                (objects.mail().*(setting.property))(record.*(setting.field));
        } else {
            setStep(step, steps.restore);
            record = saved;
        }

        setStep(step, steps.event);
        appendSystemEvent(objects, QString::fromLatin1(setting.eventKey), UserID, QString(), 1);
    });
}

std::function<bool(const QString &)> oneOf(QStringList values)
{
    return [values = std::move(values)](const QString &value) {
        return values.contains(value);
    };
}

std::function<bool(const QString &)> numberFrom(qint32 low, qint32 high)
{
    return [low, high](const QString &value) {
        return IsNumberInRange(value, low, high);
    };
}

using R = SMTPServerRecord;

} // namespace

void PALA01(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA01", "ALA01", &R::Enable, "Enable", oneOf({QStringLiteral("0")}), nullptr,
                   SwitchSteps});
}

void PALA02(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA02", "ALA02", &R::Enable, "Enable", oneOf({QStringLiteral("1")}), nullptr,
                   SwitchSteps});
}

void PALA03(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA03", "ALA03", &R::SMTPServer, "SMTPServer",
                   [](const QString &v) { return IsValidIPAddress(v); }, &U_Mail::setSMTPSer,
                   AddressSteps});
}

void PALA04(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA04", "ALA04", &R::SMTPPort, "SMTPPort", numberFrom(0, 65535),
                   &U_Mail::setSMTPPort, ShortSteps});
}

void PALA05(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA05", "ALA13", &R::POP3Server, "POP3Server",
                   oneOf({QStringLiteral("1"), QStringLiteral("0")}), &U_Mail::setPOP3Ser,
                   ShortSteps});
}

void PALA06(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA06", "ALA14", &R::POP3Port, "POP3Port",
                   oneOf({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")}),
                   &U_Mail::setPOP3Port, LongSteps});
}

void PALA07(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA07", "ALA07", &R::UserEmail, "UserEmail",
                   [](const QString &v) { return IsValidMailAddress(v); }, &U_Mail::setUserEmail,
                   LongSteps});
}

void PALA08(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(objects, UserID, RequestItem,
                  {"PALA08", "ALA08", &R::UserName, "UserName",
                   [](const QString &v) { return IsValidNameText(v); }, &U_Mail::setUserName,
                   LongSteps});
}

void PALA09(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    // An account password is never empty.
    serverSetting(objects, UserID, RequestItem,
                  {"PALA09", "ALA09", &R::UserPw, "UserPw",
                   [](const QString &v) { return !v.isEmpty() && IsValidPasswordText(v); },
                   &U_Mail::setUserPassword, LongSteps});
}

void PALA10(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    serverSetting(
        objects, UserID, RequestItem,
        {"PALA10", "ALA10", &R::Interval, "Interval", numberFrom(600, 3600), nullptr, LongSteps});
}

void PALA11(ManagerObjects &objects, const QString &, const QString &UserID,
            const QString &RequestItem, const QString &)
{
    const QString source = procedureSource(u"PALA11");
    runProcedure(source, [&](qint16 &step) {
        HeldChanges held(objects.database(), source);
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const QString &id = requestField(fields, 2);
        const qint16 index = requestNumber(id);
        const QString address = requestField(fields, 3);

        step = 2;
        auto &recipients = smtpRecipientRecords();
        if (index < 0 || index >= qint16(recipients.size()))
            throw IndexOutOfRange();
        SMTPRecipientRecord &row = recipients[size_t(index)];
        const SMTPRecipientRecord saved = row;

        step = 3;
        // "01" names row 1, "1" names no row.
        if (row.RecipientID != id)
            return;

        step = 4;
        if (!address.isEmpty() && !IsValidMailAddress(address))
            return;

        step = 5;
        const QString oldAddress = row.EmailAddress;
        QStringList changed;
        if (address != oldAddress) {
            row.EmailAddress = address;
            changed << QStringLiteral("EmailAddress");
            row.LastDateModified = now;
        }

        step = 6;
        if (!objects.database().ToSET_SMTPRecipient(index, changed, qint16(changed.size())))
            row = saved;
        held.note(step, QStringLiteral("recipient ") + id + QStringLiteral(" EmailAddress"));

        step = 7;
        if (!oldAddress.isEmpty())
            appendSystemEvent(objects, QStringLiteral("ALA11") + row.RecipientID, UserID,
                              oldAddress, 1);

        step = 8;
        if (!address.isEmpty())
            appendSystemEvent(objects, QStringLiteral("ALA12") + row.RecipientID, UserID,
                              row.EmailAddress, 1);
    });
}

} // namespace vxt
