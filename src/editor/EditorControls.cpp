// Building the main window's control tree: every control is configured, wired
// and added here (most of them hidden; updateUIState and resized decide what
// shows), the child views' callbacks are filled, the overlays are added and
// the header menus wired. The order below is the order in which handlers come
// to exist; a value set before its handler never reaches the processor.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "extractor/ExtractorControls.h"
#include "extractor/SampleCacheQueries.h"
#include "lookandfeel/EmbeddedAssets.h"
#include "lookandfeel/OldLondonFont.h"
#include "overlays/MakerPages.h"
#include "editor/MainWindowLooks.h"

namespace
{
using namespace tamril::drums;

//==============================================================================
// 24 x 24 stroke icons. The grey icon is the normal image; the same icon in
// cyan is shown under the mouse.
constexpr const char* kIconGrey = "#9AA0A6";
constexpr const char* kIconCyan = "#66FCF1";

const std::initializer_list<const char*> kUndoPaths{"M9 14 4 9l5-5", "M4 9h10.5a5.5 5.5 0 0 1 5.5 5.5a5.5 5.5 0 0 1-5.5 5.5H11"};
const std::initializer_list<const char*> kRedoPaths{"m15 14 5-5-5-5", "M20 9H9.5A5.5 5.5 0 0 0 4 14.5A5.5 5.5 0 0 0 9.5 20H13"};
const std::initializer_list<const char*> kDownloadPaths{"M12 17V3", "m6 11 6 6 6-6", "M19 21H5"};
const std::initializer_list<const char*> kExportPaths{"M3 5v14", "M21 12H7", "m15 18 6-6-6-6"};
const std::initializer_list<const char*> kLeftArrowPaths{"M6 8L2 12L6 16", "M2 12H22"};
const std::initializer_list<const char*> kRightArrowPaths{"M18 8L22 12L18 16", "M2 12H22"};

// An icon button: grey normally, cyan under the mouse, on a transparent
// background. Without both images (an SVG that fails to parse) the button
// keeps no image at all.
void setIconImages (juce::DrawableButton& button, std::initializer_list<const char*> paths)
{
    const auto normalSvg = EmbeddedAssets::strokeIconSvg (paths, kIconGrey);
    auto normal = EmbeddedAssets::createDrawableFromSvgString (normalSvg);
    // The hover icon is the same SVG text with the colour swapped, so both drawables share their
    // geometry. The swap is a plain text replace, which works as long as strokeIconSvg writes
    // kIconGrey into the SVG unchanged.
    auto over = EmbeddedAssets::createDrawableFromSvgString (normalSvg.replace (kIconGrey, kIconCyan));
    // setImages copies the drawables it is given, so the two local ones can go at the end of this
    // function. With one of them missing the call is skipped, yet the transparent colours below
    // are set in either case.
    if (normal != nullptr && over != nullptr)
        button.setImages (normal.get(), over.get());
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
}

// An arrow button: white arrow, no hover image, pressed one pixel lower.
void setArrowImages (juce::DrawableButton& button, std::initializer_list<const char*> paths)
{
    auto arrow = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::strokeIconSvg (paths, "#FFFFFF"));
    if (arrow == nullptr)
        return;
    // The shift goes on a copy, because a transform set on the arrow itself would move the normal
    // image as well. DrawableButton shows the normal image under the mouse when the hover image is
    // null.
    auto pressed = arrow->createCopy();
    pressed->setTransform (juce::AffineTransform::translation (0.0f, 1.0f));
    button.setImages (arrow.get(), nullptr, pressed.get());
}

//==============================================================================
void styleCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::FontOptions (12.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
}

// Styles a label as a framed read-out. The label refers to lf without owning it, so the look and
// feel has to outlive the label or be detached from it first. The text passed in stays until
// another setText.
void styleScreen (juce::Label& label, const juce::String& text, juce::LookAndFeel& lf, float fontHeight)
{
    label.setText (text, juce::dontSendNotification);
    label.setLookAndFeel (&lf);
    label.setFont (juce::FontOptions (fontHeight, juce::Font::bold));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff1a1c23));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xff45a29e));
}

// Sets up one member of a radio group. JUCE applies the group among components with the same
// parent, and a click on the member that is already on leaves it on. The start state is set before
// the button is added to the editor, so it cannot switch its neighbours off: callers pass true for
// one member at most.
void makeRadioToggle (juce::TextButton& b, juce::LookAndFeel& lf, int group, bool on)
{
    b.setLookAndFeel (&lf);
    b.setClickingTogglesState (true);
    b.setRadioGroupId (group);
    b.setToggleState (on, juce::dontSendNotification);
}

// A standard dark button: its colour when on is the colour brightened by 0.2.
void makeDarkButton (juce::TextButton& b, juce::Colour colour = juce::Colour (0xff1a1c23))
{
    b.setColour (juce::TextButton::buttonColourId, colour);
    b.setColour (juce::TextButton::buttonOnColourId, colour.brighter (0.2f));
    b.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}

// Edge masks for a button between two neighbours; the end buttons of a row name a single side
// instead of leftRight. JUCE hands these flags to the look and feel as a drawing hint, and they do
// not affect layout.
constexpr int leftRight = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
constexpr int topBottom = juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom;
} // namespace

//==============================================================================
void VexlorAudioProcessorEditor::configureControls()
{
    // The drum editor's patterns, the pattern page's three transport-like
    //    buttons, the knob bubbles, the panel titles and the overview bar.
    drumEditor.onPatternsExtracted = [this] (const std::vector<DrumEditorComponent::ArchetypePattern>& patterns)
    { handlePatternsExtracted (patterns); };
    patternPrevButton.onClick = [this]
    { showPreviousPattern(); };
    patternNextButton.onClick = [this]
    { showNextPattern(); };
    sequencerPlayButton.onClick = [this]
    { toggleSequencerPreview(); };
    looks->rotaryKnobLF.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xdd080a0e));
    looks->rotaryKnobLF.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0x22ffffff));

    for (auto* label : {&patternsTitleLabel, &bestSamplesTitleLabel})
    {
        label->setFont (juce::FontOptions ("Arial", 14.0f, juce::Font::bold));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        addChildComponent (label);
    }
    patternsTitleLabel.setText ("Most Frequent MIDI Patterns", juce::dontSendNotification);
    bestSamplesTitleLabel.setText ("Best Samples", juce::dontSendNotification);

    extractorOverviewBar.showLabelColumn = false;
    addChildComponent (extractorOverviewBar);
    extractorOverviewBar.onViewRangeChanged = [this] (double start, double end)
    { setExtractorViewRange (start, end); };
    // The overview bar drives the view in three steps: the start of a drag raises the flag, range
    // changes go to setExtractorViewRange, and the end clears the flag before the snap, so
    // snapExtractorHitToOverviewCentre runs with the drag already over.
    extractorOverviewBar.onDragStart = [this]
    {
        extractorOverviewDragging = true;
        repaint();
    };
    extractorOverviewBar.onDragEnd = [this]
    {
        extractorOverviewDragging = false;
        snapExtractorHitToOverviewCentre();
    };

    // Song title, tempo and grid controls and the tab-dependent tools.
    songTitleLabel.setLookAndFeel (&looks->titleLabelLF);
    songTitleLabel.setFont (OldLondonFont::getFont (27.0f, 0.08f));
    songTitleLabel.setJustificationType (juce::Justification::centred);
    songTitleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addChildComponent (songTitleLabel);

    styleCaption (bpmCaptionLabel, "BPM");
    addChildComponent (bpmCaptionLabel);

    bpmBox.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    bpmBox.onValueChange = [this]
    { handleBpmBoxEdited(); };
    addChildComponent (bpmBox);

    styleScreen (averageBpmLabel, "---", looks->digitalScreenLF, 16.0f);
    addChildComponent (averageBpmLabel);

    matchBpmButton.setTooltip ("Match Fixed BPM to Dynamic Average");
    makeDarkButton (matchBpmButton, juce::Colour (0xffff4c4c));
    matchBpmButton.onClick = [this]
    { handleMatchBpmClicked(); };
    addChildComponent (matchBpmButton);

    dynamicGridButton.setButtonText ("DYNAMIC GRID");
    // A JUCE button with this setting flips its toggle state before onClick runs, so the handler
    // finds the new state. The state set below is silent and comes before the handler exists, so
    // building the window triggers nothing.
    dynamicGridButton.setClickingTogglesState (true);
    dynamicGridButton.setToggleState (false, juce::dontSendNotification);
    dynamicGridButton.setLookAndFeel (&looks->squareButtonLF);
    dynamicGridButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
    dynamicGridButton.onClick = [this]
    { handleDynamicGridClicked(); };
    addChildComponent (dynamicGridButton);

    bpmDebugButton.setTooltip ("Open Dynamic BPM Measure-by-Measure Debug Window");
    bpmDebugButton.setClickingTogglesState (true);
    bpmDebugButton.setToggleState (false, juce::dontSendNotification);
    bpmDebugButton.setLookAndFeel (&looks->squareButtonLF);
    bpmDebugButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
    bpmDebugButton.onClick = [this]
    { handleBpmDebugClicked(); };
    addChildComponent (bpmDebugButton);

    resetGridButton.setTooltip ("Reset grid using detected tempo");
    resetGridButton.setLookAndFeel (&looks->resetGridButtonLF);
    makeDarkButton (resetGridButton);
    resetGridButton.onClick = [this]
    { handleResetGridClicked(); };
    addChildComponent (resetGridButton);

    resetAllButton.setTooltip ("Reset all samples and extractor settings");
    resetAllButton.setLookAndFeel (&looks->resetGridButtonLF);
    makeDarkButton (resetAllButton);
    resetAllButton.onClick = [this]
    { sampleExtractor.resetAllToDefaultState (true); };
    addChildComponent (resetAllButton);

    reanalyzeSamplesButton.setTooltip ("Re-run sample analysis");
    reanalyzeSamplesButton.setLookAndFeel (&looks->rerunAnalysisButtonLF);
    makeDarkButton (reanalyzeSamplesButton);
    reanalyzeSamplesButton.onClick = [this]
    { handleReanalyzeSamplesClicked(); };
    addChildComponent (reanalyzeSamplesButton);

    // The tempo tapper opens on a popup-menu click of the tempo box or the
    // metronome button, anchored on what was clicked.
    bpmBox.onRightClick = [this]
    { showTempoTapper (bpmBox); };
    metronomeButton.onRightClick = [this]
    { showTempoTapper (metronomeButton); };

    // Start-page buttons: transparent, over the cards the editor paints.
    //    Hovering or pressing one repaints the card's glow.
    for (auto* card : {&importCardButton, &fullMixCardButton, &drumOnlyCardButton, &startAnalysisButton})
    {
        card->setButtonText ({});
        // Alpha hides the drawing but does not affect hit testing, so a shown card button still
        // takes hovers and clicks. Hiding it with setVisible would end both.
        card->setAlpha (0.0f);
        const auto variant = card == &importCardButton ? StartCardPainter::Variant::pill : StartCardPainter::Variant::card;
        // The repaint goes to the editor, which paints the card, and covers the area cardPaintArea
        // returns instead of the button's bounds. The variant picks that area: pill for the import
        // button, card for the other three. Pointer and variant are captured by value, as both are
        // loop locals.
        card->onStateChange = [this, card, variant]
        { repaint (cardPaintArea (*card, variant)); };
        addChildComponent (card);
    }
    importCardButton.onClick = [this]
    { openFileBrowser(); };
    fullMixCardButton.onClick = [this]
    { chooseAnalysisMode ("FULL_MIX"); };
    drumOnlyCardButton.onClick = [this]
    { chooseAnalysisMode ("DRUMS_ONLY"); };
    startAnalysisButton.onClick = [this]
    { sendToAIEngine(); };

    // Header menu bar (its click handlers come last, after the overlays).
    for (auto* b : {&fileMenuButton, &settingsMenuButton, &libraryMenuButton, &helpMenuButton, &aboutMenuButton})
    {
        b->setLookAndFeel (&looks->menuBarButtonLF);
        // Unlike the addChildComponent used for most controls here, this shows the buttons at
        // once. Their onClick handlers are filled in wireHeaderMenuButtons.
        addAndMakeVisible (b);
    }

    // Result tabs and panels, the drum editor's wiring and the child
    //    controls the editor hosts.
    configureResultPanels();
    wireDrumEditor();
    adoptChildControls();

    // Transport.
    playButton.onClick = [this]
    { handlePlayClicked(); };
    stopButton.onClick = [this]
    { handleStopClicked(); };
    repeatButton.onClick = [this]
    { handleRepeatClicked(); };
    metronomeButton.onClick = [this]
    { handleMetronomeClicked(); };
    for (auto* b : {&playButton, &stopButton, &repeatButton, &metronomeButton})
        addChildComponent (b);

    // Metronome volume: its start value is set before its handler exists,
    //    so building the editor never changes the processor's click volume.
    metronomeVolumeSlider.setSliderStyle (juce::Slider::LinearBar);
    metronomeVolumeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The range has to be set before the value, since a slider clamps setValue to its current
    // range. 1.7 of 3.0 fills about 57 percent of the bar.
    metronomeVolumeSlider.setRange (0.0, 3.0);
    metronomeVolumeSlider.setValue (1.7, juce::sendNotificationSync);
    metronomeVolumeSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff45a29e));
    metronomeVolumeSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff12141a));
    metronomeVolumeSlider.onValueChange = [this]
    { handleMetronomeVolumeChanged(); };
    addChildComponent (metronomeVolumeSlider);

    // Read-outs.
    styleCaption (timeCaptionLabel, "TIME");
    styleScreen (timeDisplayLabel, "00:00.00", looks->digitalScreenLF, 16.0f);
    styleCaption (outCaptionLabel, "OUT");
    styleCaption (cpuCaptionLabel, "CPU");
    styleScreen (cpuValueLabel, "--%", looks->digitalScreenLF, 16.0f);
    for (auto* c : std::initializer_list<juce::Component*>{&timeCaptionLabel, &timeDisplayLabel, &outCaptionLabel,
                                                           &outputMeter, &cpuCaptionLabel, &cpuValueLabel})
        addChildComponent (c);

    // Stem mixer, DRUMS, BASS, INSTRUMENTAL, VOCALS; then the first half
    //    of the sample extractor's callbacks.
    const juce::uint32 stemColours[] = {0xff00e5ff, 0xff1a5bff, 0xffff8c00, 0xffff1493};
    const char* stemNames[] = {"DRUMS", "BASS", "INSTRUMENTAL", "VOCALS"};
    // One index ties a stem together: name, colour, button, volume slider and pan slider at
    // position i must belong to the same stem. Reordering the names alone would, for instance,
    // give BASS the colour of DRUMS.
    for (int i = 0; i < 4; ++i)
    {
        stemButtons[(size_t)i].setButtonText (stemNames[i]);
        setupStemMixerStrip (i, stemButtons[(size_t)i], stemVolumeSliders[(size_t)i], stemPanSliders[(size_t)i],
                             juce::Colour (stemColours[i]));
    }

    wireExtractorBeforeTimer();
}

//==============================================================================
void VexlorAudioProcessorEditor::configureResultPanels()
{
    // Result tabs, radio group 200.
    makeRadioToggle (summaryTabButton, looks->siliconeToggleLF, 200, true);
    makeRadioToggle (editorTabButton, looks->siliconeToggleLF, 200, false);
    makeRadioToggle (extractorTabButton, looks->siliconeToggleLF, 200, false);
    // The three tabs read as one joined strip: the first leaves its left edge free, the last its
    // right edge, and the middle one is joined on both sides.
    summaryTabButton.setConnectedEdges (juce::Button::ConnectedOnRight | topBottom);
    editorTabButton.setConnectedEdges (leftRight | topBottom);
    extractorTabButton.setConnectedEdges (juce::Button::ConnectedOnLeft | topBottom);
    summaryTabButton.onClick = [this]
    { selectResultTab (aiSummaryTab); };
    editorTabButton.onClick = [this]
    { selectResultTab (editorExportTab); };
    extractorTabButton.onClick = [this]
    { selectResultTab (sampleExtractorTab); };
    addChildComponent (summaryTabButton);
    addChildComponent (editorTabButton);
    // addChildComponent leaves the visible flag as it finds it, and a new component starts hidden,
    // so this tab needs the explicit call to be showing as soon as it is added.
    extractorTabButton.setVisible (true);
    addChildComponent (extractorTabButton);

    for (auto* b : std::initializer_list<juce::Button*>{&sampleExtractor.setAsRawButton, &sampleExtractor.downloadSampleButton,
                                                        &sampleExtractor.exportDragButton})
        b->setLookAndFeel (&looks->siliconeToggleLF);

    // Pattern preview: play, and the MIDI / AUDIO modes (radio group 100).
    addChildComponent (sequencerPlayButton);
    makeRadioToggle (midiModeButton, looks->siliconeToggleLF, 100, true);
    makeRadioToggle (audioModeButton, looks->siliconeToggleLF, 100, false);
    midiModeButton.setConnectedEdges (juce::Button::ConnectedOnRight | topBottom);
    audioModeButton.setConnectedEdges (juce::Button::ConnectedOnLeft | topBottom);
    midiModeButton.onClick = [this]
    { selectMidiPreview(); };
    audioModeButton.onClick = [this]
    { handleAudioPreviewClicked(); };
    addChildComponent (midiModeButton);
    addChildComponent (audioModeButton);

    tooltipWindow.setLookAndFeel (&looks->tooltipLF);

    // Pattern browsing arrows.
    setArrowImages (patternPrevButton, kLeftArrowPaths);
    setArrowImages (patternNextButton, kRightArrowPaths);
    for (auto* b : {&patternPrevButton, &patternNextButton})
    {
        // On the button background, so the screen-button face shows.
        b->setButtonStyle (juce::DrawableButton::ImageOnButtonBackground);
        b->setLookAndFeel (&looks->screenButtonLF);
        b->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0xff101218));
        b->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xff101218));
        addChildComponent (b);
    }

    // Pattern MIDI: folder export, drag export, pattern undo and redo.
    setIconImages (patternDownloadButton, kDownloadPaths);
    patternDownloadButton.setTooltip ("Download");
    patternDownloadButton.onClick = [this]
    { exportFrequentPatternsMidi(); };
    setIconImages (patternExportButton, kExportPaths);
    patternExportButton.setTooltip ("Drag & Drop MIDI patterns. GarageBand / Logic: hold SHIFT while dragging to get ONE MIDI file with each instrument on its own drum-kit note.");
    patternExportButton.onDragStart = [this] (const juce::MouseEvent& e)
    { dragPatternMidi (e); };
    setIconImages (patternUndoButton, kUndoPaths);
    patternUndoButton.onClick = [this]
    {
        // activePlayButton is switched to the sequencer's play button before the history step, so
        // undoPattern already runs with it in place. The redo handler keeps the same order.
        activePlayButton = &sequencerPlayButton;
        undoPattern();
    };
    setIconImages (patternRedoButton, kRedoPaths);
    patternRedoButton.onClick = [this]
    {
        activePlayButton = &sequencerPlayButton;
        redoPattern();
    };
    for (auto* b : std::initializer_list<juce::Component*>{&patternDownloadButton, &patternExportButton, &patternUndoButton, &patternRedoButton})
        addChildComponent (b);

    styleScreen (patternInfoLabel, "1/3 | Bar 12 (0:24 - 0:26)", looks->digitalScreenLF, 11.5f);
    addChildComponent (patternInfoLabel);

    for (auto* b : {&jumpToEditorButton, &jumpToExtractorButton})
    {
        b->setLookAndFeel (&looks->siliconeToggleLF);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff101115));
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        addChildComponent (b);
    }
    jumpToEditorButton.onClick = [this]
    { jumpToEditor(); };
    // Through the tab button's own click, so the whole tab switch runs.
    jumpToExtractorButton.onClick = [this]
    {
        // triggerClick posts the click as a message, so the tab changes after this handler has
        // returned. repaint likewise just marks the window for a later paint.
        extractorTabButton.triggerClick();
        repaint();
    };

    // Best samples: folder export and drag export, shared with the
    // extractor's own two buttons, so both places run one operation.
    setIconImages (samplesDownloadButton, kDownloadPaths);
    samplesDownloadButton.setTooltip ("Download");
    samplesDownloadButton.onClick = [this]
    { exportBestSamplesToFolder(); };
    sampleExtractor.downloadAllButton.onClick = [this]
    { exportBestSamplesToFolder(); };
    setIconImages (samplesExportButton, kExportPaths);
    samplesExportButton.setTooltip ("Export (Drag & Drop)");
    samplesExportButton.onDragStart = [this]
    { dragBestSamplesOut(); };
    sampleExtractor.exportAllButton.onDragStart = [this]
    { dragBestSamplesOut(); };
    // Unlike most callbacks here, this one and getDragFilePath return a value: the extractor asks
    // for the current sample's file, and the editor renders or exports it at that moment.
    sampleExtractor.getDragFileForCurrentSample = [this]
    { return renderCurrentSampleToTempFile(); };
    sampleExtractor.downloadSampleButton.onClick = [this]
    { exportCurrentSampleToFolder(); };
    sampleExtractor.exportDragButton.getDragFilePath = [this]
    { return exportCurrentSampleForDrag(); };

    // The sample panel's undo and redo are the extractor's own, clicked.
    setIconImages (samplesUndoButton, kUndoPaths);
    // The click is queued, and it is dropped when the extractor's button is disabled, so that
    // button's enabled state also governs this path. This button holds no undo logic of its own.
    samplesUndoButton.onClick = [this]
    { sampleExtractor.undoButton.triggerClick(); };
    setIconImages (samplesRedoButton, kRedoPaths);
    samplesRedoButton.onClick = [this]
    { sampleExtractor.redoButton.triggerClick(); };
    for (auto* b : std::initializer_list<juce::Component*>{&samplesDownloadButton, &samplesExportButton, &samplesUndoButton, &samplesRedoButton})
        addChildComponent (b);

    // Keeps the sample panel's buttons in step with the extractor's history: undo is clickable
    // while canUndo holds, redo while canRedo holds. Until the first report both keep the enabled
    // state they were built with.
    sampleExtractor.onUndoRedoStateChanged = [this] (bool canUndo, bool canRedo)
    {
        samplesUndoButton.setEnabled (canUndo);
        samplesRedoButton.setEnabled (canRedo);
    };

    // Version cards "1" to "4", radio group 300; their handlers come last.
    for (int i = 0; i < (int)versionButtons.size(); ++i)
    {
        auto& b = versionButtons[(size_t)i];
        b.setButtonText (juce::String (i + 1));
        makeRadioToggle (b, looks->siliconeToggleLF, 300, i == 0);
        addChildComponent (b);
    }
    // These four lines need the array to hold at least four buttons, whereas the loop above
    // follows its size. A fifth card would need edges of its own, and the fourth would then need
    // its right edge joined too.
    versionButtons[0].setConnectedEdges (juce::Button::ConnectedOnRight);
    versionButtons[1].setConnectedEdges (leftRight);
    versionButtons[2].setConnectedEdges (leftRight);
    versionButtons[3].setConnectedEdges (juce::Button::ConnectedOnLeft);

    auto styleRowCaption = [] (juce::Label& label, const juce::String& text, float height)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (juce::FontOptions ("Arial", height, juce::Font::bold));
        label.setJustificationType (juce::Justification::centredRight);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
    };
    styleRowCaption (instrumentCaptionLabel, "INSTRUMENT:", 12.0f);
    styleRowCaption (lengthCaptionLabel, "LENGTH:", 12.0f);
    styleRowCaption (versionsCaptionLabel, "VERSIONS", 11.0f);
    instrumentLedBox.text = "KICK";
    lengthLedBox.text = "---";
    for (auto* c : std::initializer_list<juce::Component*>{&instrumentCaptionLabel, &instrumentLedBox, &lengthCaptionLabel,
                                                           &lengthLedBox, &versionsCaptionLabel})
        addChildComponent (c);

    // Time signature: one-bar (4/4) or two-bar (8/4) patterns.
    timeSignatureCombo.addItem ("4/4", 1);
    timeSignatureCombo.addItem ("8/4", 2);
    // Item ids start at 1 because JUCE uses 0 for no selection. Id 1, 4/4, is chosen silently
    // before onChange is assigned, so handleTimeSignatureChanged does not run while the window is
    // built.
    timeSignatureCombo.setSelectedId (1, juce::dontSendNotification);
    timeSignatureCombo.setLookAndFeel (&looks->timeSigComboLF);
    timeSignatureCombo.onChange = [this]
    { handleTimeSignatureChanged(); };
    addChildComponent (timeSignatureCombo);

    // Pages of a two-bar pattern, radio group 500.
    makeRadioToggle (patternPage1Button, looks->siliconeToggleLF, 500, true);
    makeRadioToggle (patternPage2Button, looks->siliconeToggleLF, 500, false);
    patternPage1Button.setConnectedEdges (juce::Button::ConnectedOnRight);
    patternPage2Button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    patternPage1Button.onClick = [this]
    { selectPatternPage (0); };
    patternPage2Button.onClick = [this]
    { selectPatternPage (1); };
    addChildComponent (patternPage1Button);
    addChildComponent (patternPage2Button);

    // Sequencer rows: audible toggles, except the shaker row, which has no
    // sample to play and stays muted.
    for (auto r : allOf<SequencerRow>)
    {
        auto& b = sequencerLaneButtons[r];
        b.setButtonText (kRowButtonTexts[r]);
        b.setLookAndFeel (&looks->gridChannelButtonLF);
        makeDarkButton (b);
        // On means audible, so the toggle is the inverse of sequencerLaneMutes. The shaker starts
        // off with its mute flag set to match, and a click does not flip its toggle.
        const bool shaker = r == rowShaker;
        b.setClickingTogglesState (!shaker);
        b.setToggleState (!shaker, juce::dontSendNotification);
        if (shaker)
        {
            b.setTooltip ("Currently Unavailable");
            sequencerLaneMutes[r] = true;
        }
        // The row is captured by value, one copy per button. The shaker row gets the handler too,
        // so toggleSequencerRow is also called for a row whose button does not toggle.
        b.onClick = [this, r]
        { toggleSequencerRow (indexOf (r)); };
        addChildComponent (b);
    }

    // Sub-tabs of EDITOR & EXPORT, radio group 400.
    makeRadioToggle (drumsMidiTabButton, looks->siliconeToggleLF, 400, false);
    // Both sub-tabs start off, unlike the other radio groups here, so neither looks selected until
    // a click or a call picks one.
    makeRadioToggle (instrumentalMidiTabButton, looks->siliconeToggleLF, 400, false);
    drumsMidiTabButton.setConnectedEdges (juce::Button::ConnectedOnRight | topBottom);
    instrumentalMidiTabButton.setConnectedEdges (juce::Button::ConnectedOnLeft | topBottom);
    drumsMidiTabButton.onClick = [this]
    { selectSubTab (0); };
    instrumentalMidiTabButton.onClick = [this]
    { selectSubTab (1); };
    addChildComponent (drumsMidiTabButton);
    addChildComponent (instrumentalMidiTabButton);
}

//==============================================================================
void VexlorAudioProcessorEditor::wireDrumEditor()
{
    drumEditor.onSeek = [this] (double seconds)
    { audioProcessor.setPlaybackPosition (seconds); };
    drumEditor.onViewRangeChanged = [this] (double start, double end)
    { handleDrumEditorViewRange (start, end); };

    // Every lane handler is bound to its own lane (InstrumentLane index).
    auto& lanes = drumEditor.lanes;
    // The two flags are ignored: copyLaneMuteSoloToProcessor takes no lane or state, so it has to
    // collect the mute and solo state itself. That is why one identical handler does for all
    // lanes.
    for (int i = 0; i < lanes.size(); ++i)
        lanes[i]->onMuteSoloChanged = [this] (bool, bool)
        { copyLaneMuteSoloToProcessor(); };
    for (auto row : allOf<SequencerRow>)
    {
        // Sequencer rows and editor lanes are numbered separately, and rowToLane translates
        // between them. A row whose lane lies beyond the lanes that exist is skipped, and a lane
        // that no row maps to gets no export handlers from this loop.
        const int i = indexOf (rowToLane[row]);
        if (i < lanes.size())
        {
            lanes[i]->onExportMidiClicked = [this, i]
            { exportLaneMidi (i, false); };
            // A click and a drag share exportLaneMidi, and the flag is true for the drag. The
            // mouse event is not passed on here, in contrast to the drag of the whole set below.
            lanes[i]->onExportMidiDragged = [this, i] (const juce::MouseEvent&)
            { exportLaneMidi (i, true); };
        }
    }
    drumEditor.downloadButton.onClick = [this]
    { exportAllLanesMidi (false, false); };
    // The first argument tells a drag from a download. The second carries the state of the shift
    // key at the start of the drag, which a plain download passes as false.
    drumEditor.exportDragButton.onDragStart = [this] (const juce::MouseEvent& e)
    { exportAllLanesMidi (true, e.mods.isShiftDown()); };
    for (int i = 0; i < lanes.size(); ++i)
    {
        auto* lane = lanes[i];
        // Each closure holds its own copy of i, so a lane's change reaches the setter with that
        // lane's index. Inserting or reordering lanes after this wiring would leave the handlers
        // with the old numbers.
        lane->onVolumeChanged = [this, i] (float gain)
        { setLaneGain (i, gain); };
        lane->onPanChanged = [this, i] (float pan)
        { setLanePan (i, pan); };
        lane->onThresholdChanged = [this, i] (float threshold)
        { setLaneThreshold (i, threshold); };
        lane->onEnvelopeChanged = [this, i] (float attackMs, float releaseMs)
        { setLaneEnvelope (i, attackMs, releaseMs); };
        lane->onOnsetEnvelopeChanged = [this, i] (const juce::Array<double>& envelope)
        { setLaneOnsetEnvelope (i, envelope); };
    }
    drumEditor.onChanged = [this]
    {
        // The edited hits are copied into the analysis first, so that the label update and the
        // repaint that follow can work from the new hits. The session is marked as edited last,
        // once the data is in place.
        copyLaneHitsToAnalysis();
        sampleExtractor.updateHitInfoLabel();
        sampleExtractor.repaint();
        markSessionEdited();
    };
}

void VexlorAudioProcessorEditor::adoptChildControls()
{
    // The two views, then the controls of theirs that sit in the editor's
    // strips. Each keeps the visibility its own view gave it until
    // updateUIState decides.
    addChildComponent (drumEditor);
    addChildComponent (sampleExtractor);
    // Adding a component to a new parent removes it from the old one, so these leave their view's
    // child list while remaining its members. They are added after both views, which puts them in
    // front; added earlier, they would lie behind the view.
    for (auto* c : std::initializer_list<juce::Component*>{&sampleExtractor.instrumentCaptionLabel, &sampleExtractor.instrumentCombo,
                                                           &sampleExtractor.aiBuilderButton, &sampleExtractor.editorExportButton})
        addChildComponent (c);
    for (auto* c : std::initializer_list<juce::Component*>{&drumEditor.rangeCombo, &drumEditor.prevButton, &drumEditor.measureLabel,
                                                           &drumEditor.nextButton, &drumEditor.shiftLeftButton, &drumEditor.offsetLabel,
                                                           &drumEditor.shiftRightButton, &drumEditor.magnetButton,
                                                           &drumEditor.resetEditorButton})
        addChildComponent (c);

    setIconImages (drumEditor.undoButton, kUndoPaths);
    setIconImages (drumEditor.redoButton, kRedoPaths);
    setIconImages (drumEditor.exportDragButton, kExportPaths);
    setIconImages (drumEditor.downloadButton, kDownloadPaths);
    for (auto* c : std::initializer_list<juce::Component*>{&drumEditor.undoButton, &drumEditor.redoButton,
                                                           &drumEditor.exportDragButton, &drumEditor.downloadButton})
        addChildComponent (c);
}

void VexlorAudioProcessorEditor::wireExtractorBeforeTimer()
{
    sampleExtractor.onInstrumentSelected = [this] (int comboId)
    { selectExtractorInstrument (comboId); };
    // The new threshold value is not used: the editor just notes the edit and repaints the drum
    // editor, so whatever needs the value has to read it elsewhere.
    sampleExtractor.onThresholdChanged = [this] (float)
    {
        markSessionEdited();
        drumEditor.repaint();
    };
    sampleExtractor.onPlayBuffer = [this] (const juce::AudioBuffer<float>& buffer, bool feedsAnalyser)
    { playExtractorBuffer (buffer, feedsAnalyser); };
    sampleExtractor.onPlayRegion = [this] (double start, double end)
    { playExtractorRegion (start, end); };
}

// Finishes the extractor's wiring and then switches on image buffering. The buffering works on the
// children present when it runs, so it stays at the end; a control added to the editor later is
// not buffered by it.
void VexlorAudioProcessorEditor::configureControlsAfterTimerStart()
{
    auto& ex = sampleExtractor;
    ex.paintTimeline = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { paintExtractorTimeline (g, area); };
    ex.onCentreOnTime = [this] (double seconds)
    { centreExtractorViewOn (seconds); };
    ex.getLaneIndexForInstrument = [this] (const juce::String& name)
    { return getLaneIndexForInstrument (name); };
    ex.hasSampleForInstrument = [this] (const juce::String& name)
    { return hasSampleForInstrument (name); };
    ex.getVersionCountForInstrument = [this] (const juce::String& name)
    { return getVersionCountForInstrument (name); };
    tamril::extractor::setVersionSlotsQuery (ex, [this] (const juce::String& name)
                                             {
        // Without a sample the answer is four false flags, given before padVersionBuffers is
        // consulted. Both returns must have the same type, since the lambda declares none.
        if (! hasSampleForInstrument (name))
            return std::array<bool, 4> {};
        return tamril::extractor::versionSlots (audioProcessor.padVersionBuffers, name); });
    ex.placeOverviewBar = [this] (juce::Rectangle<int> bounds)
    {
        extractorOverviewBar.setBounds (bounds);
        // The bar was added to the editor before sampleExtractor, so it would lie behind it. It is
        // brought forward whenever it is placed here, and false means that it does not ask for the
        // keyboard focus.
        extractorOverviewBar.toFront (false);
    };
    // The strip reports where the wheel turned as a fraction across it, and
    // a pan as pixels moved since the press; the view works in seconds except
    // for the drag itself.
    ex.onTimelineWheel = [this] (double fraction, float deltaY)
    { zoomExtractorView (visibleStart + fraction * (visibleEnd - visibleStart), deltaY); };
    ex.onTimelinePan = [this] (int phase, double pixels)
    {
        // Phases other than 2 go on unchanged, in pixels. In phase 2 the pointer's position in the
        // strip is converted to a time first.
        if (phase != 2)
            return panExtractorView (phase, pixels);
        const auto area = sampleExtractor.timelineArea;
        // panStartX plus the distance moved is the pointer's present x, and subtracting the
        // strip's left edge makes it relative. With a strip at 100 and 400 wide, a press at 200
        // and a move of 100, x is 200 and the fraction 0.5; a view of 10 to 14 s then gives 12 s.
        const double x = sampleExtractor.panStartX + pixels - area.getX();
        // A strip without width would divide by zero, so it counts as fraction 0. The clamp holds
        // a drag that leaves the strip to the edge of the visible range.
        const double fraction = area.getWidth() > 0 ? juce::jlimit (0.0, 1.0, x / area.getWidth()) : 0.0;
        panExtractorView (2, visibleStart + fraction * (visibleEnd - visibleStart));
    };

    // The drum editor's hit history dims the extractor's timeline undo/redo.
    drumEditor.onUndoRedoStateChanged = [this] (bool canUndo, bool canRedo)
    {
        sampleExtractor.timelineUndoButton.setEnabled (canUndo);
        sampleExtractor.timelineRedoButton.setEnabled (canRedo);
    };

    ex.onTimelineUndo = [this]
    {
        // The timeline's undo is a click on the drum editor's own undo button, so both places step
        // through one hit history. The click is queued and does nothing when that button is
        // disabled; the step itself runs after this handler has returned.
        drumEditor.undoButton.triggerClick();
        repaint();
    };
    ex.onTimelineRedo = [this]
    {
        drumEditor.redoButton.triggerClick();
        repaint();
    };
    ex.onLoadHitWindow = [this] (double seconds)
    { loadExtractorHitWindow (seconds); };
    ex.onSetAsRawVersion = [this]
    { setInspectedHitAsRawVersion(); };
    ex.onPadSettingsChanged = [this] (int pad, int version)
    { handleExtractorPadSettingsChanged (pad, version); };
    ex.onSettingsEdited = [this]
    { markSessionEdited(); };
    ex.onResetAll = [this]
    { handleExtractorResetAll(); };
    ex.onTimelineMouse = [this] (const juce::MouseEvent& e, int phase)
    { handleExtractorTimelineMouse (e, phase); };
    ex.onAudition = [this] (const juce::String& item, bool play)
    { auditionExtractorItem (item, play); };
    for (int p = 0; p < ex.padButtons.size(); ++p)
        ex.padButtons[p]->onClick = [this, p]
        { selectExtractorPad (p); };
    // These buttons pass their zero-based position, the same number the version cards below pass,
    // so both sets must keep the same order.
    for (int v = 0; v < ex.versionButtons.size(); ++v)
        ex.versionButtons[v]->onClick = [this, v]
        { selectSampleVersion (v); };

    // The version cards of the sample panel select the same versions.
    for (int v = 0; v < (int)versionButtons.size(); ++v)
        versionButtons[(size_t)v].onClick = [this, v]
        { selectSampleVersion (v); };

    // The extractor's analysis button has nothing to start here.
    ex.runAnalysisButton.onClick = [] {};

    // The window's own knobs, buttons and labels keep their drawing in an
    // image until they change: each step of the animated background repaints
    // the whole window, and drawing every knob's gradients and every caption's
    // glyphs again cost more than the background itself. The title is one of
    // them: the timer repaints its sparkles' boxes as they twinkle, and only
    // those parts of its image are drawn again.
    auto isControl = [] (juce::Component* c)
    {
        // The casts also match classes derived from the three types, so a custom knob or button
        // counts as a control.
        return dynamic_cast<juce::Slider*> (c) != nullptr || dynamic_cast<juce::Button*> (c) != nullptr || dynamic_cast<juce::Label*> (c) != nullptr;
    };
    // getChildren lists direct children, which includes the controls adoptChildControls moved
    // here. A buffered component shows its stored image until repaint is called on it, so a
    // control that changes its look must call repaint for the change to be seen.
    for (auto* child : getChildren())
        if (isControl (child))
            child->setBufferedToImage (true);

    // So do the sample panel's knobs, pads and captions, which the AI SUMMARY
    // tab shows over the stepping background, the output meter and the stem
    // meters; each of them is repainted (and so renews its image) when what
    // it shows changes visibly.
    std::function<void (juce::Component&)> bufferControlsIn = [&] (juce::Component& parent)
    {
        // A control's image includes its own children, such as the text box of a slider, so the
        // walk stops there. Other components are searched in turn, down to those without children.
        // The walk calls itself through the std::function, which a lambda held in auto could not
        // do by its own name.
        for (auto* child : parent.getChildren())
        {
            if (isControl (child))
                child->setBufferedToImage (true);
            else
                bufferControlsIn (*child);
        }
    };
    bufferControlsIn (sampleExtractor);
    outputMeter.setBufferedToImage (true);
    for (auto& meter : stemMeters)
        meter.setBufferedToImage (true);
}

//==============================================================================
void VexlorAudioProcessorEditor::addOverlays()
{
    notificationsFlyout.onShowUpdate = [this]
    {
        // These members are read when the callback runs, so the overlay shows what they hold at
        // that moment and not what they held while the window was being built.
        updateAvailableOverlay.showUpdate (currentVersion, latestVersion, updateSummary, releaseNotesUrl, updateDownloadUrl);
    };
    notificationsFlyout.onClosed = [this]
    { repaint(); };
    addChildComponent (notificationsFlyout);

    // Later children lie in front of earlier ones, so among the overlays the flyout starts
    // rearmost and analysisErrorOverlay frontmost. addChildComponent does not show them.
    addChildComponent (quickStartOverlay);
    addChildComponent (whatsNewOverlay);
    addChildComponent (updateAvailableOverlay);
    addChildComponent (settingsOverlay);
    addChildComponent (aboutOverlay);

    // Accepting the new device rate: the material counts as made for it.
    auto acceptRate = [this]
    {
        // The rate is loaded once, so the value checked is the value stored even if newSampleRate
        // changes in between. With zero or less, materialSampleRate keeps its value.
        const auto rate = audioProcessor.newSampleRate.load();
        if (rate > 0.0)
            audioProcessor.materialSampleRate = rate;
        // Both flags are cleared even when no rate was taken over, so the pending change ends with
        // this answer.
        audioProcessor.adoptDeviceRate = false;
        audioProcessor.sampleRateChangePending = false;
    };
    sampleRateChangeOverlay.onKeepOpen = acceptRate;
    sampleRateChangeOverlay.onClose = acceptRate;
    sampleRateChangeOverlay.onCloseSession = [this]
    {
        // The editor may have been deleted by the time the confirmation is answered. The
        // SafePointer turns null in that case and the clearing is skipped, where a captured this
        // would dangle.
        juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
        confirmLeaveCurrentSession ([safe]
                                    {
                                        if (safe != nullptr)
                                            safe->clearCurrentSession(); });
    };
    addChildComponent (sampleRateChangeOverlay);

    analysisErrorOverlay.onContactSupport = [] (const juce::String& code)
    {
        // withParameter returns a new URL with the code added as a query parameter, escaped where
        // needed. The lambda captures nothing, so it does not depend on the editor.
        tamril::platform::PlatformServices::get().openUrl (juce::URL (tamril::pages::support).withParameter ("code", code));
    };
    analysisErrorOverlay.onRetry = [this]
    { sendToAIEngine(); };
    addChildComponent (analysisErrorOverlay);

    // These three announce something about the window's own content, which
    // stays visible around their panel.
    for (auto* overlay : std::initializer_list<BlurredModalOverlayBase*>{&sampleRateChangeOverlay, &updateAvailableOverlay,
                                                                         &analysisErrorOverlay})
        overlay->drawsBackdrop = false;
}

// Fills the handlers of the header buttons that configureControls made visible, and the about
// overlay's update check. Some of these handlers show overlays, so this step belongs after
// addOverlays.
void VexlorAudioProcessorEditor::wireHeaderMenuButtons()
{
    aboutOverlay.onCheckForUpdates = [this]
    { checkForUpdates (false); };

    fileMenuButton.onClick = [this]
    { showFileMenu(); };
    settingsMenuButton.onClick = [this]
    { showSettingsOverlay(); };
    libraryMenuButton.onClick = [this]
    { showLibraryMenu(); };
    helpMenuButton.onClick = [this]
    { showHelpMenu(); };
    aboutMenuButton.onClick = [this]
    { showAboutOverlay(); };
}
