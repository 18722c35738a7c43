#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small X in the top-right corner of an overlay's panel: a grey cross,
// white on a faint square while the pointer is over it.
class ModalCloseButton : public juce::Button
{
public:
    ModalCloseButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
