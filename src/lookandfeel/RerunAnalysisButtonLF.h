#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The sample re-analysis button.
class RerunAnalysisButtonLF : public juce::LookAndFeel_V4
{
};
