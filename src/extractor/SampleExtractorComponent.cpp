#include "extractor/SampleExtractorComponent.h"
#include "drums/DrumInstruments.h"

namespace
{
// A pad's colour follows its name.
juce::Colour padColourForName (const juce::String& name)
{
    if (name.contains ("KICK"))
        return juce::Colour (0xffe91e63);
    if (name.contains ("SNARE") || name.contains ("CLAP"))
        return juce::Colour (0xffff9800);
    if (name.contains ("HAT") || name.contains ("SHAKER"))
        return juce::Colour (0xffffeb3b);
    if (name.contains ("TOM"))
        return juce::Colour (0xff9c27b0);
    return juce::Colour (0xff00bcd4);
}

constexpr int shakerPad = 7; // no shaker sample is ever made
} // namespace

SampleExtractorComponent::SampleExtractorComponent()
{
    addChildComponent (browserScrollBar);

    for (int p = 0; p < numPads; ++p)
    {
        for (auto& v : padSettings[(size_t) p])
            v = getDefaultForPad (p);
        auto* b = padButtons.add (new juce::TextButton (tamril::drums::kPadNames[(size_t) p]));
        b->setLookAndFeel (&padGridLF);
        b->setColour (juce::TextButton::buttonColourId, padColourForName (b->getButtonText()));
        if (p == shakerPad)
        {
            b->setClickingTogglesState (false);
            b->setRadioGroupId (0);
            b->getProperties().set ("unavailable", true);
            b->setTooltip ("Currently Unavailable");
        }
        else
        {
            b->setClickingTogglesState (true);
            b->setRadioGroupId (8888);
        }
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
    // Ids 1..9 in AnalysisInstrument order.
    for (auto a : tamril::drums::allOf<tamril::drums::AnalysisInstrument>)
        instrumentCombo.addItem (tamril::drums::kLaneNames[tamril::drums::analysisToLane[a]], tamril::drums::indexOf (a) + 1);
    instrumentCombo.addItem ("PERC / OTHER", 10);
    instrumentCombo.setSelectedId (1, juce::dontSendNotification);
    instrumentCombo.onChange = [this]
    {
        if (onInstrumentSelected)
            onInstrumentSelected (instrumentCombo.getSelectedId());
    };

    // View modes: hit inspection (1) and the pad view (0).
    for (auto* b : { &aiBuilderButton, &editorExportButton })
    {
        b->setRadioGroupId (2001);
        b->setClickingTogglesState (true);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1f2833));
    }
    aiBuilderButton.onClick = [this]
    {
        extractorMode = 1;
        updateMode();
    };
    editorExportButton.onClick = [this]
    {
        extractorMode = 0;
        updateMode();
    };
    aiBuilderButton.setToggleState (true, juce::dontSendNotification);
    addChildComponent (runAnalysisButton);

    // Sound controls: four faders, then twelve knobs.
    struct SliderSpec
    {
        juce::Slider& slider;
        juce::Label& label;
        const char* name;
        double min, max, step, value;
        const char* suffix;
        bool fader;
    };
    const SliderSpec sliders[] = {
        { startSlider, startLabel, "START", 0.0, 100.0, 0.01, 0.0, " %", true },
        { endSlider, endLabel, "END", 0.0, 100.0, 0.01, 100.0, " %", true },
        { gainSlider, gainLabel, "GAIN", -24.0, 24.0, 0.01, 0.0, " dB", true },
        { panSlider, panLabel, "PAN", -100.0, 100.0, 0.01, 0.0, "", true },
        { delaySlider, delayLabel, "DELAY", 0.0, 500.0, 0.1, 0.0, " ms", false },
        { attackKnob, attackLabel, "ATT", 0.0, 500.0, 0.1, 0.5, " ms", false },
        { holdSlider, holdLabel, "HOLD", 5.0, 2000.0, 0.1, 100.0, " ms", false },
        { decaySlider, decayLabel, "DEC", 2.0, 2000.0, 0.1, 5.0, " ms", false },
        { sustainSlider, sustainLabel, "SUS", 0.0, 100.0, 0.1, 70.0, " %", false },
        { releaseKnob, releaseLabel, "REL", 5.0, 5000.0, 0.1, 10.0, " ms", false },
        { pitchSlider, pitchLabel, "PITCH", -12.0, 12.0, 1.0, 0.0, " st", false },
        { fineSlider, fineLabel, "FINE", -100.0, 100.0, 0.1, 0.0, " ct", false },
        { driveSlider, driveLabel, "DRIVE", 0.0, 100.0, 0.1, 0.0, "%", false },
        { punchSlider, punchLabel, "PUNCH", 0.0, 100.0, 0.1, 0.0, "%", false },
        { toneSlider, toneLabel, "TONE", -50.0, 50.0, 0.1, 0.0, "", false },
        { widthSlider, widthLabel, "WIDTH", 0.0, 100.0, 0.1, 50.0, "%", false },
    };
    for (auto& s : sliders)
    {
        s.slider.setName (s.name);
        s.slider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v)); };
        s.slider.setRange (s.min, s.max, s.step);
        s.slider.setValue (s.value, juce::dontSendNotification);
        s.slider.setTextValueSuffix (s.suffix);
        if (s.fader)
        {
            s.slider.setSliderStyle (juce::Slider::LinearVertical);
            s.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 45, 12);
            s.slider.setLookAndFeel (&faderLF);
        }
        else
        {
            s.slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            s.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            s.slider.setLookAndFeel (&rotaryKnobLF);
        }
        s.label.setText (s.name, juce::dontSendNotification);
        s.label.setJustificationType (juce::Justification::centred);
        s.label.setFont (juce::FontOptions (9.0f, juce::Font::bold));
        s.label.setColour (juce::Label::textColourId, juce::Colours::grey);
        addChildComponent (s.slider);
        addChildComponent (s.label);
    }
    eqTitleLabel.setText ("PARAMETRIC EQ", juce::dontSendNotification);
    eqTitleLabel.setJustificationType (juce::Justification::centred);
    eqTitleLabel.setFont (juce::FontOptions (9.0f, juce::Font::bold));
    eqTitleLabel.setColour (juce::Label::textColourId, juce::Colours::grey);
    addChildComponent (eqTitleLabel);

    reverseButton.setClickingTogglesState (true);
    normalizeButton.setClickingTogglesState (false);
    resetButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ff0000));
    resetButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x80ff0000));
    resetButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    addChildComponent (reverseButton);
    addChildComponent (normalizeButton);
    addChildComponent (resetButton);

    // Hit browser.
    hitCounterLabel.setText ("Sample --/--", juce::dontSendNotification);
    hitCounterLabel.setJustificationType (juce::Justification::centred);
    validCaption.setText ("VALID:", juce::dontSendNotification);
    validValueLabel.setText ("--", juce::dontSendNotification);
    totalCaption.setText ("TOTAL:", juce::dontSendNotification);
    totalValueLabel.setText ("--", juce::dontSendNotification);
    browseCaption.setText ("BROWSE:", juce::dontSendNotification);
    browseFilterCombo.addItem ("All Hits", 1);
    browseFilterCombo.addItem ("Valid Hits", 2);
    browseFilterCombo.setSelectedId (1, juce::dontSendNotification);
    for (auto* c : std::initializer_list<juce::Component*> { &prevHitButton, &nextHitButton, &hitCounterLabel, &validCaption,
                                                             &validValueLabel, &totalCaption, &totalValueLabel,
                                                             &browseCaption, &browseFilterCombo })
        addChildComponent (c);

    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    timelineUndoButton.onClick = [this]
    {
        if (onTimelineUndo)
            onTimelineUndo();
    };
    timelineRedoButton.onClick = [this]
    {
        if (onTimelineRedo)
            onTimelineRedo();
    };
    setAsRawButton.onClick = [this]
    {
        if (onSetAsRawVersion)
            onSetAsRawVersion();
    };
    for (auto* b : std::initializer_list<juce::Button*> { &setAsRawButton, &downloadSampleButton, &exportDragButton })
    {
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }

    for (auto* c : std::initializer_list<juce::Component*> { &setAsRawButton, &downloadSampleButton, &exportDragButton,
                                                             &undoButton, &redoButton, &downloadAllButton, &exportAllButton,
                                                             &timelineUndoButton, &timelineRedoButton })
        addChildComponent (c);
    addAndMakeVisible (eqComponent);
}

SampleExtractorComponent::~SampleExtractorComponent()
{
    // Every control lets go of the looks before they go.
    std::function<void (juce::Component&)> detach = [&] (juce::Component& c)
    {
        for (auto* lf : std::initializer_list<const juce::LookAndFeel*> { &padGridLF, &embeddedPadLF, &rotaryKnobLF, &faderLF })
            if (&c.getLookAndFeel() == lf)
                c.setLookAndFeel (nullptr);
        for (auto* child : c.getChildren())
            detach (*child);
    };
    detach (*this);
}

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
    using namespace tamril::drums;
    const auto canonical = getCanonicalInstrumentName (name);
    for (auto a : allOf<AnalysisInstrument>)
        if (canonical == kSeqInstNames[analysisToRow (a)])
            return indexOf (a) + 1;
    return 10;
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
    // A pad is offered when its instrument has a sample in this song; the
    // shaker pad never is.
    for (int p = 0; p < padButtons.size(); ++p)
    {
        auto* b = padButtons[p];
        const auto instrument = getCanonicalInstrumentName (b->getButtonText());
        const bool available = p != shakerPad && hasSampleForInstrument && hasSampleForInstrument (instrument);
        if (available)
        {
            b->setClickingTogglesState (true);
            b->setRadioGroupId (8888, juce::dontSendNotification);
            b->getProperties().remove ("unavailable");
            b->setTooltip ({});
        }
        else
        {
            b->setClickingTogglesState (false);
            b->setRadioGroupId (0, juce::dontSendNotification);
            b->setToggleState (false, juce::dontSendNotification);
            b->getProperties().set ("unavailable", true);
            b->setTooltip (p == shakerPad ? "Currently Unavailable" : "Not detected in this song");
        }
        b->repaint();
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
    // The pads belong to the pad view; the compact presentation decides its
    // own pads.
    if (! summaryPresentation)
        for (auto* b : padButtons)
            b->setVisible (extractorMode == 0);
    resized();
}

void SampleExtractorComponent::updateHitInfoLabel() {}

void SampleExtractorComponent::resetAllToDefaultState (bool)
{
    for (int p = 0; p < numPads; ++p)
        for (auto& v : padSettings[(size_t) p])
            v = getDefaultForPad (p);
    if (onResetAll)
        onResetAll();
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
    if (paintTimeline && ! summaryPresentation && ! timelineArea.isEmpty())
        paintTimeline (g, timelineArea);
}

void SampleExtractorComponent::resized()
{
    // A plain arrangement of the controls that are shown; the compact
    // presentation puts the eight summary pads on top and the sound controls
    // under them.
    auto area = getLocalBounds().reduced (6);
    auto placeRow = [] (juce::Rectangle<int> row, std::initializer_list<juce::Component*> items, int itemWidth, int gap)
    {
        for (auto* c : items)
        {
            if (! c->isVisible())
                continue;
            c->setBounds (row.removeFromLeft (itemWidth));
            row.removeFromLeft (gap);
        }
    };
    // Knobs share a row: as wide as the row allows, never wider than tall.
    auto placeKnobs = [] (juce::Rectangle<int> row, std::initializer_list<std::pair<juce::Slider*, juce::Label*>> knobs, int maxWidth)
    {
        int shown = 0;
        for (auto& k : knobs)
            shown += k.first->isVisible() ? 1 : 0;
        if (shown == 0)
            return;
        const int width = juce::jmax (24, juce::jmin (maxWidth, row.getHeight() - 12, row.getWidth() / shown - 4));
        for (auto& k : knobs)
        {
            if (! k.first->isVisible())
                continue;
            auto cell = row.removeFromLeft (width);
            k.second->setBounds (cell.removeFromBottom (12));
            k.first->setBounds (cell);
            row.removeFromLeft (4);
        }
    };

    if (summaryPresentation)
    {
        auto top = area.removeFromTop (area.getHeight() / 2);
        auto padArea = top.removeFromLeft (juce::jmin (top.getWidth(), 4 * 70));
        int shown = 0;
        for (auto* b : padButtons)
        {
            if (! b->isVisible())
                continue;
            const int col = shown % 4, row = shown / 4;
            b->setBounds (padArea.getX() + col * 70, padArea.getY() + row * (padArea.getHeight() / 2), 66,
                          padArea.getHeight() / 2 - 4);
            ++shown;
        }
        area.removeFromTop (4);
        eqComponent.setBounds (area.removeFromRight (juce::jmax (100, area.getWidth() / 3)));
        auto buttons = area.removeFromRight (90);
        reverseButton.setBounds (buttons.removeFromTop (buttons.getHeight() / 2).reduced (2));
        normalizeButton.setBounds (buttons.reduced (2));
        placeKnobs (area, { { &gainSlider, &gainLabel }, { &panSlider, &panLabel }, { &pitchSlider, &pitchLabel },
                            { &fineSlider, &fineLabel }, { &driveSlider, &driveLabel }, { &punchSlider, &punchLabel },
                            { &toneSlider, &toneLabel }, { &widthSlider, &widthLabel } },
                    64);
        return;
    }

    // Full view: hit browser strip, the overview bar and timeline, actions,
    // then pads, sound controls and the equaliser.
    auto header = area.removeFromTop (26);
    placeRow (header, { &timelineUndoButton, &timelineRedoButton, &prevHitButton }, 22, 4);
    header.removeFromLeft (3 * 26);
    hitCounterLabel.setBounds (header.removeFromLeft (120));
    nextHitButton.setBounds (header.removeFromLeft (22));
    header.removeFromLeft (10);
    placeRow (header, { &browseCaption, &browseFilterCombo, &validCaption, &validValueLabel, &totalCaption, &totalValueLabel }, 80, 4);

    auto overview = area.removeFromTop (20);
    if (placeOverviewBar)
        placeOverviewBar (overview.translated (getX(), getY()));
    timelineArea = area.removeFromTop (juce::jmin (140, area.getHeight() / 3));
    area.removeFromTop (6);

    auto actions = area.removeFromTop (26);
    placeRow (actions, { &setAsRawButton }, 270, 6);
    actions.removeFromLeft (276);
    placeRow (actions, { &downloadSampleButton, &exportDragButton }, 150, 6);
    auto actionsRight = actions.removeFromRight (4 * 26 + 4 * 64);
    for (auto* b : versionButtons)
        b->setBounds (actionsRight.removeFromLeft (60).reduced (2, 0));
    placeRow (actionsRight, { &undoButton, &redoButton, &downloadAllButton, &exportAllButton }, 22, 4);
    area.removeFromTop (6);

    auto eqArea = area.removeFromRight (juce::jmax (100, area.getWidth() / 3));
    eqTitleLabel.setBounds (eqArea.removeFromTop (12));
    eqComponent.setBounds (eqArea);
    if (extractorMode == 0)
    {
        auto padArea = area.removeFromLeft (juce::jmin (area.getWidth() / 2, 4 * 64));
        const int cellH = juce::jmax (16, padArea.getHeight() / 4);
        for (int p = 0; p < padButtons.size(); ++p)
            padButtons[p]->setBounds (padArea.getX() + (p % 4) * 64, padArea.getY() + (p / 4) * cellH, 60, cellH - 4);
    }
    auto buttons = area.removeFromRight (90);
    for (auto* b : { &reverseButton, &normalizeButton, &resetButton })
        b->setBounds (buttons.removeFromTop (26).reduced (2));
    auto faders = area.removeFromLeft (juce::jmin (area.getWidth() / 3, 4 * 48));
    placeKnobs (faders, { { &startSlider, &startLabel }, { &endSlider, &endLabel }, { &gainSlider, &gainLabel }, { &panSlider, &panLabel } }, 44);
    auto upper = area.removeFromTop (area.getHeight() / 2);
    placeKnobs (upper, { { &delaySlider, &delayLabel }, { &attackKnob, &attackLabel }, { &holdSlider, &holdLabel },
                         { &decaySlider, &decayLabel }, { &sustainSlider, &sustainLabel }, { &releaseKnob, &releaseLabel } }, 64);
    placeKnobs (area, { { &pitchSlider, &pitchLabel }, { &fineSlider, &fineLabel }, { &driveSlider, &driveLabel },
                        { &punchSlider, &punchLabel }, { &toneSlider, &toneLabel }, { &widthSlider, &widthLabel } }, 64);
}
