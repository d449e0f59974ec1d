#pragma once

#include <QString>

namespace vxt {

// The operating system's description in the list form the loader reads: one "Name=value"
// line per property (BuildNumber, Caption, CountryCode, CSDVersion, OSArchitecture, Version),
// with an empty line before each, lines ended by CR LF. Caption is the distribution's name,
// Version and BuildNumber the kernel's release, OSArchitecture "64-bit" or "32-bit".
QString osInformationListing();

} // namespace vxt
