// The application state machine: updateUIState turns appState, activeTab
// and activeSubTab into what is shown and enabled.

#include "editor/PluginEditor.h"

void VexlorAudioProcessorEditor::updateUIState()
{
    resized();

    const int S = appState;
    const bool preAnalysis = S == AppState::fileLoaded || S == AppState::modeChosen;
    const bool resultsTimeline = S == AppState::results && activeTab != sampleExtractorTab;

    settingsMenuButton.setEnabled (S != AppState::analysing);
    libraryMenuButton.setEnabled (S != AppState::analysing);

    importCardButton.setVisible (S == AppState::empty);
    fullMixCardButton.setVisible (S == AppState::fileLoaded);
    drumOnlyCardButton.setVisible (S == AppState::fileLoaded);
    startAnalysisButton.setVisible (S == AppState::modeChosen);
    startAnalysisButton.setEnabled (S == AppState::modeChosen);
    songTitleLabel.setVisible (S != AppState::empty);

    for (auto* b : std::initializer_list<juce::Component*> { &playButton, &stopButton })
    {
        b->setVisible (S != AppState::empty);
        b->setEnabled (preAnalysis || resultsTimeline);
    }
    for (auto* c : std::initializer_list<juce::Component*> { &repeatButton, &metronomeButton, &bpmBox, &bpmCaptionLabel,
                                                             &timeDisplayLabel, &timeCaptionLabel })
    {
        c->setVisible (S != AppState::empty);
        c->setEnabled (resultsTimeline);
    }
    metronomeVolumeSlider.setVisible (S != AppState::empty);
    metronomeVolumeSlider.setEnabled (S == AppState::results);
    for (auto* c : std::initializer_list<juce::Component*> { &outCaptionLabel, &outputMeter, &cpuCaptionLabel, &cpuValueLabel })
        c->setVisible (S != AppState::empty);

    const std::array<juce::TextButton*, 3> tabs { &summaryTabButton, &editorTabButton, &extractorTabButton };
    for (size_t t = 0; t < tabs.size(); ++t)
    {
        tabs[t]->setVisible (S != AppState::empty);
        tabs[t]->setEnabled (S == AppState::results);
        tabs[t]->setToggleState (S == AppState::results && (int) t == (int) activeTab, juce::dontSendNotification);
        tabs[t]->repaint();
    }

    if (dynamicGridButton.getToggleState() != dynamicGridMode)
    {
        dynamicGridButton.setToggleState (dynamicGridMode, juce::dontSendNotification);
        dynamicGridButton.repaint();
    }

    if (S != AppState::analysing)
        startTimer (16);

    resized();
    repaint();
}
