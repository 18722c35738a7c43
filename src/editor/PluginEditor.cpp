#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "app/StandaloneHost.h"
#include "cloud/ServerAddress.h"
#include "editor/MainWindowLooks.h"
#include "grid/DynamicBpmDebugWindow.h"
#include "library/LibraryTableModel.h"
#include "lookandfeel/DropItAnimData.h"
#include "lookandfeel/EmbeddedAssets.h"
#include "overlays/MakerPages.h"
#include "platform/AudioFormats.h"

namespace
{
// Header art: 24 x 24 stroke icons.
constexpr const char* kTrashIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#FF0000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6"/><path d="M3 6h18"/><path d="M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2"/></svg>)";

constexpr const char* kBellIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M10.268 21a2 2 0 0 0 3.464 0"/>)"
    R"(<path d="M3.262 15.326A1 1 0 0 0 4 17h16a1 1 0 0 0 .74-1.673C19.41 13.956 18 12.499 18 8A6 6 0 0 0 6 8c0 4.499-1.411 5.956-2.738 7.326"/></svg>)";

constexpr int kNumStars = 750;
} // namespace

//==============================================================================
VexlorAudioProcessorEditor::VexlorAudioProcessorEditor (VexlorAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      looks (std::make_unique<MainWindowLooks>()),
      serverBaseUrl (tamril::cloud::serverBaseUrlFromEnvironment()),
      releaseNotesUrl (tamril::pages::updates),
      updateDownloadUrl (tamril::pages::downloads)
{
    // Bases and members are built (the thumbnail cache's thread is running,
    //    the tooltip window sits on the editor).

    // The extractor's equaliser reads the processor's analyser snapshot.
    sampleExtractor.eqComponent.analyserBuffer = audioProcessor.analyserFftBuffer.data();
    sampleExtractor.eqComponent.analyserReady = &audioProcessor.analyserReady;

    // Resizable by the host, with a corner, within limits.
    setResizable (true, true);
    setResizeLimits (1000, 650, 2500, 1500);

    // Header art. Painting covers every pixel of the editor.
    createHeaderArt();
    setOpaque (true);

    // Drop-animation frames.
    decodeDropAnimationFrames();

    // Audio formats and the 13 thumbnails.
    tamril::platform::registerAudioFormats (formatManager);
    trackThumbnail.addChangeListener (this);
    for (auto* t : stemThumbnails)
        t->addChangeListener (this);
    for (auto* t : laneThumbnails)
        t->addChangeListener (this);

    // Starfield.
    seedStarfield();

    // Library folder.
    setupLibraryFolder();

    // Library tables and the drum editor's scroll bars.
    createLibraryTables();

    // Library scan, allowed to use the index.
    scanLibrary (false);

    // Controls and callbacks; the timer starts in the middle of this.
    configureControls();
    updateUIState();
    startTimer (16);
    setWantsKeyboardFocus (true);
    configureControlsAfterTimerStart();

    // One silent update check per editor.
    if (!autoUpdateCheckStarted)
    {
        autoUpdateCheckStarted = true;
        checkForUpdates (true);
    }

    // Overlays and flyout, hidden.
    addOverlays();

    // Developer error preview.
    armErrorPreview();

    // Settings overlay callbacks.
    wireSettingsOverlay();

    // Default colours of the standalone application.
    if (isStandalone())
        applyDefaultColourScheme();

    // About overlay's update check and the header menus.
    wireHeaderMenuButtons();

    // Size, keeping the position.
    setSize (1000, 650);

    // Settings file.
    applySavedSettings();

    // The default grid mode, without a recalculation.
    applyGridModeState (defaultDynamicGrid, false);

    // The session an earlier editor left behind.
    restoreSnapshotFromProcessor();

    // Clicks anywhere may dismiss the flyout.
    addMouseListener (&flyoutDismissListener, true);
}

VexlorAudioProcessorEditor::~VexlorAudioProcessorEditor()
{
    // Workers stop at their next check and posted results are dropped.
    analysisGeneration->fetch_add (1);
    editorAlive->store (false);
    statusPollingActive = false;
    libraryScanGeneration->fetch_add (1);
    threeBandRequestId->fetch_add (1);
    libraryPreviewGeneration->fetch_add (1);
    notifyShutdownStep (ShutdownStep::generationsAdvanced);

    // An open chooser goes without calling back.
    fileChooser.reset();
    notifyShutdownStep (ShutdownStep::fileChooserClosed);

    // What the next editor restores.
    exportSnapshotToProcessor();
    notifyShutdownStep (ShutdownStep::snapshotWritten);

    // Silence.
    audioProcessor.stopAllPlayback();
    notifyShutdownStep (ShutdownStep::playbackStopped);

    removeMouseListener (&flyoutDismissListener);
    stopTimer();
    notifyShutdownStep (ShutdownStep::timerStopped);

    if (bpmDebugWindow != nullptr)
    {
        bpmDebugWindow->setVisible (false);
        bpmDebugWindow.reset();
    }

    // No control may outlive the look-and-feel it uses.
    detachLookAndFeels();
    notifyShutdownStep (ShutdownStep::lookAndFeelsDetached);

    trackThumbnail.removeChangeListener (this);
    for (auto* t : stemThumbnails)
        t->removeChangeListener (this);
    for (auto* t : laneThumbnails)
        t->removeChangeListener (this);
}

void VexlorAudioProcessorEditor::notifyShutdownStep (ShutdownStep step)
{
    if (onShutdownStep)
        onShutdownStep (step);
}

bool VexlorAudioProcessorEditor::isStandalone() const noexcept
{
    return audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void VexlorAudioProcessorEditor::keepStandaloneInputUnmuted()
{
    if (!isStandalone())
        return;
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        if ((bool)holder->getMuteInputValue().getValue())
            holder->getMuteInputValue().setValue (false);
}

//==============================================================================
VexlorAudioProcessorEditor::SequencerGrid VexlorAudioProcessorEditor::makeStartupStepPattern()
{
    SequencerGrid g{};
    auto set = [&g] (int row, std::initializer_list<int> steps, int hits = 1)
    {
        for (int s : steps)
            g[tamril::drums::orderAt<tamril::drums::SequencerRow> (row)][(size_t)s] = hits;
    };
    // SequencerRow order: Kick, Snare, Clap, Hi-Hats, Open Hat, Crash, Ride, Toms, Shaker.
    set (0, {0, 6, 8});
    set (0, {10}, 2);
    set (1, {4, 12});
    set (2, {4, 12});
    set (3, {0, 2, 4, 6, 8, 10, 12, 14});
    set (4, {2, 10});
    set (5, {0});
    set (6, {2, 10});
    set (7, {10, 11});
    set (8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    set (8, {12, 13, 14, 15}, 3);
    return g;
}

juce::OwnedArray<juce::AudioThumbnail> VexlorAudioProcessorEditor::makeThumbnails (int count)
{
    juce::OwnedArray<juce::AudioThumbnail> thumbs;
    for (int i = 0; i < count; ++i)
        thumbs.add (new juce::AudioThumbnail (512, formatManager, thumbnailCache));
    return thumbs;
}

void VexlorAudioProcessorEditor::createHeaderArt()
{
    trashIcon = EmbeddedAssets::createDrawableFromSvgString (kTrashIconSvg);
    wordmarkDrawable = EmbeddedAssets::createDrawableFromSvgString (EmbeddedAssets::getWordmarkSvg());
    bellIcon = EmbeddedAssets::createDrawableFromSvgString (kBellIconSvg);
}

void VexlorAudioProcessorEditor::decodeDropAnimationFrames()
{
    // One frame set serves every editor of the process; the first editor
    // starts its decoder and the animation shows frames as they arrive.
    dropAnimFrames = DropAnimationFrames::shared();
}

void VexlorAudioProcessorEditor::seedStarfield()
{
    auto& random = juce::Random::getSystemRandom();
    stars.reserve (stars.size() + kNumStars);
    for (int i = 0; i < kNumStars; ++i)
    {
        const float u1 = random.nextFloat();
        const float u2 = random.nextFloat();
        const float u3 = random.nextFloat();
        const float u4 = random.nextFloat();
        const float u5 = random.nextFloat();
        const float u6 = random.nextFloat();
        const float angle = juce::MathConstants<float>::twoPi * u1;
        stars.push_back ({u2, u3, 0.5f + 1.6f * u4, 0.15f + 0.6f * u5, 0.5f + 0.5f * u6, std::cos (angle), std::sin (angle)});
    }
}

void VexlorAudioProcessorEditor::createLibraryTables()
{
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);

    auto openEntry = [safe] (juce::File folder)
    {
        if (safe == nullptr || safe->appState == AppState::analysing)
            return;
        safe->confirmLeaveCurrentSession ([safe, folder]
                                          {
                                              if (safe != nullptr)
                                                  safe->loadProjectFromFolder (folder); });
    };

    fullMixesModel = std::make_unique<LibraryTableModel> (openEntry);
    isolatedDrumsModel = std::make_unique<LibraryTableModel> (openEntry);

    auto preview = [safe] (juce::File folder, juce::String title, bool play)
    {
        if (safe != nullptr)
            safe->previewLibraryEntry (folder, title, play);
    };
    fullMixesModel->onPreview = preview;
    isolatedDrumsModel->onPreview = preview;

    setupLibraryTable (fullMixesTable, *fullMixesModel);
    setupLibraryTable (isolatedDrumsTable, *isolatedDrumsModel);

    drumEditor.laneViewport.getVerticalScrollBar().setLookAndFeel (&looks->libraryScrollbarLF);
    drumEditor.laneViewport.getHorizontalScrollBar().setLookAndFeel (&looks->libraryScrollbarLF);
    drumEditor.laneViewport.setScrollBarThickness (10);

    addAndMakeVisible (fullMixesTable);
    addAndMakeVisible (isolatedDrumsTable);
}

void VexlorAudioProcessorEditor::applyDefaultColourScheme()
{
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    lf.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff030406));
    lf.setColour (juce::Label::textColourId, juce::Colour (0xffe0e6ee));
    lf.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0c1018));
    lf.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff45a29e).withAlpha ((juce::uint8)0x59));
    lf.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe0e6ee));
    lf.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    lf.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff07090d));
    lf.setColour (juce::ComboBox::outlineColourId, juce::Colours::white.withAlpha ((juce::uint8)0x1a));
    lf.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe0e6ee));
    lf.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff45a29e));
    lf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030406));
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff131d26));
    lf.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe0e6ee));
    lf.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    lf.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff07090d));
    lf.setColour (juce::ListBox::outlineColourId, juce::Colours::white.withAlpha ((juce::uint8)0x14));
    lf.setColour (juce::ToggleButton::textColourId, juce::Colour (0xffe0e6ee));
    lf.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff66fcf1));
    lf.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff45a29e));
    lf.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff45a29e).withAlpha ((juce::uint8)0x8c));
}

void VexlorAudioProcessorEditor::detachLookAndFeels()
{
    for (auto* c : std::initializer_list<juce::Component*>{&bpmDebugButton, &dynamicGridButton, &resetGridButton,
                                                           &resetAllButton, &reanalyzeSamplesButton})
        c->setLookAndFeel (nullptr);

    auto releaseTable = [this] (juce::TableListBox& table, std::unique_ptr<LibraryTableModel>& model)
    {
        table.getVerticalScrollBar().setLookAndFeel (nullptr);
        table.getHorizontalScrollBar().setLookAndFeel (nullptr);
        table.removeMouseListener (this);
        table.setModel (nullptr);
        table.updateContent();
        model.reset();
    };
    releaseTable (fullMixesTable, fullMixesModel);
    releaseTable (isolatedDrumsTable, isolatedDrumsModel);

    drumEditor.laneViewport.getVerticalScrollBar().setLookAndFeel (nullptr);
    drumEditor.laneViewport.getHorizontalScrollBar().setLookAndFeel (nullptr);

    for (auto& s : stemVolumeSliders)
        s.setLookAndFeel (nullptr);
    songTitleLabel.setLookAndFeel (nullptr);
    for (auto* b : {&fileMenuButton, &settingsMenuButton, &libraryMenuButton, &helpMenuButton, &aboutMenuButton})
        b->setLookAndFeel (nullptr);

    // Any other control that still points at one of the editor's own
    // look-and-feel objects lets go of it too, wherever it sits.
    const auto owned = looks->all();
    std::function<void (juce::Component&)> sweep = [&] (juce::Component& c)
    {
        for (auto* lf : owned)
            if (&c.getLookAndFeel() == lf)
            {
                c.setLookAndFeel (nullptr);
                break;
            }
        for (auto* child : c.getChildren())
            sweep (*child);
    };
    for (auto* child : getChildren())
        sweep (*child);
}

//==============================================================================
// The enclosing window: in the standalone application the host's window is
// made to look like the rest of the program.
void VexlorAudioProcessorEditor::parentHierarchyChanged()
{
    // Lay out again once the window has settled on its size.
    if (getPeer() != nullptr || isShowing())
    {
        juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
        juce::MessageManager::callAsync ([safe]
                                         {
                                             if (safe != nullptr)
                                             {
                                                 safe->resized();
                                                 safe->repaint();
                                             } });
    }

    // A plug-in host's window is left alone.
    if (!isStandalone())
        return;

    keepStandaloneInputUnmuted();

    // The first document window up the parent chain.
    juce::DocumentWindow* window = nullptr;
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if ((window = dynamic_cast<juce::DocumentWindow*> (c)) != nullptr)
            break;
    if (window == nullptr)
        return;

    // Native title bar with all three buttons on the right.
    if (!window->isUsingNativeTitleBar())
    {
        window->setUsingNativeTitleBar (true);
        window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
        window->lookAndFeelChanged();
    }

    window->setName ("TAMRIL");
    window->setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff030406));
    window->setOpaque (true);
    window->repaint();

    // The host's own options button goes away for good.
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == "Options")
            {
                button->setVisible (false);
                button->setEnabled (false);
                button->setInterceptsMouseClicks (false, false);
                button->setBounds ({});
            }
}

//==============================================================================
void VexlorAudioProcessorEditor::FlyoutDismissListener::mouseDown (const juce::MouseEvent& e)
{
    auto& flyout = editor->notificationsFlyout;
    if (!flyout.isVisible())
        return;
    const auto pos = e.getEventRelativeTo (editor).getPosition();
    if (!flyout.getBounds().contains (pos) && !editor->notificationsIconArea.contains (pos.toFloat()))
        flyout.setVisible (false);
}
