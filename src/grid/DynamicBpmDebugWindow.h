#pragma once

#include "grid/MeasureBpmDebugEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A separate window listing the beat grid measure by measure: start, how its
// downbeat was found, its own and its rolling tempo with their changes, and
// the last tempos, with a header for the measure under the playhead. Clicking
// a row seeks to that measure. Closing only hides the window.
class DynamicBpmDebugWindow : public juce::DocumentWindow
{
public:
    class ContentComponent : public juce::Component,
                             public juce::ListBoxModel
    {
    public:
        explicit ContentComponent (std::function<void (double seconds)> seekCallback = {});
        ~ContentComponent() override;

        juce::Array<MeasureBpmDebugEntry> entries; // one row per measure, in time order
        double baseBpm = 0.0;                      // tempo the grid is built from
        double anchorTime = -1.0;                  // the grid's primary anchor; below 0 = none
        bool dynamicMode = true;
        int currentRow = -1; // row holding the playhead; -1 = none

        juce::ListBox listBox;
        juce::ToggleButton followToggle;      // keeps the current row scrolled into view
        juce::ToggleButton alwaysOnTopToggle; // the window's always-on-top state

        std::function<void (double seconds)> onSeek; // a clicked row's start time

        // Replaces the rows and the header values and finds the playhead's row.
        void updateData (const juce::Array<MeasureBpmDebugEntry>& newEntries, double newBaseBpm,
                         double newAnchorTime, bool newDynamicMode, double playheadSeconds);
        // Moves the current-row marker; does nothing more unless the row changed.
        void setPlayheadTime (double seconds);

        // The first row with start - 1 ms <= t < end; before all rows 0, after
        // them the last; -1 without rows.
        int rowForTime (double t) const;

        // "m:ss.cc" (negative times as 0).
        static juce::String formatTime (double seconds);
        // "+1.23%", "-0.50%", or "0.00%" within +-0.02.
        static juce::String formatDelta (double percent);

        void paint (juce::Graphics&) override;
        void resized() override;

        int getNumRows() override;
        void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    private:
        void scrollToCurrentRow();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
    };

    // Built hidden, always on top, centred at 820 x 560.
    explicit DynamicBpmDebugWindow (std::function<void (double seconds)> onSeek = {});

    // Hides the window, then calls onClosed.
    void closeButtonPressed() override;

    ContentComponent* content = nullptr; // owned by the window as its content

    // The content while the user can see the window, else nullptr.
    ContentComponent* visibleContent() const { return isVisible() ? content : nullptr; }
    std::function<void()> onClosed;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicBpmDebugWindow)
};
