#include "extractor/SampleExtractorComponent.h"
#include "extractor/ControlMaths.h"
#include "extractor/ExtractorControls.h"
#include "analysis/HitFilter.h"
#include "drums/DrumInstruments.h"
#include "extractor/ExtractorTexts.h"
#include "extractor/KnobRanges.h"

#include <algorithm>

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

constexpr int shakerPad = tamril::extractor::shakerPad; // no shaker sample is ever made
} // namespace

SampleExtractorComponent::SampleExtractorComponent()
{
    browserScrollBar.setLookAndFeel (&leftScrollbarLF);
    browserScrollBar.addListener (this);
    addChildComponent (browserScrollBar);
    startTimer (33);

    padSettings = tamril::extractor::defaultPadTable();
    for (int p = 0; p < numPads; ++p)
    {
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
        auto* b = versionButtons.add (new juce::TextButton ("VERSION " + juce::String (v + 1)));
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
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

    // The song's instruments and their versions.
    libraryHeaderLabel.setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
    libraryHeaderLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (libraryHeaderLabel);
    hitBrowser.setLookAndFeel (&treeViewLF);
    hitBrowser.setColour (juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    hitBrowser.setDefaultOpenness (true);
    hitBrowser.setIndentSize (10);
    addAndMakeVisible (hitBrowser);
    rebuildBrowser ("My_Awesome_Beat", {});

    inspectWaveformLabel.setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
    inspectWaveformLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    inspectWaveformLabel.setJustificationType (juce::Justification::centredLeft);
    addChildComponent (inspectWaveformLabel);
    for (auto [label, text] : { std::pair { &selectedInstrumentCaption, "SELECTED INSTRUMENT:" },
                                std::pair { &versionCaption, "VERSION:" }, std::pair { &lengthCaption, "LENGTH:" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
        label->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
        label->setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (label);
    }
    for (auto* d : { &instrumentDisplay, &versionDisplay, &lengthDisplay })
        addAndMakeVisible (d);

    // View modes: the pad view (0) and hit inspection (1).
    for (auto* b : { &aiBuilderButton, &editorExportButton })
    {
        b->setRadioGroupId (2001);
        b->setClickingTogglesState (true);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1f2833));
    }
    aiBuilderButton.onClick = [this]
    {
        extractorMode = 0;
        updateMode();
    };
    editorExportButton.onClick = [this]
    {
        extractorMode = 1;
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
        { delaySlider, delayLabel, "DELAY", 0.0, 5000.0, 0.1, 0.0, " ms", false },
        { attackKnob, attackLabel, "ATT", 0.0, 5000.0, 0.1, 0.5, " ms", false },
        { holdSlider, holdLabel, "HOLD", 5.0, 5000.0, 0.1, 100.0, " ms", false },
        { decaySlider, decayLabel, "DEC", 2.0, 5000.0, 0.1, 5.0, " ms", false },
        { sustainSlider, sustainLabel, "SUS", 0.0, 100.0, 0.1, 70.0, " %", false },
        { releaseKnob, releaseLabel, "REL", 5.0, 10000.0, 0.1, 10.0, " ms", false },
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
    undoButton.onClick = [this] { undo(); };
    reverseButton.onClick = [this] { onReverseClicked(); };
    redoButton.onClick = [this] { redo(); };
    addAndMakeVisible (eqComponent);
    tamril::extractor::bindControlCallbacks (*this);
    updateMode();
}

SampleExtractorComponent::~SampleExtractorComponent()
{
    stopTimer();
    hitBrowser.setRootItem (nullptr);
    // Every control lets go of the looks before they go.
    std::function<void (juce::Component&)> detach = [&] (juce::Component& c)
    {
        for (auto* lf : std::initializer_list<const juce::LookAndFeel*> { &padGridLF, &embeddedPadLF, &rotaryKnobLF, &faderLF,
                                                                          &treeViewLF, &leftScrollbarLF })
            if (&c.getLookAndFeel() == lf)
                c.setLookAndFeel (nullptr);
        for (auto* child : c.getChildren())
            detach (*child);
    };
    detach (*this);
}

SampleExtractorComponent::PadSettings SampleExtractorComponent::getDefaultForPad (int padIndex)
{
    return tamril::extractor::padDefaults (padIndex);
}

juce::String SampleExtractorComponent::getCanonicalInstrumentName (const juce::String& name)
{
    return tamril::extractor::canonicalInstrumentName (name);
}

int SampleExtractorComponent::getPadIndexForInstrumentName (const juce::String& name)
{
    return tamril::extractor::padIndexForInstrumentName (name);
}

float SampleExtractorComponent::getMinValidSamplePeakForInstrument (const juce::String& name)
{
    return tamril::extractor::minValidSamplePeak (name);
}

int SampleExtractorComponent::applyInstrumentMetadata (const juce::String& name)
{
    const auto m = tamril::extractor::instrumentMetadata (name);
    hitWindowPreMs = m.preMs;
    hitWindowPostMs = m.postMs;
    return m.comboId;
}

bool SampleExtractorComponent::isLongDecayInstrument() const
{
    return tamril::extractor::isLongDecay (currentInstrument, selectedPad);
}

int SampleExtractorComponent::getActiveVersion() const
{
    for (int v = 0; v < versionButtons.size(); ++v)
        if (versionButtons[v]->getToggleState())
            return v;
    return 0;
}

void SampleExtractorComponent::setVersionButtons (int version)
{
    for (int v = 0; v < versionButtons.size(); ++v)
        versionButtons[v]->setToggleState (v == version, juce::dontSendNotification);
}

//==============================================================================
void SampleExtractorComponent::saveCurrentSettingsToPad (int)
{
    if (updatingKnobRanges || ! juce::isPositiveAndBelow (selectedPad, numPads))
        return;
    const int version = juce::jlimit (0, numVersions - 1, activeVersion);

    PadSettings s;
    s.start = startSlider.getValue();
    s.length = endSlider.getValue();
    s.gain = gainSlider.getValue();
    s.pan = panSlider.getValue();
    s.delay = delaySlider.getValue();
    s.attack = attackKnob.getValue();
    s.hold = holdSlider.getValue();
    s.decay = decaySlider.getValue();
    s.sustain = sustainSlider.getValue();
    s.release = releaseKnob.getValue();
    s.pitch = pitchSlider.getValue();
    s.fine = fineSlider.getValue();
    s.drive = driveSlider.getValue();
    s.punch = punchSlider.getValue();
    s.tone = toneSlider.getValue();
    s.width = widthSlider.getValue();
    s.eqLowFreq = eqComponent.bands[0].frequency;
    s.eqLowGain = eqComponent.bands[0].gainDb;
    s.eqMidFreq = eqComponent.bands[1].frequency;
    s.eqMidGain = eqComponent.bands[1].gainDb;
    s.eqHighFreq = eqComponent.bands[2].frequency;
    s.eqHighGain = eqComponent.bands[2].gainDb;
    s.reverse = reverseButton.getToggleState();
    s.normalize = normalizeButton.getToggleState();

    auto& stored = padSettings[(size_t) selectedPad][(size_t) version];
    const bool changed = tamril::extractor::settingsDiffer (stored, s);
    stored = s;
    if (onPadSettingsChanged)
        onPadSettingsChanged (selectedPad, version);
    if (changed && onSettingsEdited)
        onSettingsEdited();
}

void SampleExtractorComponent::loadSettingsFromPad (int pad, int version)
{
    if (! juce::isPositiveAndBelow (pad, numPads))
    {
        selectedPad = -1;
        return;
    }
    selectedPad = pad;

    const auto name = tamril::extractor::padLoadingName (pad);

    if (version == -1)
        version = getActiveVersion();
    activeVersion = juce::jlimit (0, numVersions - 1, version);
    if (version < 0 || ! tamril::extractor::isVersionAvailable (*this, name, version))
    {
        activeVersion = 0;
        if (! versionButtons.isEmpty())
            versionButtons[0]->setToggleState (true, juce::dontSendNotification);
    }
    if (name.isNotEmpty())
        currentInstrument = getCanonicalInstrumentName (name);

    // The stored values may lie beyond the ranges the last sample left.
    updatingKnobRanges = true;
    gainSlider.setRange (-24.0, 48.0, 0.1);
    delaySlider.setRange (0.0, 5000.0, 0.1);
    attackKnob.setRange (0.0, 5000.0, 0.1);
    holdSlider.setRange (5.0, 5000.0, 0.1);
    decaySlider.setRange (2.0, 5000.0, 0.1);
    releaseKnob.setRange (5.0, 10000.0, 0.1);
    updatingKnobRanges = false;

    const auto& s = padSettings[(size_t) selectedPad][(size_t) activeVersion];
    const auto quiet = juce::dontSendNotification;
    startSlider.setValue (s.start, quiet);
    endSlider.setValue (s.length, quiet);
    delaySlider.setValue (s.delay, quiet);
    attackKnob.setValue (juce::jmax (0.0, s.attack), quiet);
    holdSlider.setValue (s.hold, quiet);
    decaySlider.setValue (s.decay, quiet);
    sustainSlider.setValue (s.sustain, quiet);
    releaseKnob.setValue (juce::jmax (5.0, s.release), quiet);
    gainSlider.setValue (s.gain, quiet);
    panSlider.setValue (s.pan, quiet);
    pitchSlider.setValue (s.pitch, quiet);
    fineSlider.setValue (s.fine, quiet);
    eqComponent.bands[0] = { s.eqLowFreq, s.eqLowGain };
    eqComponent.bands[1] = { s.eqMidFreq, s.eqMidGain };
    eqComponent.bands[2] = { s.eqHighFreq, s.eqHighGain };
    eqComponent.repaint();
    driveSlider.setValue (s.drive, quiet);
    punchSlider.setValue (s.punch, quiet);
    toneSlider.setValue (s.tone, quiet);
    widthSlider.setValue (s.width, quiet);
    reverseButton.setToggleState (s.reverse, quiet);
    normalizeButton.setToggleState (s.normalize, quiet);

    if (name.isNotEmpty())
        if (const int id = tamril::extractor::comboIdForExactName (name); id != 0)
            instrumentCombo.setSelectedId (id, quiet);

    if (getVersionCountForInstrument)
    {
        const int available = getVersionCountForInstrument (name);
        for (int k = 0; k < versionButtons.size(); ++k)
        {
            auto* b = versionButtons[k];
            b->setVisible (! summaryPresentation);
            b->setEnabled (true);
            if (available > 0 && tamril::extractor::isVersionAvailable (*this, name, k, false))
            {
                b->setClickingTogglesState (true);
                b->setRadioGroupId (3001, quiet);
                b->getProperties().set ("unavailable", false);
                b->setTooltip ({});
            }
            else
            {
                b->setClickingTogglesState (false);
                b->setRadioGroupId (0, quiet);
                b->getProperties().set ("unavailable", true);
                b->setToggleState (false, quiet);
                b->setTooltip ("Version not available for this sample");
            }
            b->repaint();
        }
    }
    repaint();
}

//==============================================================================
SampleExtractorComponent::ExtractorHistoryState SampleExtractorComponent::currentHistoryState() const
{
    return { padSettings, selectedPad };
}

void SampleExtractorComponent::updateHistoryButtons()
{
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    if (onUndoRedoStateChanged)
        onUndoRedoStateChanged (history.canUndo(), history.canRedo());
}

void SampleExtractorComponent::saveSnapshot()
{
    // The knobs may hold changes the table has not seen yet.
    saveCurrentSettingsToPad();
    history.push (currentHistoryState());
    updateHistoryButtons();
}

void SampleExtractorComponent::restoreHistoryState (const ExtractorHistoryState& state)
{
    padSettings = state.pads;
    // Shown in the version toggled now; the pad buttons stay as they are.
    loadSettingsFromPad (state.selectedPad, -1);
    if (onPadSettingsChanged)
        onPadSettingsChanged (-1, 0);
    if (onSettingsEdited)
        onSettingsEdited();
    triggerAudition (true);
    updateHistoryButtons();
}

void SampleExtractorComponent::undo()
{
    if (! history.canUndo())
        return;
    saveCurrentSettingsToPad();
    if (auto entry = history.undo (currentHistoryState()))
        restoreHistoryState (*entry);
}

void SampleExtractorComponent::redo()
{
    if (! history.canRedo())
        return;
    saveCurrentSettingsToPad();
    if (auto entry = history.redo (currentHistoryState()))
        restoreHistoryState (*entry);
}

void SampleExtractorComponent::resetAllToDefaultState (bool keepHistory)
{
    if (keepHistory)
    {
        saveSnapshot();
    }
    else
    {
        history.clear();
        updateHistoryButtons();
    }
    padSettings = tamril::extractor::defaultPadTable();
    if (onResetAll)
        onResetAll();
    if (juce::isPositiveAndBelow (selectedPad, numPads))
        loadSettingsFromPad (selectedPad, -1);
    if (onPadSettingsChanged)
        onPadSettingsChanged (-1, 0);
    if (keepHistory)
        triggerAudition (false);
}

//==============================================================================
void SampleExtractorComponent::updatePadAvailability()
{
    // A pad is offered when its instrument has a sample in this song; the
    // shaker pad never is.
    for (int p = 0; p < padButtons.size(); ++p)
    {
        auto* b = padButtons[p];
        const auto instrument = getCanonicalInstrumentName (b->getButtonText());
        const bool available = p != shakerPad && (! hasSampleForInstrument || hasSampleForInstrument (instrument));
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

namespace
{
const juce::AudioBuffer<float>& shownSample (const SampleExtractorComponent& x)
{
    return x.summaryPresentation && x.summarySampleBuffer.getNumSamples() > 0 ? x.summarySampleBuffer : x.editSampleBuffer;
}
} // namespace

void SampleExtractorComponent::updateKnobRanges()
{
    if (updatingKnobRanges)
        return;
    updatingKnobRanges = true;

    using namespace tamril::extractor;
    const auto& sample = shownSample (*this);
    const bool longDecay = isLongDecayInstrument();
    std::optional<double> length;
    if (sample.getNumSamples() > 0)
        length = sampleLengthMs (sample.getNumSamples(), hitWindowSampleRate);
    const auto r = envelopeRangesFor (length, longDecay, startSlider.getValue(), endSlider.getValue());
    delaySlider.setRange (0.0, r.delayMax, 0.1);
    attackKnob.setRange (0.0, r.attackMax, 0.1);
    holdSlider.setRange (5.0, r.holdMax, 0.1);
    decaySlider.setRange (2.0, r.decayMax, 0.1);
    releaseKnob.setRange (5.0, r.releaseMax, 0.1);

    const auto fix = longDecayCorrection (longDecay, r.cropped, attackKnob.getValue(), holdSlider.getValue(),
                                          decaySlider.getValue(), releaseKnob.getValue());
    if (fix.release)
        releaseKnob.setValue (*fix.release, juce::dontSendNotification);
    if (fix.hold)
        holdSlider.setValue (*fix.hold, juce::dontSendNotification);

    gainSlider.setRange (-24.0, getNormalizeGainDb(), 0.1);
    updatingKnobRanges = false;

    // Without a sample there is nothing to judge the gain against: the
    // switch keeps what the pad stored.
    if (const bool normalised = isCurrentGainNormalized(); sample.getNumSamples() > 0 && normalizeButton.getToggleState() != normalised)
    {
        normalizeButton.setToggleState (normalised, juce::dontSendNotification);
        normalizeButton.repaint();
    }
}

double SampleExtractorComponent::getNormalizeGainDb() const
{
    return tamril::extractor::normalizeGainDb (shownSample (*this));
}

bool SampleExtractorComponent::isCurrentGainNormalized() const
{
    return tamril::extractor::isGainNormalized (shownSample (*this), gainSlider.getValue());
}

//==============================================================================
SampleExtractorComponent::ExtractorTreeItem::ExtractorTreeItem (juce::String name, bool group, Chosen chosen)
    : itemName (std::move (name)), isGroup (group), onChosen (std::move (chosen))
{
}

bool SampleExtractorComponent::ExtractorTreeItem::mightContainSubItems()
{
    return getNumSubItems() > 0;
}

void SampleExtractorComponent::ExtractorTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    if (isSelected())
        g.fillAll (juce::Colour (0x3366fcf1));
    g.setColour (isGroup ? juce::Colours::white : juce::Colours::white.withAlpha (0.75f));
    g.setFont (juce::FontOptions ("Arial", 13.0f, isGroup ? juce::Font::bold : juce::Font::plain));
    g.drawText (itemName, 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void SampleExtractorComponent::ExtractorTreeItem::choose()
{
    if (onChosen)
        onChosen (itemName, getParentItem() != nullptr ? static_cast<ExtractorTreeItem*> (getParentItem())->itemName
                                                       : juce::String());
}

void SampleExtractorComponent::ExtractorTreeItem::itemSelectionChanged (bool isNowSelected)
{
    if (! isNowSelected)
        return;
    selectionJustChanged = true;
    choose();
}

void SampleExtractorComponent::ExtractorTreeItem::itemClicked (const juce::MouseEvent&)
{
    // The framework reports a new selection before the click: a click on a
    // new row chooses it once, a click on the selected row chooses it again.
    if (getNumSubItems() > 0 && getParentItem() != nullptr)
        setOpen (! isOpen());
    else if (! selectionJustChanged)
        choose();
    selectionJustChanged = false;
}

//==============================================================================
void SampleExtractorComponent::rebuildBrowser (const juce::String& songName, const juce::String& instrumentToSelect)
{
    hitBrowser.setRootItem (nullptr);
    auto chosen = [this] (const juce::String& item, const juce::String& parent)
    {
        if (! selectingTreeItem)
            syncComboToTree (item, parent, true);
    };
    browserRoot = std::make_unique<ExtractorTreeItem> (songName, true, chosen);

    auto versionAvailable = [this] (const juce::String& name, int v) { return tamril::extractor::isVersionAvailable (*this, name, v); };
    for (const auto& row : tamril::extractor::browserRows (hasSampleForInstrument, getVersionCountForInstrument, versionAvailable))
    {
        auto* item = new ExtractorTreeItem (row.instrument, true, chosen);
        for (int v = 0; v < numVersions; ++v)
            if (row.slots[(size_t) v])
                item->addSubItem (new ExtractorTreeItem (tamril::extractor::versionLeafLabels()[(size_t) v], false, chosen));
        browserRoot->addSubItem (item);
    }

    updatePadAvailability();
    hitBrowser.setRootItem (browserRoot.get());
    hitBrowser.setRootItemVisible (true);

    if (browserRoot->getNumSubItems() == 0)
        return;
    auto* toSelect = browserRoot->getSubItem (0);
    const auto wanted = getCanonicalInstrumentName (instrumentToSelect);
    if (instrumentToSelect.isNotEmpty())
        for (int i = 0; i < browserRoot->getNumSubItems(); ++i)
            if (static_cast<ExtractorTreeItem*> (browserRoot->getSubItem (i))->itemName.equalsIgnoreCase (wanted))
            {
                toSelect = browserRoot->getSubItem (i);
                break;
            }
    selectingTreeItem = true;
    toSelect->setSelected (true, true);
    selectingTreeItem = false;
}

void SampleExtractorComponent::syncComboToTree (const juce::String& itemName, const juce::String& parentName, bool play)
{
    int version = tamril::extractor::versionOfLeaf (itemName);
    juce::String instrument = itemName;
    if (version != 0 || (itemName.toUpperCase().startsWith ("V") && itemName.contains ("-")))
    {
        if (parentName.isNotEmpty() && ! tamril::extractor::isRootName (parentName))
            instrument = parentName;
    }
    else
    {
        version = getActiveVersion() + 1;
    }

    currentInstrument = getCanonicalInstrumentName (instrument);
    if (const int pad = getPadIndexForInstrumentName (currentInstrument); pad != -1)
    {
        if (pad != selectedPad)
            saveCurrentSettingsToPad();
        selectedPad = pad;
        for (int p = 0; p < padButtons.size(); ++p)
            padButtons[p]->setToggleState (p == pad, juce::dontSendNotification);
    }

    int index = version >= 1 && version <= numVersions ? version - 1 : getActiveVersion();
    if (! tamril::extractor::isVersionAvailable (*this, currentInstrument, index))
        index = 0;
    setVersionButtons (index);
    loadSettingsFromPad (selectedPad, index);

    const int id = applyInstrumentMetadata (currentInstrument);
    instrumentCombo.setSelectedId (id, juce::dontSendNotification);
    if (onInstrumentSelected)
        onInstrumentSelected (id);

    if (! hasSampleForInstrument || hasSampleForInstrument (currentInstrument))
    {
        sampleMissing = false;
        triggerAudition (play);
    }
    else
    {
        showMissingSample();
    }
    updateMode();
}

void SampleExtractorComponent::showMissingSample()
{
    sampleMissing = true;
    for (auto* b : { &summarySampleBuffer, &editSampleBuffer, &hitInspectorBuffer })
        b->setSize (1, 0);
    lastExtractedTime = -1.0;
    updateKnobRanges();
    repaint();
}

void SampleExtractorComponent::selectInstrumentInTree (const juce::String& name, int versionIndex)
{
    if (browserRoot == nullptr)
        return;
    const auto wanted = getCanonicalInstrumentName (name);
    for (int i = 0; i < browserRoot->getNumSubItems(); ++i)
    {
        auto* row = static_cast<ExtractorTreeItem*> (browserRoot->getSubItem (i));
        if (! row->itemName.equalsIgnoreCase (wanted))
            continue;
        row->setOpen (true);
        // Leaves are only the versions that exist: find the one of that version.
        juce::TreeViewItem* target = row->getNumSubItems() > 0 ? row->getSubItem (0) : row;
        for (int c = 0; c < row->getNumSubItems(); ++c)
            if (tamril::extractor::versionOfLeaf (static_cast<ExtractorTreeItem*> (row->getSubItem (c))->itemName)
                == versionIndex + 1)
                target = row->getSubItem (c);
        selectingTreeItem = true;
        target->setSelected (true, true);
        selectingTreeItem = false;
        return;
    }
}

void SampleExtractorComponent::setInstrumentData (juce::AudioThumbnail* thumbnail, const juce::Array<double>* peaks,
                                                  const juce::Array<double>* envelope, double songLength, double,
                                                  double, float thresholdValue)
{
    const bool samePeaks = peaks == currentPeaks;
    currentThumbnail = thumbnail;
    currentPeaks = peaks;
    currentEnvelope = envelope;
    songLengthSeconds = songLength;
    currentThreshold = thresholdValue;

    const bool hits = peaks != nullptr && ! peaks->isEmpty();
    if (samePeaks && hits)
    {
        currentPeakIndex = juce::jlimit (0, peaks->size() - 1, currentPeakIndex);
    }
    else
    {
        currentPeakIndex = 0;
        if (hits)
        {
            if (onLoadHitWindow)
                onLoadHitWindow (peaks->getFirst());
            if (onCentreOnTime)
                onCentreOnTime (peaks->getFirst());
        }
    }
    if (! hits)
    {
        lastExtractedTime = -1.0;
        hitInspectorBuffer.setSize (1, 0);
    }
    updateHitInfoLabel();
    repaint();
}

void SampleExtractorComponent::updateHitInfoLabel()
{
    const auto quiet = juce::dontSendNotification;
    if (currentPeaks == nullptr || currentPeaks->isEmpty())
    {
        hitCounterLabel.setText ("Sample --/--", quiet);
        validValueLabel.setText ("--", quiet);
        totalValueLabel.setText ("--", quiet);
        return;
    }
    const int count = currentPeaks->size();
    currentPeakIndex = juce::jlimit (0, count - 1, currentPeakIndex);
    const auto flags = getPeakValidityFlags();
    validValueLabel.setText (juce::String ((int) std::count (flags.begin(), flags.end(), true)), quiet);
    totalValueLabel.setText (juce::String (count), quiet);
    hitCounterLabel.setText (tamril::extractor::hitCounterText (currentPeakIndex, count, (*currentPeaks)[currentPeakIndex]), quiet);
}

std::vector<bool> SampleExtractorComponent::getPeakValidityFlags() const
{
    if (currentPeaks == nullptr || currentPeaks->isEmpty())
        return {};
    if (currentEnvelope == nullptr || currentEnvelope->isEmpty() || ! (songLengthSeconds > 0.0))
        return std::vector<bool> ((size_t) currentPeaks->size(), true);

    const bool allLists = std::all_of (otherPeakLists.begin(), otherPeakLists.end(), [] (auto* l) { return l != nullptr; });
    if (allLists && currentInstrument.isNotEmpty())
    {
        const auto categories = HitFilter::categorizePeaks (currentInstrument.toUpperCase(), *currentPeaks, *otherPeakLists[0],
                                                            *otherPeakLists[1], *otherPeakLists[2], *otherPeakLists[3],
                                                            currentThreshold, *currentEnvelope, songLengthSeconds);
        if ((int) categories.size() == currentPeaks->size())
        {
            std::vector<bool> flags;
            for (auto& c : categories)
                flags.push_back (c.category != 1);
            return flags;
        }
    }
    return tamril::extractor::envelopeValidity (*currentPeaks, currentEnvelope, songLengthSeconds, currentThreshold);
}

//==============================================================================
void SampleExtractorComponent::onReverseClicked()
{
    saveSnapshot();
    // Both ends move together: setting START first against the old END
    // would clamp it halfway.
    const auto r = tamril::extractor::reverseCrop (startSlider.getValue(), endSlider.getValue(), attackKnob.getValue(),
                                                   releaseKnob.getValue());
    updatingKnobRanges = true;
    startSlider.setValue (r.start, juce::dontSendNotification);
    endSlider.setValue (r.end, juce::dontSendNotification);
    attackKnob.setRange (0.0, 10000.0, 0.1);
    releaseKnob.setRange (5.0, 10000.0, 0.1);
    updatingKnobRanges = false;
    attackKnob.setValue (r.attack, juce::dontSendNotification);
    releaseKnob.setValue (r.release, juce::dontSendNotification);
    updateKnobRanges();
    saveCurrentSettingsToPad();
    repaint();
    triggerAudition (true);
}

void SampleExtractorComponent::triggerAudition (bool play)
{
    if (sampleMissing)
        return;
    if (hasSampleForInstrument && ! hasSampleForInstrument (currentInstrument))
        return;
    if (extractorMode == 1)
    {
        if (play)
            playCurrentPeakSilently (lastExtractedTime);
        return;
    }
    if (onAudition && currentInstrument.isNotEmpty())
        onAudition (currentInstrument, play);
}

void SampleExtractorComponent::playCurrentPeakSilently (double time)
{
    const bool currentHit = time < 0.0;
    if (currentHit && (currentPeaks == nullptr || currentPeaks->isEmpty()))
        return;
    double hitTime = time;
    if (currentHit)
    {
        if (! juce::isPositiveAndBelow (currentPeakIndex, currentPeaks->size()))
            return;
        hitTime = (*currentPeaks)[currentPeakIndex];
    }
    if (hitTime < 0.0)
        return;

    if (currentHit && onLoadHitWindow && onPlayBuffer)
    {
        onLoadHitWindow (hitTime);
        playHitInspectorSlice();
        return;
    }
    if (! onPlayRegion)
        return;
    eqComponent.clearSpectrum();
    const double window = (hitWindowPreMs + hitWindowPostMs) / 1000.0;
    const double windowStart = hitTime - hitWindowPreMs / 1000.0;
    onPlayRegion ((float) hitStartPct * window + windowStart, (float) hitEndPct * window + windowStart);
    if (currentHit && onLoadHitWindow)
        onLoadHitWindow (hitTime);
}

void SampleExtractorComponent::playHitInspectorSlice()
{
    if (hitInspectorBuffer.getNumSamples() == 0 || hitInspectorBuffer.getNumChannels() == 0)
    {
        if (lastExtractedTime >= 0.0)
            playCurrentPeakSilently (lastExtractedTime);
        return;
    }
    const auto slice = tamril::extractor::inspectorSlice (hitInspectorBuffer, hitStartPct, hitEndPct, hitWindowSampleRate);
    eqComponent.clearSpectrum();
    if (onPlayBuffer)
        onPlayBuffer (slice, false);
    else if (lastExtractedTime >= 0.0)
        playCurrentPeakSilently (lastExtractedTime);
}

//==============================================================================
void SampleExtractorComponent::timerCallback()
{
    if (auto* viewport = hitBrowser.getViewport(); viewport != nullptr && viewport->getViewedComponent() != nullptr)
    {
        const double viewHeight = viewport->getHeight();
        browserScrollBar.setRangeLimits (0.0, juce::jmax (viewHeight, (double) viewport->getViewedComponent()->getHeight()),
                                         juce::dontSendNotification);
        browserScrollBar.setCurrentRange (viewport->getViewPositionY(), viewHeight, juce::dontSendNotification);
    }

    instrumentDisplay.setText (tamril::extractor::instrumentReadout (currentInstrument));

    juce::String version = "V1";
    for (int k = 1; k < versionButtons.size(); ++k)
        if (versionButtons[k]->getToggleState())
            version = "V" + juce::String (k + 1);
    versionDisplay.setText (version);

    lengthDisplay.setText (tamril::extractor::lengthReadout (editSampleBuffer.getNumSamples(), hitWindowSampleRate,
                                                             startSlider.getValue(), endSlider.getValue()));
}

void SampleExtractorComponent::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    if (auto* viewport = hitBrowser.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::roundToInt (newRangeStart));
}

void SampleExtractorComponent::updateMode()
{
    if (summaryPresentation)
        return;
    // The caption, the combo, the mode buttons and the library header live
    // in the main window, which shows and hides them itself.
    hitBrowser.setVisible (true);
    inspectWaveformLabel.setVisible (false);
    libraryHeaderLabel.setText ("SAMPLE LIBRARY", juce::dontSendNotification);
    inspectWaveformLabel.setText ("INSPECT WAVEFORM", juce::dontSendNotification);
    if (runAnalysisButton.getButtonText() != "RUN AI ANALYSIS")
        runAnalysisButton.setButtonText ("RUN AI ANALYSIS");
    runAnalysisButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff00e676));
    // The pads belong to the pad view.
    for (auto* b : padButtons)
        b->setVisible (extractorMode == 0);
    resized();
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
