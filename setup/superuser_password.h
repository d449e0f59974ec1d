#pragma once

#include <QString>

namespace vxt::loader {

// The database superuser password that a missing admin_pass stands for and the setup
// proposes. A setting, not a constant: set it where the machine's own value is known.
QString &DefaultSuperuserPassword();
inline const QString ShippedSuperuserPassword = QStringLiteral("7mrk4PLQ");

// Whether the set-up writes the superuser password into Config.ini ([DATABASE_CFG] admin_pass).
// The window's set-up does; the unattended one is given it at each run and leaves the key empty.
bool &SuperuserPasswordKept();

// Back to the shipped value and a kept password (tests).
void resetSuperuserPassword();

} // namespace vxt::loader
