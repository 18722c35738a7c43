/*
 * Builds the settings panel and carries choices from its controls to the owner and to disk. A
 * change by the user runs the control's handler, which calls the matching callback, if there is
 * one, and then rewrites the whole file from the state of the controls. Start-up and reset set the
 * controls silently and call the callbacks themselves, so callbacks have to be assigned before
 * stored settings are applied. The three tab pages overlap in one area; visibility picks the one
 * on show, and currentTab picks the painted headings. The connection test runs on a worker and
 * reports back on the message thread.
 */
#include "overlays/SettingsOverlay.h"
#include "overlays/ConnectionProbe.h"
#include "overlays/TemporaryCache.h"
#include "platform/PlatformServices.h"
#include "platform/Workers.h"

using tamril::overlays::SettingsFile;

namespace
{
const juce::Colour kStatusGreen (0xff00e676);
const juce::Colour kStatusGrey (0xff8892a0);
const juce::Colour kStatusRed (0xffcc5555);

// Makes a label look like a read-only field, for the two values that can't be changed in this
// panel.
void styleCaptionLabel (juce::Label& label)
{
    label.setFont (juce::FontOptions (12.5f));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff07090d));
    // The cast selects the byte version of withAlpha: 0x14 is 20 of 255, about 8% opaque.
    label.setColour (juce::Label::outlineColourId, juce::Colours::white.withAlpha ((juce::uint8)0x14));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffe0e6ee));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setBorderSize ({0, 10, 0, 10});
    label.setEditable (false);
}
} // namespace

SettingsOverlay::SettingsOverlay()
    : BlurredModalOverlayBase ("SETTINGS", 560, 455)
{
    // Has to be set before updateTabVisibility runs at the end of the constructor. A replacement
    // assigned later takes effect at the next layout or tab change.
    isStandaloneApplication = []
    { return juce::JUCEApplicationBase::getInstance() != nullptr; };

    const std::pair<juce::TextButton*, Tab> tabs[] = {{&aiEngineTabButton, aiEngineTab},
                                                      {&gridAudioTabButton, gridAudioTab},
                                                      {&uiVisualsTabButton, uiVisualsTab}};
    for (auto [button, tab] : tabs)
    {
        button->setClickingTogglesState (true);
        // The shared group id makes switching one tab button on switch its siblings off, so one
        // tab at a time looks selected.
        button->setRadioGroupId (901, juce::dontSendNotification);
        // The tab value is copied into the handler because the array it comes from ends with the
        // constructor.
        button->onClick = [this, tab = tab]
        { selectTab (tab); };
    }
    aiEngineTabButton.setToggleState (true, juce::dontSendNotification);

    resetButton.onClick = [this]
    { askToResetDefaults(); };
    resetStatusLabel.setFont (juce::FontOptions (12.0f));
    resetStatusLabel.setColour (juce::Label::textColourId, kStatusGreen);

    styleCaptionLabel (executionModeLabel);

    qualityCombo.addItem ("High Fidelity (4 Stems + 9 Drum Stems)", 1);
    // The starting selections in this constructor repeat the defaults of SettingsFile::Values,
    // which resetDefaults uses; a changed default has to be changed in both places.
    qualityCombo.setSelectedId (1, juce::dontSendNotification);
    qualityCombo.onChange = [this]
    { saveSettingsToDisk(); };

    testConnectionButton.onClick = [this]
    { testConnection(); };
    connectionStatusLabel.setFont (juce::FontOptions (12.0f));
    clearCacheButton.onClick = [this]
    { clearTempCache(); };
    cacheStatusLabel.setFont (juce::FontOptions (12.0f));

    // Ids start at 1 because a combo box reports 0 for no selection. The same ids are written to
    // the file, so renumbering the items would change what existing files mean.
    gridModeCombo.addItem ("Dynamic", 1);
    gridModeCombo.addItem ("Static", 2);
    gridModeCombo.setSelectedId (1, juce::dontSendNotification);
    gridModeCombo.onChange = [this]
    {
        notifyGridMode();
        saveSettingsToDisk();
    };

    exportFormatCombo.addItem ("16-bit PCM WAV", 1);
    exportFormatCombo.addItem ("24-bit PCM WAV (Studio Standard)", 2);
    exportFormatCombo.addItem ("32-bit Float WAV", 3);
    exportFormatCombo.setSelectedId (2, juce::dontSendNotification);
    exportFormatCombo.onChange = [this]
    {
        notifyBitDepth();
        saveSettingsToDisk();
    };

    metronomeVolumeSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff66fcf1));
    metronomeVolumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    metronomeVolumeSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 78, 26);
    // Steps of 0.05 give 61 positions, over the same 0 to 3 that SettingsFile::read clamps to.
    metronomeVolumeSlider.setRange (0.0, 3.0, 0.05);
    metronomeVolumeSlider.setNumDecimalPlacesToDisplay (2);
    metronomeVolumeSlider.setValue (1.7, juce::dontSendNotification);
    // Every intermediate value while dragging is applied and stored.
    metronomeVolumeSlider.onValueChange = [this]
    {
        notifyVolume();
        saveSettingsToDisk();
    };

    styleCaptionLabel (audioEnvironmentLabel);
    audioSettingsButton.onClick = [this]
    {
        if (onOpenAudioSettings)
            onOpenAudioSettings();
    };

    // Pointers to the callback members are stored, not copies of them, so a callback the owner
    // assigns after construction is still found when the toggle is clicked.
    const std::pair<juce::ToggleButton*, std::function<void (bool)>*> toggles[] = {
        {&diamondSparklesToggle, &onDiamondSparklesChanged},
        {&starfieldToggle, &onStarfieldAnimChanged},
        {&tooltipsToggle, &onShowTooltipsChanged},
    };
    for (auto [toggle, callback] : toggles)
    {
        toggle->setToggleState (true, juce::dontSendNotification);
        toggle->onClick = [this, toggle = toggle, callback = callback]
        {
            if (*callback)
                (*callback) (toggle->getToggleState());
            saveSettingsToDisk();
        };
    }

    windowSizeCombo.addItem ("Compact (1000 x 650)", 1);
    windowSizeCombo.addItem ("100% (1050 x 750)", 2);
    windowSizeCombo.addItem ("125% (1312 x 938)", 3);
    windowSizeCombo.addItem ("150% (1575 x 1125)", 4);
    windowSizeCombo.setSelectedId (1, juce::dontSendNotification);
    windowSizeCombo.onChange = [this]
    {
        notifyWindowSize();
        saveSettingsToDisk();
    };

    // A control given a look-and-feel here or in the loop below also belongs in styledControls,
    // which the destructor uses to detach it.
    for (auto* b : {&aiEngineTabButton, &gridAudioTabButton, &uiVisualsTabButton, &resetButton, &testConnectionButton,
                    &clearCacheButton, &audioSettingsButton})
        b->setLookAndFeel (&tabLookAndFeel);
    metronomeVolumeSlider.setLookAndFeel (&faderLookAndFeel);
    for (auto* c : std::initializer_list<juce::Component*>{&qualityCombo, &gridModeCombo, &exportFormatCombo, &windowSizeCombo,
                                                           &diamondSparklesToggle, &starfieldToggle, &tooltipsToggle})
        c->setLookAndFeel (&modalLookAndFeel);

    // Controls are added hidden, and updateTabVisibility then decides what shows. A new page
    // control has to be listed both here and in tabControls, or it stays hidden.
    for (auto* c : std::initializer_list<juce::Component*>{
             &aiEngineTabButton, &gridAudioTabButton, &uiVisualsTabButton, &resetButton, &resetStatusLabel, &executionModeLabel,
             &qualityCombo, &testConnectionButton, &connectionStatusLabel, &clearCacheButton, &cacheStatusLabel, &gridModeCombo,
             &exportFormatCombo, &metronomeVolumeSlider, &audioEnvironmentLabel, &audioSettingsButton, &diamondSparklesToggle,
             &starfieldToggle, &tooltipsToggle, &windowSizeCombo})
        addChildComponent (c);

    updateTabVisibility();
}

SettingsOverlay::~SettingsOverlay()
{
    // JUCE expects that no component still uses a look-and-feel when that object is deleted, so
    // the controls let go of theirs before the members are destroyed.
    for (auto* c : styledControls())
        c->setLookAndFeel (nullptr);
}

std::vector<juce::Component*> SettingsOverlay::styledControls()
{
    return {&aiEngineTabButton, &gridAudioTabButton, &uiVisualsTabButton, &resetButton, &testConnectionButton,
            &clearCacheButton, &audioSettingsButton, &metronomeVolumeSlider, &qualityCombo, &gridModeCombo,
            &exportFormatCombo, &windowSizeCombo, &diamondSparklesToggle, &starfieldToggle, &tooltipsToggle};
}

juce::File SettingsOverlay::getSettingsFile()
{
    return SettingsFile::locate();
}

SettingsFile::Values SettingsOverlay::currentValues() const
{
    // Each of the eight fields is overwritten below, so the defaults in Values don't reach the
    // file through this path.
    SettingsFile::Values v;
    v.aiQuality = qualityCombo.getSelectedId();
    v.gridMode = gridModeCombo.getSelectedId();
    v.exportBitDepthId = exportFormatCombo.getSelectedId();
    v.metronomeVolume = metronomeVolumeSlider.getValue();
    v.diamondSparkles = diamondSparklesToggle.getToggleState();
    v.starfieldAnim = starfieldToggle.getToggleState();
    v.showTooltips = tooltipsToggle.getToggleState();
    v.uiScaleId = windowSizeCombo.getSelectedId();
    return v;
}

void SettingsOverlay::saveSettingsToDisk()
{
    // A failed write is not reported and changes nothing in memory.
    resetStatusLabel.setText ({}, juce::dontSendNotification);
    // The path is looked up on each save, so a legacy file can still be renamed here just before
    // its content is replaced.
    SettingsFile::write (getSettingsFile(), currentValues());
}

//==============================================================================
void SettingsOverlay::notifyGridMode()
{
    if (onGridModeChanged)
        onGridModeChanged (gridModeCombo.getSelectedId() == 1);
}

void SettingsOverlay::notifyBitDepth()
{
    // The owner receives bits per sample, not the id: id 3 is passed on as 32.
    if (onExportBitDepthChanged)
        onExportBitDepthChanged (SettingsFile::bitDepthForId (exportFormatCombo.getSelectedId()));
}

void SettingsOverlay::notifyVolume()
{
    if (onMetronomeVolumeChanged)
        onMetronomeVolumeChanged ((float)metronomeVolumeSlider.getValue());
}

void SettingsOverlay::notifyWindowSize()
{
    const auto size = SettingsFile::windowSizeForId (windowSizeCombo.getSelectedId());
    if (onUiScaleChanged)
        onUiScaleChanged (size.first, size.second);
}

// Saves nothing. A key missing from the file leaves its control alone and its callback uncalled,
// except for the window scale, which is reported even when nothing was stored.
void SettingsOverlay::applyStoredSettings (const SettingsFile::Stored& s)
{
    qualityCombo.setSelectedId (1, juce::dontSendNotification);

    if (s.gridMode)
    {
        gridModeCombo.setSelectedId (*s.gridMode, juce::dontSendNotification);
        if (onGridModeChanged)
            onGridModeChanged (*s.gridMode == 1);
    }
    if (s.exportBitDepthId)
    {
        exportFormatCombo.setSelectedId (*s.exportBitDepthId, juce::dontSendNotification);
        if (onExportBitDepthChanged)
            onExportBitDepthChanged (SettingsFile::bitDepthForId (*s.exportBitDepthId));
    }
    if (s.metronomeVolume)
    {
        // The slider snaps to its 0.05 steps while the callback gets the stored number: 1.72 shows
        // as 1.70 but is passed on as 1.72.
        metronomeVolumeSlider.setValue (*s.metronomeVolume, juce::dontSendNotification);
        if (onMetronomeVolumeChanged)
            onMetronomeVolumeChanged ((float)*s.metronomeVolume);
    }
    const std::tuple<const std::optional<bool>&, juce::ToggleButton&, std::function<void (bool)>&> toggles[] = {
        {s.diamondSparkles, diamondSparklesToggle, onDiamondSparklesChanged},
        {s.starfieldAnim, starfieldToggle, onStarfieldAnimChanged},
        {s.showTooltips, tooltipsToggle, onShowTooltipsChanged},
    };
    for (auto& [stored, toggle, callback] : toggles)
    {
        // This tests whether a value was stored, not what it is, so a stored false still switches
        // the toggle off and reaches the callback.
        if (!stored)
            continue;
        toggle.setToggleState (*stored, juce::dontSendNotification);
        if (callback)
            callback (*stored);
    }

    // With no stored id the owner is asked for 1000 x 650; a stored 3 asks for 1312 x 938.
    const int scaleId = s.uiScaleId.value_or (1);
    windowSizeCombo.setSelectedId (scaleId, juce::dontSendNotification);
    const auto size = SettingsFile::windowSizeForId (scaleId);
    if (onUiScaleChanged)
        onUiScaleChanged (size.first, size.second);
}

// For a user area of 1920 x 1080, a request for 1575 x 1125 comes back as 1575 x 1052.
juce::Point<int> SettingsOverlay::limitToUserArea (int width, int height, juce::Rectangle<int> userArea)
{
    // Without this test an empty area would turn the request into a width of 0 and a height of
    // -28.
    if (userArea.getWidth() > 0 && userArea.getHeight() > 0)
    {
        width = juce::jmin (width, userArea.getWidth());
        height = juce::jmin (height, userArea.getHeight() - 28);
    }
    return {width, height};
}

//==============================================================================
void SettingsOverlay::setStatus (juce::Label& label, const juce::String& text, juce::Colour colour)
{
    label.setColour (juce::Label::textColourId, colour);
    label.setText (text, juce::dontSendNotification);
}

void SettingsOverlay::clearTempCache()
{
    // Runs on the calling thread, so the label is set once the deletion attempts are over. Finding
    // nothing to delete is no error, hence green in both cases.
    const bool anyExisted = tamril::overlays::TemporaryCache::clear();
    setStatus (cacheStatusLabel, anyExisted ? "Temporary cache cleared" : "Cache already clean", kStatusGreen);
}

void SettingsOverlay::testConnection()
{
    // Raised before the address is checked, so that even a click with no address makes the answers
    // of earlier tests stale.
    const int generation = ++connectionTestGeneration;
    setStatus (connectionStatusLabel, "Connecting...", kStatusGrey);

    // The address is fetched here so that the owner's callback isn't called from the worker
    // thread. A missing callback counts as an empty address.
    const auto address = getServerUrl ? getServerUrl().trim() : juce::String();
    if (address.isEmpty())
    {
        setStatus (connectionStatusLabel, "Unreachable", kStatusRed);
        return;
    }

    // Only the newest test's answer is shown: a slow failure of an earlier
    // click must not overwrite a newer success.
    juce::Component::SafePointer<SettingsOverlay> safe (this);
    // The worker only carries the pointer along. It is dereferenced in the message-thread
    // callback, because the overlay may be deleted while the probe is waiting.
    const bool started = tamril::platform::launchWorker ([safe, address, generation]
                                                         {
        const bool reachable = tamril::overlays::ConnectionProbe::isReachable (address);
        juce::MessageManager::callAsync ([safe, generation, reachable]
        {
            // The null test has to come first, as the second one reads a member. With two quick
            // clicks, the answer of test 1 finds the counter at 2 and is dropped.
            if (safe == nullptr || generation != safe->connectionTestGeneration)
                return;
            safe->setStatus (safe->connectionStatusLabel, reachable ? "Online & Ready" : "Unreachable",
                             reachable ? kStatusGreen : kStatusRed);
        }); });
    // Without a worker no answer will arrive, and the label would stay at "Connecting...".
    if (!started)
        setStatus (connectionStatusLabel, "Unreachable", kStatusRed);
}

void SettingsOverlay::askToResetDefaults()
{
    juce::Component::SafePointer<SettingsOverlay> safe (this);
    tamril::platform::PlatformServices::get().askQuestion (
        tamril::platform::PlatformServices::Icon::warning, "Reset Settings?",
        "Are you sure you want to reset all settings to their default values?", {"Reset", "Cancel"},
        [safe] (int choice)
        {
            // The answer may come after the overlay is gone. Choice 0 matches "Reset", the first
            // of the two buttons; any other value leaves the settings as they are.
            if (safe != nullptr && choice == 0)
                safe->resetDefaults();
        });
}

void SettingsOverlay::resetDefaults()
{
    // Every control is set without notification, so no control action runs.
    const SettingsFile::Values defaults;
    qualityCombo.setSelectedId (defaults.aiQuality, juce::dontSendNotification);
    gridModeCombo.setSelectedId (defaults.gridMode, juce::dontSendNotification);
    // The notify methods read the control, so each has to follow the line that sets it; called
    // earlier, it would report the old choice.
    notifyGridMode();
    exportFormatCombo.setSelectedId (defaults.exportBitDepthId, juce::dontSendNotification);
    notifyBitDepth();
    metronomeVolumeSlider.setValue (defaults.metronomeVolume, juce::dontSendNotification);
    if (onMetronomeVolumeChanged)
        onMetronomeVolumeChanged ((float)defaults.metronomeVolume);
    const std::pair<juce::ToggleButton*, std::function<void (bool)>*> toggles[] = {
        {&diamondSparklesToggle, &onDiamondSparklesChanged},
        {&starfieldToggle, &onStarfieldAnimChanged},
        {&tooltipsToggle, &onShowTooltipsChanged},
    };
    for (auto [toggle, callback] : toggles)
    {
        // The literal true stands for the three toggle defaults in Values, so a default changed to
        // false has to be changed here too.
        toggle->setToggleState (true, juce::dontSendNotification);
        if (*callback)
            (*callback) (true);
    }
    windowSizeCombo.setSelectedId (defaults.uiScaleId, juce::dontSendNotification);
    notifyWindowSize();

    // One write covers the whole reset. It also clears the reset status, so "Defaults restored"
    // has to be set after it.
    saveSettingsToDisk();
    connectionStatusLabel.setText ({}, juce::dontSendNotification);
    cacheStatusLabel.setText ({}, juce::dontSendNotification);
    setStatus (resetStatusLabel, "Defaults restored", kStatusGreen);
}

//==============================================================================
std::vector<juce::Component*> SettingsOverlay::tabControls (Tab tab) const
{
    // In a const method the members' addresses are pointers to const, but the callers need
    // changeable components. Nothing is modified here.
    auto* self = const_cast<SettingsOverlay*> (this);
    switch (tab)
    {
        case aiEngineTab:
            return {&self->executionModeLabel, &self->qualityCombo, &self->testConnectionButton, &self->connectionStatusLabel,
                    &self->clearCacheButton, &self->cacheStatusLabel};
        case gridAudioTab:
            return {&self->gridModeCombo, &self->exportFormatCombo, &self->metronomeVolumeSlider, &self->audioEnvironmentLabel,
                    &self->audioSettingsButton};
        case uiVisualsTab:
        default:
            return {&self->diamondSparklesToggle, &self->starfieldToggle, &self->tooltipsToggle, &self->windowSizeCombo};
    }
}

void SettingsOverlay::updateTabVisibility()
{
    const bool standalone = isStandaloneApplication && isStandaloneApplication();
    // Goes through all three pages, so the controls of the page being left are hidden in the same
    // pass. The audio settings button needs the standalone application as well as its tab.
    for (auto tab : {aiEngineTab, gridAudioTab, uiVisualsTab})
        for (auto* c : tabControls (tab))
            c->setVisible (tab == currentTab && (c != &audioSettingsButton || standalone));
    for (auto* c : std::initializer_list<juce::Component*>{&aiEngineTabButton, &gridAudioTabButton, &uiVisualsTabButton,
                                                           &resetButton, &resetStatusLabel})
        c->setVisible (true);
}

void SettingsOverlay::selectTab (Tab tab)
{
    // Set first, because both updateTabVisibility and the repaint below read it.
    currentTab = tab;
    auto& button = tab == aiEngineTab ? aiEngineTabButton : (tab == gridAudioTab ? gridAudioTabButton : uiVisualsTabButton);
    // A click has already switched the button on; this line matters when the tab is selected from
    // code. Without notification, the button's handler doesn't run again.
    button.setToggleState (true, juce::dontSendNotification);
    updateTabVisibility();
    // The headings are painted, not components, so changing visibility alone wouldn't replace
    // them.
    repaint();
}

int SettingsOverlay::pageTop (juce::Rectangle<int> panel)
{
    // Inner area, the title's 38 pixels, the 30-pixel tab row and a gap of 18.
    return panel.getY() + 18 + 38 + 30 + 18;
}

void SettingsOverlay::layoutContent (juce::Rectangle<int> P)
{
    auto inner = P.reduced (22, 18);
    // pageTop counts the same inset, title band and tab row with its own numbers, so a change here
    // has to be matched there.
    inner.removeFromTop (titleBandHeight);
    auto tabRow = inner.removeFromTop (30);
    // A 560-wide panel leaves 516 inside, 172 for each tab. The last tab takes what remains of the
    // row, so a width that doesn't divide by 3 leaves no gap.
    const int third = inner.getWidth() / 3;
    aiEngineTabButton.setBounds (tabRow.removeFromLeft (third));
    gridAudioTabButton.setBounds (tabRow.removeFromLeft (third));
    uiVisualsTabButton.setBounds (tabRow);

    const int y0 = pageTop (P), x = inner.getX(), w = inner.getWidth();
    // All pages are placed whichever tab is current, so switching tabs needs no new layout. On the
    // first two pages the rows are 66 apart, each control 22 below its heading.
    executionModeLabel.setBounds (x, y0 + 22, w, 28);
    testConnectionButton.setBounds (x, y0 + 88, 140, 28);
    // The 140-wide button ends at 162 from the panel's edge, which leaves a gap of 10. The label
    // then runs to the inner right edge: 172 + 366 = 538 in a 560-wide panel.
    connectionStatusLabel.setBounds (P.getX() + 172, y0 + 93, w - 150, 18);
    qualityCombo.setBounds (x, y0 + 154, w, 28);
    clearCacheButton.setBounds (x, y0 + 220, 140, 28);
    cacheStatusLabel.setBounds (P.getX() + 172, y0 + 225, w - 150, 18);

    gridModeCombo.setBounds (x, y0 + 22, w, 28);
    exportFormatCombo.setBounds (x, y0 + 88, w, 28);
    metronomeVolumeSlider.setBounds (x, y0 + 154, w, 30);
    if (isStandaloneApplication && isStandaloneApplication())
    {
        // With 516 inside, the label gets 271 and the button 235, with 10 between them.
        audioEnvironmentLabel.setBounds (x, y0 + 220, w - 245, 28);
        audioSettingsButton.setBounds (x + w - 235, y0 + 220, 235, 28);
    }
    else
    {
        audioEnvironmentLabel.setBounds (x, y0 + 220, w, 28);
        // The button is hidden in this case; empty bounds also clear any place it had from an
        // earlier layout.
        audioSettingsButton.setBounds ({});
    }

    diamondSparklesToggle.setBounds (x, y0 + 24, w, 26);
    starfieldToggle.setBounds (x, y0 + 58, w, 26);
    tooltipsToggle.setBounds (x, y0 + 92, w, 26);
    windowSizeCombo.setBounds (x, y0 + 164, 220, 28);

    // Placed from the bottom edge, so the footer keeps its position whatever the pages hold. In a
    // 455-high panel the button starts at 416, below the dividing line at 407.
    resetButton.setBounds (P.getX() + 22, P.getBottom() - 39, 130, 28);
    resetStatusLabel.setBounds (P.getX() + 162, P.getBottom() - 35, 220, 20);
}

void SettingsOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> P)
{
    const int x = P.getX() + 22, y0 = pageTop (P);
    // The outer order has to follow the Tab values, since currentTab is the index. Each number is
    // a heading's distance below pageTop and has to move together with its control in
    // layoutContent.
    const std::vector<std::pair<const char*, int>> headings[] = {
        {{"Execution Mode", 0}, {"Server Connection", 66}, {"Separation Quality", 132}, {"Storage Maintenance", 198}},
        {{"Default Beat Grid Behavior", 0},
         {"Default Export Audio Format", 66},
         {"Metronome Output Level", 132},
         {"Active Audio Environment", 198}},
        {{"Interface & Visual Performance", 0}, {"Window Scale", 142}},
    };
    g.setColour (juce::Colour (0xff8892a0));
    g.setFont (juce::FontOptions (12.0f));
    for (const auto& [text, dy] : headings[(size_t)currentTab])
        g.drawText (text, x, y0 + dy, 300, 18, juce::Justification::centredLeft, true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
    g.drawLine ((float)P.getX() + 22.0f, (float)P.getBottom() - 48.0f, (float)P.getRight() - 22.0f,
                (float)P.getBottom() - 48.0f, 1.0f);
}
