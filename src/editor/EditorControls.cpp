// Building the main window's control tree: every control is configured and
// added here (most of them hidden; updateUIState and resized decide what
// shows), the overlays are added and the header menus wired.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "lookandfeel/OldLondonFont.h"
#include "overlays/MakerPages.h"

namespace
{
void styleCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::FontOptions (12.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
}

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
} // namespace

void VexlorAudioProcessorEditor::configureControls()
{
    // Song title and the tempo controls.
    songTitleLabel.setLookAndFeel (&titleLabelLF);
    songTitleLabel.setFont (OldLondonFont::getFont (27.0f, 0.08f));
    songTitleLabel.setJustificationType (juce::Justification::centred);
    songTitleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addChildComponent (songTitleLabel);

    styleCaption (bpmCaptionLabel, "BPM");
    addChildComponent (bpmCaptionLabel);

    bpmBox.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    addChildComponent (bpmBox);

    styleScreen (averageBpmLabel, "---", digitalScreenLF, 16.0f);
    addChildComponent (averageBpmLabel);

    matchBpmButton.setTooltip ("Match Fixed BPM to Dynamic Average");
    makeDarkButton (matchBpmButton, juce::Colour (0xffff4c4c));
    addChildComponent (matchBpmButton);

    dynamicGridButton.setButtonText ("DYNAMIC GRID");
    dynamicGridButton.setClickingTogglesState (true);
    dynamicGridButton.setToggleState (false, juce::dontSendNotification);
    dynamicGridButton.setLookAndFeel (&squareButtonLF);
    dynamicGridButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
    addChildComponent (dynamicGridButton);

    bpmDebugButton.setTooltip ("Open Dynamic BPM Measure-by-Measure Debug Window");
    bpmDebugButton.setClickingTogglesState (true);
    bpmDebugButton.setToggleState (false, juce::dontSendNotification);
    bpmDebugButton.setLookAndFeel (&squareButtonLF);
    bpmDebugButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
    addChildComponent (bpmDebugButton);

    resetGridButton.setTooltip ("Reset grid using detected tempo");
    resetGridButton.setLookAndFeel (&resetGridButtonLF);
    makeDarkButton (resetGridButton);
    addChildComponent (resetGridButton);

    resetAllButton.setTooltip ("Reset all samples and extractor settings");
    resetAllButton.setLookAndFeel (&resetGridButtonLF);
    makeDarkButton (resetAllButton);
    addChildComponent (resetAllButton);

    reanalyzeSamplesButton.setTooltip ("Re-run sample analysis");
    reanalyzeSamplesButton.setLookAndFeel (&rerunAnalysisButtonLF);
    makeDarkButton (reanalyzeSamplesButton);
    addChildComponent (reanalyzeSamplesButton);

    // Start-page buttons: transparent, over the cards the editor paints.
    for (auto* card : { &importCardButton, &fullMixCardButton, &drumOnlyCardButton, &startAnalysisButton })
    {
        card->setButtonText ({});
        card->setAlpha (0.0f);
        card->onStateChange = [this] { repaint(); };
        addChildComponent (card);
    }
    fullMixCardButton.onClick = [this]
    {
        analysisMode = "FULL_MIX";
        appState = AppState::modeChosen;
        updateUIState();
    };
    drumOnlyCardButton.onClick = [this]
    {
        analysisMode = "DRUMS_ONLY";
        appState = AppState::modeChosen;
        updateUIState();
    };
    startAnalysisButton.onClick = [this] { sendToAIEngine(); };

    // Header menu bar.
    for (auto* b : { &fileMenuButton, &settingsMenuButton, &libraryMenuButton, &helpMenuButton, &aboutMenuButton })
    {
        b->setLookAndFeel (&menuBarButtonLF);
        addAndMakeVisible (b);
    }

    // Result tabs and sub-tabs.
    makeRadioToggle (summaryTabButton, siliconeToggleLF, 200, true);
    makeRadioToggle (editorTabButton, siliconeToggleLF, 200, false);
    makeRadioToggle (extractorTabButton, siliconeToggleLF, 200, false);
    summaryTabButton.setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    editorTabButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    extractorTabButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    addChildComponent (summaryTabButton);
    addChildComponent (editorTabButton);
    addChildComponent (extractorTabButton);

    for (auto* b : { &sampleExtractor.setAsRawButton, &sampleExtractor.downloadSampleButton, &sampleExtractor.exportDragButton })
        b->setLookAndFeel (&siliconeToggleLF);

    // Pattern panel.
    addChildComponent (sequencerPlayButton);
    makeRadioToggle (midiModeButton, siliconeToggleLF, 100, true);
    makeRadioToggle (audioModeButton, siliconeToggleLF, 100, false);
    midiModeButton.setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    audioModeButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    addChildComponent (midiModeButton);
    addChildComponent (audioModeButton);

    tooltipWindow.setLookAndFeel (&tooltipLF);

    for (auto* b : { &patternPrevButton, &patternNextButton })
    {
        b->setLookAndFeel (&screenButtonLF);
        b->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0xff101218));
        b->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xff101218));
        addChildComponent (b);
    }
    patternDownloadButton.setTooltip ("Download");
    patternExportButton.setTooltip ("Drag & Drop MIDI patterns. GarageBand / Logic: hold SHIFT while dragging to get ONE MIDI file with each instrument on its own drum-kit note.");
    for (auto* b : std::initializer_list<juce::Component*> { &patternDownloadButton, &patternExportButton, &patternUndoButton, &patternRedoButton })
        addChildComponent (b);

    styleScreen (patternInfoLabel, "1/3 | Bar 12 (0:24 - 0:26)", digitalScreenLF, 11.5f);
    addChildComponent (patternInfoLabel);

    for (auto* b : { &jumpToEditorButton, &jumpToExtractorButton })
    {
        b->setLookAndFeel (&siliconeToggleLF);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff101115));
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        b->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        addChildComponent (b);
    }

    // Sample panel.
    samplesDownloadButton.setTooltip ("Download");
    samplesExportButton.setTooltip ("Export (Drag & Drop)");
    for (auto* b : std::initializer_list<juce::Component*> { &samplesDownloadButton, &samplesExportButton, &samplesUndoButton, &samplesRedoButton })
        addChildComponent (b);

    sampleExtractor.onUndoRedoStateChanged = [this] (bool canUndo, bool canRedo)
    {
        samplesUndoButton.setEnabled (canUndo);
        samplesRedoButton.setEnabled (canRedo);
    };

    for (int i = 0; i < (int) versionButtons.size(); ++i)
    {
        auto& b = versionButtons[(size_t) i];
        b.setButtonText (juce::String (i + 1));
        makeRadioToggle (b, siliconeToggleLF, 300, i == 0);
        addChildComponent (b);
    }
    versionButtons[0].setConnectedEdges (juce::Button::ConnectedOnRight);
    versionButtons[1].setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    versionButtons[2].setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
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
    for (auto* c : std::initializer_list<juce::Component*> { &instrumentCaptionLabel, &instrumentLedBox, &lengthCaptionLabel,
                                                             &lengthLedBox, &versionsCaptionLabel })
        addChildComponent (c);

    timeSignatureCombo.addItem ("4/4", 1);
    timeSignatureCombo.addItem ("8/4", 2);
    timeSignatureCombo.setSelectedId (1, juce::dontSendNotification);
    timeSignatureCombo.setLookAndFeel (&timeSigComboLF);
    addChildComponent (timeSignatureCombo);

    makeRadioToggle (patternPage1Button, siliconeToggleLF, 500, true);
    makeRadioToggle (patternPage2Button, siliconeToggleLF, 500, false);
    patternPage1Button.setConnectedEdges (juce::Button::ConnectedOnRight);
    patternPage2Button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    addChildComponent (patternPage1Button);
    addChildComponent (patternPage2Button);

    // Sequencer rows: audible toggles, except the shaker row, which has no
    // sample to play and stays muted.
    for (int r = 0; r < (int) sequencerLaneButtons.size(); ++r)
    {
        auto& b = sequencerLaneButtons[(size_t) r];
        b.setButtonText (tamril::drums::kRowButtonTexts[(size_t) r]);
        b.setLookAndFeel (&gridChannelButtonLF);
        makeDarkButton (b);
        const bool shaker = r == tamril::drums::rowShaker;
        b.setClickingTogglesState (! shaker);
        b.setToggleState (! shaker, juce::dontSendNotification);
        if (shaker)
        {
            b.setTooltip ("Currently Unavailable");
            sequencerLaneMutes[(size_t) r] = true;
        }
        addChildComponent (b);
    }

    makeRadioToggle (drumsMidiTabButton, siliconeToggleLF, 400, false);
    makeRadioToggle (instrumentalMidiTabButton, siliconeToggleLF, 400, false);
    drumsMidiTabButton.setConnectedEdges (juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    instrumentalMidiTabButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    addChildComponent (drumsMidiTabButton);
    addChildComponent (instrumentalMidiTabButton);

    // The two views and the child controls the editor places in its strips.
    addChildComponent (drumEditor);
    addChildComponent (sampleExtractor);
    for (auto* c : std::initializer_list<juce::Component*> { &sampleExtractor.instrumentCaptionLabel, &sampleExtractor.instrumentCombo,
                                                             &sampleExtractor.aiBuilderButton, &sampleExtractor.editorExportButton,
                                                             &sampleExtractor.libraryHeaderLabel })
        addChildComponent (c);
    for (auto* c : std::initializer_list<juce::Component*> { &drumEditor.rangeCombo, &drumEditor.prevButton, &drumEditor.measureLabel,
                                                             &drumEditor.nextButton, &drumEditor.shiftLeftButton, &drumEditor.offsetLabel,
                                                             &drumEditor.shiftRightButton, &drumEditor.magnetButton,
                                                             &drumEditor.resetEditorButton, &drumEditor.undoButton, &drumEditor.redoButton,
                                                             &drumEditor.exportDragButton, &drumEditor.downloadButton })
        addChildComponent (c);

    // Transport.
    for (auto* b : { &playButton, &stopButton, &repeatButton, &metronomeButton })
        addChildComponent (b);

    metronomeVolumeSlider.setSliderStyle (juce::Slider::LinearBar);
    metronomeVolumeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    metronomeVolumeSlider.setRange (0.0, 3.0);
    metronomeVolumeSlider.setValue (1.7, juce::sendNotificationSync);
    metronomeVolumeSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff45a29e));
    metronomeVolumeSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff12141a));
    addChildComponent (metronomeVolumeSlider);

    styleCaption (timeCaptionLabel, "TIME");
    styleScreen (timeDisplayLabel, "00:00.00", digitalScreenLF, 16.0f);
    styleCaption (outCaptionLabel, "OUT");
    styleCaption (cpuCaptionLabel, "CPU");
    styleScreen (cpuValueLabel, "--%", digitalScreenLF, 16.0f);
    for (auto* c : std::initializer_list<juce::Component*> { &timeCaptionLabel, &timeDisplayLabel, &outCaptionLabel,
                                                             &outputMeter, &cpuCaptionLabel, &cpuValueLabel })
        addChildComponent (c);

    // Panel titles and the overview bar.
    for (auto* label : { &patternsTitleLabel, &bestSamplesTitleLabel })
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

    // Stem mixer: DRUMS, BASS, INSTRUMENTAL, VOCALS; only DRUMS starts on.
    const char* stemNames[] = { "DRUMS", "BASS", "INSTRUMENTAL", "VOCALS" };
    const juce::uint32 stemColours[] = { 0xff00e5ff, 0xff1a5bff, 0xffff8c00, 0xffff1493 };
    rotaryKnobLF.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xdd080a0e));
    rotaryKnobLF.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0x22ffffff));
    for (size_t i = 0; i < 4; ++i)
    {
        stemMeters[i].colour = juce::Colour (stemColours[i]);
        addChildComponent (stemMeters[i]);

        stemButtons[i].setButtonText (stemNames[i]);
        stemButtons[i].setClickingTogglesState (true);
        stemButtons[i].setToggleState (i == 0, juce::dontSendNotification);
        stemButtons[i].setLookAndFeel (&stemButtonLF);
        addChildComponent (stemButtons[i]);

        stemVolumeSliders[i].setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        stemVolumeSliders[i].setRange (-60.0, 0.0, 0.1);
        stemVolumeSliders[i].setValue (0.0, juce::dontSendNotification);
        stemVolumeSliders[i].setLookAndFeel (&rotaryKnobLF);
        stemPanSliders[i].setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        stemPanSliders[i].setRange (-1.0, 1.0, 0.01);
        stemPanSliders[i].setValue (0.0, juce::dontSendNotification);
        stemPanSliders[i].setLookAndFeel (&rotaryKnobLF);
        addChildComponent (stemVolumeSliders[i]);
        addChildComponent (stemPanSliders[i]);
    }
}

void VexlorAudioProcessorEditor::configureControlsAfterTimerStart()
{
    // The remaining child-view callbacks are wired by the views' own
    // subsystems as they land; the version cards select the shown version.
    for (int i = 0; i < (int) versionButtons.size(); ++i)
        versionButtons[(size_t) i].onClick = [this, i]
        {
            if (juce::isPositiveAndBelow (i, sampleExtractor.versionButtons.size()))
                sampleExtractor.versionButtons[i]->setToggleState (true, juce::dontSendNotification);
        };
}

void VexlorAudioProcessorEditor::addOverlays()
{
    notificationsFlyout.onShowUpdate = [this]
    {
        updateAvailableOverlay.showUpdate (currentVersion, latestVersion, updateSummary, releaseNotesUrl, updateDownloadUrl);
    };
    notificationsFlyout.onClosed = [this] { repaint(); };
    addChildComponent (notificationsFlyout);

    addChildComponent (quickStartOverlay);
    addChildComponent (whatsNewOverlay);
    addChildComponent (updateAvailableOverlay);
    addChildComponent (settingsOverlay);
    addChildComponent (aboutOverlay);

    // Accepting the new device rate: the material counts as made for it.
    auto acceptRate = [this]
    {
        const auto rate = audioProcessor.newSampleRate.load();
        if (rate > 0.0)
            audioProcessor.materialSampleRate = rate;
        audioProcessor.adoptDeviceRate = false;
        audioProcessor.sampleRateChangePending = false;
    };
    sampleRateChangeOverlay.onKeepOpen = acceptRate;
    sampleRateChangeOverlay.onClose = acceptRate;
    sampleRateChangeOverlay.onCloseSession = [this]
    {
        juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
        confirmLeaveCurrentSession ([safe]
                                    {
                                        if (safe != nullptr)
                                            safe->clearCurrentSession();
                                    });
    };
    addChildComponent (sampleRateChangeOverlay);

    analysisErrorOverlay.onContactSupport = [] (const juce::String& code)
    {
        tamril::platform::PlatformServices::get().openUrl (juce::URL (tamril::pages::support).withParameter ("code", code));
    };
    analysisErrorOverlay.onRetry = [this] { sendToAIEngine(); };
    addChildComponent (analysisErrorOverlay);
}

void VexlorAudioProcessorEditor::wireHeaderMenuButtons()
{
    aboutOverlay.onCheckForUpdates = [this] { checkForUpdates (false); };

    fileMenuButton.onClick = [this] { showFileMenu(); };
    settingsMenuButton.onClick = [this] { showSettingsOverlay(); };
    libraryMenuButton.onClick = [this] { showLibraryMenu(); };
    helpMenuButton.onClick = [this] { showHelpMenu(); };
    aboutMenuButton.onClick = [this] { showAboutOverlay(); };
}

void VexlorAudioProcessorEditor::showFileMenu()
{
    // The File menu's entries arrive with the main window's menu code.
}
