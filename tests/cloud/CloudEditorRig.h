#pragma once

// Shared set-up of the tests that drive a cloud analysis through the editor:
// an editor on its own processor with a private home and the scripted
// desktop, audio import, and waiting for the job to end.

#include "app/PluginProcessor.h"
#include "cloud/CloudHttp.h"
#include "editor/PluginEditor.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"
#include "support/TestTime.h"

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

// One editor in a fresh home with the scripted desktop installed.
struct CloudEditorRig
{
    ScopedTestHome home;
    ScopedFakePlatformServices services;
    std::unique_ptr<VexlorAudioProcessor> processor = std::make_unique<VexlorAudioProcessor>();
    std::unique_ptr<Editor> editor = makeEditor (*processor);

    FakePlatformServices& desktop() { return services.get(); }
    Editor& e() { return *editor; }

    // Time-outs short enough that a silent service is met in about a second;
    // stretched like every other wait when a sanitizer slows the service
    // down, or a full download would count as a lost connection.
    void shortenTimeouts()
    {
        using tamril::test::scaledTimeout;
        auto& t = editor->cloudTimeouts;
        t.ticketMs = scaledTimeout (1000);
        t.uploadMs = scaledTimeout (2000);
        t.processMs = scaledTimeout (5000);
        t.statusMs = scaledTimeout (5000);
        t.downloadMs = scaledTimeout (5000);
    }
};

// Imports an audio file by dropping it on the start page and waits until the
// selection covers the whole track.
inline bool importAudio (Editor& e, const juce::File& file)
{
    e.filesDropped ({file.getFullPathName()}, 10, 10);
    if (e.appState != AppState::fileLoaded)
        return false;
    return pumpUntil ([&]
                      {
                          const double length = e.trackThumbnail.getTotalLength();
                          return length > 0.0 && e.trimStart == 0.0 && e.trimEnd == length; },
                      10000);
}

// Waits until the running job has ended (results or an error), while the
// editor timer polls the job; true when it did within the time-out.
inline bool waitForJobEnd (Editor& e, int timeoutMs = 15000)
{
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
