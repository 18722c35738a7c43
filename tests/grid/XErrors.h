#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace gridtest
{
// A top-level window under Xvfb without a window manager asks for window
// manager atoms that do not exist, and Xlib's default error handler then ends
// the process. The application installs JUCE's forgiving handler (JUCE only
// does so in a standalone app); test processes do the same here.
inline void ignoreXErrors()
{
   #if JUCE_LINUX
    juce::Desktop::getInstance();   // makes JUCE load libX11
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto set = (SetHandler) dlsym (x11, "XSetErrorHandler"))
            set ([] (void*, void*) { return 0; });
    }
   #endif
}
} // namespace gridtest
