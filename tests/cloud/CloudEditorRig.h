#pragma once

// Shared set-up of the tests that drive a cloud analysis through the editor:
// an editor on its own processor with a private home and the scripted
// desktop, audio import, and waiting for the job to end.

#include "app/PluginProcessor.h"
#include "cloud/CloudHttp.h"
#include "cloud/SongFolderCompletion.h"
#include "cloud/StatusPoll.h"
#include "editor/PluginEditor.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <memory>

namespace tamril::test
{
using Editor = VexlorAudioProcessorEditor;

// Sets an environment variable (nullptr unsets it) for the lifetime of this object.
struct ScopedEnv
{
    ScopedEnv (const char* n, const char* value)
        : name (n)
    {
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }
    ~ScopedEnv() { ::unsetenv (name); }
    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;
    const char* name;
};

inline std::unique_ptr<Editor> makeCloudEditor (VexlorAudioProcessor& p)
{
    return std::unique_ptr<Editor> (dynamic_cast<Editor*> (p.createEditor()));
}

// One editor in a fresh home with the scripted desktop installed.
struct CloudEditorRig
{
    ScopedTestHome home;
    ScopedFakePlatformServices services;
    std::unique_ptr<VexlorAudioProcessor> processor = std::make_unique<VexlorAudioProcessor>();
    std::unique_ptr<Editor> editor = makeCloudEditor (*processor);

    FakePlatformServices& desktop() { return services.get(); }
    Editor& e() { return *editor; }

    // Time-outs short enough that a silent service is met in about a second.
    void shortenTimeouts()
    {
        auto& t = editor->cloudTimeouts;
        t.ticketMs = 1000;
        t.uploadMs = 2000;
        t.processMs = 5000;
        t.statusMs = 5000;
        t.downloadMs = 5000;
    }
};

// Imports an audio file as a drop on the start page does and waits until the
// selection covers the whole track.
inline bool importAudio (Editor& e, const juce::File& file)
{
    e.filesDropped ({file.getFullPathName()}, 10, 10);
    if (e.appState != AppState::fileLoaded)
    {
        // Until the editor's own import exists: what an accepted drop leaves.
        e.audioProcessor.loadAudioFile (file.getFullPathName());
        e.loadedFilePath = file.getFullPathName();
        e.trackThumbnail.setSource (new juce::FileInputSource (file));
        e.appState = AppState::fileLoaded;
        e.updateUIState();
    }
    if (!pumpUntil ([&]
                    { return e.trackThumbnail.getTotalLength() > 0.0; },
                    10000))
        return false;
    e.trimStart = 0.0;
    e.trimEnd = e.trackThumbnail.getTotalLength();
    return true;
}

// Drives the status polls of a running job as the editor timer does: one
// poll at a time, launched on a worker, its outcome handled on the message
// thread while the job is still the same.
class PollDriver : private juce::Timer
{
public:
    explicit PollDriver (Editor& ed)
        : e (ed) { startTimer (10); }
    ~PollDriver() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (e.appState != AppState::analysing || !e.statusPollingActive.load() || e.statusRequestInFlight)
            return;

        e.statusRequestInFlight = true;
        cloud::StatusPollRequest request;
        request.generationCell = e.analysisGeneration;
        request.generation = e.analysisGeneration->load();
        request.baseUrl = e.serverBaseUrl;
        request.songName = e.activeSongName;
        request.libraryFolder = e.libraryFolder;
        request.loadedFilePath = e.loadedFilePath;
        request.tempAudioFile = e.tempAudioFile;
        request.timeouts = e.cloudTimeouts;

        juce::Component::SafePointer<Editor> safe (&e);
        auto cell = e.analysisGeneration;
        cloud::StatusPoll::launch (std::move (request), cloud::songFolderHooks(), [safe, cell] (cloud::StatusPollOutcome outcome)
                                   { juce::MessageManager::callAsync ([safe, cell, outcome = std::move (outcome)]() mutable
                                                                      {
                if (safe != nullptr && cloud::isGenerationCurrent (cell, outcome.generation))
                    safe->handleStatusResult (std::move (outcome)); }); });
    }

    Editor& e;
};

// Waits until the running job has ended (results or an error); true when it
// did within the time-out.
inline bool waitForJobEnd (Editor& e, int timeoutMs = 15000)
{
    PollDriver polls (e);
    return pumpUntil ([&]
                      { return e.appState != AppState::analysing; },
                      timeoutMs);
}

// Every file below a folder, as sorted relative paths (none for a missing folder).
inline juce::StringArray relativeFilesBelow (const juce::File& folder)
{
    juce::StringArray out;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true))
        out.add (f.getRelativePathFrom (folder));
    out.sort (false);
    return out;
}
} // namespace tamril::test
