// The sample extractor's construction: every child control created, styled
// and wired, the icons parsed, and the looks let go of at the end. The rest
// of the view lives beside this file by concern: pads and history, the hit
// browser, auditions, layout, mouse and keys, and painting.

#include "extractor/SampleExtractorComponent.h"
#include "drums/DrumInstruments.h"
#include "extractor/ExtractorControls.h"
#include "extractor/ExtractorLooks.h"
#include "lookandfeel/EmbeddedAssets.h"

#include <algorithm>

namespace
{
// A pad's colour follows its name.
juce::Colour padColourForName (const juce::String& name)
{
    // String::contains heeds case, so only names in capitals match. The first hit decides, and a
    // name with none of these words takes the colour returned last.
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

// The result can be null when the text gives no drawable, so the icons are tested before they are
// used.
std::unique_ptr<juce::Drawable> parseSvg (const juce::String& svg)
{
    return EmbeddedAssets::createDrawableFromSvgString (svg);
}

// The grey icon and its cyan hover twin (icons of 24 x 24 strokes).
void parseIconPair (std::initializer_list<const char*> paths, std::unique_ptr<juce::Drawable>& normal,
                    std::unique_ptr<juce::Drawable>& over)
{
    // The hover twin is the same text with the colour swapped. The replacement looks for the exact
    // spelling, so the grey must be written alike in both lines or the twin stays grey.
    const auto svg = EmbeddedAssets::strokeIconSvg (paths, "#9AA0A6");
    normal = parseSvg (svg);
    over = parseSvg (svg.replace ("#9AA0A6", "#66FCF1"));
}

// At namespace scope the array behind an initializer_list lives as long as the list itself, so it
// can be passed by value later without dangling.
const std::initializer_list<const char*> undoPaths{"M9 14 4 9l5-5", "M4 9h10.5a5.5 5.5 0 0 1 5.5 5.5a5.5 5.5 0 0 1-5.5 5.5H11"};
const std::initializer_list<const char*> redoPaths{"m15 14 5-5-5-5", "M20 9H9.5A5.5 5.5 0 0 0 4 14.5A5.5 5.5 0 0 0 9.5 20H13"};
} // namespace

//==============================================================================
SampleExtractorComponent::SampleExtractorComponent()
    : looks (std::make_unique<ExtractorLooks>())
{
    // The looks were made in the initialiser list, so they exist before the first setLookAndFeel.
    // A control only refers to its look and does not own it, which is why the destructor has to
    // detach them.
    auto& lf = *looks;

    browserScrollBar.setLookAndFeel (&lf.leftScrollbarLF);
    browserScrollBar.addListener (this);
    // addChildComponent, unlike addAndMakeVisible, leaves the child hidden. The inspect caption
    // and the version buttons start that way too.
    addChildComponent (browserScrollBar);
    // About thirty ticks a second. JUCE delivers them on the message thread, so when the component
    // is built there, no tick can arrive before this constructor has finished.
    startTimer (33);

    // The library icon: one leaning stroke and three upright ones.
    libraryIcon = parseSvg (EmbeddedAssets::strokeIconSvg ({"m16 6 4 14", "M12 6v14", "M8 8v12", "M4 4v16"}, "#000000"));
    // replaceColour swaps only an exact match, so black here must be the colour the icon was drawn
    // in. Alpha 0x99 is 153 of 255, or 60 percent.
    if (libraryIcon != nullptr)
        libraryIcon->replaceColour (juce::Colours::black, juce::Colours::white.withAlpha ((juce::uint8)0x99));

    instrumentCaptionLabel.setText ("INSTRUMENT:", juce::dontSendNotification);
    instrumentCaptionLabel.setFont (juce::FontOptions ("Arial", 14.0f, juce::Font::plain));
    instrumentCaptionLabel.setColour (juce::Label::textColourId, juce::Colours::grey);
    addAndMakeVisible (instrumentCaptionLabel);

    // Ids 1..9 in AnalysisInstrument order.
    for (auto a : tamril::drums::allOf<tamril::drums::AnalysisInstrument>)
        instrumentCombo.addItem (tamril::drums::kLaneNames[tamril::drums::analysisToLane[a]], tamril::drums::indexOf (a) + 1);
    // Follows on from the loop's last id, 9. JUCE keeps id 0 for "nothing selected", which is why
    // the loop adds 1 to each index.
    instrumentCombo.addItem ("PERC / OTHER", 10);
    // Chosen silently and before onChange is assigned, so onInstrumentComboChanged does not run
    // during construction.
    instrumentCombo.setSelectedId (1, juce::dontSendNotification);
    instrumentCombo.onChange = [this]
    { onInstrumentComboChanged(); };
    addAndMakeVisible (instrumentCombo);

    // View modes: the pad view (0) and hit inspection (1).
    for (auto* b : {&aiBuilderButton, &editorExportButton})
    {
        // JUCE looks for the other members of a radio group among a button's siblings, so these
        // two must always share a parent to switch each other off.
        b->setRadioGroupId (2001);
        b->setClickingTogglesState (true);
        b->setLookAndFeel (&lf.extractorMenuLF);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1f2833));
        addAndMakeVisible (b);
    }
    aiBuilderButton.onClick = [this]
    {
        // The mode is set before updateMode is called. triggerAudition reads it as well: 0 hands
        // the instrument to onAudition, 1 plays the inspected hit.
        extractorMode = 0;
        updateMode();
    };
    editorExportButton.onClick = [this]
    {
        extractorMode = 1;
        updateMode();
    };
    // Sets only the button's state; without a notification onClick does not run, and updateMode is
    // called once at the end instead.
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
    // Each std::pair decays its literal to const char*, so the three pairs share one type although
    // the texts differ in length. The list could not be formed otherwise.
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
    // Buttons are added in pad order, so an index into padButtons is also the pad number and the
    // row in padSettings.
    for (int p = 0; p < numPads; ++p)
    {
        auto* b = padButtons.add (new juce::TextButton (tamril::drums::kPadNames[(size_t)p]));
        b->setLookAndFeel (&lf.padGridLF);
        b->setColour (juce::TextButton::buttonColourId, padColourForName (b->getButtonText()));
        // Group 0 means no radio group, so a click on the shaker neither lights it nor switches
        // off the selected pad. The property travels with the button and can be read by code that
        // holds nothing else.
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
            // The fifteen usable pads form one group, so at most one of them is lit.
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
    // Matches the readout in timerCallback, which shows "V1" when no later button is on.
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
        // The hooks are optional and tested at each use, since calling an empty std::function
        // throws.
        if (onSetAsRawVersion)
            onSetAsRawVersion();
    };

    // Sound controls: four faders, then twelve knobs.
    setupFader (startSlider, startLabel, "START", 0.0, 100.0, 0.0, " %");
    // The starting values here and in the knob calls below equal the defaults of PadSettings, such
    // as HOLD 100, DEC 5 and WIDTH 50. Change both together, or a fresh pad and a fresh control
    // disagree.
    setupFader (endSlider, endLabel, "END", 0.0, 100.0, 100.0, " %");
    setupFader (gainSlider, gainLabel, "GAIN", -24.0, 24.0, 0.0, " dB");
    setupFader (panSlider, panLabel, "PAN", -100.0, 100.0, 0.0, "");
    panSlider.setDoubleClickReturnValue (true, 0.0);
    setupRotaryKnob (delaySlider, delayLabel, "DELAY", 0.0, 500.0, 0.0, " ms");
    setupRotaryKnob (attackKnob, attackLabel, "ATT", 0.0, 500.0, 0.5, " ms");
    // The lower bounds of HOLD, DEC and REL must stay 5, 2 and 5, the figures envelopeRangesFor
    // uses to keep each top above its bottom. A cropped window of 3 ms, for example, gives HOLD a
    // top of 5.1.
    setupRotaryKnob (holdSlider, holdLabel, "HOLD", 5.0, 2000.0, 100.0, " ms");
    setupRotaryKnob (decaySlider, decayLabel, "DEC", 2.0, 2000.0, 5.0, " ms");
    setupRotaryKnob (sustainSlider, sustainLabel, "SUS", 0.0, 100.0, 70.0, " %");
    setupRotaryKnob (releaseKnob, releaseLabel, "REL", 5.0, 5000.0, 10.0, " ms");

    // Assigned after the faders have received their values, and those were set without
    // notification, so no handler runs while controls are still being built.
    startSlider.onValueChange = [this]
    { onStartSliderChanged(); };
    endSlider.onValueChange = [this]
    { onEndSliderChanged(); };
    // PITCH to WIDTH are set up only further down. They can take their handlers here because
    // setupRotaryKnob replaces neither onValueChange nor onDragStart, only onDragEnd.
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
    // As with the instrument combo, the first choice is made silently and ahead of the handler.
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
    // Nothing has been edited yet, so there is no step to take in either direction.
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    // JUCE sends key presses to the focused component and its parents, and a plain component takes
    // no focus unless it asks for it here.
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
    // Has to follow setupRotaryKnob, which sets a step of 0.1 and would bring it back if it ran
    // later.
    pitchSlider.setRange (-12.0, 12.0, 1.0); // whole semitones
    setupRotaryKnob (fineSlider, fineLabel, "FINE", -100.0, 100.0, 0.0, " ct");

    eqTitleLabel.setText ("PARAMETRIC EQ", juce::dontSendNotification);
    eqTitleLabel.setJustificationType (juce::Justification::centred);
    eqTitleLabel.setFont (juce::FontOptions (9.0f, juce::Font::bold));
    eqTitleLabel.setColour (juce::Label::textColourId, juce::Colours::grey);
    addAndMakeVisible (eqTitleLabel);
    addAndMakeVisible (eqComponent);
    // The equaliser follows the same pattern as the knobs: a snapshot before the first change, a
    // save to the pad at each band change and an audition on release. Taking the snapshot any
    // later would record values already moved.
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
    // A double click returns WIDTH to 50, the middle of its range and its default, not to the
    // bottom at 0.
    widthSlider.setDoubleClickReturnValue (true, 50.0);

    reverseButton.setClickingTogglesState (true);
    reverseButton.setLookAndFeel (&lf.actionPadLF);
    addAndMakeVisible (reverseButton);
    // Unlike REVERSE, a click does not flip this button's own state; it only reports the click,
    // and the lit state has to be set by code.
    normalizeButton.setClickingTogglesState (false);
    normalizeButton.setLookAndFeel (&lf.actionPadLF);
    addAndMakeVisible (normalizeButton);

    // Previous/next hit and the hit screen.
    prevHitIcon = parseSvg (EmbeddedAssets::strokeIconSvg ({"M6 8L2 12L6 16", "M2 12H22"}, "#FFFFFF"));
    nextHitIcon = parseSvg (EmbeddedAssets::strokeIconSvg ({"M18 8L22 12L18 16", "M2 12H22"}, "#FFFFFF"));
    // The icons must be parsed before this list is built, because it takes their raw pointers.
    // setImages makes copies of its own.
    for (auto [b, icon] : {std::pair{&prevHitButton, prevHitIcon.get()}, std::pair{&nextHitButton, nextHitIcon.get()}})
    {
        b->setButtonStyle (juce::DrawableButton::ImageOnButtonBackground);
        // setImages needs at least a normal image, so an icon that failed to parse leaves its
        // button without a picture.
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
        // Only the two values get the screen look and outline; the captions are given no look
        // here.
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
    // Comes last, when every child has been created, styled and bound, so that a mode change finds
    // the complete set of controls.
    updateMode();
}

SampleExtractorComponent::~SampleExtractorComponent()
{
    // Stopped first, so that no tick can reach the browser or the readouts while they are being
    // taken apart.
    stopTimer();
    // A TreeView does not own its root item and must let go of it before the item is deleted.
    hitBrowser.setRootItem (nullptr);
    // Every control lets go of the looks before they go, whichever look the
    // presentation gave it last.
    std::function<void (juce::Component&)> detach = [&] (juce::Component& c)
    {
        // getLookAndFeel also returns a look inherited from a parent. Clearing a control that has
        // none of its own changes nothing, so the test need not tell the two cases apart. JUCE
        // asserts when a look is destroyed while a component still refers to it.
        const auto all = looks->all();
        if (std::find (all.begin(), all.end(), &c.getLookAndFeel()) != all.end())
            c.setLookAndFeel (nullptr);
        // Controls have children of their own, such as a slider's text box, which may hold a look
        // as well. The lambda calls itself through the std::function, hence the declared type and
        // the capture by reference.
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

// Parses the four icon pairs and dresses the six buttons that show them. It needs the looks to
// exist, and the pairs have to be parsed before the table below reads their pointers.
void SampleExtractorComponent::setupIconButtons()
{
    parseIconPair (undoPaths, undoIcon, undoIconOver);
    parseIconPair (redoPaths, redoIcon, redoIconOver);
    parseIconPair ({"M12 17V3", "m6 11 6 6 6-6", "M19 21H5"}, downloadIcon, downloadIconOver);
    parseIconPair ({"M3 5v14", "M21 12H7", "m15 18 6-6-6-6"}, exportIcon, exportIconOver);

    // One row of the table. It borrows the button and both icons and lasts only for this call;
    // setImages copies the drawables, so the panel's and the timeline's Undo can share one pair.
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
        // This button style paints a background behind the image; clear colours for both toggle
        // states leave just the icon.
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
    // The timeline's pair passes the click to its hooks, while undoButton and redoButton call this
    // component's own undo and redo.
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

// Gives a vertical fader its look, range, value and caption. The looks must exist already, and a
// handler or range meant to differ from the common one has to be set after this call.
void SampleExtractorComponent::setupFader (juce::Slider& s, juce::Label& label, const juce::String& name, double min,
                                           double max, double value, const juce::String& suffix)
{
    s.setLookAndFeel (&looks->faderLF);
    s.setSliderStyle (juce::Slider::LinearVertical);
    // A click on the track does not make the value jump to the mouse; a drag moves it from where
    // it stands.
    s.setSliderSnapsToMousePosition (false);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 45, 12);
    // Shows whole numbers although the fader moves in steps of 0.01, and the slider appends the
    // suffix itself: 12.34 on GAIN reads "12 dB". The stored value keeps its fraction.
    s.textFromValueFunction = [] (double v)
    { return juce::String (juce::roundToInt (v)); };
    s.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // The range has to come before the value, because setValue clips to the current range. A new
    // juce::Slider covers 0 to 10, so END's 100 would end up as 10.
    s.setRange (min, max, 0.01);
    s.setValue (value, juce::dontSendNotification);
    s.setTextValueSuffix (suffix);
    s.setName (name);
    // The same handler for every fader, tied to the release so that a drag does not start a sound
    // at each value it passes. A later assignment replaces it.
    s.onDragEnd = [this]
    { triggerAudition (true); };
    addAndMakeVisible (s);

    styleControlLabel (label, name);
    addAndMakeVisible (label);
}

// The rotary counterpart of setupFader, with a finer look at small values left to the 0.1 step and
// the reading moved from a text box to a popup. It also replaces onDragEnd and the range, so
// special cases come after it.
void SampleExtractorComponent::setupRotaryKnob (juce::Slider& s, juce::Label& label, const juce::String& name, double min,
                                                double max, double value, const juce::String& suffix)
{
    s.setName (name);
    s.setLookAndFeel (&looks->rotaryKnobLF);
    s.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // With no text box the popup is the only place where the value can be read. It appears while
    // dragging and on hover, for 2000 ms on hover, and without a parent it opens as a window of
    // its own.
    s.setPopupDisplayEnabled (true, true, nullptr, 2000);
    s.textFromValueFunction = [] (double v)
    { return juce::String (juce::roundToInt (v)); };
    s.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    s.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00bcd4));
    // The same step as knobStepMs, by which reachAbove lifts a top that would meet its bottom. A
    // HOLD range of 5.0 to 5.1 therefore still has two positions.
    s.setRange (min, max, 0.1);
    s.setValue (value, juce::dontSendNotification);
    s.setTextValueSuffix (suffix);
    s.onDragEnd = [this]
    { triggerAudition (true); };
    addAndMakeVisible (s);

    styleControlLabel (label, name);
    addAndMakeVisible (label);
}
