#pragma once

// Shared set-up of the session tests: an editor on its own processor with a
// private home, the scripted desktop, and the golden project folder in that
// editor's library.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/ProjectFixture.h"
#include "support/TestSupport.h"

#include <memory>

namespace tamril::test
{
// The processor holds a sample for every instrument (as the hit analysis
// leaves it after a load), so pads and sequencer rows are available.
inline void pretendEverySampleExists (VexlorAudioProcessorEditor& e)
{
    e.sampleExtractor.hasSampleForInstrument = [] (const juce::String&)
    { return true; };
    e.sampleExtractor.getVersionCountForInstrument = [] (const juce::String&)
    { return 4; };
}

// One editor in a fresh home, with the scripted desktop installed.
struct SessionRig
{
    ScopedTestHome home;
    ScopedFakePlatformServices services;
    std::unique_ptr<VexlorAudioProcessor> processor = std::make_unique<VexlorAudioProcessor>();
    std::unique_ptr<VexlorAudioProcessorEditor> editor = makeEditor (*processor);

    ProjectFixture addProject (const ProjectFixtureOptions& options = {}) const
    {
        return writeProjectFixture (editor->libraryFolder, options);
    }

    // A second editor on the same processor, after the first has gone.
    void replaceEditor()
    {
        editor.reset();
        editor = makeEditor (*processor);
    }

    FakePlatformServices& desktop() { return services.get(); }
};

// The JSON text of a value, for whole-document comparisons.
inline juce::String jsonText (const juce::var& v)
{
    return juce::JSON::toString (v, false);
}
} // namespace tamril::test
