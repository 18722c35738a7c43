// The editor's side of a cloud analysis: the checks before a job, its start
// and the one way every failure is shown.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "cloud/AnalysisError.h"
#include "cloud/PreflightCheck.h"

namespace
{
using Services = tamril::platform::PlatformServices;
}

void VexlorAudioProcessorEditor::sendToAIEngine()
{
    if (auto error = tamril::cloud::checkSelection (trimStart, trimEnd, loadedFilePath, trackThumbnail.getTotalLength()))
    {
        showAnalysisError (error->code, error->title, error->message);
        return;
    }
    beginAIEngineProcessing();
}

void VexlorAudioProcessorEditor::beginAIEngineProcessing()
{
    // The job worker (ticket, compression, upload, processing request)
    // arrives with the cloud client; this is the bookkeeping of a new job.
    analysisGeneration->fetch_add (1);
    statusPollingActive = false;
    statusRequestInFlight = false;
    statusPollFailureCount = 0;
    pollingStartMs = 0;
    appState = AppState::analysing;
    startTimer (16);
    analysisProgress = 0.0f;
    shownProgress = 0.0f;
    displayedProgress = 0.0f;
    analysisStartMs = juce::Time::currentTimeMillis();
    updateUIState();
}

void VexlorAudioProcessorEditor::showAnalysisError (const juce::String& code, const juce::String& title,
                                                    const juce::String& message)
{
    analysisGeneration->fetch_add (1);
    statusPollingActive = false;
    statusPollFailureCount = 0;
    pollingStartMs = 0;
    activeSongName.clear();
    analysisStatusText.clear();
    analysisProgress = -1.0f;
    appState = AppState::modeChosen;
    statusRequestInFlight = false;

    if (tempAudioFile != juce::File() && tempAudioFile.existsAsFile()
        && tempAudioFile.getParentDirectory().getFileName() == "TAMRIL_Cache")
        tempAudioFile.deleteFile();

    updateUIState();
    repaint();

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    Services::get().showNotice (Services::Icon::warning, "TAMRIL - Analysis Error", code + "\n" + title + "\n" + message,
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
    if (! tamril::cloud::isErrorPreviewRequested (juce::SystemStats::getEnvironmentVariable ("TAMRIL_PREVIEW_ERROR", {})))
        return;

    auto counter = std::make_shared<int> (0);
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    auto step = std::make_shared<std::function<void()>> ([safe, counter]
    {
        if (safe == nullptr)
            return;
        const int c = (*counter)++;
        const auto samples = tamril::cloud::errorPreviewSamples();
        if (c >= 0 && c < (int) samples.size())
            safe->showAnalysisError (samples[(size_t) c].code, samples[(size_t) c].title, samples[(size_t) c].message);
    });

    analysisErrorOverlay.onDismiss = [step, counter]
    {
        if (*counter < 3)
            (*step)();
    };
    juce::Timer::callAfterDelay (600, [step] { (*step)(); });
}
