// The editor's side of status polling: one poll of the running job, launched
// by the editor timer, and the hand-back of its outcome to the message thread
// (handled in EditorStatusResult.cpp).

#include "editor/PluginEditor.h"
#include "cloud/SongFolderCompletion.h"
#include "cloud/StatusPoll.h"
#include "library/SongFolderPictures.h"

void VexlorAudioProcessorEditor::startStatusPoll()
{
    tamril::cloud::StatusPollRequest request;
    request.generationCell = analysisGeneration;
    request.generation = analysisGeneration->load();
    request.baseUrl = serverBaseUrl;
    request.songName = activeSongName;
    request.libraryFolder = libraryFolder;
    request.loadedFilePath = loadedFilePath;
    request.tempAudioFile = tempAudioFile;
    request.timeouts = cloudTimeouts;

    // The worker never touches the editor: it reads the shared generation
    // cell, and its outcome reaches the editor only on the message thread,
    // while the editor exists and the job is still the same.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    auto cell = analysisGeneration;
    const bool started = tamril::cloud::StatusPoll::launch (
        std::move (request), tamril::cloud::songFolderHooks (tamril::library::songFolderPictures()),
        [safe, cell] (tamril::cloud::StatusPollOutcome outcome)
        {
            juce::MessageManager::callAsync ([safe, cell, outcome = std::move (outcome)]() mutable
                                             {
                                                 if (safe == nullptr || ! tamril::cloud::isGenerationCurrent (cell, outcome.generation))
                                                     return;
                                                 safe->handleStatusResult (std::move (outcome)); });
        });

    // Without a thread no reply will ever clear the in-flight flag; clearing
    // it here lets the next attempt come 60 ticks later and keeps the job's
    // time-out alive.
    if (!started)
        statusRequestInFlight = false;
}
