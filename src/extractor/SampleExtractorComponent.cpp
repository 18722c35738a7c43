#include "extractor/SampleExtractorComponent.h"
#include "extractor/ControlMaths.h"
#include "extractor/ExtractorControls.h"
#include "analysis/HitFilter.h"
#include "drums/DrumInstruments.h"
#include "extractor/ExtractorEditing.h"
#include "extractor/ExtractorLayout.h"
#include "extractor/ExtractorLooks.h"
#include "extractor/ExtractorTexts.h"
#include "extractor/KnobRanges.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <cmath>

namespace ext = tamril::extractor;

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

const juce::Colour cyan (0xff66fcf1), teal (0xff45a29e);

// An icon of 24 x 24 strokes; the grey ones turn cyan under the mouse.
juce::String iconSvg (std::initializer_list<const char*> paths, const char* stroke)
{
    juce::String svg;
    svg << "<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"" << stroke
        << "\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    for (auto* d : paths)
        svg << "<path d=\"" << d << "\"/>";
    return svg + "</svg>";
}

std::unique_ptr<juce::Drawable> parseSvg (const juce::String& svg)
{
    if (auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

// The grey icon and its cyan hover twin.
void parseIconPair (std::initializer_list<const char*> paths, std::unique_ptr<juce::Drawable>& normal,
                    std::unique_ptr<juce::Drawable>& over)
{
    const auto svg = iconSvg (paths, "#9AA0A6");
    normal = parseSvg (svg);
    over = parseSvg (svg.replace ("#9AA0A6", "#66FCF1"));
}

const std::initializer_list<const char*> undoPaths{"M9 14 4 9l5-5", "M4 9h10.5a5.5 5.5 0 0 1 5.5 5.5a5.5 5.5 0 0 1-5.5 5.5H11"};
const std::initializer_list<const char*> redoPaths{"m15 14 5-5-5-5", "M20 9H9.5A5.5 5.5 0 0 0 4 14.5A5.5 5.5 0 0 0 9.5 20H13"};

juce::Rectangle<float> toRect (const ext::Box& b)
{
    return {b.x, b.y, b.w, b.h};
}
juce::Rectangle<int> toRect (const ext::IntBox& b)
{
    return {b.x, b.y, b.w, b.h};
}
ext::Box toBox (const juce::Rectangle<float>& r)
{
    return {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
}
bool hasArea (const juce::Rectangle<float>& r)
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

// Left and top edges included, right and bottom excluded.
bool inside (const juce::Rectangle<float>& r, juce::Point<float> p)
{
    return hasArea (r) && toBox (r).contains (p.x, p.y);
}
// Edges included on every side.
bool insideInclusive (const juce::Rectangle<int>& r, juce::Point<float> p)
{
    return !r.isEmpty() && p.x >= (float)r.getX() && p.x <= (float)r.getRight() && p.y >= (float)r.getY() && p.y <= (float)r.getBottom();
}
} // namespace

//==============================================================================
SampleExtractorComponent::SampleExtractorComponent()
    : looks (std::make_unique<ExtractorLooks>())
{
    auto& lf = *looks;

    browserScrollBar.setLookAndFeel (&lf.leftScrollbarLF);
    browserScrollBar.addListener (this);
    addChildComponent (browserScrollBar);
    startTimer (33);

    // The library icon: one leaning stroke and three upright ones.
    libraryIcon = parseSvg (iconSvg ({"m16 6 4 14", "M12 6v14", "M8 8v12", "M4 4v16"}, "#000000"));
    if (libraryIcon != nullptr)
        libraryIcon->replaceColour (juce::Colours::black, juce::Colours::white.withAlpha ((juce::uint8)0x99));

    instrumentCaptionLabel.setText ("INSTRUMENT:", juce::dontSendNotification);
    instrumentCaptionLabel.setFont (juce::FontOptions ("Arial", 14.0f, juce::Font::plain));
    instrumentCaptionLabel.setColour (juce::Label::textColourId, juce::Colours::grey);
    addAndMakeVisible (instrumentCaptionLabel);

    // Ids 1..9 in AnalysisInstrument order.
    for (auto a : tamril::drums::allOf<tamril::drums::AnalysisInstrument>)
        instrumentCombo.addItem (tamril::drums::kLaneNames[tamril::drums::analysisToLane[a]], tamril::drums::indexOf (a) + 1);
    instrumentCombo.addItem ("PERC / OTHER", 10);
    instrumentCombo.setSelectedId (1, juce::dontSendNotification);
    instrumentCombo.onChange = [this]
    { onInstrumentComboChanged(); };
    addAndMakeVisible (instrumentCombo);

    // View modes: the pad view (0) and hit inspection (1).
    for (auto* b : {&aiBuilderButton, &editorExportButton})
    {
        b->setRadioGroupId (2001);
        b->setClickingTogglesState (true);
        b->setLookAndFeel (&lf.extractorMenuLF);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1f2833));
        addAndMakeVisible (b);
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

    // The song's instruments and their versions.
    libraryHeaderLabel.setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
    libraryHeaderLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (libraryHeaderLabel);
    hitBrowser.setLookAndFeel (&lf.treeViewLF);
    hitBrowser.setColour (juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    hitBrowser.setDefaultOpenness (true);
    hitBrowser.setIndentSize (10);
    addAndMakeVisible (hitBrowser);
    rebuildBrowser ("My_Awesome_Beat", {});

    inspectWaveformLabel.setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
    inspectWaveformLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8)0xd9));
    inspectWaveformLabel.setJustificationType (juce::Justification::centredLeft);
    addChildComponent (inspectWaveformLabel);
    for (auto [label, text] : {std::pair{&selectedInstrumentCaption, "SELECTED INSTRUMENT:"},
                               std::pair{&versionCaption, "VERSION:"}, std::pair{&lengthCaption, "LENGTH:"}})
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
        label->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8)0xd9));
        label->setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (label);
    }
    for (auto* d : {&instrumentDisplay, &versionDisplay, &lengthDisplay})
        addAndMakeVisible (d);
    runAnalysisButton.setLookAndFeel (&lf.exportBtnLF);
    addAndMakeVisible (runAnalysisButton);

    setupIconButtons();

    // The sixteen pads; the shaker pad is shown but never usable.
    padSettings = tamril::extractor::defaultPadTable();
    for (int p = 0; p < numPads; ++p)
    {
        auto* b = padButtons.add (new juce::TextButton (tamril::drums::kPadNames[(size_t)p]));
        b->setLookAndFeel (&lf.padGridLF);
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
        addAndMakeVisible (b);
    }

    for (int v = 0; v < numVersions; ++v)
    {
        auto* b = versionButtons.add (new juce::TextButton ("VERSION " + juce::String (v + 1)));
        b->setRadioGroupId (3001);
        b->setClickingTogglesState (true);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
        b->setLookAndFeel (&lf.versionCardLF);
        addChildComponent (b);
    }
    versionButtons[0]->setToggleState (true, juce::dontSendNotification);

    // The inspected hit's three buttons.
    for (auto* b : std::initializer_list<juce::Button*>{&setAsRawButton, &downloadSampleButton, &exportDragButton})
    {
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        addAndMakeVisible (b);
    }
    setAsRawButton.onClick = [this]
    {
        if (onSetAsRawVersion)
            onSetAsRawVersion();
    };

    // Sound controls: four faders, then twelve knobs.
    setupFader (startSlider, startLabel, "START", 0.0, 100.0, 0.0, " %");
    setupFader (endSlider, endLabel, "END", 0.0, 100.0, 100.0, " %");
    setupFader (gainSlider, gainLabel, "GAIN", -24.0, 24.0, 0.0, " dB");
    setupFader (panSlider, panLabel, "PAN", -100.0, 100.0, 0.0, "");
    panSlider.setDoubleClickReturnValue (true, 0.0);
    setupRotaryKnob (delaySlider, delayLabel, "DELAY", 0.0, 500.0, 0.0, " ms");
    setupRotaryKnob (attackKnob, attackLabel, "ATT", 0.0, 500.0, 0.5, " ms");
    setupRotaryKnob (holdSlider, holdLabel, "HOLD", 5.0, 2000.0, 100.0, " ms");
    setupRotaryKnob (decaySlider, decayLabel, "DEC", 2.0, 2000.0, 5.0, " ms");
    setupRotaryKnob (sustainSlider, sustainLabel, "SUS", 0.0, 100.0, 70.0, " %");
    setupRotaryKnob (releaseKnob, releaseLabel, "REL", 5.0, 5000.0, 10.0, " ms");

    startSlider.onValueChange = [this]
    { onStartSliderChanged(); };
    endSlider.onValueChange = [this]
    { onEndSliderChanged(); };
    for (auto* s : {&delaySlider, &attackKnob, &holdSlider, &decaySlider, &sustainSlider, &releaseKnob, &gainSlider,
                    &panSlider, &pitchSlider, &fineSlider, &driveSlider, &punchSlider, &toneSlider, &widthSlider})
        s->onValueChange = [this]
        { onKnobValueChanged(); };
    // One undo point per gesture.
    for (auto* s : {&startSlider, &endSlider, &gainSlider, &panSlider, &delaySlider, &attackKnob, &holdSlider, &decaySlider,
                    &sustainSlider, &releaseKnob, &pitchSlider, &fineSlider, &driveSlider, &punchSlider, &toneSlider,
                    &widthSlider})
        s->onDragStart = [this]
        { saveSnapshot(); };

    resetButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ff0000));
    resetButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x80ff0000));
    resetButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    resetButton.onClick = [this]
    { onResetClicked(); };
    addAndMakeVisible (resetButton);

    // Hit browser: caption and filter.
    browseCaption.setText ("BROWSE:", juce::dontSendNotification);
    browseCaption.setColour (juce::Label::textColourId, juce::Colours::white);
    browseCaption.setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
    browseCaption.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (browseCaption);
    browseFilterCombo.addItem ("All Hits", 1);
    browseFilterCombo.addItem ("Valid Hits", 2);
    browseFilterCombo.setSelectedId (1, juce::dontSendNotification);
    browseFilterCombo.setLookAndFeel (&lf.hitBrowserComboLF);
    browseFilterCombo.onChange = [this]
    { onBrowseFilterChanged(); };
    addAndMakeVisible (browseFilterCombo);

    // The panel's Undo and Redo.
    for (auto* b : {&undoButton, &redoButton})
        b->setLookAndFeel (&lf.vectorArrowLF);
    undoButton.onClick = [this]
    { undo(); };
    redoButton.onClick = [this]
    { redo(); };
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    setWantsKeyboardFocus (true);

    reverseButton.onClick = [this]
    { onReverseClicked(); };
    normalizeButton.onClick = [this]
    { onNormalizeClicked(); };
    startSlider.onDragEnd = [this]
    { triggerAudition (true); };
    endSlider.onDragEnd = [this]
    { triggerAudition (true); };

    setupRotaryKnob (pitchSlider, pitchLabel, "PITCH", -12.0, 12.0, 0.0, " st");
    pitchSlider.setRange (-12.0, 12.0, 1.0); // whole semitones
    setupRotaryKnob (fineSlider, fineLabel, "FINE", -100.0, 100.0, 0.0, " ct");

    eqTitleLabel.setText ("PARAMETRIC EQ", juce::dontSendNotification);
    eqTitleLabel.setJustificationType (juce::Justification::centred);
    eqTitleLabel.setFont (juce::FontOptions (9.0f, juce::Font::bold));
    eqTitleLabel.setColour (juce::Label::textColourId, juce::Colours::grey);
    addAndMakeVisible (eqTitleLabel);
    addAndMakeVisible (eqComponent);
    eqComponent.onDragStart = [this]
    { saveSnapshot(); };
    eqComponent.onBandChanged = [this]
    { saveCurrentSettingsToPad(); };
    eqComponent.onDragEnd = [this]
    { triggerAudition (true); };

    setupRotaryKnob (driveSlider, driveLabel, "DRIVE", 0.0, 100.0, 0.0, "%");
    setupRotaryKnob (punchSlider, punchLabel, "PUNCH", 0.0, 100.0, 0.0, "%");
    setupRotaryKnob (toneSlider, toneLabel, "TONE", -50.0, 50.0, 0.0, "");
    setupRotaryKnob (widthSlider, widthLabel, "WIDTH", 0.0, 100.0, 50.0, "%");
    toneSlider.setDoubleClickReturnValue (true, 0.0);
    widthSlider.setDoubleClickReturnValue (true, 50.0);

    reverseButton.setClickingTogglesState (true);
    reverseButton.setLookAndFeel (&lf.actionPadLF);
    addAndMakeVisible (reverseButton);
    normalizeButton.setClickingTogglesState (false);
    normalizeButton.setLookAndFeel (&lf.actionPadLF);
    addAndMakeVisible (normalizeButton);

    // Previous/next hit and the hit screen.
    prevHitIcon = parseSvg (iconSvg ({"M6 8L2 12L6 16", "M2 12H22"}, "#FFFFFF"));
    nextHitIcon = parseSvg (iconSvg ({"M18 8L22 12L18 16", "M2 12H22"}, "#FFFFFF"));
    for (auto [b, icon] : {std::pair{&prevHitButton, prevHitIcon.get()}, std::pair{&nextHitButton, nextHitIcon.get()}})
    {
        b->setButtonStyle (juce::DrawableButton::ImageOnButtonBackground);
        if (icon != nullptr)
            b->setImages (icon);
        b->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        b->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        b->setLookAndFeel (&lf.hitBrowserScreenBtnLF);
        addAndMakeVisible (b);
    }
    prevHitButton.onClick = [this]
    { onPrevHitClicked(); };
    nextHitButton.onClick = [this]
    { onNextHitClicked(); };

    hitCounterLabel.setText ("Sample --/--", juce::dontSendNotification);
    hitCounterLabel.setLookAndFeel (&lf.hitBrowserScreenLF);
    hitCounterLabel.setJustificationType (juce::Justification::centred);
    hitCounterLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    hitCounterLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentWhite);
    hitCounterLabel.setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
    addAndMakeVisible (hitCounterLabel);
    // The readouts: captions plain, values on a small screen.
    for (auto [label, text, screen] : {std::tuple{&validCaption, "VALID:", false}, std::tuple{&validValueLabel, "--", true},
                                       std::tuple{&totalCaption, "TOTAL:", false}, std::tuple{&totalValueLabel, "--", true}})
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (screen ? juce::Justification::centred : juce::Justification::centredRight);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        if (screen)
        {
            label->setColour (juce::Label::outlineColourId, juce::Colours::transparentWhite);
            label->setLookAndFeel (&lf.hitBrowserScreenLF);
        }
        label->setFont (juce::FontOptions ("Arial", 13.0f, juce::Font::bold));
        addAndMakeVisible (label);
    }

    // The sound controls, RESET, NORMALIZE, the combos and the hit stepping
    // then run the shared control rules (START/END gap, envelope bounds, one undo
    // step per gesture).
    tamril::extractor::bindControlCallbacks (*this);
    updateMode();
}

SampleExtractorComponent::~SampleExtractorComponent()
{
    stopTimer();
    hitBrowser.setRootItem (nullptr);
    // Every control lets go of the looks before they go, whichever look the
    // presentation gave it last.
    std::function<void (juce::Component&)> detach = [&] (juce::Component& c)
    {
        const auto all = looks->all();
        if (std::find (all.begin(), all.end(), &c.getLookAndFeel()) != all.end())
            c.setLookAndFeel (nullptr);
        for (auto* child : c.getChildren())
            detach (*child);
    };
    for (auto* child : getChildren())
        detach (*child);
    // The window takes four of our controls into its own children.
    for (auto* c : std::initializer_list<juce::Component*>{&instrumentCaptionLabel, &instrumentCombo, &aiBuilderButton,
                                                           &editorExportButton})
        detach (*c);
}

void SampleExtractorComponent::setupIconButtons()
{
    parseIconPair (undoPaths, undoIcon, undoIconOver);
    parseIconPair (redoPaths, redoIcon, redoIconOver);
    parseIconPair ({"M12 17V3", "m6 11 6 6 6-6", "M19 21H5"}, downloadIcon, downloadIconOver);
    parseIconPair ({"M3 5v14", "M21 12H7", "m15 18 6-6-6-6"}, exportIcon, exportIconOver);

    struct IconButton
    {
        juce::DrawableButton& button;
        juce::Drawable* normal;
        juce::Drawable* over;
        const char* tooltip;
    };
    const IconButton buttons[] = {
        {undoButton, undoIcon.get(), undoIconOver.get(), "Undo (Ctrl+Z)"},
        {redoButton, redoIcon.get(), redoIconOver.get(), "Redo (Ctrl+Y)"},
        {downloadAllButton, downloadIcon.get(), downloadIconOver.get(), "Download All Samples"},
        {exportAllButton, exportIcon.get(), exportIconOver.get(), "Export All Samples (Drag & Drop)"},
        {timelineUndoButton, undoIcon.get(), undoIconOver.get(), "Undo (Ctrl+Z)"},
        {timelineRedoButton, redoIcon.get(), redoIconOver.get(), "Redo (Ctrl+Y)"},
    };
    for (auto& b : buttons)
    {
        b.button.setButtonStyle (juce::DrawableButton::ImageOnButtonBackground);
        // Both images or none: a half-parsed pair would flicker on hover.
        if (b.normal != nullptr && b.over != nullptr)
            b.button.setImages (b.normal, b.over);
        b.button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        b.button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        b.button.setTooltip (b.tooltip);
        addAndMakeVisible (b.button);
    }
    // The small arrow-icon buttons that have no look of their own get the
    // extractor's small arrow-button face instead of the framework's.
    for (auto* b : std::initializer_list<juce::Button*>{&downloadAllButton, &exportAllButton, &timelineUndoButton,
                                                        &timelineRedoButton})
        b->setLookAndFeel (&looks->arrowBtnLF);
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
}

namespace
{
// The small grey caption under a fader or knob.
void styleControlLabel (juce::Label& label, const juce::String& name)
{
    label.setText (name, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::FontOptions (9.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colours::grey);
}
} // namespace

void SampleExtractorComponent::setupFader (juce::Slider& s, juce::Label& label, const juce::String& name, double min,
                                           double max, double value, const juce::String& suffix)
{
    s.setLookAndFeel (&looks->faderLF);
    s.setSliderStyle (juce::Slider::LinearVertical);
    s.setSliderSnapsToMousePosition (false);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 45, 12);
    s.textFromValueFunction = [] (double v)
    { return juce::String (juce::roundToInt (v)); };
    s.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    s.setRange (min, max, 0.01);
    s.setValue (value, juce::dontSendNotification);
    s.setTextValueSuffix (suffix);
    s.setName (name);
    s.onDragEnd = [this]
    { triggerAudition (true); };
    addAndMakeVisible (s);

    styleControlLabel (label, name);
    addAndMakeVisible (label);
}

void SampleExtractorComponent::setupRotaryKnob (juce::Slider& s, juce::Label& label, const juce::String& name, double min,
                                                double max, double value, const juce::String& suffix)
{
    s.setName (name);
    s.setLookAndFeel (&looks->rotaryKnobLF);
    s.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.setPopupDisplayEnabled (true, true, nullptr, 2000);
    s.textFromValueFunction = [] (double v)
    { return juce::String (juce::roundToInt (v)); };
    s.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    s.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00bcd4));
    s.setRange (min, max, 0.1);
    s.setValue (value, juce::dontSendNotification);
    s.setTextValueSuffix (suffix);
    s.onDragEnd = [this]
    { triggerAudition (true); };
    addAndMakeVisible (s);

    styleControlLabel (label, name);
    addAndMakeVisible (label);
}

void SampleExtractorComponent::applyPresentationLooks (bool summary)
{
    auto& lf = *looks;
    // GAIN and PAN are knobs in both presentations.
    for (auto* s : {&gainSlider, &panSlider})
    {
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s->setLookAndFeel (&lf.rotaryKnobLF);
        s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00bcd4));
    }
    // The compact panel's pads; the full view's grid gives its own.
    for (auto* pad : padButtons)
        pad->setLookAndFeel (summary ? static_cast<juce::LookAndFeel*> (&lf.embeddedPadLF) : &lf.padGridLF);
}

//==============================================================================
// Sound control handlers: the shared control rules, so that a control and a
// direct call behave alike.

void SampleExtractorComponent::onKnobValueChanged()
{
    tamril::extractor::onKnobChanged (*this);
}

void SampleExtractorComponent::onStartSliderChanged()
{
    tamril::extractor::onCropChanged (*this, true);
}

void SampleExtractorComponent::onEndSliderChanged()
{
    tamril::extractor::onCropChanged (*this, false);
}

void SampleExtractorComponent::enforceEnvelopeBounds()
{
    // One rule for every caller: the envelope fitted into the trimmed slice.
    tamril::extractor::enforceEnvelopeBounds (*this);
}

void SampleExtractorComponent::onNormalizeClicked()
{
    tamril::extractor::onNormalizeClicked (*this);
}

void SampleExtractorComponent::onResetClicked()
{
    tamril::extractor::onResetClicked (*this);
}

void SampleExtractorComponent::onInstrumentComboChanged()
{
    tamril::extractor::onInstrumentComboChanged (*this);
}

//==============================================================================
// Hit navigation.

void SampleExtractorComponent::onBrowseFilterChanged()
{
    tamril::extractor::onHitFilterChanged (*this);
}

void SampleExtractorComponent::onPrevHitClicked()
{
    stepHit (-1);
}
void SampleExtractorComponent::onNextHitClicked()
{
    stepHit (1);
}

void SampleExtractorComponent::stepHit (int direction)
{
    tamril::extractor::stepToHit (*this, direction);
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
    if (updatingKnobRanges || !juce::isPositiveAndBelow (selectedPad, numPads))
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

    auto& stored = padSettings[(size_t)selectedPad][(size_t)version];
    const bool changed = tamril::extractor::settingsDiffer (stored, s);
    stored = s;
    if (onPadSettingsChanged)
        onPadSettingsChanged (selectedPad, version);
    if (changed && onSettingsEdited)
        onSettingsEdited();
}

void SampleExtractorComponent::loadSettingsFromPad (int pad, int version)
{
    if (!juce::isPositiveAndBelow (pad, numPads))
    {
        selectedPad = -1;
        return;
    }
    selectedPad = pad;

    const auto name = tamril::extractor::padLoadingName (pad);

    if (version == -1)
        version = getActiveVersion();
    activeVersion = juce::jlimit (0, numVersions - 1, version);
    if (version < 0 || !tamril::extractor::isVersionAvailable (*this, name, version))
    {
        activeVersion = 0;
        if (!versionButtons.isEmpty())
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

    const auto& s = padSettings[(size_t)selectedPad][(size_t)activeVersion];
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
    eqComponent.bands[0] = {s.eqLowFreq, s.eqLowGain};
    eqComponent.bands[1] = {s.eqMidFreq, s.eqMidGain};
    eqComponent.bands[2] = {s.eqHighFreq, s.eqHighGain};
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
            b->setVisible (!summaryPresentation);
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
    return {padSettings, selectedPad};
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
    if (!history.canUndo())
        return;
    saveCurrentSettingsToPad();
    if (auto entry = history.undo (currentHistoryState()))
        restoreHistoryState (*entry);
}

void SampleExtractorComponent::redo()
{
    if (!history.canRedo())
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
        const bool available = p != shakerPad && (!hasSampleForInstrument || hasSampleForInstrument (instrument));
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
    if (!isGroup)
    {
        // A version row: bold cyan while selected.
        const bool selected = isSelected();
        g.setColour (selected ? juce::Colour (0xff66fcf1) : juce::Colour (0x80ffffff));
        g.setFont (juce::FontOptions ("Arial", 10.5f, selected ? juce::Font::bold : juce::Font::plain));
        g.drawText (itemName, 0, 0, width, height, juce::Justification::centredLeft, true);
        return;
    }

    float x = getParentItem() == nullptr ? 2.0f : 0.0f;
    if (getNumSubItems() > 0 && getParentItem() != nullptr)
    {
        const float cy = (float)height / 2.0f;
        juce::Path triangle;
        if (isOpen())
            triangle.addTriangle (3.0f, cy + 1.5f, 9.0f, cy + 1.5f, 6.0f, cy - 2.5f);
        else
            triangle.addTriangle (3.5f, cy - 3.0f, 3.5f, cy + 3.0f, 8.5f, cy);
        g.setColour (juce::Colour (0x66ffffff));
        g.fillPath (triangle);
        x = 14.0f;
    }
    g.setColour (juce::Colour (0xe6ffffff));
    g.setFont (juce::FontOptions ("Arial", 12.0f, juce::Font::bold));
    g.drawText (itemName, juce::Rectangle<float> (x, 0.0f, (float)width - x, (float)height), juce::Justification::centredLeft, true);
}

void SampleExtractorComponent::ExtractorTreeItem::choose()
{
    if (onChosen)
        onChosen (itemName, getParentItem() != nullptr ? static_cast<ExtractorTreeItem*> (getParentItem())->itemName
                                                       : juce::String());
}

void SampleExtractorComponent::ExtractorTreeItem::itemSelectionChanged (bool isNowSelected)
{
    if (!isNowSelected)
        return;
    selectionJustChanged = true;
    choose();
}

void SampleExtractorComponent::ExtractorTreeItem::itemClicked (const juce::MouseEvent&)
{
    // The framework reports a new selection before the click: a click on a
    // new row chooses it once, a click on the selected row chooses it again.
    if (getNumSubItems() > 0 && getParentItem() != nullptr)
        setOpen (!isOpen());
    else if (!selectionJustChanged)
        choose();
    selectionJustChanged = false;
}

//==============================================================================
void SampleExtractorComponent::rebuildBrowser (const juce::String& songName, const juce::String& instrumentToSelect)
{
    hitBrowser.setRootItem (nullptr);
    auto chosen = [this] (const juce::String& item, const juce::String& parent)
    {
        if (!selectingTreeItem)
            syncComboToTree (item, parent, true);
    };
    browserRoot = std::make_unique<ExtractorTreeItem> (songName, true, chosen);

    auto versionAvailable = [this] (const juce::String& name, int v)
    { return tamril::extractor::isVersionAvailable (*this, name, v); };
    for (const auto& row : tamril::extractor::browserRows (hasSampleForInstrument, getVersionCountForInstrument, versionAvailable))
    {
        auto* item = new ExtractorTreeItem (row.instrument, true, chosen);
        for (int v = 0; v < numVersions; ++v)
            if (row.slots[(size_t)v])
                item->addSubItem (new ExtractorTreeItem (tamril::extractor::versionLeafLabels()[(size_t)v], false, chosen));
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
        if (parentName.isNotEmpty() && !tamril::extractor::isRootName (parentName))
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
    if (!tamril::extractor::isVersionAvailable (*this, currentInstrument, index))
        index = 0;
    setVersionButtons (index);
    loadSettingsFromPad (selectedPad, index);

    const int id = applyInstrumentMetadata (currentInstrument);
    instrumentCombo.setSelectedId (id, juce::dontSendNotification);
    if (onInstrumentSelected)
        onInstrumentSelected (id);

    if (!hasSampleForInstrument || hasSampleForInstrument (currentInstrument))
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
    for (auto* b : {&summarySampleBuffer, &editSampleBuffer, &hitInspectorBuffer})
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
        if (!row->itemName.equalsIgnoreCase (wanted))
            continue;
        row->setOpen (true);
        // Leaves are only the versions that exist: find the one of that version.
        juce::TreeViewItem* target = row->getNumSubItems() > 0 ? row->getSubItem (0) : row;
        for (int c = 0; c < row->getNumSubItems(); ++c)
            if (tamril::extractor::versionOfLeaf (static_cast<ExtractorTreeItem*> (row->getSubItem (c))->itemName) == versionIndex + 1)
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

    const bool hits = peaks != nullptr && !peaks->isEmpty();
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
    if (!hits)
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
    validValueLabel.setText (juce::String ((int)std::count (flags.begin(), flags.end(), true)), quiet);
    totalValueLabel.setText (juce::String (count), quiet);
    hitCounterLabel.setText (tamril::extractor::hitCounterText (currentPeakIndex, count, (*currentPeaks)[currentPeakIndex]), quiet);
}

std::vector<bool> SampleExtractorComponent::getPeakValidityFlags() const
{
    if (currentPeaks == nullptr || currentPeaks->isEmpty())
        return {};
    if (currentEnvelope == nullptr || currentEnvelope->isEmpty() || !(songLengthSeconds > 0.0))
        return std::vector<bool> ((size_t)currentPeaks->size(), true);

    const bool allLists = std::all_of (otherPeakLists.begin(), otherPeakLists.end(), [] (auto* l)
                                       { return l != nullptr; });
    if (allLists && currentInstrument.isNotEmpty())
    {
        const auto categories = HitFilter::categorizePeaks (currentInstrument.toUpperCase(), *currentPeaks, *otherPeakLists[0],
                                                            *otherPeakLists[1], *otherPeakLists[2], *otherPeakLists[3],
                                                            currentThreshold, *currentEnvelope, songLengthSeconds);
        if ((int)categories.size() == currentPeaks->size())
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
    if (hasSampleForInstrument && !hasSampleForInstrument (currentInstrument))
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
        if (!juce::isPositiveAndBelow (currentPeakIndex, currentPeaks->size()))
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
    if (!onPlayRegion)
        return;
    eqComponent.clearSpectrum();
    const double window = (hitWindowPreMs + hitWindowPostMs) / 1000.0;
    const double windowStart = hitTime - hitWindowPreMs / 1000.0;
    onPlayRegion ((float)hitStartPct * window + windowStart, (float)hitEndPct * window + windowStart);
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
        browserScrollBar.setRangeLimits (0.0, juce::jmax (viewHeight, (double)viewport->getViewedComponent()->getHeight()),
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

void SampleExtractorComponent::updateMode()
{
    if (summaryPresentation)
        return;
    // The caption, the combo and the mode buttons live in the main window,
    // which shows and hides them itself; the layout shows the pads it places.
    // The window also decides whether the library header shows.
    for (auto* c : std::initializer_list<juce::Component*>{&hitBrowser, &runAnalysisButton, &prevHitButton, &nextHitButton,
                                                           &eqComponent, &eqTitleLabel, &normalizeButton, &reverseButton,
                                                           &startSlider, &endSlider, &startLabel, &endLabel})
        c->setVisible (true);
    inspectWaveformLabel.setVisible (false);
    for (auto* b : padButtons)
        b->setVisible (false);
    for (auto* b : versionButtons)
        b->setVisible (true);

    // The sound knobs, and START and END as bare faders.
    for (auto* s : {&gainSlider, &panSlider, &pitchSlider, &fineSlider, &widthSlider, &driveSlider, &punchSlider, &toneSlider})
    {
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s->setLookAndFeel (&looks->rotaryKnobLF);
        s->setPopupDisplayEnabled (true, true, nullptr, 2000);
        s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00bcd4));
        s->setVisible (true);
    }
    for (auto* s : {&startSlider, &endSlider})
    {
        s->setSliderStyle (juce::Slider::LinearVertical);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s->setLookAndFeel (&looks->faderLF);
        s->setColour (juce::Slider::thumbColourId, juce::Colour (0xff66fcf1));
    }

    libraryHeaderLabel.setText ("SAMPLE LIBRARY", juce::dontSendNotification);
    inspectWaveformLabel.setText ("INSPECT WAVEFORM", juce::dontSendNotification);
    if (runAnalysisButton.getButtonText() != "RUN AI ANALYSIS")
    {
        runAnalysisButton.setButtonText ("RUN AI ANALYSIS");
        runAnalysisButton.repaint();
    }
    runAnalysisButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff00e676));
    resized();
    repaint();
}

//==============================================================================
// Layout.

void SampleExtractorComponent::resized()
{
    const auto l = ext::layOutExtractor (getWidth(), getHeight(), summaryPresentation);

    sampleWaveformArea = toRect (l.sampleWaveformArea);
    controlsArea = toRect (l.controlsArea);
    for (auto [slider, box] : {std::pair{&gainSlider, l.gainSlider}, std::pair{&panSlider, l.panSlider},
                               std::pair{&pitchSlider, l.pitchSlider}, std::pair{&fineSlider, l.fineSlider},
                               std::pair{&widthSlider, l.widthSlider}, std::pair{&driveSlider, l.driveSlider},
                               std::pair{&punchSlider, l.punchSlider}, std::pair{&toneSlider, l.toneSlider}})
        slider->setBounds (toRect (box));
    // The knob look draws the names; the envelope is edited on the waveform.
    for (auto* c : std::initializer_list<juce::Component*>{&gainLabel, &panLabel, &pitchLabel, &fineLabel, &widthLabel,
                                                           &driveLabel, &punchLabel, &toneLabel, &delaySlider, &delayLabel,
                                                           &attackKnob, &attackLabel, &holdSlider, &holdLabel, &decaySlider,
                                                           &decayLabel, &sustainSlider, &sustainLabel, &releaseKnob,
                                                           &releaseLabel})
        c->setBounds ({});
    normalizeButton.setBounds (toRect (l.normalizeButton));
    reverseButton.setBounds (toRect (l.reverseButton));
    eqComponent.setBounds (toRect (l.eqComponent));
    eqTitleLabel.setBounds (toRect (l.eqTitleLabel));

    if (summaryPresentation)
    {
        for (int p = 0; p < padButtons.size(); ++p)
            padButtons[p]->setBounds (toRect (l.pads[(size_t)p]));
        inspectWaveformLabel.setVisible (false);
        // What only the full view places keeps no stale place here.
        for (auto* c : std::initializer_list<juce::Component*>{
                 &libraryHeaderLabel, &browserScrollBar, &hitBrowser, &inspectWaveformLabel, &timelineUndoButton,
                 &timelineRedoButton, &browseCaption, &browseFilterCombo, &validValueLabel, &validCaption, &totalValueLabel,
                 &totalCaption, &prevHitButton, &hitCounterLabel, &nextHitButton, &setAsRawButton, &downloadSampleButton,
                 &exportDragButton, &startSlider, &startLabel, &endSlider, &endLabel, &undoButton, &redoButton,
                 &selectedInstrumentCaption, &instrumentDisplay, &versionCaption, &versionDisplay, &lengthCaption,
                 &lengthDisplay, &downloadAllButton, &exportAllButton, &resetButton, &runAnalysisButton})
            c->setBounds ({});
        for (auto* b : versionButtons)
            b->setBounds ({});
        return;
    }

    // Placed by the window, or not shown in this view.
    for (auto* c : std::initializer_list<juce::Component*>{&undoButton, &redoButton, &resetButton, &instrumentCaptionLabel,
                                                           &instrumentCombo, &runAnalysisButton})
        c->setBounds ({});

    libraryPanelArea = toRect (l.libraryPanelArea);
    samplePanelArea = toRect (l.samplePanelArea);
    timelinePanelArea = toRect (l.timelinePanelArea);
    timelineTitleArea = toRect (l.timelineTitleArea);
    hitNavigatorArea = toRect (l.hitNavigatorArea);
    timelineArea = toRect (l.timelineArea);
    inspectorPanelArea = toRect (l.inspectorPanelArea);
    inspectorTitleArea = toRect (l.inspectorTitleArea);
    inspectorWaveformArea = toRect (l.inspectorWaveformArea);
    knobCardAreas[2] = toRect (l.knobCardAreas[2]);

    const std::pair<juce::Component*, ext::IntBox> placed[] = {
        {&libraryHeaderLabel, l.libraryHeaderLabel},
        {&browserScrollBar, l.browserScrollBar},
        {&hitBrowser, l.hitBrowser},
        {&inspectWaveformLabel, l.inspectWaveformLabel},
        {&timelineUndoButton, l.timelineUndoButton},
        {&timelineRedoButton, l.timelineRedoButton},
        {&browseCaption, l.browseCaption},
        {&browseFilterCombo, l.browseFilterCombo},
        {&validValueLabel, l.validValueLabel},
        {&validCaption, l.validCaption},
        {&totalValueLabel, l.totalValueLabel},
        {&totalCaption, l.totalCaption},
        {&prevHitButton, l.prevHitButton},
        {&hitCounterLabel, l.hitCounterLabel},
        {&nextHitButton, l.nextHitButton},
        {&setAsRawButton, l.setAsRawButton},
        {&downloadSampleButton, l.downloadSampleButton},
        {&exportDragButton, l.exportDragButton},
        {&startSlider, l.startSlider},
        {&startLabel, l.startLabel},
        {&endSlider, l.endSlider},
        {&endLabel, l.endLabel},
    };
    for (auto& [c, box] : placed)
        c->setBounds (toRect (box));
    for (auto* label : {&startLabel, &endLabel})
    {
        if (label->getFont().getHeight() != 10.0f || label->getFont().isBold())
            label->setFont (juce::FontOptions (10.0f));
        if (label->getJustificationType() != juce::Justification::centred)
            label->setJustificationType (juce::Justification::centred);
    }
    if (placeOverviewBar)
        placeOverviewBar (toRect (l.overviewStrip).translated (getX(), getY()));

    if (!l.padColumn)
    {
        // No room for the pad column: the pads go, the rest keeps its place.
        for (auto* b : padButtons)
            b->setVisible (false);
        return;
    }
    const auto& pc = *l.padColumn;
    for (int p = 0; p < padButtons.size(); ++p)
    {
        auto* b = padButtons[p];
        b->setVisible (false);
        if (!l.padShown[(size_t)p])
            continue;
        b->setLookAndFeel (&looks->embeddedPadLF);
        b->setBounds (toRect (l.pads[(size_t)p]));
        b->setVisible (true);
    }
    knobCardAreas[0] = toRect (pc.padCard);
    knobCardAreas[1] = toRect (pc.versionCard);
    versionCardsArea = toRect (pc.versionCardsArea);
    inspectWaveformLabel.setJustificationType (juce::Justification::centred);
    const std::pair<juce::Component*, ext::IntBox> column[] = {
        {&undoButton, pc.undoButton},
        {&redoButton, pc.redoButton},
        {&selectedInstrumentCaption, pc.selectedInstrumentCaption},
        {&instrumentDisplay, pc.instrumentDisplay},
        {&versionCaption, pc.versionCaption},
        {&versionDisplay, pc.versionDisplay},
        {&lengthCaption, pc.lengthCaption},
        {&lengthDisplay, pc.lengthDisplay},
        {&downloadAllButton, pc.downloadAllButton},
        {&exportAllButton, pc.exportAllButton},
    };
    for (auto& [c, box] : column)
        c->setBounds (toRect (box));
    for (int v = 0; v < versionButtons.size() && v < 4; ++v)
        versionButtons[v]->setBounds (toRect (pc.versionButtons[(size_t)v]));
}

//==============================================================================
// Mouse and keys.

namespace
{
ext::EnvelopeValues envelopeValuesOf (const SampleExtractorComponent& x)
{
    ext::EnvelopeValues v;
    v.start = x.startSlider.getValue();
    v.end = x.endSlider.getValue();
    v.attack = x.attackKnob.getValue();
    v.hold = x.holdSlider.getValue();
    v.decay = x.decaySlider.getValue();
    v.sustain = x.sustainSlider.getValue();
    v.release = x.releaseKnob.getValue();
    return v;
}

const juce::AudioBuffer<float>& shownWaveformSample (const SampleExtractorComponent& x)
{
    return x.summaryPresentation ? x.summarySampleBuffer : x.editSampleBuffer;
}

double shownLengthMs (const SampleExtractorComponent& x)
{
    return ext::envelopeLengthMs (shownWaveformSample (x).getNumSamples(), x.hitWindowSampleRate);
}
} // namespace

float SampleExtractorComponent::currentThresholdLineY() const
{
    return ext::thresholdLineY (ext::timelineBands (toBox (timelineArea)), currentThreshold);
}

void SampleExtractorComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool full = !summaryPresentation;
    auto cursor = juce::MouseCursor::NormalCursor;
    bool decided = false;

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
        if (ext::hitsMarker (w, ext::markerX (w, startSlider.getValue() / 100.0), p.x, p.y) || ext::hitsMarker (w, ext::markerX (w, endSlider.getValue() / 100.0), p.x, p.y))
        {
            cursor = juce::MouseCursor::LeftRightResizeCursor;
            decided = true;
        }
        else if (ext::handleAt (ext::envelopeFrame (w), ext::envelopeShape (envelopeValuesOf (*this), shownLengthMs (*this)), p.x,
                                p.y) != -1)
        {
            decided = true;
        }
    }
    if (!decided && full && hasArea (inspectorWaveformArea))
    {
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
            saveSnapshot();
            draggingStartMarker = true;
            return;
        }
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
        if (inside (inspectorWaveformArea, p))
            playHitInspectorSlice();

        if (inside (timelineArea, p))
        {
            const auto bands = ext::timelineBands (toBox (timelineArea));
            const auto hitBand = toRect (bands.hit);
            if (!e.mods.isLeftButtonDown())
            {
                draggingThreshold = false;
                if (insideInclusive (hitBand, p))
                {
                    timelineMouseBand = hitBand;
                    if (onTimelineMouse)
                        onTimelineMouse (e, 0);
                    return;
                }
            }
            else if (insideInclusive (toRect (bands.pan), p))
            {
                timelinePanActive = true;
                panStartX = p.x;
                panBand = toRect (bands.pan);
                if (onTimelinePan)
                    onTimelinePan (0, 0.0);
                return;
            }
            else if (insideInclusive (hitBand, p) && std::abs (p.y - currentThresholdLineY()) <= 15.0f)
            {
                draggingThreshold = true;
                return;
            }
            else if (insideInclusive (hitBand, p))
            {
                timelineEditActive = true;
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
            if (id >= 1 && id <= 9)
                thresholds[(size_t)id - 1] = *t;
            if (onThresholdChanged)
                onThresholdChanged (*t);
            updateHitInfoLabel();
            repaint();
        }
        return;
    }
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
        const double f = ext::fractionAcross (toBox (sampleWaveformArea), p.x);
        (draggingStartMarker ? startSlider : endSlider).setValue (f * 100.0, juce::sendNotificationSync);
        return;
    }
    if ((draggingSliceStart || draggingSliceEnd) && hasArea (inspectorWaveformArea))
    {
        const double f = ext::fractionAcross (toBox (inspectorWaveformArea), p.x);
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
    const bool fromInspector = full && inside (inspectorWaveformArea, down);
    const bool fromSample = inside (sampleWaveformArea, down);
    if (!fromInspector && !fromSample)
        return;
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

    const bool sliceEdit = draggingSliceStart || draggingSliceEnd;
    const bool sampleEdit = draggingStartMarker || draggingEndMarker || draggedEnvelopeHandle != -1;
    draggingStartMarker = draggingEndMarker = draggingSliceStart = draggingSliceEnd = draggingThreshold = false;
    dragOutStarted = false;
    draggedEnvelopeHandle = -1;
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
    if (e.position.y < timelineArea.getY() + 28.0f)
        return;
    onTimelineWheel (ext::fractionAcross (toBox (timelineArea), e.position.x), wheel.deltaY);
}

bool SampleExtractorComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (!mods.isCommandDown() && !mods.isCtrlDown())
        return false;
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
    return false;
}

void SampleExtractorComponent::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &browserScrollBar)
        return;
    auto* viewport = hitBrowser.getViewport();
    if (viewport == nullptr || viewport->getViewedComponent() == nullptr)
        return;
    const juce::Point<int> position (viewport->getViewPositionX(), (int)newRangeStart);
    if (viewport->getViewPosition() != position)
        viewport->setViewPosition (position);
}

//==============================================================================
// Painting.

namespace
{
const juce::Colour panelFill (0xff080a0e);
const juce::Colour headerLine (0x26ffffff);

int textWidth (const juce::Font& f, const juce::String& text)
{
    return (int)std::ceil (juce::GlyphArrangement::getStringWidth (f, text));
}

juce::Font arial (float size, bool bold = false)
{
    return juce::Font (juce::FontOptions ("Arial", size, bold ? juce::Font::bold : juce::Font::plain));
}

void fillPanel (juce::Graphics& g, juce::Rectangle<float> r)
{
    if (!hasArea (r))
        return;
    g.setColour (panelFill);
    g.fillRect (r);
    g.setColour (juce::Colour (0x0affffff));
    g.drawRect (r, 1.0f);
}

void lineAcross (juce::Graphics& g, float x, float right, float y)
{
    g.setColour (headerLine);
    g.fillRect (juce::Rectangle<float> (x, y, right - x, 1.0f));
}

// Rounded halves away from zero.
int roundHalfAway (double v)
{
    return (int)std::lround (v);
}
} // namespace

float SampleExtractorComponent::leftPartRight() const
{
    // The versions area sits centred in the left part.
    return versionCardsArea.getRight() + (versionCardsArea.getX() - samplePanelArea.getX());
}

void SampleExtractorComponent::paint (juce::Graphics& g)
{
    if (!summaryPresentation)
        paintPanels (g);

    if (summaryPresentation)
        paintWaveformPanel (g, sampleWaveformArea, true, summarySampleBuffer, false);
    else
    {
        if (extractorMode == 0)
            paintWaveformPanel (g, sampleWaveformArea, true, editSampleBuffer, false);
        paintWaveformPanel (g, inspectorWaveformArea, false, hitInspectorBuffer, true);
    }

    if (!summaryPresentation)
        paintTitles (g);

    if (hasArea (sampleWaveformArea))
        drawRangeMarkers (g, sampleWaveformArea, (float)startSlider.getValue() / 100.0f, (float)endSlider.getValue() / 100.0f);
    if (!summaryPresentation && hasArea (inspectorWaveformArea))
        drawRangeMarkers (g, inspectorWaveformArea, (float)hitStartPct, (float)hitEndPct);
    paintLevelGuides (g);
    if (summaryPresentation)
        paintSummaryRuler (g);
}

void SampleExtractorComponent::paintPanels (juce::Graphics& g)
{
    if (hasArea (libraryPanelArea))
    {
        fillPanel (g, libraryPanelArea);
        const auto label = libraryHeaderLabel.getBounds().toFloat();
        if (libraryIcon != nullptr && hasArea (label))
        {
            const juce::Rectangle<float> square (label.getX() - 22.0f, label.getY() + 6.0f, 14.0f, 14.0f);
            libraryIcon->drawWithin (g, square, juce::RectanglePlacement::centred, 1.0f);
            lineAcross (g, libraryPanelArea.getX(), libraryPanelArea.getRight(), label.getBottom());
        }
    }
    fillPanel (g, timelinePanelArea);
    fillPanel (g, inspectorPanelArea);
    if (versionCardsArea.getWidth() > 0.0f)
    {
        const float split = leftPartRight();
        fillPanel (g, samplePanelArea.withRight (split));
        fillPanel (g, samplePanelArea.withLeft (split + 8.0f));
    }
    else
    {
        fillPanel (g, samplePanelArea);
    }
}

void SampleExtractorComponent::paintTitles (juce::Graphics& g)
{
    const auto word = currentInstrument.isNotEmpty() ? currentInstrument.toUpperCase() : juce::String ("DRUM");
    drawPanelTitle (g, timelineTitleArea, "FULL TRACK TIMELINE OF", word, "SAMPLES");
    drawPanelTitle (g, inspectorTitleArea, "ISOLATED", word, "HIT INSPECTOR");
    for (auto [area, below] : {std::pair{timelineTitleArea, 4.0f}, std::pair{inspectorTitleArea, 4.0f},
                               std::pair{hitNavigatorArea, 2.5f}})
        if (hasArea (area))
            lineAcross (g, area.getX(), area.getRight(), area.getBottom() + below);

    if (hasArea (timelineArea) && paintTimeline)
        paintTimeline (g, timelineArea.toNearestInt());

    if (versionCardsArea.getWidth() > 0.0f)
    {
        const float left = samplePanelArea.getX(), right = leftPartRight();
        g.setFont (arial (13.0f, true));
        g.setColour (juce::Colour (0xd9ffffff));
        g.drawText ("DETECTED VERSIONS",
                    juce::Rectangle<int> ((int)left, (int)(versionCardsArea.getY() - 5.0f), (int)(right - left), 25),
                    juce::Justification::centred, false);
        lineAcross (g, left, right, versionCardsArea.getY() - 5.0f);
        lineAcross (g, left, right, versionCardsArea.getY() + 20.0f);

        const auto label = inspectWaveformLabel.getBounds();
        g.setColour (juce::Colour (0xd9ffffff));
        g.drawText ("AUDITION SAMPLE", juce::Rectangle<int> ((int)left, label.getY(), (int)(right - left), label.getHeight()),
                    juce::Justification::centred, false);
        lineAcross (g, left, right, (float)label.getBottom());
    }

    for (auto& area : knobCardAreas)
    {
        if (!(area.getWidth() > 0.0f))
            continue;
        auto card = area.expanded (6.0f);
        card.setSize (juce::jmax (0.0f, card.getWidth()), juce::jmax (0.0f, card.getHeight()));
        g.setColour (juce::Colour (0xff101216));
        g.fillRoundedRectangle (card, 6.0f);
        g.setColour (juce::Colour (0x99000000));
        g.drawRoundedRectangle (card, 6.0f, 1.5f);
        g.setColour (juce::Colour (0x14ffffff));
        g.drawLine (card.getX() + 3.0f, card.getY() + 1.0f, card.getRight() - 3.0f, card.getY() + 1.0f, 1.5f);
    }

    const auto label = inspectWaveformLabel.getBounds();
    const float from = (versionCardsArea.getWidth() > 0.0f ? leftPartRight() : samplePanelArea.getX()) + 8.0f;
    if (samplePanelArea.getRight() > from)
        lineAcross (g, from, samplePanelArea.getRight(), (float)label.getBottom());
}

void SampleExtractorComponent::drawPanelTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption,
                                               const juce::String& badge, const juce::String& tail)
{
    if (!hasArea (area))
        return;
    const auto font = arial (13.0f, true);
    g.setFont (font);
    const int w1 = textWidth (font, caption), w3 = textWidth (font, tail);
    const int x1 = (int)(area.getX() + (area.getWidth() - (float)(w1 + w3 + 104)) / 2.0f);
    const int top = (int)area.getY(), height = (int)area.getHeight();

    g.setColour (juce::Colour (0xd9ffffff));
    g.drawText (caption, x1, top, w1, height, juce::Justification::centredRight, false);

    // The instrument's badge: a small sunken screen.
    const float bx = (float)(x1 + w1 + 12), by = area.getY() + (area.getHeight() - 20.0f) / 2.0f - 2.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050608), 0.0f, by, juce::Colour (0xff10121a), 0.0f, by + 22.0f, false));
    g.fillRect (bx, by, 80.0f, 22.0f);
    g.setColour (juce::Colour (0xff020203));
    g.fillRect (bx, by, 80.0f, 1.0f);
    g.fillRect (bx, by, 1.0f, 22.0f);
    g.setColour (juce::Colour (0xff2a2d35));
    g.fillRect (bx, by + 21.0f, 80.0f, 1.0f);
    g.fillRect (bx + 79.0f, by, 1.0f, 22.0f);
    g.setColour (teal.withAlpha ((juce::uint8)0x26));
    g.drawRect (juce::Rectangle<float> (bx + 1.0f, by + 1.0f, 78.0f, 20.0f), 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText (badge, juce::Rectangle<float> (bx, area.getY() + (area.getHeight() - 20.0f) / 2.0f, 80.0f, 18.0f),
                juce::Justification::centred, false);

    g.setColour (juce::Colour (0xd9ffffff));
    g.drawText (tail, (int)bx + 92, top, w3, height, juce::Justification::centredLeft, false);
}

void SampleExtractorComponent::drawRangeMarkers (juce::Graphics& g, juce::Rectangle<float> area, float start, float end)
{
    if (!hasArea (area))
        return;
    const float left = area.getX(), right = area.getRight();
    const float xs = juce::jmax (left, left + (float)(int)(start * area.getWidth()));
    const float xe = juce::jmin (right, left + (float)(int)(end * area.getWidth()));
    g.setColour (juce::Colour (0xbf000000));
    if (xs > left)
        g.fillRect (juce::Rectangle<float> (left, area.getY(), xs - left, area.getHeight()));
    if (right > xe)
        g.fillRect (juce::Rectangle<float> (xe, area.getY(), right - xe, area.getHeight()));
    for (float x : {xs, xe})
    {
        g.setColour (cyan.withAlpha ((juce::uint8)0x33));
        g.fillRect (juce::Rectangle<float> (x - 3.0f, area.getY(), 6.0f, area.getHeight()));
        g.setColour (cyan);
        g.drawLine (x, area.getY(), x, area.getBottom(), 1.5f);
        g.drawLine (x - 4.0f, area.getY() + 1.0f, x + 4.0f, area.getY() + 1.0f, 2.0f);
        g.drawLine (x - 4.0f, area.getBottom() - 1.0f, x + 4.0f, area.getBottom() - 1.0f, 2.0f);
    }
}

void SampleExtractorComponent::paintLevelGuides (juce::Graphics& g)
{
    const auto& a = sampleWaveformArea;
    if (!hasArea (a) || !(a.getRight() > a.getX()))
        return;
    g.setFont (arial (9.0f));
    const float centre = a.getY() + a.getHeight() / 2.0f, half = a.getHeight() / 2.0f;
    const std::pair<float, const char*> guides[] = {{1.0f, "0 dB"}, {0.501f, "-6 dB"}, {0.251f, "-12 dB"}};
    for (auto [k, label] : guides)
    {
        const int upper = (int)(centre - k * half), lower = (int)(centre + k * half);
        g.setColour (juce::Colour (0x1fffffff));
        g.fillRect ((int)a.getX(), upper, (int)a.getWidth(), 1);
        g.fillRect ((int)a.getX(), lower, (int)a.getWidth(), 1);
        g.setColour (juce::Colour (0xccffffff));
        g.drawText (label, (int)(a.getRight() - 35.0f), upper - 5, 30, 10, juce::Justification::centredRight, false);
    }
}

void SampleExtractorComponent::paintSummaryRuler (juce::Graphics& g)
{
    const auto& a = sampleWaveformArea;
    if (!hasArea (a) || summarySampleBuffer.getNumSamples() < 1)
        return;
    const double rate = hitWindowSampleRate > 0.0 ? hitWindowSampleRate : 44100.0;
    const double window = summarySampleBuffer.getNumSamples() / rate * 1000.0;
    if (!(window > 0.0))
        return;
    const double pre = hitWindowPreMs, post = window - pre;
    const double hitX = a.getX() + pre / window * a.getWidth(), pxPerMs = a.getWidth() / window;
    const auto font = arial (9.0f);
    g.setFont (font);
    const juce::String leftLabel = "-" + juce::String (roundHalfAway (pre)) + " ms";
    const juce::String rightLabel = "+" + juce::String (roundHalfAway (post)) + " ms";
    const int lw = textWidth (font, leftLabel), rw = textWidth (font, rightLabel);
    const int left = (int)a.getX(), right = (int)a.getRight(), bottom = (int)a.getBottom();
    const int step = window >= 400.0 || isLongDecayInstrument() ? 150 : 50;

    auto tick = [&] (int ms, bool hit)
    {
        const double x = hitX + ms * pxPerMs;
        if (x < a.getX() || x > a.getRight())
            return;
        g.setColour (juce::Colour (hit ? 0x99ffffffu : 0x4cffffffu));
        g.fillRect (juce::Rectangle<float> ((float)x, (float)bottom - 5.0f, 1.0f, 5.0f));
        const juce::String text = hit ? juce::String ("0") : (ms > 0 ? "+" : "") + juce::String (ms) + " ms";
        const double tw = textWidth (font, text);
        if (x - tw / 2.0 < left + lw + 8 || x + tw / 2.0 > right - rw - 10)
            return;
        g.setColour (juce::Colour (hit ? 0xb2ffffffu : 0x99ffffffu));
        g.drawText (text, (int)x - 25, bottom - 15, 50, 10, juce::Justification::centredBottom, false);
    };
    tick (0, true);
    for (int ms = -step; ms >= -pre; ms -= step)
        tick (ms, false);
    for (int ms = step; ms <= post; ms += step)
        tick (ms, false);

    g.setColour (juce::Colour (0x99ffffff));
    g.drawText (leftLabel, left + 2, bottom - 15, lw + 4, 10, juce::Justification::bottomLeft, false);
    g.drawText (rightLabel, right - rw - 4, bottom - 15, rw + 4, 10, juce::Justification::bottomRight, false);
}

int SampleExtractorComponent::activeEnvelopeStage() const
{
    auto down = [] (const juce::Slider& s)
    { return s.isMouseButtonDown(); };
    if (down (attackKnob) || draggedEnvelopeHandle == 1)
        return 1;
    if (down (holdSlider) || draggedEnvelopeHandle == 2)
        return 2;
    if (down (decaySlider) || down (sustainSlider) || draggedEnvelopeHandle == 3)
        return 3;
    if (down (releaseKnob))
        return 4;
    return 0;
}

void SampleExtractorComponent::paintWaveformPanel (juce::Graphics& g, juce::Rectangle<float> area, bool editPanel,
                                                   const tamril::extractor::TrackedAudioBuffer& buffer, bool normalisedPanel)
{
    if (!hasArea (area))
        return;
    const int samples = buffer.getNumSamples();
    const int stage = editPanel && samples > 0 ? activeEnvelopeStage() : 0;
    if (samples == 0 || buffer.getNumChannels() == 0)
    {
        drawWaveformContent (g, area, editPanel, buffer, normalisedPanel, 0);
        return;
    }

    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    ext::WaveformCacheKey key;
    key.width = juce::roundToInt (area.getWidth());
    key.height = juce::roundToInt (area.getHeight());
    key.scale100 = juce::roundToInt (scale * 100.0f);
    key.samples = samples;
    key.stage = stage;
    key.generation = buffer.getGeneration();
    key.firstSample = buffer.getSample (0, 0);
    key.middleSample = buffer.getSample (0, samples / 2);
    key.editPanel = editPanel;
    key.normalisedPanel = normalisedPanel;
    key.reversed = editPanel && reverseButton.getToggleState();
    key.controls = {startSlider.getValue(), endSlider.getValue(), attackKnob.getValue(), holdSlider.getValue(),
                    decaySlider.getValue(), sustainSlider.getValue(), releaseKnob.getValue(), gainSlider.getValue()};

    auto& cache = waveformCaches[editPanel ? 0 : 1];
    if (cache.image.isNull() || !cache.key.sameAs (key))
    {
        const int iw = juce::jmax (1, juce::roundToInt (area.getWidth() * scale));
        const int ih = juce::jmax (1, juce::roundToInt (area.getHeight() * scale));
        cache.image = juce::Image (juce::Image::ARGB, iw, ih, true);
        juce::Graphics ig (cache.image);
        ig.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (scale));
        drawWaveformContent (ig, area, editPanel, buffer, normalisedPanel, stage);
        cache.key = key;
        ++waveformRenders;
    }
    if (g.getClipBounds().isEmpty())
        return;
    g.setOpacity (1.0f);
    g.drawImageTransformed (cache.image,
                            juce::AffineTransform::scale (area.getWidth() / (float)cache.image.getWidth(),
                                                          area.getHeight() / (float)cache.image.getHeight())
                                .translated (area.getX(), area.getY()));
}

void SampleExtractorComponent::drawWaveformContent (juce::Graphics& g, juce::Rectangle<float> R, bool editPanel,
                                                    const juce::AudioBuffer<float>& buffer, bool normalisedPanel, int stage)
{
    const int samples = buffer.getNumSamples();
    const bool hasAudio = samples > 0 && buffer.getNumChannels() > 0;
    float displayGain = 1.0f;
    if (normalisedPanel && hasAudio)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, samples));
        if (peak > 0.0001f)
            displayGain = 1.0f / peak;
    }

    // Background, scan lines, bevel and frames.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff060c14), 0.0f, R.getY(), juce::Colour (0xff0f1a24), 0.0f,
                                             R.getBottom(), false));
    g.fillRect (R);
    g.setColour (juce::Colour (0x33000000));
    for (int off = 0; off < (int)R.getHeight(); off += 4)
        g.fillRect (juce::Rectangle<float> (R.getX(), (float)((int)R.getY() + off), R.getWidth(), 1.0f));
    g.setColour (juce::Colour (0xff020203));
    g.fillRect (juce::Rectangle<float> (R.getX(), R.getY(), R.getWidth(), 1.0f));
    g.fillRect (juce::Rectangle<float> (R.getX(), R.getY(), 1.0f, R.getHeight()));
    g.setColour (juce::Colour (0xff2a2d35));
    g.fillRect (juce::Rectangle<float> (R.getX(), R.getBottom() - 1.0f, R.getWidth(), 1.0f));
    g.fillRect (juce::Rectangle<float> (R.getRight() - 1.0f, R.getY(), 1.0f, R.getHeight()));
    g.setColour (cyan.withAlpha ((juce::uint8)0x47));
    g.drawRect (R.reduced (1.0f), 1.0f);
    g.setColour (teal.withAlpha ((juce::uint8)0x24));
    g.drawRect (R.reduced (2.0f), 1.0f);
    {
        const int from = (int)R.getX() + 10, to = (int)R.getRight() - 10;
        if (to > from)
        {
            g.setColour (cyan.withAlpha ((juce::uint8)0x59));
            g.fillRect (from, (int)R.getCentreY(), to - from, 1);
        }
    }

    if (!hasAudio)
    {
        std::optional<bool> hasSample;
        if (hasSampleForInstrument && currentInstrument.isNotEmpty())
            hasSample = hasSampleForInstrument (currentInstrument);
        const auto message = ext::emptyPanelMessage (currentInstrument, sampleMissing, hasSample);
        g.setColour (juce::Colour (0xd9808080));
        g.setFont (arial (15.0f));
        g.drawText (message, R.withTrimmedTop (30.0f), juce::Justification::centred, true);
        return;
    }

    // Geometry and the envelope.
    const auto I = R.reduced (2.0f);
    const float half = I.getHeight() / 2.0f, centre = I.getY() + half;
    const int columns = (int)I.getWidth();
    const double lengthMs = ext::envelopeLengthMs (samples, hitWindowSampleRate);
    const auto shape = ext::envelopeShape (envelopeValuesOf (*this), lengthMs);
    const bool reversed = editPanel && reverseButton.getToggleState();
    const double gainDb = gainSlider.getValue();
    const float gain = (editPanel ? (gainDb > -100.0 ? (float)std::pow (10.0, gainDb / 20.0) : 0.0f) : 1.0f) * displayGain;

    juce::Path wave, envelopeLine, segments[5];
    wave.startNewSubPath (I.getX(), centre);
    int previousStage = -1;
    juce::Point<float> previousPoint;
    const float* data = buffer.getReadPointer (0);
    for (int c = 0; c < columns; ++c)
    {
        const double f = (double)c / columns;
        const auto env = ext::envelopeAt (shape, f);
        const int source = reversed ? columns - 1 - c : c;
        const int from = (int)((juce::int64)source * samples / columns);
        const int count = juce::jmax (1, samples / columns);
        float peak = 0.0f;
        for (int i = from; i < juce::jmin (samples, from + count); ++i)
            peak = juce::jmax (peak, std::abs (data[i]));
        const float h = juce::jlimit (0.0f, half, peak * half * gain);
        wave.lineTo (I.getX() + (float)c, centre - h);
        wave.lineTo (I.getX() + (float)c, centre + h);

        if (editPanel)
        {
            const juce::Point<float> point (I.getX() + (float)c, centre - (float)env.level * half);
            if (c == 0)
                envelopeLine.startNewSubPath (point);
            else
                envelopeLine.lineTo (point);
            if (env.stage != 0)
            {
                auto& seg = segments[env.stage];
                if (env.stage != previousStage)
                    seg.startNewSubPath (c > 0 ? previousPoint : point);
                seg.lineTo (point);
            }
            previousStage = env.stage;
            previousPoint = point;
        }
    }
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (R.toNearestInt());
        g.setColour (juce::Colour (0xff00e5ff).withAlpha ((juce::uint8)0xcc));
        g.strokePath (wave, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRect (juce::Rectangle<float> (I.getX(), (float)(int)centre, I.getWidth(), 1.0f));

    if (normalisedPanel)
    {
        const auto labels = ext::normalisedGuideLabels (displayGain > 0.0f ? 1.0f / displayGain : 1.0f);
        const float heights[] = {0.75f, 0.5f, 0.25f};
        g.setFont (arial (9.0f));
        for (size_t i = 0; i < 3; ++i)
        {
            const int row = (int)(centre - heights[i] * half);
            g.setColour (juce::Colour (0x1fffffff));
            g.fillRect (juce::Rectangle<float> (I.getX(), (float)row, I.getWidth(), 1.0f));
            g.setColour (juce::Colours::white);
            g.drawText (labels[i], (int)I.getRight() - 44, row - 10, 40, 10, juce::Justification::bottomRight, false);
        }
    }

    if (editPanel)
    {
        auto fill = envelopeLine;
        fill.lineTo (I.getX() + (float)juce::jmin (1.0, shape.e) * I.getWidth(), centre);
        fill.lineTo (I.getX() + (float)juce::jlimit (0.0, 1.0, shape.s) * I.getWidth(), centre);
        fill.closeSubPath();
        g.setColour (teal.withAlpha ((juce::uint8)0x59));
        g.fillPath (fill);
        g.strokePath (envelopeLine, juce::PathStrokeType (2.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        g.setColour (cyan);
        const juce::PathStrokeType active (3.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        if (stage >= 3)
        {
            g.strokePath (segments[3], active);
            g.strokePath (segments[4], active);
        }
        else if (stage > 0)
            g.strokePath (segments[stage], active);

        const std::pair<double, double> dots[] = {{shape.s, 0.0}, {shape.attackEnd, 1.0}, {shape.holdEnd, 1.0}, {shape.decayEnd, shape.sustain}, {shape.e, 0.0}};
        const int activeDot = stage >= 3 ? 3 : stage;
        for (int i = 0; i < 5; ++i)
        {
            const auto [f, level] = dots[i];
            const juce::Point<float> p (I.getX() + (float)juce::jmin (1.0, f) * I.getWidth(), centre - (float)level * half);
            g.setColour (i == activeDot && activeDot > 0 ? cyan : teal);
            g.fillRect (juce::Rectangle<float> (5.0f, 5.0f).withCentre (p));
        }
    }

    if (summaryPresentation)
        return;

    // The ruler along the panel's bottom.
    const juce::Rectangle<int> strip ((int)R.getX(), (int)(R.getBottom() - 15.0f), (int)R.getWidth(), 15);
    const double pre = hitWindowPreMs;
    const double hitX = I.getX() + pre / lengthMs * I.getWidth(), pxPerMs = I.getWidth() / lengthMs;
    const auto font = arial (10.0f, true);
    g.setFont (font);
    const int step = lengthMs >= 400.0 || isLongDecayInstrument() ? 150 : 50;
    const juce::String leftLabel = "-" + juce::String (roundHalfAway (pre)) + "ms";
    const juce::String rightLabel = "+" + juce::String (roundHalfAway (lengthMs - pre)) + "ms";
    const int lw = textWidth (font, leftLabel), rw = textWidth (font, rightLabel);
    auto tick = [&] (int ms, bool hit)
    {
        const double x = hitX + ms * pxPerMs;
        if (x < I.getX() || x > I.getRight())
            return;
        g.setColour (juce::Colour (hit ? 0x99ffffffu : 0x1affffffu));
        g.fillRect ((int)x, strip.getY(), 1, strip.getHeight());
        const juce::String text = hit ? juce::String ("0") : (ms > 0 ? "+" : "") + juce::String (ms) + "ms";
        const double tw = textWidth (font, text);
        if (x - tw / 2.0 < strip.getX() + lw + 10 || x + tw / 2.0 > strip.getRight() - rw - 10)
            return;
        g.setColour (hit ? juce::Colours::white : juce::Colour (0xcc808080));
        g.drawText (text, (int)x - 25, strip.getY(), 50, 15, juce::Justification::centredTop, false);
    };
    tick (0, true);
    for (int ms = -step; ms >= -pre; ms -= step)
        tick (ms, false);
    for (int ms = step; ms <= lengthMs - pre; ms += step)
        tick (ms, false);
    g.setColour (juce::Colour (0x99808080));
    g.drawText (leftLabel, strip.getX() + 4, strip.getY(), lw + 4, 15, juce::Justification::topLeft, false);
    g.drawText (rightLabel, strip.getRight() - rw - 4, strip.getY(), rw + 4, 15, juce::Justification::topRight, false);
}
