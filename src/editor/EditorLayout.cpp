// Layout and painting of the main window.

#include "editor/PluginEditor.h"

void VexlorAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    auto area = getLocalBounds();

    // Menu bar.
    auto bar = area.removeFromTop (25);
    fileMenuButton.setBounds (bar.removeFromLeft (60));
    settingsMenuButton.setBounds (bar.removeFromLeft (80));
    libraryMenuButton.setBounds (bar.removeFromLeft (70));
    helpMenuButton.setBounds (bar.removeFromLeft (60));
    aboutMenuButton.setBounds (bar.removeFromLeft (60));
    const bool notAnalysing = appState != AppState::analysing;
    fileMenuButton.setEnabled (true);
    helpMenuButton.setEnabled (true);
    aboutMenuButton.setEnabled (true);
    settingsMenuButton.setEnabled (notAnalysing);
    libraryMenuButton.setEnabled (notAnalysing);
    notificationsIconArea = { W - 34, 1, 24, 24 };

    // Content.
    area.removeFromBottom (15);
    area.removeFromTop (2);
    area.removeFromLeft (15);
    area.removeFromRight (15);
    contentArea = area;

    // Library panel (start page and pre-analysis states).
    if (appState == AppState::results)
    {
        libraryPanelArea = {};
        libraryTrashAreas = {};
        fullMixesTable.setVisible (false);
        isolatedDrumsTable.setVisible (false);
    }
    else
    {
        const int h = juce::jmin (contentArea.getHeight(), (int) ((float) contentArea.getHeight() * 0.45f));
        libraryPanelArea = contentArea.removeFromBottom (h);
        auto inner = libraryPanelArea.reduced (10);
        inner.removeFromTop (35);
        const int half = inner.getWidth() / 2;
        fullMixesTable.setBounds (inner.removeFromLeft (half));
        isolatedDrumsTable.setBounds (inner);
        fullMixesTable.setVisible (true);
        isolatedDrumsTable.setVisible (true);
    }

    // Top row: brand, title and tabs.
    auto rest = contentArea;
    auto row = rest.removeFromTop (40);
    auto brand = row.removeFromLeft (185);
    wordmarkArea = juce::Rectangle<int> (brand.getX(), brand.getY() + (brand.getHeight() - 26) / 2, 165, 26).toFloat();
    extractorTabButton.setBounds (row.removeFromRight (145).reduced (0, 8));
    row.removeFromRight (5);
    editorTabButton.setBounds (row.removeFromRight (145).reduced (0, 8));
    row.removeFromRight (5);
    summaryTabButton.setBounds (row.removeFromRight (145).reduced (0, 8));
    headerRowArea = row;
    songTitleLabel.setBounds (row.reduced (10, 0));

    controlsStripArea = rest.removeFromTop (50).expanded (5, 0);
    rest.removeFromTop (10);

    if (appState == AppState::empty)
    {
        fullTrackTimelineArea = rest;
        importCardButton.setBounds (rest.getX() + rest.getWidth() / 2 - 60, contentArea.getBottom() - 30, 120, 26);
    }

    // Overlays cover the whole editor; the flyout hangs under the menu bar.
    for (auto* overlay : std::initializer_list<juce::Component*> { &settingsOverlay, &aboutOverlay, &sampleRateChangeOverlay,
                                                                   &analysisErrorOverlay, &quickStartOverlay, &whatsNewOverlay,
                                                                   &updateAvailableOverlay })
        overlay->setBounds (0, 0, W, H);
    notificationsFlyout.setBounds (W - 296, 25, 296, 188);
}

void VexlorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff030406));

    g.setColour (juce::Colour (0xff07090d));
    g.fillRect (0, 0, getWidth(), 25);

    if (wordmarkDrawable != nullptr && ! wordmarkArea.isEmpty())
        wordmarkDrawable->drawWithin (g, wordmarkArea, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);

    if (bellIcon != nullptr)
        bellIcon->drawWithin (g, notificationsIconArea.toFloat().reduced (3.0f), juce::RectanglePlacement::centred, 0.8f);

    if (! libraryPanelArea.isEmpty())
    {
        g.setColour (juce::Colour (0xff07090d));
        g.fillRoundedRectangle (libraryPanelArea.toFloat(), 8.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (libraryPanelArea.toFloat().reduced (0.5f), 8.0f, 1.0f);

        auto headings = libraryPanelArea.reduced (10).removeFromTop (35);
        g.setColour (juce::Colour (0xffe0e6ee));
        g.setFont (juce::FontOptions (13.0f, juce::Font::bold));
        g.drawText ("MASTER TRACKS", headings.removeFromLeft (headings.getWidth() / 2).reduced (8, 0), juce::Justification::centredLeft);
        g.drawText ("ISOLATED DRUMS", headings.reduced (8, 0), juce::Justification::centredLeft);
    }
}

void VexlorAudioProcessorEditor::paintOverChildren (juce::Graphics&) {}
