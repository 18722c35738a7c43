#pragma once

// An editor over a prepared processor, for tests of the timer, the import and
// the transport. The editor's own timer is stopped so that a test drives the
// ticks itself (updateUIState starts it again outside the analysing state;
// its ticks then run only while a test pumps the message loop). The
// processor is the real one: what the editor hands it is read back from its
// atomics and transports. Calls that stop a playing transport wait for an
// audio callback, so they run inside whileAudioRuns.

#include "app/PluginProcessor.h"
#include "app/ProcessorRig.h"
#include "editor/PluginEditor.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace tamril::test
{
class EditorRig
{
public:
    EditorRig()
    {
        editor = makeEditor (audio.processor);
        editor->stopTimer();
    }

    ~EditorRig()
    {
        audio.whileAudioRuns ([this]
                              { editor.reset(); });
    }

    VexlorAudioProcessorEditor& ed() { return *editor; }
    VexlorAudioProcessor& processor() { return audio.processor; }
    FakePlatformServices& fake() { return services.get(); }

    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->timerCallback();
    }

    void setState (int state, int tab = 0)
    {
        editor->appState = state;
        editor->activeTab = (VexlorAudioProcessorEditor::ActiveTab)tab;
        editor->updateUIState();
        editor->stopTimer();
    }

    // A mono sine of the given length (at the processor's rate unless given).
    juce::File writeTone (const juce::String& name, double seconds, double rate = 44100.0)
    {
        const auto file = dir[name];
        EXPECT_TRUE (writeAudioFile (file, makeSine (220.0, seconds, rate, 1), rate, 16));
        return file;
    }

    // Drops a file and waits until the track thumbnail knows its length.
    void importFile (const juce::File& file)
    {
        editor->filesDropped (juce::StringArray (file.getFullPathName()), 10, 10);
        editor->stopTimer();
        ASSERT_TRUE (pumpUntil ([this]
                                { return !editor->pendingViewReset; },
                                10000));
    }

    ScopedTestHome home;
    ScopedFakePlatformServices services;
    TempDir dir{"tamril_editor"};
    ProcessorRig audio;
    std::unique_ptr<VexlorAudioProcessorEditor> editor;
};
} // namespace tamril::test
