/*
 * Turns the key of a user action into the readable text of its event. The first five characters of
 * the key select a category and a description from a fixed list of codes, and an index read from
 * the same key names the level or group concerned. The subject completes the descriptions about
 * users and mail recipients. The requester and the flag play no part in that choice and go
 * straight to the final joining.
 */
#include "alerts/user_event_text.h"

#include "alerts/event_key.h"
#include "alerts/event_text.h"
#include "foundation/device_model.h"
#include "foundation/two_digits.h"

namespace vxt {

namespace {

// Called only from the branches of the SET codes, so an index that belongs to another kind of
// event is never used to look up a group record.
QString groupLevel(qint16 index)
{
    return ipdGroupRecord(index).GroupLevel;
}

// Both texts stay empty when the code is not in the list.
struct UserEvent
{
    QString category;
    QString description;
};

// The codes are compared exactly, including case, and the first match returns. The tails shared by
// several codes are built before any comparison, so levelText runs for every key, even one whose
// description uses no level; it must therefore accept whatever index the key yields.
UserEvent userEvent(const QString &code, qint16 index, const QString &subject)
{
    const QString dash = QStringLiteral(" - ");
    const QString administrator = dash + QStringLiteral("Administrator") + dash + subject;
    // With subject X, USE04 reads "Delete operator - Operator ", then the level, then " - X".
    const QString operatorPart
        = dash + QStringLiteral("Operator ") + levelText(index) + dash + subject;
    const QString recipient
        = dash + QStringLiteral("Alarm mail recipient ") + levelText(index) + dash + subject;
    // Ends with the dash, so a branch adds only the name of the setting: ALA03 gives "Change alarm
    // email server setting - SMTP server".
    const QString serverSetting = QStringLiteral("Change alarm email server setting") + dash;

    const QString user = QStringLiteral("User");
    if (code == u"USE01")
        return {user, QStringLiteral("Delete administrator") + administrator};
    if (code == u"USE02")
        return {user, QStringLiteral("Add administrator") + administrator};
    if (code == u"USE03")
        return {user, QStringLiteral("Change user login password") + administrator};
    if (code == u"USE04")
        return {user, QStringLiteral("Delete operator") + operatorPart};
    if (code == u"USE05")
        return {user, QStringLiteral("Add operator") + operatorPart};
    // Same opening words as USE03; only the tail tells an operator's password change from an
    // administrator's.
    if (code == u"USE06")
        return {user, QStringLiteral("Change user login password") + operatorPart};

    const QString setup = QStringLiteral("Setup");
    const QString masterGroup = QStringLiteral("Master IP group ");
    if (code == u"SET01")
        return {setup, QStringLiteral("Deactivate ") + masterGroup + groupLevel(index)};
    if (code == u"SET02")
        return {setup, QStringLiteral("Activate ") + masterGroup + groupLevel(index)};
    // SET03 and SET04 differ only in the last word or words, which say whether the address or the
    // password changed. The subject is not used by the SET codes.
    if (code == u"SET03")
        return {setup,
                QStringLiteral("Change ") + masterGroup + groupLevel(index)
                    + QStringLiteral(" address or password") + dash + QStringLiteral("IP address")};
    if (code == u"SET04")
        return {setup,
                QStringLiteral("Change ") + masterGroup + groupLevel(index)
                    + QStringLiteral(" address or password") + dash + QStringLiteral("Password")};
    if (code == u"SET05")
        return {setup,
                QStringLiteral("Disable ") + masterGroup + groupLevel(index)
                    + QStringLiteral(" command password")};
    if (code == u"SET06")
        return {setup,
                QStringLiteral("Enable ") + masterGroup + groupLevel(index)
                    + QStringLiteral(" command password")};
    if (code == u"SET07")
        return {setup,
                QStringLiteral("Change ") + masterGroup + groupLevel(index)
                    + QStringLiteral(" command password")};

    const QString alarm = QStringLiteral("Alarm");
    if (code == u"ALA01")
        return {alarm, QStringLiteral("Disable alarm")};
    if (code == u"ALA02")
        return {alarm, QStringLiteral("Enable alarm")};
    if (code == u"ALA03")
        return {alarm, serverSetting + QStringLiteral("SMTP server")};
    if (code == u"ALA04")
        return {alarm, serverSetting + QStringLiteral("SMTP port")};
    if (code == u"ALA07")
        return {alarm, serverSetting + QStringLiteral("User email")};
    if (code == u"ALA08")
        return {alarm, serverSetting + QStringLiteral("User name")};
    if (code == u"ALA09")
        return {alarm, serverSetting + QStringLiteral("User password")};
    if (code == u"ALA10")
        return {alarm, serverSetting + QStringLiteral("Interval")};
    // Among the alarm codes, only this one and ALA12 use the index and the subject.
    if (code == u"ALA11")
        return {alarm, QStringLiteral("Delete alarm mail recipient") + recipient};
    if (code == u"ALA12")
        return {alarm, QStringLiteral("Add alarm mail recipient") + recipient};
    if (code == u"ALA13")
        return {alarm, serverSetting + QStringLiteral("SMTP authentication")};
    if (code == u"ALA14")
        return {alarm, serverSetting + QStringLiteral("SMTP Secure")};

    const QString general = QStringLiteral("General");
    // From here on the descriptions are fixed texts, so neither index nor subject shows in the
    // result.
    if (code == u"GEN01")
        return {general, QStringLiteral("Change refresh mode time rate")};
    if (code == u"GEN02")
        return {general, QStringLiteral("Change scan mode time rate")};
    if (code == u"GEN03")
        return {general, QStringLiteral("Change temperature unit - Celsius")};
    if (code == u"GEN04")
        return {general, QStringLiteral("Change temperature unit - Fahrenheit")};

    const QString backup = QStringLiteral("Backup");
    if (code == u"BAC01")
        return {backup, QStringLiteral("Disable daily backup")};
    if (code == u"BAC02")
        return {backup, QStringLiteral("Enable daily backup")};
    if (code == u"BAC03")
        return {backup, QStringLiteral("Change backup path")};
    // An unknown code is not reported as an error: the caller goes on to join an empty category
    // and description with the requester.
    return {};
}

} // namespace

QString GetUserEventText(const QString &key, const QString &requester, const QString &subject,
                         qint16 flag)
{
    // A key shorter than five characters comes back whole and so matches no code, since every code
    // in the list has five.
    const QString code = key.left(5);
    // Read before the code is known, so keys whose event has no level or group pass through here
    // too.
    const qint16 index = eventKeyField(key, 6, KeyFieldRule::WholeFieldOnly);
    const UserEvent event = userEvent(code, index, subject);
    return joinEventText(event.category, event.description, requester, flag);
}

} // namespace vxt
