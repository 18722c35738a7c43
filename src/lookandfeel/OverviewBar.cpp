/*
 * Shows which part of a total range is in view as a window on a track, and lets the user drag or
 * click to move it. The mouse handlers only propose a new range through onViewRangeChanged; they
 * leave viewStart and viewEnd alone. The window moves once showRange is called with the new range,
 * which stores it and repaints. A gesture runs from mouseDown through mouseDrag to mouseUp, tied
 * together by dragging and the two drag start values.
 */
#include "lookandfeel/OverviewBar.h"
#include "lookandfeel/ColourText.h"

#include <cmath>

using ColourText::fromText;

int OverviewBar::labelWidth() const
{
    // A bar of 160 pixels or less is all label and has no track.
    return showLabelColumn ? juce::jmin (getWidth(), 160) : 0;
}

juce::Rectangle<int> OverviewBar::getWindowArea() const
{
    const auto labelW = labelWidth();
    const auto trackW = getWidth() - labelW;
    const auto len = length();
    if (len <= 0.0)
        return {};
    // The view becomes fractions of the whole, then pixels. With a 160 pixel label, a 1000 pixel
    // track, a length of 200 and a view of 50 to 100, the window starts at 410 and is 250 wide.
    const auto f0 = (viewStart - totalStart) / len;
    const auto f1 = (viewEnd - totalStart) / len;
    auto width = (int)((f1 - f0) * trackW);
    // A very short view still gets 4 pixels, so it can be seen and grabbed.
    if (width < 5)
        width = 4;
    return {labelW + (int)(f0 * trackW), 0, width, getHeight()};
}

void OverviewBar::showRange (double newLength, double start, double end)
{
    const auto moved = [] (double a, double b)
    { return std::abs (a - b) >= 1e-6; };
    // Changes under 1e-6 cause no repaint. The comparison is with the stored values, so a slow
    // creep still gets through once it adds up.
    if (!(moved (totalStart, 0.0) || moved (totalEnd, newLength) || moved (viewStart, start) || moved (viewEnd, end)))
        return;
    totalStart = 0.0;
    totalEnd = newLength;
    viewStart = start;
    viewEnd = end;
    repaint();
}

void OverviewBar::mouseMove (const juce::MouseEvent& e)
{
    if (length() <= 0.0)
        return;
    const auto x = e.x, y = e.y;
    const auto window = getWindowArea();
    auto cursor = juce::MouseCursor::NormalCursor;
    if (y >= 0 && y < getHeight())
    {
        if (x >= window.getX() && x < window.getRight())
            cursor = juce::MouseCursor::DraggingHandCursor;
        else if (x >= labelWidth() && x < getWidth())
            cursor = juce::MouseCursor::PointingHandCursor;
    }
    setMouseCursor (cursor);
}

void OverviewBar::mouseDown (const juce::MouseEvent& e)
{
    const auto labelW = labelWidth();
    const auto trackW = getWidth() - labelW;
    const auto len = length();
    const auto x = e.x, y = e.y;
    // Past this test x lies on the track, so trackW is at least 1 for the division below.
    if (x < labelW || x >= getWidth() || y < 0 || y >= getHeight() || len <= 0.0)
        return;
    // A window that shows (nearly) everything has nowhere to go.
    if (viewEnd - viewStart >= 0.999 * len)
        return;

    const auto viewLen = viewEnd - viewStart;
    const auto window = getWindowArea();
    if (x >= window.getX() && x < window.getRight())
    {
        // Grabbing the window only records the anchor; no new range is reported until the mouse
        // moves.
        dragging = true;
        dragStartViewStart = viewStart;
        dragStartX = x;
        if (onDragStart)
            onDragStart();
        return;
    }

    // A press beside the window centres the view there, kept within the total. With a length of
    // 200, a 1000 pixel track and a view of 50, a press 900 pixels along gives 180, a start of
    // 155, and then 150 because 205 is past the end.
    const auto t = totalStart + (double)(x - labelW) / (double)trackW * len;
    auto newStart = juce::jmax (totalStart, t - viewLen / 2.0);
    if (newStart + viewLen > totalEnd)
        newStart = totalEnd - viewLen;
    // The owner hears of the drag's start before the first new range.
    if (onDragStart)
        onDragStart();
    dragging = true;
    // The anchor is the proposed start, not viewStart, so dragging on continues from where the
    // jump led.
    dragStartViewStart = newStart;
    dragStartX = x;
    if (onViewRangeChanged)
        onViewRangeChanged (newStart, newStart + viewLen);
}

void OverviewBar::mouseDrag (const juce::MouseEvent& e)
{
    const auto len = length();
    if (!dragging || len <= 0.0 || !onViewRangeChanged)
        return;
    const auto trackW = getWidth() - labelWidth();
    const auto viewLen = viewEnd - viewStart;
    // Measured from the press, not the previous event, so rounding does not build up. Moving 100
    // pixels on a 1000 pixel track of length 200 shifts the view by 20.
    auto newStart = dragStartViewStart + len * (double)(e.x - dragStartX) / (double)trackW;
    newStart = juce::jmax (totalStart, newStart);
    if (newStart + viewLen > totalEnd)
        newStart = totalEnd - viewLen;
    onViewRangeChanged (newStart, newStart + viewLen);
}

void OverviewBar::mouseUp (const juce::MouseEvent&)
{
    // Presses that mouseDown turned away end here without an onDragEnd.
    if (!dragging)
        return;
    dragging = false;
    // Reports the centre of the view as stored, not of the last proposed range.
    if (onDragEnd)
        onDragEnd (viewStart + (viewEnd - viewStart) / 2.0);
}

void OverviewBar::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto labelW = labelWidth();
    const auto trackW = w - labelW;

    if (showLabelColumn)
    {
        const juce::Rectangle<float> column (0.0f, 0.0f, (float)labelW, (float)h);
        g.setColour (fromText ("#FF080A0E"));
        g.fillRect (column);
        g.setColour (fromText ("#FF8A9BB5"));
        g.setFont (juce::FontOptions (10.5f, juce::Font::bold));
        g.drawText ("OVERVIEW", column, juce::Justification::centred, true);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0A));
        g.drawRect (column, 1.0f);
    }

    if (showTrackBackground)
    {
        const juce::Rectangle<float> track ((float)labelW, 0.0f, (float)trackW, (float)h);
        g.setColour (fromText ("#FF040507"));
        g.fillRect (track);
        // The shade fades out over the top 8 pixels and is transparent below, though the whole
        // track is filled.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8)0x99), (float)labelW,
                                                 0.0f, juce::Colours::transparentBlack, (float)labelW, 8.0f, false));
        g.fillRect (track);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x14));
        g.drawRect (track, 1.0f);
    }

    if (length() > 0.0)
    {
        const auto window = getWindowArea();
        const juce::Rectangle<float> r ((float)window.getX(), 1.0f, (float)window.getWidth(), (float)h - 2.0f);
        g.setColour (fromText ("#FF45A29E").withAlpha ((juce::uint8)0x40));
        g.fillRect (r);
        g.setColour (fromText ("#FF66FCF1").withAlpha ((juce::uint8)0xD9));
        g.drawRect (r, 1.0f);
    }
}
