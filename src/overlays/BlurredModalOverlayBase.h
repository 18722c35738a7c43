#pragma once

#include "lookandfeel/ModalStyleLF.h"
#include "overlays/ModalCloseButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The base of every modal dialog inside the editor window. It covers the
// whole editor, dims it (unless drawsBackdrop is off), and draws a centred
// dark panel with a 38-pixel title band and a close button. Escape, a press
// outside the panel or the close button hide it and then call onClose.
// Subclasses paint and place their content inside the panel through
// paintContent and layoutContent. No blur is computed: the backdrop is a
// flat translucent fill.
class BlurredModalOverlayBase : public juce::Component
{
public:
    BlurredModalOverlayBase (const juce::String& title, int preferredWidth, int preferredHeight);
    ~BlurredModalOverlayBase() override;

    // Hides the overlay, then calls onClose when one is set.
    void dismiss();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // The panel as last laid out, in the overlay's own coordinates; empty
    // until the first layout.
    juce::Rectangle<int> panelBounds;
    ModalCloseButton closeButton;
    // The look of the subclass's controls; the base applies it to nothing.
    ModalStyleLF modalLookAndFeel;
    juce::String titleText;
    std::function<void()> onClose;
    bool drawsBackdrop = true;
    int preferredWidth, preferredHeight;

    static constexpr int titleBandHeight = 38;

protected:
    virtual void paintContent (juce::Graphics&, juce::Rectangle<int> panel) { juce::ignoreUnused (panel); }
    virtual void layoutContent (juce::Rectangle<int> panel) { juce::ignoreUnused (panel); }

private:
    JUCE_DECLARE_NON_COPYABLE (BlurredModalOverlayBase)
};
