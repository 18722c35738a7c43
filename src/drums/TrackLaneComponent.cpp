#include "drums/TrackLaneComponent.h"
#include "drums/DrumInstruments.h"
#include "drums/LaneHitEditing.h"
#include "drums/LaneQuantiser.h"
#include "drums/MidiExportNames.h"
#include "drums/MidiFileWriter.h"
#include "drums/SnapSteps.h"
#include "lookandfeel/ChannelSnapComboLF.h"
#include "lookandfeel/CustomComboBoxLookAndFeel.h"
#include "lookandfeel/CustomFaderLookAndFeel.h"
#include "lookandfeel/CustomRotaryKnobLookAndFeel.h"
#include "lookandfeel/EmbeddedAssets.h"
#include "lookandfeel/MuteSoloButtonLF.h"
#include "platform/DragFolder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
using namespace tamril::drums;

constexpr int kHeaderWidth = 160;
constexpr float kDisabledAlpha = 0.32f;
const juce::Colour kGreyText{0xff9aa0a6};

juce::Colour colourOf (const char* text)
{
    // Colours are written with six digits (opaque) or eight (alpha first).
    juce::String hex (text);
    hex = hex.trimCharactersAtStart ("#");
    return juce::Colour (hex.length() <= 6 ? (0xff000000u | (juce::uint32)hex.getHexValue32()) : (juce::uint32)hex.getHexValue32());
}

juce::String strokeIconSvg (std::initializer_list<const char*> paths, const char* stroke)
{
    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\""
        << stroke << "\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    for (auto* d : paths)
        svg << "<path d=\"" << d << "\"/>";
    svg << "</svg>";
    return svg;
}

void setStrokeIcon (juce::DrawableButton& button, std::initializer_list<const char*> paths)
{
    auto normal = EmbeddedAssets::createDrawableFromSvgString (strokeIconSvg (paths, "#9AA0A6"));
    auto over = EmbeddedAssets::createDrawableFromSvgString (strokeIconSvg (paths, "#66FCF1"));
    if (normal != nullptr && over != nullptr)
        button.setImages (normal.get(), over.get(), over.get());
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
}

// A U-shaped magnet with its two pole bars.
const char* const kMagnetSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"#5A6270\" stroke=\"#5A6270\""
    " stroke-width=\"1\" stroke-linejoin=\"round\">"
    "<path d=\"M5 4h4v8a3 3 0 0 0 6 0V4h4v8a7 7 0 0 1-14 0z\" fill=\"none\" stroke-width=\"2\"/>"
    "<rect x=\"5\" y=\"4\" width=\"4\" height=\"3\"/><rect x=\"15\" y=\"4\" width=\"4\" height=\"3\"/>"
    "</svg>";

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8)alpha);
}

// Rounding of hit times into the drawing's cache key.
juce::uint32 low32 (double x)
{
    return (juce::uint32) (std::llround (x) & 0xffffffffLL);
}
} // namespace

//==============================================================================
TrackLaneComponent::Layout TrackLaneComponent::Layout::of (int width, int height)
{
    Layout l;
    l.width = std::max (0, width);
    l.height = std::max (0, height);
    l.drawnHeight = l.height >= 9 ? l.height - 8 : 0;
    l.headerWidth = std::min (l.width, kHeaderWidth);
    l.contentWidth = l.width - l.headerWidth;

    const int hd = l.drawnHeight;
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
    return contentWidth > 0 ? viewStart + (x - headerWidth) / contentWidth * span : viewStart;
}

float TrackLaneComponent::Layout::thresholdY (float threshold) const
{
    return (float)envelopeBand.getBottom() - (float)(envelopeBand.getHeight() - 5) * threshold;
}

float TrackLaneComponent::Layout::thresholdAtY (double y) const
{
    const int travel = envelopeBand.getHeight() - 5;
    if (travel <= 0)
        return -1.0f;
    return (float)juce::jlimit (0.0, 1.0, ((double)envelopeBand.getBottom() - y) / travel);
}

//==============================================================================
struct TrackLaneComponent::Looks
{
    MuteSoloButtonLF muteSolo;
    ChannelSnapComboLF snapCombo;
    CustomComboBoxLookAndFeel compactCombo; // on no control
    CustomFaderLookAndFeel fader;
    CustomRotaryKnobLookAndFeel knob;
};

TrackLaneComponent::TrackLaneComponent (const juce::String& name)
    : DrumLaneModel (name),
      laneColour (colourOf (kDefaultLaneColour)),
      looks (std::make_unique<Looks>())
{
    dragLabel.setFont (juce::FontOptions ("Arial", 14.0f, juce::Font::plain));
    dragLabel.setJustificationType (juce::Justification::centred);
    dragLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    dragLabel.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    dragLabel.getFileToDrag = [this]
    { return writeLabelDragFile(); };

    laneColour = colourOf (laneColourForName (name.toRawUTF8()));

    const bool shaker = isShaker();

    // Mute and solo report both states together.
    for (auto* b : {&muteButton, &soloButton})
    {
        b->setClickingTogglesState (true);
        b->setLookAndFeel (&looks->muteSolo);
        b->onClick = [this]
        {
            if (onMuteSoloChanged)
                onMuteSoloChanged (muteButton.getToggleState(), soloButton.getToggleState());
            if (onChanged)
                onChanged();
        };
    }

    setStrokeIcon (midiDownloadButton, {"M12 17V3", "m6 11 6 6 6-6", "M19 21H5"});
    midiDownloadButton.setEdgeIndent (3);
    midiDownloadButton.setTooltip ("Download Channel MIDI");
    midiDownloadButton.onClick = [this]
    {
        if (onExportMidiClicked)
            onExportMidiClicked();
    };

    setStrokeIcon (midiDragButton, {"M3 5v14", "M21 12H7", "m15 18 6-6-6-6"});
    midiDragButton.setEdgeIndent (3);
    midiDragButton.setTooltip ("Export Channel MIDI");
    midiDragButton.onDragStart = [this] (const juce::MouseEvent& e)
    {
        if (onExportMidiDragged)
            onExportMidiDragged (e);
    };

    if (auto magnet = EmbeddedAssets::createDrawableFromSvgString (kMagnetSvg))
        snapIndicator.setImages (magnet.get());
    snapIndicator.setEdgeIndent (3);
    snapIndicator.setTooltip ("Smart Snap Indicator");
    snapIndicator.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    snapIndicator.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    snapIndicator.setInterceptsMouseClicks (false, false);
    snapEnabled = true;

    for (auto* label : {&volumeLabel, &panLabel})
    {
        label->setFont (juce::FontOptions (9.0f, juce::Font::bold));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, kGreyText);
    }
    volumeLabel.setText ("VOL", juce::dontSendNotification);
    panLabel.setText ("PAN", juce::dontSendNotification);

    for (auto* fader : {&volumeSlider, &panSlider})
    {
        fader->setLookAndFeel (&looks->fader);
        fader->setSliderStyle (juce::Slider::LinearVertical);
        fader->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fader->setPopupDisplayEnabled (true, true, nullptr, 2000);
        fader->setColour (juce::Slider::thumbColourId, laneColour.brighter (0.2f));
    }
    volumeSlider.textFromValueFunction = [] (double v)
    { return volumeValueText (v); };
    volumeSlider.setRange (0.0, 1.5, 0.01);
    volumeSlider.setValue (1.0, juce::dontSendNotification);
    volumeSlider.onValueChange = [this]
    {
        if (onVolumeChanged)
            onVolumeChanged ((float)volumeSlider.getValue());
        if (onChanged)
            onChanged();
    };
    panSlider.textFromValueFunction = [] (double v)
    { return panValueText (v); };
    panSlider.setRange (-1.0, 1.0, 0.01);
    panSlider.setValue (0.0, juce::dontSendNotification);
    panSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    panSlider.onValueChange = [this]
    {
        if (onPanChanged)
            onPanChanged ((float)panSlider.getValue());
        if (onChanged)
            onChanged();
    };

    snapCombo.setLookAndFeel (&looks->snapCombo);
    for (int i = 0; i < (int)snapChoices.size(); ++i)
        snapCombo.addItem (snapChoices[(size_t)i], i + 1);
    // Set quietly: an initial selection is no edit of a session that a
    // snapshot restore may already have filled in.
    snapCombo.setSelectedId (isHiHats() ? kSnapQuarterStepId : kSnapStepId, juce::dontSendNotification);
    snapCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    // Its look writes the choice itself; the box's own text would show twice.
    snapCombo.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    snapCombo.onChange = [this]
    {
        repaint();
        if (onChanged)
            onChanged();
    };

    auto setUpKnob = [this] (juce::Slider& knob, juce::Label& label, const char* text, double maximum, double initial)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, kGreyText);
        label.setFont (juce::FontOptions (10.0f, juce::Font::bold));
        label.setJustificationType (juce::Justification::centred);
        knob.setLookAndFeel (&looks->knob);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 44, 18);
        knob.setTextBoxIsEditable (true);
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        knob.setColour (juce::Slider::rotarySliderFillColourId, laneColour);
        knob.setRange (0.0, maximum, 1.0);
        knob.setValue (initial, juce::dontSendNotification);
        knob.setTextValueSuffix ("ms");
        knob.onValueChange = [this]
        {
            repaint();
            if (onEnvelopeChanged)
                onEnvelopeChanged ((float)attackSlider.getValue(), (float)releaseSlider.getValue());
            if (onChanged)
                onChanged();
        };
    };
    setUpKnob (attackSlider, attackLabel, "ATTACK", 50.0, 2.0);
    setUpKnob (releaseSlider, releaseLabel, "RELEASE", 300.0, 50.0);

    for (auto* c : std::initializer_list<juce::Component*>{&dragLabel, &muteButton, &soloButton, &midiDownloadButton,
                                                           &midiDragButton, &snapIndicator, &volumeSlider, &panSlider,
                                                           &volumeLabel, &panLabel, &snapCombo, &attackSlider,
                                                           &releaseSlider, &attackLabel, &releaseLabel})
        addAndMakeVisible (c);

    // The shaker lane is shown but cannot be used yet: muted, its controls
    // greyed out; only its name can still be dragged.
    if (shaker)
    {
        muteButton.setToggleState (true, juce::dontSendNotification);
        for (auto* c : std::initializer_list<juce::Component*>{&muteButton, &soloButton, &snapIndicator, &snapCombo,
                                                               &attackSlider, &releaseSlider, &attackLabel, &releaseLabel,
                                                               &volumeSlider, &panSlider, &volumeLabel, &panLabel,
                                                               &midiDownloadButton, &midiDragButton})
        {
            c->setEnabled (false);
            c->setAlpha (kDisabledAlpha);
        }
    }
}

TrackLaneComponent::~TrackLaneComponent()
{
    for (auto* c : std::initializer_list<juce::Component*>{&volumeSlider, &panSlider, &snapCombo, &attackSlider,
                                                           &releaseSlider, &muteButton, &soloButton})
        c->setLookAndFeel (nullptr);
}

//==============================================================================
void TrackLaneComponent::setPeaks (const juce::Array<double>& times)
{
    storePeaks (times);
    repaint();
}

double TrackLaneComponent::envelopeNormaliserFor (const juce::Array<double>& envelope)
{
    return tamril::drums::envelopeNormaliserFor (envelope);
}

void TrackLaneComponent::setOnsetEnvelope (const juce::Array<double>& envelope)
{
    storeOnsetEnvelope (envelope);
    if (onOnsetEnvelopeChanged)
        onOnsetEnvelopeChanged (juce::Array<double> (onsetEnvelope));
    repaint();
}

bool TrackLaneComponent::isAiPeakVisible (const DrumNote& note) const
{
    return isHitVisible (*this, note);
}

juce::Array<MidiEventRecord> TrackLaneComponent::getQuantizedEvents (bool wholeTrack) const
{
    return quantizeLaneEvents (*this, wholeTrack);
}

bool TrackLaneComponent::writeRecordsToMidiFile (const juce::Array<MidiEventRecord>& records, int firstBar,
                                                 const juce::File& file, const juce::String& trackName)
{
    return tamril::drums::writeRecordsToMidiFile (records, firstBar, file, trackName);
}

juce::String TrackLaneComponent::writeLabelDragFile() const
{
    if (laneName == "SHAKER")
        return {};

    const auto events = getQuantizedEvents (false);
    if (events.isEmpty())
        return {};

    const auto folder = tamril::platform::DragFolder::fresh();
    if (folder == juce::File())
        return {};
    const auto target = folder.getChildFile (laneName + " - " + fileNameWord (projectName, "Project") + ".mid");
    // The lane's lowest hit starts bar 1 here, whatever range is selected.
    return writeRecordsToMidiFile (events, 0, target, laneName) ? target.getFullPathName() : juce::String();
}

double TrackLaneComponent::stemLevel (double start, double end) const
{
    if (stemThumbnail == nullptr)
        return 0.0;
    const double length = stemThumbnail->getTotalLength();
    if (!(length > 0.0))
        return 0.0;
    end = std::min (end, length);
    if (start >= end)
        return 0.0;

    float level = 0.0f;
    for (int ch = 0; ch < std::max (1, stemThumbnail->getNumChannels()); ++ch)
    {
        float low = 0.0f, high = 0.0f;
        stemThumbnail->getApproximateMinMax (start, end, ch, low, high);
        level = std::max ({level, std::abs (low), std::abs (high)});
    }
    return level;
}

double TrackLaneComponent::snapStepBeats() const
{
    return tamril::drums::snapStepBeats (snapCombo.getSelectedId());
}

double TrackLaneComponent::viewSpan() const
{
    const double span = viewEndSeconds - viewStartSeconds;
    return span > 0.0 ? span : 1.0;
}

juce::String TrackLaneComponent::volumeValueText (double gain)
{
    const double db = 20.0 * std::log10 (std::max (gain, 0.0001));
    if (db <= -70.0)
        return "-inf dB";
    return juce::String (db, 1) + " dB";
}

juce::String TrackLaneComponent::panValueText (double pan)
{
    const double magnitude = std::abs (pan);
    if (magnitude < 0.01)
        return "C";
    // Rounded: a fader at -0.10 holds -0.0999..., which must read 10 %.
    const int percent = (int)std::lround (magnitude * 100.0);
    return juce::String (pan < 0.0 ? "L " : "R ") + juce::String (percent) + "%";
}

//==============================================================================
void TrackLaneComponent::resized()
{
    dragLabel.setText (laneName, juce::dontSendNotification);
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

//==============================================================================
// Mouse editing. The header is the controls' own; the lane reacts right of it.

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

//==============================================================================
// Painting.

bool TrackLaneComponent::PaintKey::matches (const PaintKey& o) const
{
    auto near = [] (double a, double b, double tolerance)
    { return std::abs (a - b) <= tolerance; };
    return width == o.width && height == o.height && scale100 == o.scale100 && snapId == o.snapId && envelopeFrames == o.envelopeFrames && envelopeRevision == o.envelopeRevision && hitCount == o.hitCount && thumbnailSamples == o.thumbnailSamples && hitHash == o.hitHash && hasGrid == o.hasGrid && near (viewStart, o.viewStart, 0.00001) && near (viewEnd, o.viewEnd, 0.00001) && near (gridOffset, o.gridOffset, 0.00001) && near (threshold, o.threshold, 0.00001) && near (bpm, o.bpm, 0.0001) && near (attack, o.attack, 0.0001) && near (release, o.release, 0.0001) && near (thumbnailLength, o.thumbnailLength, 0.0001);
}

TrackLaneComponent::PaintKey TrackLaneComponent::currentPaintKey (float scale) const
{
    PaintKey k;
    k.width = getWidth();
    k.height = getHeight();
    k.scale100 = juce::roundToInt (100.0f * scale);
    k.viewStart = viewStartSeconds;
    k.viewEnd = viewEndSeconds;
    k.bpm = bpm;
    k.gridOffset = gridOffsetSeconds;
    k.threshold = threshold;
    k.attack = attackSlider.getValue();
    k.release = releaseSlider.getValue();
    if (stemThumbnail != nullptr)
    {
        k.thumbnailLength = stemThumbnail->getTotalLength();
        k.thumbnailSamples = stemThumbnail->getNumSamplesFinished();
    }
    k.snapId = snapCombo.getSelectedId();
    k.envelopeFrames = onsetEnvelope.size();
    k.envelopeRevision = envelopeRevision;
    k.hitCount = notes.size();

    // FNV-1a over the hits near the shown range.
    juce::uint32 hash = 2166136261u;
    auto mix = [&hash] (juce::uint32 v)
    {
        hash ^= v;
        hash *= 16777619u;
    };
    auto it = std::lower_bound (notes.begin(), notes.end(), viewStartSeconds - 0.5,
                                [] (const DrumNote& n, double t)
                                { return n.time < t; });
    for (; it != notes.end() && it->time <= viewEndSeconds + 0.5; ++it)
    {
        mix (low32 (it->time * 10000.0));
        mix (it->user);
        mix (low32 (it->grid * 10000.0));
    }
    k.hitHash = hash;
    k.hasGrid = gridMapper.beatTimes.size() >= 2;
    return k;
}

void TrackLaneComponent::paint (juce::Graphics& g)
{
    const auto l = layout();
    if (l.width <= 0 || l.height <= 0)
        return;

    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto key = currentPaintKey (scale);
    if (!paintCache.isValid() || !key.matches (paintCacheKey))
    {
        paintCache = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float)l.width * scale)),
                                  std::max (1, juce::roundToInt ((float)l.height * scale)), true);
        juce::Graphics cg (paintCache);
        cg.addTransform (juce::AffineTransform::scale (scale));
        drawLane (cg, l);
        paintCacheKey = key;
    }

    g.setOpacity (1.0f);
    g.drawImage (paintCache, getLocalBounds().toFloat());

    const double span = viewSpan();
    if (!isShaker() && playheadSeconds >= viewStartSeconds && playheadSeconds <= viewEndSeconds)
    {
        const float x = (float)(kHeaderWidth + std::max (l.width - kHeaderWidth, 0) * (playheadSeconds - viewStartSeconds) / span);
        const float bottom = (float)l.noteStrip.getBottom();
        const juce::Colour yellow (0xffffff00);
        g.setColour (withAlphaByte (yellow, 0x33));
        g.fillRect (x - 1.5f, 0.0f, 3.0f, bottom);
        g.setColour (yellow);
        g.fillRect (x - 0.25f, 0.0f, 0.5f, bottom);
        juce::Path head;
        head.addTriangle (x - 4.0f, 0.0f, x + 4.0f, 0.0f, x, 6.0f);
        g.fillPath (head);
    }

    g.setColour (withAlphaByte (juce::Colours::white, 0x1F));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, (float)std::max (l.width - 1, 0), (float)std::max (l.drawnHeight - 1, 0)), 1.0f);
}

void TrackLaneComponent::drawLane (juce::Graphics& g, const Layout& l)
{
    const int hw = l.headerWidth, hd = l.drawnHeight;

    // Header.
    g.setColour (juce::Colour (0xff0f1116));
    g.fillRect (0, 0, hw, hd);
    const int stripe = std::min (l.width, 4);
    g.setColour (laneColour);
    g.fillRect (0, 0, stripe, hd);
    const int divider = std::min (hw - stripe, 2);
    g.setColour (withAlphaByte (juce::Colours::white, 0x14));
    g.fillRect (hw - divider, 0, divider, hd);

    if (l.contentWidth <= 0 || hd <= 0)
        return;
    g.reduceClipRegion (hw, 0, l.contentWidth, hd);

    // Backgrounds.
    const int up = l.envelopeBand.getBottom();
    const auto& strip = l.noteStrip;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff12151d), 0.0f, 0.0f, juce::Colour (0xff08090c), 0.0f, (float)up, false));
    g.fillRect (l.waveformBand);
    g.fillRect (l.envelopeBand);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff12151d), 0.0f, (float)strip.getY(), juce::Colour (0xff08090c), 0.0f,
                                             (float)strip.getBottom(), false));
    g.fillRect (strip);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 0x80), 0.0f, (float)strip.getY(),
                                             juce::Colours::transparentBlack, 0.0f, (float)strip.getY() + 10.0f, false));
    g.fillRect (strip.withHeight (std::min (10, strip.getHeight())));
    g.setColour (withAlphaByte (juce::Colours::white, 0x0A));
    g.fillRect (strip.getX(), strip.getY(), strip.getWidth(), 1);

    if (isShaker())
    {
        for (const auto& band : {l.waveformBand, l.envelopeBand, l.noteStrip})
        {
            g.setColour (withAlphaByte (juce::Colour (0xff050609), 0xB8));
            g.fillRect (band);
            g.setColour (withAlphaByte (juce::Colours::white, 0x0D));
            g.drawRect (band, 1);
            g.setColour (withAlphaByte (juce::Colours::white, 0x57));
            g.setFont (juce::FontOptions (11.5f, juce::Font::bold));
            g.drawText ("CURRENTLY UNAVAILABLE", band, juce::Justification::centred, true);
        }
        return;
    }

    drawGridLines (g, l);

    {
        juce::Graphics::ScopedSaveState upper (g);
        g.reduceClipRegion (hw, 0, l.contentWidth, up);
        if (stemThumbnail != nullptr && stemThumbnail->getTotalLength() > 0.0)
        {
            g.setColour (withAlphaByte (laneColour, 0xE6));
            stemThumbnail->drawChannel (g, l.waveformBand, viewStartSeconds, viewEndSeconds, 0, 1.0f);
        }
        drawEnvelopeAndGates (g, l);
    }

    drawThreshold (g, l);

    g.setColour (withAlphaByte (juce::Colours::white, 0x33));
    for (const auto& band : {l.waveformBand, l.envelopeBand, l.noteStrip})
        g.drawRect (band, 1);

    drawHits (g, l);
}

void TrackLaneComponent::drawGridLines (juce::Graphics& g, const Layout& l)
{
    const double span = viewSpan();
    const double ss = snapStepBeats();
    const double gs = ss > 0.0 ? ss : 0.25;
    const double b0 = gridMapper.timeToBeat (viewStartSeconds), b1 = gridMapper.timeToBeat (viewEndSeconds);
    const double ppb = l.contentWidth / std::max (b1 - b0, 0.01);

    double step = ppb < 12.0 ? 4.0 : (gs * ppb < 4.5 ? 1.0 : gs);
    double first = std::floor (b0 / step) * step;
    if ((b1 - first) / step > 1500.0)
    {
        step = 4.0;
        first = std::floor (b0 / 4.0) * 4.0;
    }

    const double pixelsPerSecond = l.contentWidth / span;
    const double right = l.headerWidth + l.contentWidth;
    for (int k = 0;; ++k)
    {
        const double p = first + k * step;
        if (p > b1 + 0.00001)
            break;
        const double x = l.xOfTime (gridMapper.beatToTime (p), viewStartSeconds, span);
        if (x < l.headerWidth || x > right)
            continue;
        const auto visible = computeAdaptiveGridVisibility (gridMapper, p, gs, pixelsPerSecond, ss > 0.0);

        float width = 0.0f;
        if (std::abs (p / 4.0 - std::round (p / 4.0)) < 0.01)
        {
            if (!visible.showBars)
                continue;
            g.setColour (withAlphaByte (juce::Colours::white, 0x73));
            width = 2.0f;
        }
        else if (std::abs (p - std::round (p)) < 0.01)
        {
            if (!visible.showBeats)
                continue;
            g.setColour (withAlphaByte (juce::Colour (0xff45a29e), 0x59));
            width = 1.5f;
        }
        else
        {
            if (!visible.showSubdivisions)
                continue;
            g.setColour (withAlphaByte (juce::Colours::white, 0x1F));
            width = 1.0f;
        }
        for (const auto& band : {l.waveformBand, l.envelopeBand, l.noteStrip})
            g.drawLine ((float)x, (float)band.getY(), (float)x, (float)band.getBottom(), width);
    }
}

void TrackLaneComponent::drawEnvelopeAndGates (juce::Graphics& g, const Layout& l)
{
    const int n = onsetEnvelope.size();
    envelopeSpanSeconds = envelopeSpanFor (n);
    envelopeDisplayMax = 0.0001;
    if (n == 0 || !(envelopeSpanSeconds > 0.0))
        return;

    const double es = envelopeSpanSeconds;
    auto frameAt = [n, es] (double t)
    { return juce::jlimit (0, n - 1, (int)(t / es * n)); };
    const int i0 = frameAt (viewStartSeconds), i1 = frameAt (viewEndSeconds);
    if (i1 < i0)
        envelopeDisplayMax = 1.0;
    else
    {
        double peak = 0.0001;
        for (int i = i0; i <= i1; ++i)
            peak = std::max (peak, onsetEnvelope.getUnchecked (i));
        envelopeDisplayMax = peak < 0.15 ? 1.0 : peak;
    }

    // The envelope is drawn against the same divisor the hits and the gate
    // are judged by, so a hit above the line is a hit that is kept.
    const double divisor = envelopeNormaliser > 0.00001 ? envelopeNormaliser : 1.0;
    const double span = viewSpan();
    const auto eb = (float)l.envelopeBand.getBottom();
    const auto travel = (float)(l.envelopeBand.getHeight() - 5);
    auto frameTime = [n, es] (int i)
    { return (double)i / n * es; };

    juce::Path envelope;
    envelope.startNewSubPath ((float)l.headerWidth, eb);
    const int stride = std::max ((i1 - i0) / std::max (l.contentWidth, 1), 1);
    for (int i = i0; i <= i1; i += stride)
        envelope.lineTo ((float)l.xOfTime (frameTime (i), viewStartSeconds, span),
                         eb - travel * (float)(onsetEnvelope.getUnchecked (i) / divisor));
    envelope.lineTo ((float)(l.headerWidth + l.contentWidth), eb);
    envelope.closeSubPath();

    // Where the gate opens: frames at or above the threshold, widened by the
    // attack before and the release after.
    const double attack = attackSlider.getValue() / 1000.0, release = releaseSlider.getValue() / 1000.0;
    struct Region
    {
        double start, end;
    };
    std::vector<Region> raw, extended;
    const int s0 = juce::jlimit (0, n - 1, (int)((viewStartSeconds - 2.0) / es * n));
    const int s1 = juce::jlimit (0, n - 1, (int)((viewEndSeconds + 2.0) / es * n));
    bool open = false;
    double openedAt = 0.0;
    auto close = [&] (double at)
    {
        raw.push_back ({openedAt, std::max (at, openedAt)});
        extended.push_back ({openedAt - attack, std::max (at + release, openedAt - attack)});
    };
    for (int i = s0; i <= s1; ++i)
    {
        const bool isOpen = (float)(onsetEnvelope.getUnchecked (i) / divisor) >= threshold;
        if (isOpen && !open)
            openedAt = frameTime (i);
        else if (!isOpen && open)
            close (frameTime (i));
        open = isOpen;
    }
    if (open)
        close (frameTime (s1));

    std::vector<Region> merged;
    for (const auto& r : extended)
    {
        if (!merged.empty() && r.start <= merged.back().end)
            merged.back().end = std::max (merged.back().end, r.end);
        else
            merged.push_back (r);
    }

    juce::Path extendedClip, rawClip;
    auto drawRegions = [&] (const std::vector<Region>& regions, int alpha, juce::Path& clip)
    {
        const double left = l.headerWidth, right = l.headerWidth + l.contentWidth;
        for (const auto& r : regions)
        {
            if (r.end < viewStartSeconds || r.start > viewEndSeconds)
                continue;
            const double x1 = juce::jlimit (left, right, l.xOfTime (r.start, viewStartSeconds, span));
            const double x2 = juce::jlimit (left, right, l.xOfTime (r.end, viewStartSeconds, span));
            if (x2 <= x1)
                continue;
            g.setColour (withAlphaByte (laneColour, alpha));
            g.fillRect (juce::Rectangle<double> (x1, eb - 3.0, x2 - x1, 3.0).toFloat());
            clip.addRectangle (juce::Rectangle<double> (x1, l.envelopeBand.getY(), x2 - x1, l.envelopeBand.getHeight()).toFloat());
        }
    };
    drawRegions (merged, 0x66, extendedClip);
    drawRegions (raw, 0xE6, rawClip);

    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (withAlphaByte (laneColour, 0x1A));
    g.fillPath (envelope);
    g.setColour (withAlphaByte (laneColour, 0x33));
    g.strokePath (envelope, thin);

    auto fillWithin = [&] (const juce::Path& clip, int fillAlpha, float strokeWidth, int strokeAlpha)
    {
        if (clip.isEmpty())
            return;
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clip);
        g.setColour (withAlphaByte (laneColour, fillAlpha));
        g.fillPath (envelope);
        g.setColour (withAlphaByte (laneColour, strokeAlpha));
        g.strokePath (envelope, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };
    fillWithin (extendedClip, 0x59, 1.2f, 0x80);
    fillWithin (rawClip, 0x99, 1.5f, 0xFF);
}

void TrackLaneComponent::drawThreshold (juce::Graphics& g, const Layout& l)
{
    const float y = l.thresholdY (threshold);
    g.setColour (withAlphaByte (juce::Colour (0xff00e676), 0xCC));
    g.drawLine ((float)l.headerWidth, y, (float)(l.headerWidth + l.contentWidth), y, 1.5f);

    const juce::Font font (juce::FontOptions ("Arial", 11.0f, juce::Font::plain));
    const juce::String text = "THRESHOLD: " + juce::String ((int)(threshold * 100.0f)) + "%";
    const float textWidth = juce::GlyphArrangement::getStringWidth (font, text);
    g.setFont (font);
    g.setColour (juce::Colour (0xff00ff88));
    g.drawText (text, juce::Rectangle<int> (l.headerWidth + 5, (int)y - 14, (int)std::ceil (textWidth) + 10, 12),
                juce::Justification::bottomLeft, true);
}

void TrackLaneComponent::drawHits (juce::Graphics& g, const Layout& l)
{
    const double span = viewSpan();
    const int n = onsetEnvelope.size();
    const bool hasEnvelope = n > 0 && envelopeSpanFor (n) > 0.0;
    const auto eb = (float)l.envelopeBand.getBottom();
    const auto travel = (float)(l.envelopeBand.getHeight() - 5);
    const double left = l.headerWidth, right = l.headerWidth + l.contentWidth;
    const auto& strip = l.noteStrip;
    const double blockWidth = std::max (3.0, (60.0 / bpm / 24.0) / span * l.contentWidth - 1.0);

    std::vector<int> detected, user;
    auto it = std::lower_bound (notes.begin(), notes.end(), viewStartSeconds - 0.2, [] (const DrumNote& d, double t)
                                { return d.time < t; });
    for (; it != notes.end() && it->time <= viewEndSeconds + 0.2; ++it)
    {
        const int index = (int)(it - notes.begin());
        if (isUserHit (*it))
            user.push_back (index);
        else if (isHitVisible (*this, *it))
            detected.push_back (index);
    }

    std::set<double> drawnDetected;
    auto paintHit = [&] (bool isUser, double t, double step)
    {
        const double shown = snappedTime (gridMapper, t, step);
        if (!isUser)
        {
            const auto near = drawnDetected.lower_bound (shown - kEdgeToleranceSeconds);
            if (near != drawnDetected.end() && *near <= shown + kEdgeToleranceSeconds)
                return;
            drawnDetected.insert (shown);
        }
        if (shown >= viewEndSeconds - kEdgeToleranceSeconds || shown < viewStartSeconds - kEdgeToleranceSeconds)
            return;

        const auto mx = (float)juce::jlimit (left, right, l.xOfTime (t, viewStartSeconds, span));
        float my = eb - 5.0f;
        if (hasEnvelope)
        {
            const double ratio = envelopeNormaliser > 0.00001 ? windowPeak (onsetEnvelope, t, envelopeSpanFor (n)) / envelopeNormaliser : 0.0;
            my = eb - travel * (float)ratio;
        }
        const auto marker = isUser ? juce::Colour (0xff00ff00) : juce::Colour (0xffff0000);
        g.setColour (withAlphaByte (marker, 0x99));
        g.drawLine (mx, 0.0f, mx, eb, 1.5f);
        g.setColour (marker);
        g.fillEllipse (mx - 3.5f, my - 3.5f, 7.0f, 7.0f);

        const juce::Rectangle<float> block ((float)l.xOfTime (shown, viewStartSeconds, span), (float)strip.getY() + 2.0f,
                                            (float)blockWidth, (float)strip.getHeight() - 4.0f);
        const auto fill = isUser ? juce::Colour (0xff32cd32) : laneColour;
        g.setColour (fill);
        g.fillRoundedRectangle (block, 2.0f);
        g.setColour (withAlphaByte (juce::Colours::black, 0x99));
        g.drawRoundedRectangle ({block.getX() + 0.5f, block.getY() + 0.5f, std::max (block.getWidth() - 1.0f, 0.0f),
                                 std::max (block.getHeight() - 1.0f, 0.0f)},
                                2.0f, 1.0f);
        g.setColour (fill.brighter (0.8f));
        g.drawRoundedRectangle ({block.getX() + 1.5f, block.getY() + 1.5f, std::max (block.getWidth() - 3.0f, 0.0f),
                                 std::max (block.getHeight() - 3.0f, 0.0f)},
                                2.0f, 1.0f);
    };

    for (const auto& phrase : groupIntoPhrases (*this, detected))
        for (auto k = phrase.begin; k < phrase.end; ++k)
            paintHit (false, notes[(size_t)detected[k]].time, phrase.step);
    for (const int index : user)
        paintHit (true, notes[(size_t)index].time, notes[(size_t)index].grid);
}
