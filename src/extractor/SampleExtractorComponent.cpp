#include "extractor/SampleExtractorComponent.h"
#include "drums/DrumInstruments.h"

SampleExtractorComponent::SampleExtractorComponent()
{
    for (int p = 0; p < numPads; ++p)
    {
        for (auto& v : padSettings[(size_t) p])
            v = getDefaultForPad (p);
        auto* b = padButtons.add (new juce::TextButton (tamril::drums::kPadNames[(size_t) p]));
        addChildComponent (b);
    }

    for (int v = 0; v < numVersions; ++v)
    {
        auto* b = versionButtons.add (new juce::TextButton (juce::String (v + 1)));
        b->setClickingTogglesState (true);
        b->setRadioGroupId (3001);
        b->setToggleState (v == 0, juce::dontSendNotification);
        addChildComponent (b);
    }

    instrumentCaptionLabel.setText ("INSTRUMENT:", juce::dontSendNotification);
    const char* instruments[] = { "KICK", "SNARE", "HI-HATS", "TOMS", "OPEN HAT", "RIDE", "CLAP", "CRASH", "SHAKER" };
    for (int i = 0; i < 9; ++i)
        instrumentCombo.addItem (instruments[i], i + 1);
    instrumentCombo.addItem ("PERC / OTHER", 10);
    instrumentCombo.setSelectedId (1, juce::dontSendNotification);

    startSlider.setRange (0.0, 100.0, 0.1);
    startSlider.setValue (0.0, juce::dontSendNotification);
    endSlider.setRange (0.0, 100.0, 0.1);
    endSlider.setValue (100.0, juce::dontSendNotification);
    attackKnob.setRange (0.0, 500.0, 0.1);
    releaseKnob.setRange (0.0, 5000.0, 1.0);

    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    for (auto* c : std::initializer_list<juce::Component*> { &setAsRawButton, &downloadSampleButton, &exportDragButton,
                                                             &undoButton, &redoButton, &downloadAllButton, &exportAllButton,
                                                             &timelineUndoButton, &timelineRedoButton, &startSlider,
                                                             &endSlider, &attackKnob, &releaseKnob })
        addChildComponent (c);
    addAndMakeVisible (eqComponent);
}

SampleExtractorComponent::~SampleExtractorComponent() = default;

SampleExtractorComponent::PadSettings SampleExtractorComponent::getDefaultForPad (int padIndex)
{
    PadSettings s;
    if (! juce::isPositiveAndBelow (padIndex, numPads))
        return s;

    // The envelope follows the pad's instrument: drums hold briefly, toms
    // longer, cymbals ring on.
    const juce::String label (tamril::drums::kPadNames[(size_t) padIndex]);
    if (label.contains ("KICK") || label.contains ("SNARE"))
    {
        s.hold = 180.0;
    }
    else if (label.contains ("TOM"))
    {
        s.hold = 250.0;
    }
    else if (padIndex == 0 || label.contains ("CRASH"))
    {
        s.hold = 584.5;
        s.sustain = 85.0;
        s.release = 50.0;
    }
    else if (label.contains ("RIDE") || label.contains ("O HAT") || label.contains ("OPEN") || padIndex == 11 || padIndex == 1)
    {
        s.hold = 574.5;
        s.sustain = 85.0;
        s.release = 50.0;
    }
    return s;
}

juce::String SampleExtractorComponent::getCanonicalInstrumentName (const juce::String& name)
{
    const auto n = name.toUpperCase();
    if (n.contains ("KICK")) return "Kick";
    if (n.contains ("SNARE")) return "Snare";
    if (n.contains ("OPEN") || n.contains ("O HAT")) return "Open Hat";
    if (n.contains ("HAT")) return "Hi-Hats";
    if (n.contains ("TOM")) return "Toms";
    if (n.contains ("CLAP")) return "Clap";
    if (n.contains ("CRASH")) return "Crash";
    if (n.contains ("RIDE")) return "Ride";
    if (n.contains ("SHAKER")) return "Shaker";
    return {};
}

int SampleExtractorComponent::applyInstrumentMetadata (const juce::String& name)
{
    // AnalysisInstrument order, counted from 1.
    const juce::StringArray canonical { "Kick", "Snare", "Hi-Hats", "Toms", "Open Hat", "Ride", "Clap", "Crash", "Shaker" };
    const int index = canonical.indexOf (getCanonicalInstrumentName (name));
    return index >= 0 ? index + 1 : 10;
}

int SampleExtractorComponent::getActiveVersion() const
{
    for (int v = 0; v < versionButtons.size(); ++v)
        if (versionButtons[v]->getToggleState())
            return v;
    return 0;
}

void SampleExtractorComponent::saveCurrentSettingsToPad (int)
{
    if (selectedPad < 0 || selectedPad >= numPads)
        return;
    if (onPadSettingsChanged)
        onPadSettingsChanged (selectedPad, getActiveVersion());
}

void SampleExtractorComponent::loadSettingsFromPad (int pad, int version)
{
    if (pad < 0 || pad >= numPads || version < 0 || version >= numVersions)
        return;
    for (int v = 0; v < versionButtons.size(); ++v)
        versionButtons[v]->setToggleState (v == version, juce::dontSendNotification);
}

void SampleExtractorComponent::updatePadAvailability()
{
    for (int p = 0; p < padButtons.size(); ++p)
    {
        const auto instrument = getCanonicalInstrumentName (padButtons[p]->getButtonText());
        const bool available = p != 7 && instrument.isNotEmpty() && hasSampleForInstrument && hasSampleForInstrument (instrument);
        padButtons[p]->setEnabled (available);
    }
}

void SampleExtractorComponent::triggerAudition (bool flag)
{
    if (suppressAudition)
        return;
    if (hasSampleForInstrument && ! hasSampleForInstrument (currentInstrument))
        return;
    if (extractorMode == 1 && ! flag)
        return;
    if (onAudition)
        onAudition (currentInstrument, flag);
}

void SampleExtractorComponent::selectInstrumentInTree (const juce::String& name, int)
{
    currentInstrument = getCanonicalInstrumentName (name).isNotEmpty() ? getCanonicalInstrumentName (name) : name;
}

void SampleExtractorComponent::rebuildBrowser (const juce::String&, int, const juce::String&) {}

void SampleExtractorComponent::updateMode()
{
    resized();
}

void SampleExtractorComponent::updateHitInfoLabel() {}

void SampleExtractorComponent::resetAllToDefaultState (bool)
{
    for (int p = 0; p < numPads; ++p)
        for (auto& v : padSettings[(size_t) p])
            v = getDefaultForPad (p);
}

void SampleExtractorComponent::setInstrumentData (juce::AudioThumbnail* thumbnail, const juce::Array<double>* peaks,
                                                  const juce::Array<double>* envelope, double songLength, double,
                                                  double, float thresholdValue)
{
    currentThumbnail = thumbnail;
    currentPeaks = peaks;
    currentEnvelope = envelope;
    songLengthSeconds = songLength;
    currentThreshold = thresholdValue;
    repaint();
}

void SampleExtractorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff07090d));
    if (paintTimeline)
        paintTimeline (g, getLocalBounds().removeFromTop (juce::jmin (120, getHeight() / 3)));
}

void SampleExtractorComponent::resized()
{
    auto area = getLocalBounds();
    eqComponent.setBounds (area.removeFromBottom (juce::jmin (120, area.getHeight() / 3)).removeFromRight (juce::jmin (300, area.getWidth() / 2)));
}
