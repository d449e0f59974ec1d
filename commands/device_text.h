#pragma once

#include <QString>

namespace vxt {

// The characters a device holds of a name or a location.
inline constexpr int DeviceTextLength = 16;

// How a handler reads a name or location from its request record.
enum class DeviceTextForm {
    Printable, // filtered to the characters a frame may carry (KeepPrintableChars)
    Decoded, // the front end's frame notation turned into characters, unfiltered
};

// A name or location as a command carries it. A text the converters take whole stays whole
// (the frame carries its first 16 characters). A longer one, which the converters would turn
// into the empty text and the device into 16 blanks, is converted piece by piece, filtered
// and trimmed, and cut to the 16 characters the device holds. Request separators never stay.
QString deviceText(const QString &text, DeviceTextForm form);

} // namespace vxt
