#pragma once

#include <QString>

namespace vxt::loader {

// The database superuser password that a missing admin_pass stands for and the setup
// proposes. A setting, not a constant: set it where the machine's own value is known.
QString &DefaultSuperuserPassword();
inline const QString ShippedSuperuserPassword = QStringLiteral("7mrk4PLQ");

// Back to the shipped value (tests).
void resetSuperuserPassword();

} // namespace vxt::loader
