#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tab-like toggle buttons: result tabs, sub-tabs, preview modes, pages, versions.
class SiliconeToggleLF : public juce::LookAndFeel_V4
{
};
