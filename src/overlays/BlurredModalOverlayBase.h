#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The base of every modal overlay: a darkened backdrop over the whole editor
// and a centred panel with a title and a close button. Escape, a click
// outside the panel or the close button hide the overlay and then call
// onClose.
class BlurredModalOverlayBase : public juce::Component
{
public:
    BlurredModalOverlayBase (const juce::String& title, int preferredWidth, int preferredHeight);

    std::function<void()> onClose;

    // The panel: the preferred size limited to the overlay's size minus 40
    // in each direction, centred.
    juce::Rectangle<int> panelBounds() const;

    // Hides the overlay, then calls onClose when one is assigned.
    void dismiss();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

protected:
    virtual void paintContent (juce::Graphics&, juce::Rectangle<int> panel) { juce::ignoreUnused (panel); }
    virtual void layoutContent (juce::Rectangle<int> panel) { juce::ignoreUnused (panel); }

    // The panel's body text: under the title, above the button row.
    static void drawBodyText (juce::Graphics&, juce::Rectangle<int> panel, const juce::String& text, int maxLines);
    // The row of buttons along the panel's bottom edge.
    static juce::Rectangle<int> buttonRow (juce::Rectangle<int> panel) { return panel.reduced (20).removeFromBottom (30); }

    juce::String titleText;
    int preferredWidth, preferredHeight;
    juce::TextButton closeButton { "X" };
};
