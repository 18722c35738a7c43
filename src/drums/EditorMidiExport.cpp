// The drum editor's and the pattern panel's MIDI exports: one lane, all
// lanes, the ranked patterns and the step grid, into a folder the user
// chooses or dragged out to another application. The files and names are
// plain code (MidiFileWriter, MidiExportNames); this is the glue between
// them, the controls and the desktop.

#include "editor/PluginEditor.h"
#include "drums/DrumInstruments.h"
#include "drums/MidiExportNames.h"
#include "drums/MidiFileWriter.h"
#include "drums/PatternGrid.h"
#include "drums/TrackLaneComponent.h"
#include "library/LibraryFolder.h"
#include "platform/DragFolder.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <memory>

namespace
{
using namespace tamril::drums;
using Services = tamril::platform::PlatformServices;
using Editor = VexlorAudioProcessorEditor;

// Turns the lanes' hits and the panel's patterns into MIDI files by two routes. A drag writes into
// a fresh drag folder at once and hands the paths to the desktop. A click goes from chooseFolder
// through an optional askOverwrite to a write closure, which ends in a notice. The dialogs answer
// through callbacks, so the closures of the lane exports carry copies of the range and the hits,
// and the editor is held through a SafePointer that is tested before use.
struct ExportRange
{
    juce::String baseName;
    int firstBar = 0; // 0: the lowest bar of what is exported
};

// Reads the range controls at the moment of the call, so an export calls it once and passes the
// copy along; calling it again after the chooser closes could name one range and hold the hits of
// another.
ExportRange exportRangeOf (const DrumEditorComponent& drums)
{
    const int id = drums.rangeCombo.getSelectedId();
    return {exportBaseName (rangeWord (id), drums.rangeStartSeconds, drums.rangeEndSeconds),
            exportFirstBar (id, drums.rangeBeatIndex)};
}

juce::File songFolderOf (const Editor& e)
{
    return tamril::library::songExportFolder (e.libraryFolder, e.projectFolder, e.analysisMode, e.activeSongName);
}

void showNotice (Services::Icon icon, const juce::String& title, const juce::String& message)
{
    Services::get().showNotice (icon, title, message);
}

// The success notice, or the list of files that could not be written: an
// export that failed is never announced as complete.
void reportExport (const juce::StringArray& failed, const juce::String& successMessage)
{
    if (failed.isEmpty())
        showNotice (Services::Icon::info, "Export Complete", successMessage);
    else
        showNotice (Services::Icon::warning, "Export Failed",
                    juce::String (failed.size() == 1 ? "This MIDI file could not be written:\n"
                                                     : "These MIDI files could not be written:\n") +
                        failed.joinIntoString ("\n"));
}

// The overwrite question; only "Yes" (the first button) goes on.
void askOverwrite (const juce::String& message, std::function<void()> onYes)
{
    Services::get().askQuestion (Services::Icon::warning, "Overwrite?", message, {"Yes", "No"},
                                 [onYes = std::move (onYes)] (int chosen)
                                 {
                                     // The number is an index into the button list, so 0 is "Yes";
                                     // any other answer drops onYes and nothing is written.
                                     if (chosen == 0)
                                         onYes();
                                 });
}

// Opens the folder chooser in place of any chooser still open; onFolder runs
// only for an existing folder while the editor is still there.
void chooseFolder (Editor& e, const juce::String& title, const juce::File& start,
                   std::function<void (const juce::File&)> onFolder)
{
    Services::ChooserRequest request;
    request.mode = Services::ChooserRequest::Mode::chooseFolder;
    request.title = title;
    request.initialLocation = start;

    // The chooser's answer arrives through a callback, and the editor may be gone by then; the
    // SafePointer turns null when it is deleted, where the plain reference e would dangle.
    juce::Component::SafePointer<Editor> safe (&e);
    // The old chooser is destroyed before the new one is made; the assignment alone would build
    // the second while the first still exists.
    e.fileChooser.reset();
    e.fileChooser = Services::get().chooseFiles (request, [safe, onFolder = std::move (onFolder)] (const juce::Array<juce::File>& results)
                                                 {
        if (safe == nullptr || results.isEmpty())
            return;
        const auto chosen = results.getFirst();
        if (chosen.getFullPathName().isNotEmpty() && chosen.isDirectory())
            onFolder (chosen); });
}

// One lane's hits as taken when the export began.
struct TakenLane
{
    juce::String name;
    // The row's kGmPitch, used when the lanes share one kit file and pitch alone tells the drums
    // apart.
    int kitNote = 0;
    juce::Array<MidiEventRecord> events;
};

// Every lane but SHAKER, in row order (kick, snare, clap, hats, open hat,
// crash, ride, toms), with its hits of the selected range.
std::vector<TakenLane> takeExportLanes (const DrumEditorComponent& drums)
{
    std::vector<TakenLane> taken;
    for (auto row : allOf<SequencerRow>)
    {
        // Rows and lanes are numbered differently: rowToLane finds the lane, while kGmPitch below
        // is read by row. Mixing the two indices would give a lane another drum's pitch.
        const int index = indexOf (rowToLane[row]);
        if (index >= drums.lanes.size())
            continue;
        const auto& lane = *drums.lanes[index];
        if (lane.laneName == "SHAKER")
            continue;
        // A lane without hits is still taken, so callers have to skip empty event lists
        // themselves. The events are kept by value, which makes the export independent of later
        // edits.
        taken.push_back ({lane.laneName, kGmPitch[row], lane.getQuantizedEvents (false)});
    }
    return taken;
}

// Writes one file per pattern with hits, for both lengths, under both folders. It reads the
// editor's state when it runs, after the chooser, not that of the click.
void writePatternSets (Editor& e, const juce::File& midisFolder, const juce::File& chosenFolder)
{
    // Has to come before the cache is searched below, so that the shown pattern's current state is
    // in the list that is exported.
    e.saveCurrentPatternToCache();
    const auto events = e.drumEditor.gatherPatternEvents();

    juce::StringArray failed;
    int written = 0;
    const std::pair<int, const char*> sets[] = {{1, "4_4"}, {2, "8_4"}};
    for (const auto& [bars, folderName] : sets)
    {
        // The patterns the panel shows for this length, grid edits included,
        // even when hit edits since then would give another number of them;
        // the fresh ones only for a length the panel holds none of.
        const auto cached = e.patternCache.find (bars);
        const bool panelList = cached != e.patternCache.end() && !cached->second.empty();
        // A copy in both cases, so the clearing and the grid write below leave the panel's own
        // cache as it is.
        auto patterns = panelList ? cached->second : e.drumEditor.extractArchetypes (events, bars);
        for (auto& p : patterns)
            p.lanes[laneShaker].clear();
        // The shown pattern goes out as the step grid holds it, but only into
        // the list the shown rank counts in: a fresh list beside a cached one
        // ranks its patterns differently.
        const bool gridRanksHere = panelList || cached == e.patternCache.end();
        // The list must be the one the rank belongs to, the panel must show this length, and the
        // rank must lie inside the list. With patternBars at 2, the pass for 1 bar leaves its
        // patterns as they are.
        if (gridRanksHere && e.drumEditor.patternBars == bars && juce::isPositiveAndBelow (e.currentPatternIndex, (int)patterns.size()))
        {
            auto& shown = patterns[(size_t)e.currentPatternIndex];
            // Emptied before the grid is written in, so hits the user removed from the grid do not
            // survive from the cached pattern.
            for (auto& lane : shown.lanes)
                lane.clear();
            writeGridIntoPattern (e.sequencerGrid, bars, shown);
        }

        const auto projectSide = midisFolder.getChildFile (kFrequentPatternsFolder).getChildFile (folderName);
        const auto chosenSide = chosenFolder.getChildFile (kFrequentPatternsFolder).getChildFile (folderName);
        projectSide.createDirectory();
        chosenSide.createDirectory();

        for (size_t c = 0; c < patterns.size(); ++c)
        {
            const auto notes = patternKitNotes (patterns[c]);
            // An empty pattern gets no file, yet the others keep their rank: with rank 2 empty,
            // the folder receives Rank_1.mid and Rank_3.mid.
            if (notes.getNumEvents() == 0)
                continue;
            const auto name = "Rank_" + juce::String ((int)c + 1) + ".mid";
            // The same bytes go to both places, so the chosen copy does not
            // depend on the library folder being writable.
            for (const auto& target : {projectSide.getChildFile (name), chosenSide.getChildFile (name)})
                if (writeSingleTrackMidiFile (notes, kKitTrackName, target))
                    ++written;
                else
                    failed.add (target.getFullPathName());
        }
    }

    const auto exportFolder = chosenFolder.getChildFile (kFrequentPatternsFolder).getFullPathName();
    // Nothing to write is no success either; what an earlier export left
    // there stays.
    if (written == 0 && failed.isEmpty())
        showNotice (Services::Icon::warning, "Export Failed",
                    "No MIDI pattern files were written to:\n" + exportFolder + "\nNo 4/4 or 8/4 pattern holds any hit.");
    else
        reportExport (failed, "MIDI patterns successfully exported to:\n" + exportFolder);
}
} // namespace

//==============================================================================
void VexlorAudioProcessorEditor::exportLaneMidi (int lane, bool isDrag)
{
    if (!juce::isPositiveAndBelow (lane, drumEditor.lanes.size()))
        return;
    auto& laneComponent = *drumEditor.lanes[lane];
    const auto name = laneComponent.laneName;
    const auto range = exportRangeOf (drumEditor);
    const auto fileName = laneFileStem (name) + ".mid";

    if (name == "SHAKER")
    {
        // A drag ends without a notice here and below; a dialog would open in the middle of the
        // mouse gesture.
        if (!isDrag)
            showNotice (Services::Icon::warning, name, "Currently Unavailable");
        return;
    }

    // Taken now and copied into the closures below, so hits edited while the chooser is open do
    // not change what is written.
    const auto events = laneComponent.getQuantizedEvents (false);
    if (events.isEmpty())
    {
        if (!isDrag)
            showNotice (Services::Icon::info, name, "No MIDI notes found for " + name + " in the current range.");
        return;
    }

    if (isDrag)
    {
        const auto folder = tamril::platform::DragFolder::fresh();
        if (folder == juce::File())
            return;
        // The dragged file has no folder around it to tell its range, so the range goes into the
        // file name; the chooser route puts it into the folder name instead.
        const auto target = folder.getChildFile (laneFileStem (name) + "_" + range.baseName + ".mid");
        // The drag starts after the file is written, because the receiving application gets a path
        // to it; a failed write starts no drag.
        if (TrackLaneComponent::writeRecordsToMidiFile (events, range.firstBar, target, name))
            Services::get().dragFilesOut (juce::StringArray (target.getFullPathName()), true, &laneComponent);
        return;
    }

    juce::Component::SafePointer<Editor> safe (this);
    chooseFolder (*this, "Select Folder to Save " + range.baseName + "...",
                  chooserStartFolder (songFolderOf (*this), projectFolder, false),
                  [safe, range, fileName, events, name] (const juce::File& chosen)
                  {
                      const auto exportFolder = chosen.getChildFile (range.baseName);
                      const auto target = exportFolder.getChildFile (fileName);
                      // Runs either at once or after the overwrite question, when the chooser's
                      // callback has already returned, so it captures by value.
                      auto write = [safe, exportFolder, target, events, range, name]
                      {
                          // The editor can be closed while the overwrite question is open, which
                          // the check in chooseFolder came too early to notice.
                          if (safe == nullptr)
                              return;
                          exportFolder.createDirectory();
                          juce::StringArray failed;
                          if (!TrackLaneComponent::writeRecordsToMidiFile (events, range.firstBar, target, name))
                              failed.add (target.getFullPathName());
                          reportExport (failed, name + " MIDI successfully exported to:\n" + exportFolder.getFullPathName());
                      };
                      if (!target.existsAsFile())
                          write();
                      else
                          askOverwrite ("A file named " + fileName + " already exists in this folder. Do you want to overwrite it?",
                                        write);
                  });
}

void VexlorAudioProcessorEditor::exportAllLanesMidi (bool isDrag, bool shiftHeld)
{
    auto range = exportRangeOf (drumEditor);
    // The hits of the moment of the click: a range changed while the
    // chooser is open must not mix two ranges into one export.
    const auto taken = takeExportLanes (drumEditor);
    // One origin for the whole set, found over the lanes together: if the kick starts in bar 5 and
    // the crash in bar 9, both are written from bar 5 and stay four bars apart. Left at 0, the
    // origin would be each file's own lowest bar and the files would no longer line up.
    if (range.firstBar < 1)
    {
        juce::Array<MidiEventRecord> all;
        for (const auto& lane : taken)
            all.addArray (lane.events);
        // With no hits at all the result goes unused, as both routes return on nothingToExport.
        range.firstBar = lowestBar (all);
    }

    const bool nothingToExport = std::all_of (taken.begin(), taken.end(), [] (const TakenLane& l)
                                              { return l.events.isEmpty(); });

    if (isDrag)
    {
        if (nothingToExport)
            return;
        const auto folder = tamril::platform::DragFolder::fresh();
        if (folder == juce::File())
            return;

        juce::StringArray files;
        // Shift merges the lanes into a single track, with kitNote telling the drums apart;
        // without it each lane with hits becomes a file of its own, and one that cannot be written
        // is left out of the drag.
        if (shiftHeld)
        {
            juce::MidiMessageSequence kit;
            for (const auto& lane : taken)
                addRecordNotes (kit, lane.events, range.firstBar, lane.kitNote);
            const auto target = folder.getChildFile ("TAMRIL_Drums_" + range.baseName + ".mid");
            if (writeSingleTrackMidiFile (kit, kKitTrackName, target))
                files.add (target.getFullPathName());
        }
        else
        {
            for (const auto& lane : taken)
            {
                if (lane.events.isEmpty())
                    continue;
                const auto target = folder.getChildFile (laneFileStem (lane.name) + "_" + range.baseName + ".mid");
                if (TrackLaneComponent::writeRecordsToMidiFile (lane.events, range.firstBar, target, lane.name))
                    files.add (target.getFullPathName());
            }
        }
        if (!files.isEmpty())
            Services::get().dragFilesOut (files, true, &drumEditor.exportDragButton);
        return;
    }

    if (nothingToExport)
    {
        showNotice (Services::Icon::info, "No MIDI Notes", "No MIDI notes found in the current range.");
        return;
    }

    juce::Component::SafePointer<Editor> safe (this);
    chooseFolder (*this, "Select Folder to Save All Tracks for " + range.baseName + "...",
                  chooserStartFolder (songFolderOf (*this), projectFolder, false),
                  [safe, range, taken] (const juce::File& chosen)
                  {
                      const auto exportFolder = chosen.getChildFile (range.baseName);
                      auto write = [safe, exportFolder, range, taken]
                      {
                          if (safe == nullptr)
                              return;
                          exportFolder.createDirectory();
                          juce::StringArray failed;
                          for (const auto& lane : taken)
                          {
                              // No file is written for a lane without hits, so one left by an
                              // earlier export stays in the folder.
                              if (lane.events.isEmpty())
                                  continue;
                              const auto target = exportFolder.getChildFile (laneFileStem (lane.name) + ".mid");
                              if (!TrackLaneComponent::writeRecordsToMidiFile (lane.events, range.firstBar, target, lane.name))
                                  failed.add (target.getFullPathName());
                          }
                          reportExport (failed, "All tracks successfully exported to:\n" + exportFolder.getFullPathName());
                      };
                      // Asked about the folder as a whole, unlike the single-lane export, so the
                      // user answers once rather than for each lane.
                      if (!exportFolder.exists())
                          write();
                      else
                          askOverwrite ("A folder named " + range.baseName + " already exists here. This will merge or overwrite existing MIDI files inside it. Continue?",
                                        write);
                  });
}

void VexlorAudioProcessorEditor::exportFrequentPatternsMidi()
{
    activePlayButton = &sequencerPlayButton; // Space now plays the step sequencer

    const auto songFolder = songFolderOf (*this);
    const auto midisFolder = songFolder.getChildFile (kMidisFolder);
    juce::Component::SafePointer<Editor> safe (this);
    chooseFolder (*this, "Select Folder to Save MIDI Patterns...", chooserStartFolder (songFolder, projectFolder, true),
                  [safe, midisFolder] (const juce::File& chosen)
                  {
                      auto write = [safe, midisFolder, chosen]
                      {
                          if (safe != nullptr)
                              writePatternSets (*safe, midisFolder, chosen);
                      };
                      // The question covers the chosen folder; the copies for the song's own
                      // folder are written without one.
                      if (!chosen.getChildFile (kFrequentPatternsFolder).exists())
                          write();
                      else
                          askOverwrite ("An AI_Frequent_Patterns folder already exists here. Do you want to overwrite its contents?",
                                        write);
                  });
}

void VexlorAudioProcessorEditor::dragPatternMidi (const juce::MouseEvent& e)
{
    dragPatternMidi (e.mods.isShiftDown());
}

// Reads the step grid itself, not the cache, so the drag holds what the grid contains at that
// moment. Shift gives one kit file with the rows' kGmPitch notes; without it each row with hits
// becomes a file on kSingleInstrumentNote.
void VexlorAudioProcessorEditor::dragPatternMidi (bool shiftHeld)
{
    // File-name words of the rows, SequencerRow order.
    static const ByRow<const char*> kInstNames{{"Kick", "Snare", "Clap", "Hi_Hats", "Open_Hat", "Crash", "Ride", "Toms",
                                                "Shaker"}};

    activePlayButton = &sequencerPlayButton; // Space now plays the step sequencer

    const bool twoBars = timeSignatureCombo.getSelectedId() == 2;
    const juce::String folderName = twoBars ? "8_4" : "4_4";
    const int steps = twoBars ? 32 : 16;
    // The index counts from 0 and the rank from 1: index 0 in 4/4 gives _Rank_1_4_4.mid, and the
    // kick's file becomes Kick_Rank_1_4_4.mid.
    const auto suffix = "_Rank_" + juce::String (currentPatternIndex + 1) + "_" + folderName + ".mid";

    // Asked before the drag folder is requested, so a grid without hits, or with hits in the
    // shaker row alone, makes no folder and starts no drag.
    const bool anyHit = std::any_of (allOf<SequencerRow>.begin(), allOf<SequencerRow>.end(), [this, steps] (SequencerRow row)
                                     { return row != rowShaker && !gridRowTicks (sequencerGrid, row, steps).empty(); });
    if (!anyHit)
        return;
    const auto folder = tamril::platform::DragFolder::fresh();
    if (folder == juce::File())
        return;

    juce::StringArray files;
    juce::MidiMessageSequence kit;
    for (auto row : allOf<SequencerRow>)
    {
        if (row == rowShaker)
            continue;
        juce::MidiMessageSequence notes;
        addPatternNotes (notes, gridRowTicks (sequencerGrid, row, steps), shiftHeld ? kGmPitch[row] : kSingleInstrumentNote);
        if (notes.getNumEvents() == 0)
            continue;
        if (shiftHeld)
        {
            // addEvent copies the message and inserts it by time, so rows added one after another
            // end up as one sequence in time order.
            for (const auto* holder : notes)
                kit.addEvent (holder->message);
            continue;
        }
        const auto target = folder.getChildFile (juce::String (kInstNames[row]) + suffix);
        if (writeSingleTrackMidiFile (notes, juce::String (kInstNames[row]).replaceCharacter ('_', ' '), target))
            files.add (target.getFullPathName());
    }
    if (shiftHeld && kit.getNumEvents() > 0)
    {
        const auto target = folder.getChildFile ("TAMRIL_Drums" + suffix);
        if (writeSingleTrackMidiFile (kit, kKitTrackName, target))
            files.add (target.getFullPathName());
    }
    if (!files.isEmpty())
        Services::get().dragFilesOut (files, true, this);
}
