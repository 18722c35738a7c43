#include "drums/TrackLaneComponent.h"
#include "drums/DrumInstruments.h"

#include <algorithm>

TrackLaneComponent::TrackLaneComponent (const juce::String& name)
    : laneName (name),
      laneColour (juce::Colour::fromString (juce::String ("FF") + juce::String (tamril::drums::laneColourForName (name.toRawUTF8())).substring (1)))
{
    const bool hats = name == "HI-HATS";
    threshold = hats ? 0.04f : 0.05f;

    volumeFader.setSliderStyle (juce::Slider::LinearVertical);
    volumeFader.setRange (0.0, 1.5, 0.01);
    volumeFader.setValue (1.0, juce::dontSendNotification);
    volumeFader.setDoubleClickReturnValue (true, 1.0);
    volumeFader.onValueChange = [this]
    {
        if (onVolumeChanged)
            onVolumeChanged ((float) volumeFader.getValue());
    };

    panKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    panKnob.setRange (-1.0, 1.0, 0.01);
    panKnob.setValue (0.0, juce::dontSendNotification);
    panKnob.onValueChange = [this]
    {
        if (onPanChanged)
            onPanChanged ((float) panKnob.getValue());
    };

    for (auto* knob : { &attackKnob, &releaseKnob })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setLookAndFeel (&knobLF);
        knob->setTextValueSuffix (" ms");
        knob->onValueChange = [this]
        {
            if (onEnvelopeChanged)
                onEnvelopeChanged ((float) attackKnob.getValue(), (float) releaseKnob.getValue());
        };
    }
    attackKnob.setRange (0.0, 50.0, 0.1);
    attackKnob.setValue (2.0, juce::dontSendNotification);
    releaseKnob.setRange (1.0, 500.0, 1.0);
    releaseKnob.setValue (50.0, juce::dontSendNotification);

    for (auto* b : { &muteButton, &soloButton })
    {
        b->setClickingTogglesState (true);
        b->onClick = [this]
        {
            if (onMuteSoloChanged)
                onMuteSoloChanged();
        };
    }

    for (int i = 0; i < (int) snapChoices.size(); ++i)
        snapBox.addItem (snapChoices[(size_t) i], i + 1);
    snapBox.setSelectedId (hats ? 3 : 6, juce::dontSendNotification);

    checkBleed = [] (double) { return false; };

    for (auto* c : std::initializer_list<juce::Component*> { &volumeFader, &panKnob, &attackKnob, &releaseKnob,
                                                             &muteButton, &soloButton, &snapBox })
        addAndMakeVisible (c);
}

TrackLaneComponent::~TrackLaneComponent()
{
    attackKnob.setLookAndFeel (nullptr);
    releaseKnob.setLookAndFeel (nullptr);
}

void TrackLaneComponent::setPeaks (const juce::Array<double>& times)
{
    notes.clear();
    notes.reserve ((size_t) times.size());
    for (auto t : times)
        notes.push_back ({ t, 0, 0.0 });
    std::stable_sort (notes.begin(), notes.end(), [] (const DrumNote& a, const DrumNote& b) { return a.time < b.time; });
    originalNotes = notes;
    repaint();
}

float TrackLaneComponent::envelopeNormaliserFor (const juce::Array<double>& envelope)
{
    float maxValue = 0.0f;
    for (auto v : envelope)
        maxValue = juce::jmax (maxValue, (float) v);
    return (envelope.isEmpty() || maxValue < 0.15f) ? 1.0f : juce::jmax (0.0001f, maxValue);
}

void TrackLaneComponent::setOnsetEnvelope (const juce::Array<double>& envelope)
{
    onsetEnvelope = envelope;

    envelopeNormaliser = envelopeNormaliserFor (envelope);

    if (onOnsetEnvelopeChanged)
        onOnsetEnvelopeChanged (juce::Array<double> (envelope));
    repaint();
}

void TrackLaneComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0b0d12));
    g.setColour (laneColour);
    g.setFont (juce::FontOptions (12.0f, juce::Font::bold));
    g.drawText (laneName, getLocalBounds().removeFromLeft (nameWidth).reduced (6, 0), juce::Justification::centredLeft);

    const auto span = viewEndSeconds - viewStartSeconds;
    if (span <= 0.0)
        return;
    auto area = getLocalBounds().withTrimmedLeft (stripWidth).toFloat();
    for (auto& n : notes)
    {
        if (n.time < viewStartSeconds || n.time > viewEndSeconds)
            continue;
        const auto x = area.getX() + (float) ((n.time - viewStartSeconds) / span) * area.getWidth();
        g.fillRect (x - 1.0f, area.getY() + 4.0f, 2.0f, area.getHeight() - 8.0f);
    }
}

void TrackLaneComponent::resized()
{
    // The mixer strip between the lane's name and its hits.
    auto strip = getLocalBounds().removeFromLeft (stripWidth).withTrimmedLeft (nameWidth);
    auto row = strip.removeFromTop (juce::jmax (20, strip.getHeight() / 2));
    muteButton.setBounds (row.removeFromLeft (30).reduced (1));
    soloButton.setBounds (row.removeFromLeft (30).reduced (1));
    snapBox.setBounds (row.reduced (1));
    volumeFader.setBounds (strip.removeFromLeft (24));
    panKnob.setBounds (strip.removeFromLeft (30));
    attackKnob.setBounds (strip.removeFromLeft (30));
    releaseKnob.setBounds (strip.removeFromLeft (30));
}
