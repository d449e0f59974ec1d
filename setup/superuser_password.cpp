/*
 * Holds the process-wide superuser password setting and the flag for keeping it, both changed
 * through the returned references.
 */
#include "setup/superuser_password.h"

#include "foundation/process_state.h"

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

namespace {
// Initialising this constant registers the reset before main; nothing reads its value.
[[maybe_unused]] const bool resetSuperuserPasswordRegistered
    = registerProcessReset(resetSuperuserPassword);
} // namespace

} // namespace vxt::loader
