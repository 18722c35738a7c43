// A lane's construction and header controls, its hits and envelope coming
// in, and its MIDI going out (layout: TrackLaneLayout.cpp; mouse editing:
// TrackLaneMouse.cpp; painting: TrackLanePaint.cpp).

#include "drums/TrackLaneComponent.h"
#include "drums/DrumInstruments.h"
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

namespace
{
using namespace tamril::drums;

constexpr float kDisabledAlpha = 0.32f;
const juce::Colour kGreyText{0xff9aa0a6};

juce::Colour colourOf (const char* text)
{
    // Colours are written with six digits (opaque) or eight (alpha first).
    juce::String hex (text);
    // The # goes first because the length below must count digits alone; with it, a six-digit
    // colour would count as seven and end up with alpha 0. "#66FCF1" becomes 0xff66fcf1.
    hex = hex.trimCharactersAtStart ("#");
    return juce::Colour (hex.length() <= 6 ? (0xff000000u | (juce::uint32)hex.getHexValue32()) : (juce::uint32)hex.getHexValue32());
}

// Draws the same paths twice, grey for the resting state and cyan for hover and press. The button
// copies the drawables it is given, so the local ones can go at the end of the function. If either
// fails to parse, the button keeps the images it had.
void setStrokeIcon (juce::DrawableButton& button, std::initializer_list<const char*> paths)
{
    auto normal = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::strokeIconSvg (paths, "#9AA0A6"));
    auto over = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::strokeIconSvg (paths, "#66FCF1"));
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
} // namespace

//==============================================================================
struct TrackLaneComponent::Looks
{
    // One set of looks belongs to each lane, and controls of the same kind point to the same
    // object, as both faders do. They must therefore stay alive as long as a control refers to
    // them.
    MuteSoloButtonLF muteSolo;
    ChannelSnapComboLF snapCombo;
    CustomComboBoxLookAndFeel compactCombo; // on no control
    CustomFaderLookAndFeel fader;
    CustomRotaryKnobLookAndFeel knob;
};

// Builds the looks before the body runs, because the controls are handed pointers into them. For
// the sliders, knobs and snap box, the initial value is set first and the change handler attached
// afterwards, so setting up a lane does not run those handlers. Keep that order when adding a
// control.
TrackLaneComponent::TrackLaneComponent (const juce::String& name)
    : DrumLaneModel (name),
      laneColour (colourOf (kDefaultLaneColour)),
      looks (std::make_unique<Looks>())
{
    dragLabel.setFont (juce::FontOptions ("Arial", 14.0f, juce::Font::plain));
    dragLabel.setJustificationType (juce::Justification::centred);
    dragLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    dragLabel.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // The file is written when the label calls this, not beforehand, so it holds the hits as they
    // are at that moment.
    dragLabel.getFileToDrag = [this]
    { return writeLabelDragFile(); };

    // Replaces the default colour from the initialiser list. This has to come before the fader
    // thumbs and knob fills are coloured below, since they take the value once and do not follow
    // later changes.
    laneColour = colourOf (laneColourForName (name.toRawUTF8()));
    dragLabel.highlightColour = laneColour;

    const bool shaker = isShaker();

    // Mute and solo report both states together.
    for (auto* b : {&muteButton, &soloButton})
    {
        b->setClickingTogglesState (true);
        b->setLookAndFeel (&looks->muteSolo);
        // The button has already flipped when onClick runs, so both getToggleState calls return
        // the state after the click.
        b->onClick = [this]
        {
            // The specific callback comes before the general onChanged, here and in the slider
            // handlers below, so an owner that stores the new value in the first has it by the
            // time the second arrives.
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
    // The icon only displays something, so mouse clicks pass through it to the lane behind.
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
        // With no text box, the value appears in a popup during a drag and on hover. The null
        // parent gives the popup its own desktop window, so the edges of the lane do not cut it
        // off.
        fader->setPopupDisplayEnabled (true, true, nullptr, 2000);
        fader->setColour (juce::Slider::thumbColourId, laneColour.brighter (0.2f));
    }
    volumeSlider.textFromValueFunction = [] (double v)
    { return volumeValueText (v); };
    // The fader holds a linear gain and only its text is in decibels: 1.0 reads "0.0 dB" and the
    // maximum of 1.5 reads "3.5 dB".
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
    // A double click returns the fader to the centre, and so does a single click with the alt key
    // held.
    panSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    panSlider.onValueChange = [this]
    {
        if (onPanChanged)
            onPanChanged ((float)panSlider.getValue());
        if (onChanged)
            onChanged();
    };

    snapCombo.setLookAndFeel (&looks->snapCombo);
    // Ids start at 1 because a combo box uses 0 for "nothing selected". The order must match
    // kSnapStepBeats, which is read at id - 1: "1/2 Step" is index 4 here, id 5, and reads 1/8
    // beat there.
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
        // The snap id is part of PaintKey, so a new choice means the lane has to be drawn again.
        repaint();
        if (onChanged)
            onChanged();
    };

    // Gives both envelope knobs the same look, range start and handler; they differ in label,
    // maximum and initial value.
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
        // The interval of 1 keeps the knob on whole milliseconds, also for typed text: 12.4
        // becomes 12.
        knob.setRange (0.0, maximum, 1.0);
        knob.setValue (initial, juce::dontSendNotification);
        knob.setTextValueSuffix ("ms");
        // Turning either knob reports attack and release together. The values are read from the
        // members, not from the knob passed in, so one handler body serves both.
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

// Detaches the looks while they and the controls both still exist. The list holds every control
// that was given a look in the constructor; one that gets a look there later needs an entry here
// too.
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
    // The qualified name reaches the free function. Unqualified, the call would find this member
    // again and recurse without end; the other forwarding members that share a name with a free
    // function qualify it for the same reason.
    return tamril::drums::envelopeNormaliserFor (envelope);
}

void TrackLaneComponent::setOnsetEnvelope (const juce::Array<double>& envelope)
{
    storeOnsetEnvelope (envelope);
    // Runs after the new envelope is stored, so a listener that reads the lane sees the new state.
    // The array passed is a temporary, so a listener must copy what it wants to keep.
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

    // The folder is asked for only once there are events to write, so dragging an empty lane does
    // not create one.
    const auto folder = tamril::platform::DragFolder::fresh();
    if (folder == juce::File())
        return {};
    const auto target = folder.getChildFile (laneName + " - " + fileNameWord (projectName, "Project") + ".mid");
    // The lane's lowest hit starts bar 1 here, whatever range is selected.
    return writeRecordsToMidiFile (events, 0, target, laneName) ? target.getFullPathName() : juce::String();
}

// Takes the largest distance from zero over all channels, looking at both extremes because a
// waveform may swing further down than up: a low of -0.8 and a high of 0.5 give 0.8.
double TrackLaneComponent::stemLevel (double start, double end) const
{
    if (stemThumbnail == nullptr)
        return 0.0;
    const double length = stemThumbnail->getTotalLength();
    // Written as a negated comparison so that a length that is not a number also returns 0.
    if (!(length > 0.0))
        return 0.0;
    // Cut before the range is tested. With a 10 s stem, 9 to 12 s is read as 9 to 10 s, while 11
    // to 12 s becomes 11 to 10 s and returns 0.
    end = std::min (end, length);
    if (start >= end)
        return 0.0;

    float level = 0.0f;
    // At least one pass is made, even when the thumbnail reports no channels.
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
    // With nothing selected the id is 0, which counts as one step, 0.25 beats. Id 3 gives 1/16
    // beat.
    return tamril::drums::snapStepBeats (snapCombo.getSelectedId());
}

double TrackLaneComponent::viewSpan() const
{
    const double span = viewEndSeconds - viewStartSeconds;
    // A reversed range counts as empty too, so the result is above zero and can be used as a
    // divisor.
    return span > 0.0 ? span : 1.0;
}

juce::String TrackLaneComponent::volumeValueText (double gain)
{
    // The floor keeps log10 away from 0 and stands for -80 dB, so a gain of 0 falls under the -70
    // dB limit and reads "-inf dB". The fader's lowest step above it, 0.01, reads "-40.0 dB".
    const double db = 20.0 * std::log10 (std::max (gain, 0.0001));
    if (db <= -70.0)
        return "-inf dB";
    return juce::String (db, 1) + " dB";
}

juce::String TrackLaneComponent::panValueText (double pan)
{
    const double magnitude = std::abs (pan);
    // Tested before rounding, since 0.006 would otherwise round up to 1 %.
    if (magnitude < 0.01)
        return "C";
    // Rounded: a fader at -0.10 holds -0.0999..., which must read 10 %.
    const int percent = (int)std::lround (magnitude * 100.0);
    // The letter carries the side and the number comes from the magnitude, so no minus sign
    // appears: -0.25 reads "L 25%". Zero has already returned as "C", so "R" stands for positive
    // values alone.
    return juce::String (pan < 0.0 ? "L " : "R ") + juce::String (percent) + "%";
}
