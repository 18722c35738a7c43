// Sample export: the inspected hit, the pad version being edited and the
// best samples of every instrument, into folders or handed to a drag. Names,
// folders and the WAV writing are in SampleExport; this is the glue.

#include "editor/PluginEditor.h"
#include "analysis/PadRenderer.h"
#include "app/PluginProcessor.h"
#include "extractor/ExtractorControls.h"
#include "extractor/InstrumentNames.h"
#include "extractor/SampleExport.h"
#include "library/LibraryFolder.h"
#include "platform/DragFolder.h"
#include "platform/PlatformServices.h"

using Services = tamril::platform::PlatformServices;
using namespace tamril::extractor;

namespace
{
double exportRate (const VexlorAudioProcessorEditor& e)
{
    return exportSampleRate (e.audioProcessor.getSampleRate());
}

juce::File songFolderOf (const VexlorAudioProcessorEditor& e)
{
    return tamril::library::songExportFolder (e.libraryFolder, e.projectFolder, e.analysisMode, e.activeSongName);
}

// A drag's own folder: fresh, in this user's part of the temporary folder.
juce::File freshDragFolder (const juce::String& name)
{
    const auto root = tamril::platform::DragFolder::fresh();
    if (root == juce::File())
        return {};
    const auto folder = root.getChildFile (name);
    return folder.createDirectory() ? folder : juce::File();
}

// Writes over an existing file of that name; false when nothing was written.
bool writeReplacing (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits)
{
    if (file.existsAsFile())
        file.deleteFile();
    return writeBufferToWav (file, audio, rate, bits);
}

std::vector<juce::String> padLabels()
{
    std::vector<juce::String> labels;
    for (int p = 0; p < numPads; ++p)
        labels.push_back (padLabel (p));
    return labels;
}

// One version of an instrument through pad settings, at the export rate.
juce::AudioBuffer<float> renderPadAudio (const VexlorAudioProcessorEditor& e, const juce::String& name, int version,
                                         const SampleExtractorComponent::PadSettings& settings)
{
    return tamril::analysis::renderPadAudio (e.audioProcessor.padVersionBuffers, e.audioProcessor.rawSampleBuffers, name,
                                             version, settings, exportRate (e));
}

// The inspected hit as a WAV file: full path, empty when nothing was written.
juce::String exportInspectorHitSample (VexlorAudioProcessorEditor& e, bool forDrag)
{
    auto& x = e.sampleExtractor;
    if (x.currentInstrument.isEmpty())
    {
        Services::get().showNotice (Services::Icon::warning, "No Sample Selected", "Please select a sample first before exporting.");
        return {};
    }
    const auto& window = x.hitInspectorBuffer;
    if (window.getNumSamples() <= 0)
    {
        Services::get().showNotice (Services::Icon::warning, "No Audio Data", "There is no audio data to export for this hit.");
        return {};
    }
    const auto [first, end] = inspectedHitSlice (window.getNumSamples(), x.hitStartPct, x.hitEndPct);
    if (end - first <= 0)
        return {};

    const auto folderName = inspectedHitFolderName (e.appState == AppState::results, e.summaryInstrument, x.currentInstrument);
    double hitTime = 0.0;
    if (x.currentPeaks != nullptr && juce::isPositiveAndBelow (x.currentPeakIndex, x.currentPeaks->size()))
        hitTime = (*x.currentPeaks)[x.currentPeakIndex];

    const auto folder = forDrag ? freshDragFolder ("Hit_Inspector_Export")
                                : songFolderOf (e).getChildFile ("Samples").getChildFile ("User_Selected_Samples").getChildFile (folderName);
    if (folder == juce::File())
        return {};
    folder.createDirectory();
    const auto file = folder.getChildFile (inspectedHitFileName (folderName, hitTime));

    juce::AudioBuffer<float> slice (window.getNumChannels(), end - first);
    for (int ch = 0; ch < window.getNumChannels(); ++ch)
        slice.copyFrom (ch, 0, window, ch, first, end - first);
    if (!writeReplacing (file, slice, exportRate (e), e.exportBitDepthId))
    {
        // A folder export the user asked for is never silently lost.
        if (!forDrag)
            Services::get().showNotice (Services::Icon::warning, "Export Failed",
                                        "This sample could not be written:\n" + file.getFullPathName());
        return {};
    }
    return file.getFullPathName();
}

// Every instrument's versions, rendered through the settings of its first
// pad, each into target / instrument / version name. The versions are walked
// by slot, as the version cards show them: an instrument with V1, V2 and V4
// writes those three, never its raw hit in place of a missing V3. Returns the
// files that could not be written.
juce::StringArray writeBestSamples (VexlorAudioProcessorEditor& e, const juce::File& target)
{
    auto& x = e.sampleExtractor;
    juce::StringArray failed;
    for (const auto& [pad, name] : bestSamplePads (padLabels()))
        for (int v = 0; v < numVersions; ++v)
        {
            if (!isVersionAvailable (x, name, v))
                continue;
            const auto audio = renderPadAudio (e, name, v, x.padSettings[(size_t)pad][(size_t)v]);
            if (audio.getNumSamples() <= 0)
                continue;
            const auto folder = target.getChildFile (name);
            folder.createDirectory();
            const auto file = folder.getChildFile (versionName (v) + ".wav");
            if (!writeReplacing (file, audio, exportRate (e), e.exportBitDepthId))
                failed.add (file.getFullPathName());
        }
    return failed;
}

// The success notice, or the files that could not be written: an export that
// lost files is never announced as complete. What was written stays.
void reportBestSamples (const juce::File& target, const juce::StringArray& failed)
{
    if (failed.isEmpty())
        Services::get().showNotice (Services::Icon::info, "Export Complete",
                                    "All Best Samples have been exported to:\n" + target.getFullPathName());
    else
        Services::get().showNotice (Services::Icon::warning, "Export Failed",
                                    juce::String (failed.size() == 1 ? "This sample could not be written:\n"
                                                                     : "These samples could not be written:\n") +
                                        failed.joinIntoString ("\n"));
}
} // namespace

void VexlorAudioProcessorEditor::exportCurrentSampleToFolder()
{
    const auto path = exportInspectorHitSample (*this, false);
    if (path.isNotEmpty())
        Services::get().showNotice (Services::Icon::info, "Sample Exported", "Sample saved to:\n" + path);
}

juce::String VexlorAudioProcessorEditor::exportCurrentSampleForDrag()
{
    return exportInspectorHitSample (*this, true);
}

juce::File VexlorAudioProcessorEditor::renderCurrentSampleToTempFile()
{
    auto& x = sampleExtractor;
    x.saveCurrentSettingsToPad();
    if (!juce::isPositiveAndBelow (x.selectedPad, numPads))
        return {};
    const auto name = dragInstrumentForPad (padLabel (x.selectedPad));
    const int v = x.getActiveVersion();
    // SPLASH and PERC have no cached sample: the render is empty, no file.
    const auto audio = renderPadAudio (*this, name, v, x.padSettings[(size_t)x.selectedPad][(size_t)v]);
    if (audio.getNumSamples() <= 0)
        return {};
    const auto folder = freshDragFolder ("AI_Best_Samples_Drag");
    if (folder == juce::File())
        return {};
    const auto file = folder.getChildFile (currentSampleDragFileName (name, v));
    return writeReplacing (file, audio, exportRate (*this), exportBitDepthId) ? file : juce::File();
}

void VexlorAudioProcessorEditor::exportBestSamplesToFolder()
{
    auto start = songFolderOf (*this).getChildFile ("Samples");
    if (!start.isDirectory())
        start = projectFolder.isDirectory() ? projectFolder
                                            : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    Services::ChooserRequest request;
    request.mode = Services::ChooserRequest::Mode::chooseFolder;
    request.title = "Select Folder to Save Best Samples...";
    request.initialLocation = start;
    sampleExtractor.saveCurrentSettingsToPad();

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    auto write = [safe] (const juce::File& target)
    {
        if (safe == nullptr)
            return;
        target.createDirectory();
        reportBestSamples (target, writeBestSamples (*safe, target));
    };
    fileChooser.reset();
    fileChooser = Services::get().chooseFiles (request, [safe, write] (const juce::Array<juce::File>& results)
                                               {
        if (safe == nullptr || results.isEmpty() || ! results.getFirst().isDirectory())
            return;
        const auto target = results.getFirst().getChildFile ("AI_Best_Samples");
        if (! target.exists())
        {
            write (target);
            return;
        }
        Services::get().askQuestion (Services::Icon::warning, "Overwrite?",
                                     "An AI_Best_Samples folder already exists here. Do you want to overwrite its contents?",
                                     { "Yes", "No" }, [write, target] (int chosen)
                                     {
                                         if (chosen == 0)
                                             write (target);
                                     }); });
}

void VexlorAudioProcessorEditor::dragBestSamplesOut()
{
    sampleExtractor.saveCurrentSettingsToPad();
    const auto target = freshDragFolder ("AI_Best_Samples");
    if (target == juce::File())
        return;
    writeBestSamples (*this, target);
    Services::get().dragFilesOut (juce::StringArray (target.getFullPathName()), false, this);
}
