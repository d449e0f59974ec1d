#pragma once

namespace vxt::loader {

// The first-time setup window (the setup wizard). The start-up shows it while the product
// section's Setup is not "1"; applying it saves the settings, prepares the database and, as
// its last step, writes Setup = "1". The start-up reads Setup again once it has closed, so a
// cancelled or failed setup ends the start-up.
class FirstTimeSetup
{
public:
    virtual ~FirstTimeSetup() = default;
    // Shows the window modally and returns once it has closed; true when it was shown.
    virtual bool showModal() = 0;
};

} // namespace vxt::loader
