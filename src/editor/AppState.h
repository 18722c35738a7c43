#pragma once

// The editor's application state (VexlorAudioProcessorEditor::appState),
// stored as an int under "app_state".
struct AppState
{
    enum : int
    {
        empty = 0,      // start page with the import card
        fileLoaded = 1, // the two analysis-mode cards
        modeChosen = 2, // the START ANALYSIS card
        analysing = 3,  // progress and status polling
        results = 4     // the three result tabs
    };
};
