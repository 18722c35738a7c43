// Where a lane draws and where its header controls sit. Drawing and mouse
// editing share the one layout, so a click lands where it is drawn.

#include "drums/TrackLaneComponent.h"

#include <algorithm>

namespace
{
// The header column of controls left of the drawn lane.
constexpr int kHeaderWidth = 160;
} // namespace

//==============================================================================
TrackLaneComponent::Layout TrackLaneComponent::Layout::of (int width, int height)
{
    Layout l;
    l.width = std::max (0, width);
    l.height = std::max (0, height);
    // The bottom 8 pixels of a lane stay undrawn, so a lane of 8 pixels or less has no drawn
    // height at all.
    l.drawnHeight = l.height >= 9 ? l.height - 8 : 0;
    l.headerWidth = std::min (l.width, kHeaderWidth);
    l.contentWidth = l.width - l.headerWidth;

    const int hd = l.drawnHeight;
    // The upper part takes three quarters, cut to whole pixels, and each gap shrinks below 6
    // before a band could turn negative. A 208 pixel lane draws 200: upper part 150, gap 6, note
    // strip from 156 with height 44.
    const int up = std::min ((int)(0.75 * hd), hd);
    const int g1 = std::min (hd - up, 6);
    l.noteStrip = {l.headerWidth, up + g1, l.contentWidth, hd - up - g1};

    const int wb = std::min ((int)(0.35 * up), up);
    const int g2 = std::min (up - wb, 6);
    l.waveformBand = {l.headerWidth, 0, l.contentWidth, wb};
    l.envelopeBand = {l.headerWidth, wb + g2, l.contentWidth, up - wb - g2};
    return l;
}

double TrackLaneComponent::Layout::xOfTime (double t, double viewStart, double span) const
{
    return headerWidth + contentWidth * (t - viewStart) / span;
}

double TrackLaneComponent::Layout::timeAtX (double x, double viewStart, double span) const
{
    // The inverse of xOfTime. With no content width there is nothing to divide by, so every x
    // reads as the view's start.
    return contentWidth > 0 ? viewStart + (x - headerWidth) / contentWidth * span : viewStart;
}

float TrackLaneComponent::Layout::thresholdY (float threshold) const
{
    // Threshold 0 lies on the band's bottom, 1 lies 5 pixels below its top.
    return (float)envelopeBand.getBottom() - (float)(envelopeBand.getHeight() - 5) * threshold;
}

float TrackLaneComponent::Layout::thresholdAtY (double y) const
{
    const int travel = envelopeBand.getHeight() - 5;
    // Negative means the band has no travel, and mouseDrag then keeps the old threshold. Real
    // answers are clamped to 0 to 1, so the two cannot be confused.
    if (travel <= 0)
        return -1.0f;
    return (float)juce::jlimit (0.0, 1.0, ((double)envelopeBand.getBottom() - y) / travel);
}

//==============================================================================
void TrackLaneComponent::resized()
{
    dragLabel.setText (laneName, juce::dontSendNotification);
    // Fixed places, the rightmost ending at x 157, inside the 160 pixel header.
    dragLabel.setBounds (5, 10, 95, 28);
    muteButton.setBounds (10, 45, 28, 28);
    soloButton.setBounds (42, 45, 28, 28);
    snapIndicator.setBounds (5, 82, 20, 20);
    snapCombo.setBounds (29, 80, 71, 24);
    attackLabel.setBounds (5, 110, 45, 14);
    attackSlider.setBounds (5, 124, 45, 60);
    releaseLabel.setBounds (50, 110, 45, 14);
    releaseSlider.setBounds (50, 124, 45, 60);
    midiDownloadButton.setBounds (105, 12, 24, 24);
    midiDragButton.setBounds (133, 12, 24, 24);
    volumeSlider.setBounds (105, 40, 24, 128);
    volumeLabel.setBounds (105, 169, 24, 12);
    panSlider.setBounds (133, 40, 24, 128);
    panLabel.setBounds (133, 169, 24, 12);
}
