#pragma once

#include <QString>
#include <functional>

namespace vxt::loader {

// A run of the set-up on a folder already set up looks at the product role again, on its own
// connection ([DB] of Config.ini; no superuser needed): names the server cuts are said, a
// CREATEROLE the role has is taken away by the role itself, and a right beyond the product's
// that only a superuser can end is a refusal with the statement that ends it. Each line goes
// through say. Empty when the run may go on, else the refusal. A server that cannot be reached
// is said and the run goes on: the manager says so at its start.
QString recheckProductRole(const QString &configPath,
                           const std::function<void(const QString &)> &say);

} // namespace vxt::loader
