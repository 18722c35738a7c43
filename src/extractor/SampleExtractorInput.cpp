// The sample extractor's mouse and keys: the markers, envelope handles and
// slice edges dragged on the waveforms, the timeline's pan, edits, threshold
// and wheel, dragging a sample out as a file, and undo and redo.

#include "extractor/SampleExtractorComponent.h"
#include "extractor/ExtractorLayout.h"
#include "extractor/SampleExtractorGeometry.h"
#include "platform/PlatformServices.h"

#include <cmath>

namespace ext = tamril::extractor;
using namespace tamril::extractor::view;

namespace
{
// Left and top edges included, right and bottom excluded.
bool inside (const juce::Rectangle<float>& r, juce::Point<float> p)
{
    return hasArea (r) && toBox (r).contains (p.x, p.y);
}
// Edges included on every side.
bool insideInclusive (const juce::Rectangle<int>& r, juce::Point<float> p)
{
    // Two bands that share an edge both accept a point on it, so the order in which the callers
    // test them decides which one gets the mouse.
    return !r.isEmpty() && p.x >= (float)r.getX() && p.x <= (float)r.getRight() && p.y >= (float)r.getY() && p.y <= (float)r.getBottom();
}

// The handles are measured against the sample on display, which is a different buffer in each
// presentation.
const juce::AudioBuffer<float>& shownWaveformSample (const SampleExtractorComponent& x)
{
    return x.summaryPresentation ? x.summarySampleBuffer : x.editSampleBuffer;
}

double shownLengthMs (const SampleExtractorComponent& x)
{
    return ext::envelopeLengthMs (shownWaveformSample (x).getNumSamples(), x.hitWindowSampleRate);
}
} // namespace

// Worked out afresh from timelineArea and currentThreshold on each call, so the line follows both
// a resize and a threshold drag.
float SampleExtractorComponent::currentThresholdLineY() const
{
    return ext::thresholdLineY (ext::timelineBands (toBox (timelineArea)), currentThreshold);
}

// Goes through the possible targets in turn, and once one has claimed the cursor the later tests
// are skipped. The cursor is set once at the end, which also restores the normal one when nothing
// matched.
void SampleExtractorComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool full = !summaryPresentation;
    auto cursor = juce::MouseCursor::NormalCursor;
    bool decided = false;

    // The presentation is tested as well as the area because resized leaves timelineArea untouched
    // in the summary, where it can still hold a rectangle from the full view.
    if (full && inside (timelineArea, p))
    {
        const auto bands = ext::timelineBands (toBox (timelineArea));
        if (insideInclusive (toRect (bands.pan), p))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            decided = true;
        }
        else if (insideInclusive (toRect (bands.hit), p) && std::abs ((int)p.y - (int)currentThresholdLineY()) <= 15)
        {
            cursor = juce::MouseCursor::UpDownResizeCursor;
            decided = true;
        }
    }
    if (!decided && hasArea (sampleWaveformArea))
    {
        const auto w = toBox (sampleWaveformArea);
        // The sliders hold percentages and markerX takes a fraction, so a start of 25 is passed as
        // 0.25.
        if (ext::hitsMarker (w, ext::markerX (w, startSlider.getValue() / 100.0), p.x, p.y) || ext::hitsMarker (w, ext::markerX (w, endSlider.getValue() / 100.0), p.x, p.y))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            decided = true;
        }
        else if (ext::handleAt (ext::envelopeFrame (w), ext::envelopeShape (envelopeValuesOf (*this), shownLengthMs (*this)), p.x,
                                p.y) != -1)
        {
            // Only the decision is recorded: the normal cursor stays over a handle, and the
            // dragging hand further down is kept from replacing it.
            decided = true;
        }
    }
    if (!decided && full && hasArea (inspectorWaveformArea))
    {
        // Despite their names, hitStartPct and hitEndPct are fractions already and are passed
        // without dividing by 100.
        const auto v = toBox (inspectorWaveformArea);
        if (ext::hitsMarker (v, ext::markerX (v, hitStartPct), p.x, p.y) || ext::hitsMarker (v, ext::markerX (v, hitEndPct), p.x, p.y))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            decided = true;
        }
    }
    if (!decided && (inside (sampleWaveformArea, p) || (full && inside (inspectorWaveformArea, p))))
        cursor = juce::MouseCursor::DraggingHandCursor;
    setMouseCursor (cursor);
}

// Finds what was pressed and arms the matching state; mouseDrag acts on that state and mouseUp
// clears it. The first match returns, so one press does not arm two drags.
void SampleExtractorComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool full = !summaryPresentation;

    // Markers first: a handle over a marker leaves the marker to the mouse.
    if (hasArea (sampleWaveformArea))
    {
        const auto w = toBox (sampleWaveformArea);
        if (ext::hitsMarker (w, ext::markerX (w, startSlider.getValue() / 100.0), p.x, p.y))
        {
            // Taken before the drag changes anything, so the snapshot holds the values from before
            // the press.
            saveSnapshot();
            draggingStartMarker = true;
            return;
        }
        // The start marker has been tested already, so where both markers are within reach the
        // start is the one that moves.
        if (ext::hitsMarker (w, ext::markerX (w, endSlider.getValue() / 100.0), p.x, p.y))
        {
            saveSnapshot();
            draggingEndMarker = true;
            return;
        }
    }

    if (full)
    {
        if (hasArea (inspectorWaveformArea))
        {
            const auto v = toBox (inspectorWaveformArea);
            if (ext::hitsMarker (v, ext::markerX (v, hitStartPct), p.x, p.y))
            {
                saveSnapshot();
                draggingSliceStart = true;
                return;
            }
            if (ext::hitsMarker (v, ext::markerX (v, hitEndPct), p.x, p.y))
            {
                saveSnapshot();
                draggingSliceEnd = true;
                return;
            }
        }
        // There is no return here: the press plays the slice and then goes on to record
        // mouseDownPoint, which lets the same press become a file drag.
        if (inside (inspectorWaveformArea, p))
            playHitInspectorSlice();

        if (inside (timelineArea, p))
        {
            const auto bands = ext::timelineBands (toBox (timelineArea));
            const auto hitBand = toRect (bands.hit);
            // Other buttons neither pan, move the threshold nor start an edit; a press in the hit
            // band only goes to onTimelineMouse. That callback's second argument is 0 for a press,
            // 1 for a drag and 2 for a release.
            if (!e.mods.isLeftButtonDown())
            {
                draggingThreshold = false;
                if (insideInclusive (hitBand, p))
                {
                    // The band is stored before onTimelineMouse is called, here and at the other
                    // calls, so that it is already current when the handler runs.
                    timelineMouseBand = hitBand;
                    if (onTimelineMouse)
                        onTimelineMouse (e, 0);
                    return;
                }
            }
            else if (insideInclusive (toRect (bands.pan), p))
            {
                timelinePanActive = true;
                // The anchor for the whole pan. Distances are measured from it and not from the
                // last event: a press at 200 dragged to 230 and then 250 reports 30 and then 50.
                panStartX = p.x;
                panBand = toRect (bands.pan);
                if (onTimelinePan)
                    onTimelinePan (0, 0.0);
                return;
            }
            else if (insideInclusive (hitBand, p) && std::abs (p.y - currentThresholdLineY()) <= 15.0f)
            {
                // This test comes before the edit, so within 15 pixels of the line the threshold
                // wins and an edit cannot begin there.
                draggingThreshold = true;
                return;
            }
            else if (insideInclusive (hitBand, p))
            {
                timelineEditActive = true;
                // The band is kept from the press, so the edit goes on with the same rectangle
                // even when the pointer leaves it.
                editBand = hitBand;
                timelineMouseBand = hitBand;
                if (onTimelineMouse)
                    onTimelineMouse (e, 0);
                return;
            }
        }
    }

    // The envelope handles, decay end first.
    draggedEnvelopeHandle = -1;
    // Stored for mouseDrag, which decides about a file drag by where the press was.
    mouseDownPoint = p.roundToInt();
    if (hasArea (sampleWaveformArea))
    {
        const auto w = toBox (sampleWaveformArea);
        const int handle = ext::handleAt (ext::envelopeFrame (w), ext::envelopeShape (envelopeValuesOf (*this), shownLengthMs (*this)),
                                          p.x, p.y);
        if (handle != -1)
        {
            saveSnapshot();
            draggedEnvelopeHandle = handle;
        }
    }
}

// The branches are in order of priority and each one that handles the drag returns. The file drag
// is last, so it starts only when no marker, handle or timeline drag has taken the event.
void SampleExtractorComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool full = !summaryPresentation;

    if (timelinePanActive)
    {
        if (onTimelinePan)
            onTimelinePan (1, (double)(p.x - panStartX));
        return;
    }
    if (timelineEditActive && !editBand.isEmpty())
    {
        timelineMouseBand = editBand;
        if (onTimelineMouse)
            onTimelineMouse (e, 1);
        return;
    }
    if (full && draggingThreshold)
    {
        // A timeline too short for a hit band moves nothing.
        if (const auto t = ext::thresholdForMouseY (ext::timelineBands (toBox (timelineArea)), p.y))
        {
            currentThreshold = *t;
            const int id = instrumentCombo.getSelectedId();
            // Combo ids 1 to 9 map to threshold slots 0 to 8. With another id only the current
            // threshold changes, as there is no slot to keep it in.
            if (id >= 1 && id <= 9)
                thresholds[(size_t)id - 1] = *t;
            if (onThresholdChanged)
                onThresholdChanged (*t);
            // Which peaks count as valid depends on the threshold, so the label's count has to be
            // redone as the line moves.
            updateHitInfoLabel();
            repaint();
        }
        return;
    }
    // Passes on drags that armed no edit, such as one with another button. No band was kept from
    // the press, so the pointer itself must be inside the hit band.
    if (full && inside (timelineArea, p) && onTimelineMouse)
    {
        const auto hitBand = toRect (ext::timelineBands (toBox (timelineArea)).hit);
        if (insideInclusive (hitBand, p))
        {
            timelineMouseBand = hitBand;
            onTimelineMouse (e, 1);
            return;
        }
    }
    if ((draggingStartMarker || draggingEndMarker) && hasArea (sampleWaveformArea))
    {
        // The position becomes a percentage, 0.25 giving 25. The synchronous notification makes
        // the slider's listeners run before this returns, unlike the silent updates for the
        // handles below.
        const double f = ext::fractionAcross (toBox (sampleWaveformArea), p.x);
        (draggingStartMarker ? startSlider : endSlider).setValue (f * 100.0, juce::sendNotificationSync);
        return;
    }
    if ((draggingSliceStart || draggingSliceEnd) && hasArea (inspectorWaveformArea))
    {
        const double f = ext::fractionAcross (toBox (inspectorWaveformArea), p.x);
        // Each edge stops 0.01 short of the other, so the slice cannot close or turn round: with
        // the end at 0.5 the start goes no further than 0.49.
        if (draggingSliceStart)
            hitStartPct = juce::jmin (f, hitEndPct - 0.01);
        else
            hitEndPct = juce::jmax (f, hitStartPct + 0.01);
        repaint();
        return;
    }
    if (draggedEnvelopeHandle != -1)
    {
        const auto v = ext::dragEnvelopeHandle (draggedEnvelopeHandle, envelopeValuesOf (*this), shownLengthMs (*this),
                                                ext::envelopeFrame (toBox (sampleWaveformArea)), p.x, p.y);
        // One handle can change several values. All five are written silently, and the ranges, the
        // pad and the picture are then updated once instead of once for each slider.
        const auto quiet = juce::dontSendNotification;
        attackKnob.setValue (v.attack, quiet);
        holdSlider.setValue (v.hold, quiet);
        decaySlider.setValue (v.decay, quiet);
        sustainSlider.setValue (v.sustain, quiet);
        releaseKnob.setValue (v.release, quiet);
        updateKnobRanges();
        saveCurrentSettingsToPad();
        repaint();
        return;
    }
    if (draggingThreshold || dragOutStarted)
        return;

    // Dragging a waveform out of the window as a file, once per press.
    const auto down = mouseDownPoint.toFloat();
    // The press decides which sample is dragged, since the pointer may have left the waveform by
    // now.
    const bool fromInspector = full && inside (inspectorWaveformArea, down);
    const bool fromSample = inside (sampleWaveformArea, down);
    if (!fromInspector && !fromSample)
        return;
    // Set before the path is known, so a press that yields no file does not ask again on each
    // further movement. mouseUp clears it for the next press.
    dragOutStarted = true;
    juce::String path;
    if (fromInspector)
    {
        if (exportDragButton.getDragFilePath)
            path = exportDragButton.getDragFilePath();
    }
    else if (getDragFileForCurrentSample)
    {
        path = getDragFileForCurrentSample().getFullPathName();
    }
    if (path.isNotEmpty())
        startFileDrag (path);
}

// Climbs through the parents and starts the drag only if one of them is a DragAndDropContainer;
// without such a parent nothing happens.
void SampleExtractorComponent::startFileDrag (const juce::String& path)
{
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::DragAndDropContainer*> (c) != nullptr)
        {
            tamril::platform::PlatformServices::get().dragFilesOut ({path}, false, this);
            return;
        }
}

void SampleExtractorComponent::mouseUp (const juce::MouseEvent& e)
{
    // A pan arms nothing else, so its release reports the final distance from the anchor and
    // leaves at once.
    if (timelinePanActive)
    {
        timelinePanActive = false;
        if (onTimelinePan)
            onTimelinePan (2, (double)(e.position.x - panStartX));
        return;
    }
    if (timelineEditActive)
    {
        timelineEditActive = false;
        // The release is reported wherever the pointer is, using the band from the press, so a
        // started edit gets its ending even outside the timeline.
        if (!editBand.isEmpty() && onTimelineMouse)
        {
            timelineMouseBand = editBand;
            onTimelineMouse (e, 2);
        }
        editBand = {};
    }
    else if (!summaryPresentation && inside (timelineArea, e.position))
    {
        const auto hitBand = toRect (ext::timelineBands (toBox (timelineArea)).hit);
        if (insideInclusive (hitBand, e.position) && onTimelineMouse)
        {
            timelineMouseBand = hitBand;
            onTimelineMouse (e, 2);
        }
    }

    // Both answers are read before the flags are cleared, because the work after the drag depends
    // on them.
    const bool sliceEdit = draggingSliceStart || draggingSliceEnd;
    const bool sampleEdit = draggingStartMarker || draggingEndMarker || draggedEnvelopeHandle != -1;
    draggingStartMarker = draggingEndMarker = draggingSliceStart = draggingSliceEnd = draggingThreshold = false;
    dragOutStarted = false;
    draggedEnvelopeHandle = -1;
    // A slice edit is reported and its slice played, while marker and handle edits are saved to
    // the pad and the sample is auditioned. Waiting for the release keeps playback from starting
    // over with each movement.
    if (sliceEdit)
    {
        if (onSettingsEdited)
            onSettingsEdited();
        playHitInspectorSlice();
    }
    else if (sampleEdit)
    {
        saveCurrentSettingsToPad();
        triggerAudition (true);
    }
    repaint();
}

void SampleExtractorComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel zooms the timeline's body; the strips on top leave it alone.
    if (summaryPresentation || !inside (timelineArea, e.position) || !onTimelineWheel)
        return;
    // With the timeline's top at 100, a wheel turn at 127 is ignored and one at 128 zooms.
    if (e.position.y < timelineArea.getY() + 28.0f)
        return;
    // The pointer is sent as a fraction of the width, so the receiver needs no pixel sizes to know
    // where the zoom was asked for.
    onTimelineWheel (ext::fractionAcross (toBox (timelineArea), e.position.x), wheel.deltaY);
}

bool SampleExtractorComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (!mods.isCommandDown() && !mods.isCtrlDown())
        return false;
    // With Ctrl held the text character can be a control code instead of a letter, so the key code
    // is tested as well.
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const int code = key.getKeyCode();
    const bool z = c == 'z' || code == 'Z' || code == 'z';
    const bool y = c == 'y' || code == 'Y' || code == 'y';
    if (z && !mods.isShiftDown())
    {
        undo();
        return true;
    }
    if ((z && mods.isShiftDown()) || y)
    {
        redo();
        return true;
    }
    // Keys not used here are reported as unhandled, so that other components can still act on
    // them.
    return false;
}
