// A lane's mouse editing: the threshold line, adding, moving and deleting
// hits, and the wheel. The rules that decide where a hit goes are the plain
// functions of LaneHitEditing; these handlers tie them to the pointer.

#include "drums/TrackLaneComponent.h"
#include "drums/LaneHitEditing.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace tamril::drums;
} // namespace

// The header is the controls' own; the lane reacts right of it.

void TrackLaneComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto l = layout();
    const bool overLine = !isShaker() && e.position.x > (float)l.headerWidth && l.envelopeBand.getHeight() > 5 && std::abs (e.position.y - l.thresholdY (threshold)) < 6.0f;
    setMouseCursor (overLine ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void TrackLaneComponent::mouseDown (const juce::MouseEvent& e)
{
    if (isShaker())
        return;

    const auto l = layout();
    const auto& mods = e.mods;

    // A grab of the threshold line keeps the pointer's distance to it, so
    // the line does not jump under the pointer.
    if (mods.isLeftButtonDown() && e.position.x > (float)l.headerWidth && l.envelopeBand.getHeight() > 5)
    {
        const float lineY = l.thresholdY (threshold);
        if (std::abs (e.position.y - lineY) < 10.0f)
        {
            draggingThreshold = true;
            thresholdGrabOffset = e.position.y - lineY;
            return;
        }
    }

    const int x = (int)std::trunc (e.position.x), y = (int)std::trunc (e.position.y);
    if (x < l.headerWidth || x >= l.width || !l.noteStrip.contains (l.headerWidth, y) || l.contentWidth <= 0 || !(viewEndSeconds - viewStartSeconds > 0.0))
        return;
    if (!mods.isLeftButtonDown() && !mods.isRightButtonDown())
        return;

    const double span = viewEndSeconds - viewStartSeconds;
    const double clickTime = l.timeAtX (e.position.x, viewStartSeconds, span);
    const double tolerance = 4.0 / l.contentWidth * span;
    const auto clickable = clickableHitsOf (*this);
    const auto pick = pickHitAt (*this, clickable, clickTime, tolerance);

    if (mods.isRightButtonDown())
    {
        if (pick.index < 0)
            return;
        if (onEditStarted)
            onEditStarted();
        notes.erase (notes.begin() + pick.index);
        repaint();
        if (onEditFinished)
            onEditFinished();
        return;
    }

    if (onEditStarted)
        onEditStarted();

    if (pick.index >= 0)
    {
        auto& hit = notes[(size_t)pick.index];
        dragNoteIndex = pick.index;
        dragOffsetSeconds = clickTime - hit.time;
        hit.user = 1;
        hit.grid = pick.step < 0.25 ? pick.step : snapStepBeats();
        return;
    }

    const double step = stepForNewHit (*this, clickable, clickTime, snapStepBeats());
    const double time = gridLineAtOrBefore (gridMapper, clickTime, step);
    dragNoteIndex = addUserHit (*this, time, step);
    dragOffsetSeconds = clickTime - time;
    repaint();
}

void TrackLaneComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (isShaker())
        return;

    const auto l = layout();
    if (draggingThreshold)
    {
        const float value = l.thresholdAtY (e.position.y - thresholdGrabOffset);
        if (value < 0.0f)
            return;
        threshold = value;
        if (onThresholdChanged)
            onThresholdChanged (threshold);
        if (onChanged)
            onChanged();
        repaint();
        return;
    }

    if (dragNoteIndex == -1 || !e.mods.isLeftButtonDown())
        return;
    // An undo or a restore may have replaced the hits under the drag.
    if (!juce::isPositiveAndBelow (dragNoteIndex, (int)notes.size()) || !isUserHit (notes[(size_t)dragNoteIndex]))
    {
        dragNoteIndex = -1;
        return;
    }

    double t = l.timeAtX (e.position.x, viewStartSeconds, viewEndSeconds - viewStartSeconds) - dragOffsetSeconds;
    t = std::max (0.0, t);
    if (snapEnabled)
        t = smartSnapTime (*this, t);
    // Moved into its place at once: the list stays sorted for everyone who
    // reads it during the drag.
    dragNoteIndex = moveHit (*this, dragNoteIndex, t);
    repaint();
}

void TrackLaneComponent::mouseUp (const juce::MouseEvent&)
{
    if (isShaker())
        return;
    if (draggingThreshold)
    {
        draggingThreshold = false;
        return;
    }
    if (dragNoteIndex == -1)
        return;
    endHitDrag();
}

void TrackLaneComponent::endHitDrag()
{
    if (juce::isPositiveAndBelow (dragNoteIndex, (int)notes.size()) && isUserHit (notes[(size_t)dragNoteIndex]))
        settleDroppedHit (*this, dragNoteIndex);
    std::stable_sort (notes.begin(), notes.end(), [] (const DrumNote& a, const DrumNote& b)
                      { return a.time < b.time; });
    dragNoteIndex = -1;
    repaint();
    if (onEditFinished)
        onEditFinished();
}

void TrackLaneComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Never handed on to the parent: the wheel over a lane zooms and scrolls.
    const auto l = layout();
    const int x = (int)std::trunc (e.position.x), y = (int)std::trunc (e.position.y);
    const double span = viewEndSeconds - viewStartSeconds;
    if (x < l.headerWidth || x >= l.width || y < 0 || y >= l.drawnHeight || l.contentWidth <= 0 || !(span > 0.0) || !onMouseWheel)
        return;
    const double fraction = juce::jlimit (0.0, 1.0, (e.position.x - l.headerWidth) / (double)l.contentWidth);
    onMouseWheel (viewStartSeconds + fraction * span, wheel.deltaX, wheel.deltaY);
}
