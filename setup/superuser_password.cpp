#include "setup/superuser_password.h"

namespace vxt::loader {

QString &DefaultSuperuserPassword()
{
    static QString password = ShippedSuperuserPassword;
    return password;
}

void resetSuperuserPassword()
{
    DefaultSuperuserPassword() = ShippedSuperuserPassword;
}

} // namespace vxt::loader
