#pragma once

namespace vxt {

// What the shell needs of the main window: open it, and start its orderly shutdown. The
// program supplies the real window; the shell never reaches into it otherwise.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;
    // Loads the main window; from then on it runs in the event loop.
    virtual void open() = 0;
    // True while the main window is loaded.
    virtual bool isOpen() const = 0;
    // True while its closing timer is switched on.
    virtual bool isClosing() const = 0;
    // Switches its closing timer on.
    virtual void beginClosing() = 0;
};

} // namespace vxt
