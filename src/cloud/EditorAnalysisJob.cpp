// The editor's side of a cloud analysis: the checks before a job, its start,
// the job's steps arriving on the message thread, the one way every failure
// is shown, and the developer error preview.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "cloud/AnalysisError.h"
#include "cloud/AnalysisJob.h"
#include "cloud/PreflightCheck.h"
#include "platform/Clock.h"

namespace
{
using Services = tamril::platform::PlatformServices;
using Editor = VexlorAudioProcessorEditor;

// Everything that sounds stops before a selection is sent, and the
// metronome is switched off (its beat grid stays the static one).
void stopPlaybackForAnalysis (Editor& e)
{
    auto& p = e.audioProcessor;
    p.stopPreview();
    p.setPlaybackState (false);

    e.songPlaying = false;
    e.playButton.activeState = false;
    e.playButton.repaint();

    e.metronomeEnabled = false;
    e.metronomeButton.activeState = false;
    e.metronomeButton.repaint();

    p.setMetronomeGrid (false, e.gridBeatTimes[0]);
}
} // namespace

void VexlorAudioProcessorEditor::sendToAIEngine()
{
    stopPlaybackForAnalysis (*this);

    if (auto error = tamril::cloud::checkSelection (trimStart, trimEnd, loadedFilePath, trackThumbnail.getTotalLength()))
    {
        showAnalysisError (error->code, error->title, error->message);
        return;
    }
    beginAIEngineProcessing();
}

void VexlorAudioProcessorEditor::beginAIEngineProcessing()
{
    // A new job: everything an older one may still post is stale.
    const int generation = analysisGeneration->fetch_add (1) + 1;
    statusPollingActive = false;
    statusRequestInFlight = false;
    statusPollFailureCount = 0;
    pollingStartMs = 0;

    // The previous job's upload, when it is ours.
    tamril::cloud::deleteTemporaryUpload (tempAudioFile);
    tempAudioFile = juce::File();

    appState = AppState::analysing;
    startTimer (16);
    analysisProgress = 0.0f;
    shownProgress = 0.0f;
    displayedProgress = 0.0f;
    analysisStartMs = juce::Time::currentTimeMillis();
    analysisStatusText = tamril::cloud::kStatusConnecting;

    stopPlaybackForAnalysis (*this);
    updateUIState();
    activeSongName = juce::File::isAbsolutePath (loadedFilePath) ? juce::File (loadedFilePath).getFileNameWithoutExtension()
                                                                 : loadedFilePath.upToLastOccurrenceOf (".", false, false);

    // The job works on copies; later edits of the selection do not reach it.
    tamril::cloud::AnalysisJobRecord record;
    record.generationCell = analysisGeneration;
    record.generation = generation;
    record.sourcePath = loadedFilePath;
    record.mode = analysisMode;
    record.baseUrl = serverBaseUrl;
    record.trimStart = trimStart;
    record.trimEnd = trimEnd;
    record.timeouts = cloudTimeouts;

    // The previous result's grid.
    sessionBpm = 0.0;
    baseGridBpm = 0.0;
    gridPivotTime = -1.0;
    primaryAnchor = -1.0;
    secondaryAnchors = {};
    measureBpmEntries = {};
    gridBeatTimes[0] = {};
    gridBeatTimes[1] = {};
    rawPeaks = {};

    // The worker never touches the editor: it checks the shared
    // generation cell, and each step reaches the editor on the message thread
    // only while the editor exists and the job is still the current one.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    auto cell = analysisGeneration;
    auto forward = [safe, cell] (const tamril::cloud::AnalysisJobStep& step)
    {
        auto deliver = [safe, cell, step]
        {
            if (safe != nullptr && tamril::cloud::isGenerationCurrent (cell, step.generation))
                safe->handleAnalysisJobStep (step);
        };
        juce::MessageManager::callAsync (std::move (deliver));
    };
    tamril::cloud::AnalysisJob::launch (std::move (record), std::move (forward));
}

void VexlorAudioProcessorEditor::handleAnalysisJobStep (const tamril::cloud::AnalysisJobStep& step)
{
    using Kind = tamril::cloud::AnalysisJobStep::Kind;

    // A step of an earlier job (a Retry started a new one, an error or the
    // session's end advanced the generation) changes nothing.
    if (!tamril::cloud::isGenerationCurrent (analysisGeneration, step.generation))
        return;

    switch (step.kind)
    {
        case Kind::statusText:
            analysisStatusText = step.text;
            repaint();
            break;

        case Kind::songName:
            activeSongName = step.text;
            break;

        case Kind::uploadStarted:
            tempAudioFile = step.uploadFile;
            analysisStatusText = step.text;
            repaint();
            break;

        case Kind::failed:
            showAnalysisError (step.error.code, step.error.title, step.error.message);
            break;

        case Kind::accepted:
            // The status text stays "Waking up GPU..." until the first poll.
            if (step.text.isNotEmpty())
                activeSongName = step.text;
            statusPollFailureCount = 0;
            pollingStartMs = tamril::platform::Clock::get().nowMs();
            statusPollingActive = true;
            break;
    }
}

void VexlorAudioProcessorEditor::showAnalysisError (const juce::String& code, const juce::String& title,
                                                    const juce::String& message)
{
    // The job ends: whatever its workers still post is dropped.
    analysisGeneration->fetch_add (1);
    statusPollingActive = false;
    statusPollFailureCount = 0;
    pollingStartMs = 0;
    activeSongName.clear();
    analysisProgress = -1.0f;
    analysisStatusText.clear();
    appState = AppState::modeChosen;
    statusRequestInFlight = false;

    // The uploaded audio goes only when it is our temporary copy.
    tamril::cloud::deleteTemporaryUpload (tempAudioFile);
    tempAudioFile = juce::File();

    updateUIState();
    repaint();

    // The native box first; the overlay once it is dismissed.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    Services::get().showNotice (Services::Icon::warning, "TAMRIL - Analysis Error",
                                title + "\n" + message + "\nError Code: " + code,
                                [safe, code, title, message]
                                {
                                    if (safe != nullptr)
                                        safe->analysisErrorOverlay.showError (code, title, message);
                                });
}

void VexlorAudioProcessorEditor::armErrorPreview()
{
    // A developer aid: exactly "1" shows three sample errors, the first
    // 600 ms after start, the next ones each time the overlay is closed.
    if (!tamril::cloud::isErrorPreviewRequested (juce::SystemStats::getEnvironmentVariable ("TAMRIL_PREVIEW_ERROR", {})))
        return;

    auto counter = std::make_shared<int> (0);
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    auto showNextSample = [safe, counter]
    {
        if (safe == nullptr)
            return;
        const int c = (*counter)++;
        const auto samples = tamril::cloud::errorPreviewSamples();
        if (c >= 0 && c < (int)samples.size())
        {
            const auto& sample = samples[(size_t)c];
            safe->showAnalysisError (sample.code, sample.title, sample.message);
        }
    };
    auto step = std::make_shared<std::function<void()>> (std::move (showNextSample));

    analysisErrorOverlay.onDismiss = [step, counter]
    {
        if (*counter < 3)
            (*step)();
    };
    juce::Timer::callAfterDelay (600, [step]
                                 { (*step)(); });
}
