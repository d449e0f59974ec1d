#pragma once

namespace vxt {

class RequestDispatchTable;
class RequestCoreServices;
struct ManagerObjects;

// Puts the handler of every request code that the web front end sends into the table. The
// handlers keep references to the objects and the core: the table must not outlive them.
void registerRequestHandlers(RequestDispatchTable &table, ManagerObjects &objects,
                             RequestCoreServices &core);

} // namespace vxt
