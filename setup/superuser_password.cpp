#include "setup/superuser_password.h"

namespace vxt::loader {

QString &DefaultSuperuserPassword()
{
    static QString password = ShippedSuperuserPassword;
    return password;
}

bool &SuperuserPasswordKept()
{
    static bool kept = true;
    return kept;
}

void resetSuperuserPassword()
{
    DefaultSuperuserPassword() = ShippedSuperuserPassword;
    SuperuserPasswordKept() = true;
}

} // namespace vxt::loader
