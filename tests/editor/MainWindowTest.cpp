// The main window's control tree: what each application state, tab and
// sub-tab shows and enables, the layout numbers, the tab switches and the
// wiring of the child views.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "editor/PluginEditor.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"
#include "library/LibraryTableModel.h"

#include <gtest/gtest.h>
#include <set>

using tamril::test::makeEditor;
using tamril::test::pumpFor;
using tamril::test::pumpUntil;
using Rect = juce::Rectangle<int>;

namespace
{
// Writes the three fields straight into the editor and lets updateUIState derive the rest, without
// going through selectResultTab. A test about saving views or stopping playback on a tab switch
// has to click a tab or call selectResultTab instead. Because of the defaults, a call that names
// just a state also puts tab and sub-tab back to 0.
void setState (VexlorAudioProcessorEditor& ed, int state, int tab = 0, int subTab = 0)
{
    ed.appState = state;
    // The cast lets the table test below count through the tabs as plain numbers 0 to 2.
    ed.activeTab = (VexlorAudioProcessorEditor::ActiveTab)tab;
    ed.activeSubTab = subTab;
    ed.updateUIState();
}

// Everything updateUIState and resized may change, for every component below
// the editor.
juce::String describeTree (juce::Component& root)
{
    // Turns the whole tree into one text with a line per component, so that two snapshots can be
    // compared with a single string test and a failure prints both of them.
    juce::String out;
    // A lambda cannot name itself, so the recursion goes through a std::function that the lambda
    // captures by reference. The path is built from child positions: "/0/2" is the third child of
    // the root's first child, so a changed child order shows up as a difference as well.
    std::function<void (juce::Component&, const juce::String&)> walk = [&] (juce::Component& c, const juce::String& path)
    {
        // Alpha belongs to the snapshot because stem meters are dimmed through it, not through
        // their enabled flag.
        out << path << " v" << (int)c.isVisible() << " e" << (int)c.isEnabled() << " " << c.getBounds().toString()
            << " a" << c.getAlpha();
        // Version buttons and pads change their radio group, click toggling, "unavailable"
        // property and tooltip with the availability of a sample, so a button needs more than the
        // common fields.
        if (auto* b = dynamic_cast<juce::Button*> (&c))
            out << " t" << (int)b->getToggleState() << " r" << b->getRadioGroupId() << " c" << (int)b->getClickingTogglesState()
                << " u" << (int)c.getProperties().contains ("unavailable") << " '" << b->getTooltip() << "'";
        if (auto* l = dynamic_cast<juce::Label*> (&c))
            out << " '" << l->getText() << "'";
        out << "\n";
        int i = 0;
        for (auto* child : c.getChildren())
            walk (*child, path + "/" + juce::String (i++));
    };
    walk (root, "");
    return out;
}

// Writes a 220 Hz sine of the given length at 44.1 kHz below the test's own temporary folder and
// returns the file. The tests use it where a view has to be held inside a song of known length.
juce::File writeSong (const tamril::test::ScopedTestHome& home, double seconds)
{
    const auto file = home.temp().getChildFile ("song.wav");
    file.getParentDirectory().createDirectory();
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // has to return a File.
    EXPECT_TRUE (tamril::test::writeAudioFile (file, tamril::test::makeSine (220.0, seconds, 44100.0), 44100.0));
    return file;
}

// Gives the editor a song without a full import, then waits for its length. Since the function
// returns void, ASSERT may be used, but a failure leaves just this helper: the calling test
// carries on with a thumbnail that has no usable length.
void loadTrackThumbnail (VexlorAudioProcessorEditor& ed, const juce::File& file, double seconds)
{
    ed.trackThumbnail.setSource (new juce::FileInputSource (file));
    // The length becomes known while messages are pumped, not when setSource returns. The margin
    // allows for rounding: for a song of 3.0 seconds, anything above 2.99 ends the wait.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed.trackThumbnail.getTotalLength() > seconds - 0.01; },
                            5000));
}
} // namespace

//==============================================================================
// One table over every state, tab and sub-tab: what is visible and enabled.
TEST (MainWindow, VisibleAndEnabledSetsFollowStateTabAndSubTab)
{
    // Declared first in this and the other tests so that it is destroyed last: the processor and
    // the editor live and close down inside the test home. The processor in turn comes before the
    // editor that is made from it.
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto& e = *ed;

    // Names the rules by which a control is shown or enabled. S is the application state, T the
    // tab and U the sub-tab, the same three numbers that setState takes. State 3 is the running
    // analysis and state 4 the results.
    enum Show
    {
        always,
        never,
        notEmpty,     // S != 0
        preAnalysis,  // S 1 or 2
        fileLoaded,   // S 1
        modeChosen,   // S 2
        empty,        // S 0
        summaryTab,   // S 4, T 0
        editorTab,    // S 4, T 1
        drumsSubTab,  // S 4, T 1, U 0
        extractorTab, // S 4, T 2
        summaryOrExtractor,
        overviewBar,     // pre-analysis, or S 4 on T 0 or 2
        results,         // S 4
        notAnalysing,    // S != 3
        playable,        // pre-analysis, or S 4 off T 2
        resultsTimeline, // S 4 off T 2
        notResults       // S != 4
    };
    // Evaluates one rule for one combination. Tab and sub-tab count in state 4 alone, so a
    // leftover tab must not leak into other states: `playable` is true for S 2, T 2 but false for
    // S 4, T 2, and `editorTab` is false for S 1, T 1.
    auto holds = [] (Show rule, int S, int T, int U)
    {
        switch (rule)
        {
            case always:
                return true;
            case never:
                return false;
            case notEmpty:
                return S != 0;
            case preAnalysis:
                return S == 1 || S == 2;
            case fileLoaded:
                return S == 1;
            case modeChosen:
                return S == 2;
            case empty:
                return S == 0;
            case summaryTab:
                return S == 4 && T == 0;
            case editorTab:
                return S == 4 && T == 1;
            case drumsSubTab:
                return S == 4 && T == 1 && U == 0;
            case extractorTab:
                return S == 4 && T == 2;
            case summaryOrExtractor:
                return S == 4 && T != 1;
            // State 3 matches neither half, so the overview bar has to disappear while an analysis
            // runs and come back with the results.
            case overviewBar:
                return S == 1 || S == 2 || (S == 4 && T != 1);
            case results:
                return S == 4;
            case notAnalysing:
                return S != 3;
            case playable:
                return S == 1 || S == 2 || (S == 4 && T != 2);
            case resultsTimeline:
                return S == 4 && T != 2;
            case notResults:
                return S != 4;
        }
        // Each enumerator returns inside the switch; this line gives the lambda a value on the
        // path after it. A new rule without its own case would end here and count as false.
        return false;
    };

    // One control with its two rules. The pointer aims at a member of the editor, so the rows must
    // not be used after the editor is gone.
    struct Row
    {
        const char* name;
        juce::Component* c;
        Show visible;
        Show enabled; // `always` where the state leaves enabling alone
    };
    // In the second column `always` means "not checked", while `never` is a real check: page 1 has
    // to be disabled in every combination, because the 4/4 signature is selected throughout. A
    // control that should be tested as enabled in all states cannot be expressed with `always`
    // here.
    std::vector<Row> rows{
        {"Settings", &e.settingsMenuButton, always, notAnalysing},
        {"Library", &e.libraryMenuButton, always, notAnalysing},
        {"File", &e.fileMenuButton, always, always},
        {"import card", &e.importCardButton, empty, always},
        {"FULL MIX card", &e.fullMixCardButton, fileLoaded, always},
        {"DRUMS card", &e.drumOnlyCardButton, fileLoaded, always},
        {"START ANALYSIS", &e.startAnalysisButton, modeChosen, modeChosen},
        {"title", &e.songTitleLabel, notEmpty, always},
        {"play", &e.playButton, notEmpty, playable},
        {"stop", &e.stopButton, notEmpty, playable},
        {"repeat", &e.repeatButton, notEmpty, resultsTimeline},
        {"metronome", &e.metronomeButton, notEmpty, resultsTimeline},
        {"metronome volume", &e.metronomeVolumeSlider, notEmpty, results},
        {"BPM box", &e.bpmBox, notEmpty, resultsTimeline},
        {"BPM", &e.bpmCaptionLabel, notEmpty, resultsTimeline},
        {"TIME read-out", &e.timeDisplayLabel, notEmpty, resultsTimeline},
        {"TIME", &e.timeCaptionLabel, notEmpty, resultsTimeline},
        {"OUT", &e.outCaptionLabel, notEmpty, always},
        {"output meter", &e.outputMeter, notEmpty, always},
        {"CPU", &e.cpuCaptionLabel, notEmpty, always},
        {"CPU read-out", &e.cpuValueLabel, notEmpty, always},
        {"AI SUMMARY", &e.summaryTabButton, notEmpty, results},
        {"EDITOR & EXPORT", &e.editorTabButton, notEmpty, results},
        {"SAMPLE EXTRACTOR", &e.extractorTabButton, notEmpty, results},
        {"RESET GRID", &e.resetGridButton, summaryTab, results},
        {"DYNAMIC GRID", &e.dynamicGridButton, summaryTab, results},
        {"BPM DEBUG", &e.bpmDebugButton, never, results},
        {"average BPM", &e.averageBpmLabel, never, always},
        {"Match", &e.matchBpmButton, never, always},
        {"RESET ALL", &e.resetAllButton, extractorTab, always},
        {"RE-ANALYZE SAMPLES", &e.reanalyzeSamplesButton, extractorTab, always},
        {"overview bar", &e.extractorOverviewBar, overviewBar, always},
        {"sample extractor", &e.sampleExtractor, summaryOrExtractor, always},
        {"Full_Mixes table", &e.fullMixesTable, notResults, always},
        {"patterns title", &e.patternsTitleLabel, summaryTab, always},
        {"best samples title", &e.bestSamplesTitleLabel, summaryTab, always},
        {"pattern play", &e.sequencerPlayButton, summaryTab, always},
        {"MIDI", &e.midiModeButton, summaryTab, always},
        {"AUDIO", &e.audioModeButton, summaryTab, always},
        {"pattern info", &e.patternInfoLabel, summaryTab, always},
        {"JUMP TO EDITOR", &e.jumpToEditorButton, summaryTab, always},
        {"JUMP TO EXTRACTOR", &e.jumpToExtractorButton, summaryTab, always},
        {"time signature", &e.timeSignatureCombo, summaryTab, always},
        {"page 1", &e.patternPage1Button, summaryTab, never}, // 4/4 selected
        {"SHAKER row", &e.sequencerLaneButtons[tamril::drums::rowShaker], summaryTab, always},
        {"version 3", &e.versionButtons[2], summaryTab, always},
        {"LENGTH:", &e.lengthCaptionLabel, summaryTab, always},
        {"VOCALS", &e.stemButtons[3], summaryTab, always},
        {"VOCALS meter", &e.stemMeters[3], summaryTab, always},
        {"DRUMS & MIDI", &e.drumsMidiTabButton, editorTab, always},
        {"INSTRUMENTAL MIDI", &e.instrumentalMidiTabButton, editorTab, always},
        {"drum editor", &e.drumEditor, drumsSubTab, always},
        {"SMART SNAP", &e.drumEditor.magnetButton, drumsSubTab, always},
        {"RESET EDITOR", &e.drumEditor.resetEditorButton, drumsSubTab, always},
        {"drum editor range", &e.drumEditor.rangeCombo, drumsSubTab, always},
        {"drum editor download", &e.drumEditor.downloadButton, drumsSubTab, always},
        {"extractor view mode", &e.sampleExtractor.aiBuilderButton, extractorTab, always},
        // The extractor's own heading: the window never takes it over or
        // hides it (before, it did, and "SAMPLE LIBRARY" never showed).
        {"SAMPLE LIBRARY heading", &e.sampleExtractor.libraryHeaderLabel, always, always},
    };

    // Runs all 5 x 3 x 2 = 30 combinations on the same editor, including ones such as S 0 with T
    // 2. Each combination therefore starts from what the one before it left behind, which exposes
    // a flag that is set on one path and not cleared on another.
    for (int S = 0; S <= 4; ++S)
        for (int T = 0; T <= 2; ++T)
            for (int U = 0; U <= 1; ++U)
            {
                setState (e, S, T, U);
                const auto where = juce::String ("S") + juce::String (S) + " T" + juce::String (T) + " U" + juce::String (U);
                for (auto& r : rows)
                {
                    // isVisible reads a component's own flag and ignores its parents. That is why
                    // the library heading can be listed as `always` even in states where the
                    // extractor around it is hidden. isEnabled, in contrast, also takes the
                    // parents into account.
                    EXPECT_EQ (r.c->isVisible(), holds (r.visible, S, T, U)) << r.name << " visible, " << where;
                    if (r.enabled != always)
                    {
                        EXPECT_EQ (r.c->isEnabled(), holds (r.enabled, S, T, U)) << r.name << " enabled, " << where;
                    }
                }

                // The row for the heading proves just its visible flag. On the extractor tab,
                // where it should really be seen, it also needs to be a child of the extractor,
                // with its own text and a place that is not empty.
                if (S == 4 && T == 2)
                {
                    const auto& heading = e.sampleExtractor.libraryHeaderLabel;
                    EXPECT_EQ (heading.getParentComponent(), &e.sampleExtractor) << where;
                    EXPECT_EQ (heading.getText(), "SAMPLE LIBRARY") << where;
                    EXPECT_FALSE (heading.getBounds().isEmpty()) << where;
                }

                // The tabs show the active one only with results.
                EXPECT_EQ (e.summaryTabButton.getToggleState(), S == 4 && T == 0) << where;
                EXPECT_EQ (e.extractorTabButton.getToggleState(), S == 4 && T == 2) << where;
                // The two sub-tab buttons are shown on this tab alone, so their toggle state is
                // left unspecified elsewhere.
                if (S == 4 && T == 1)
                {
                    EXPECT_EQ (e.drumsMidiTabButton.getToggleState(), U == 0) << where;
                    EXPECT_EQ (e.instrumentalMidiTabButton.getToggleState(), U == 1) << where;
                }
                // One extractor component serves two tabs: compact on the summary, full on its own
                // tab. The flag has to drop back to false as soon as the summary is left.
                EXPECT_EQ (e.sampleExtractor.summaryPresentation, S == 4 && T == 0) << where;

                // A second call changes nothing at all.
                const auto before = describeTree (e);
                // updateUIState may be called many times in a row, for instance once per mouse
                // move in a drag, so it must set values and not accumulate or flip them. Comparing
                // the whole tree also covers controls that have no row in the table.
                e.updateUIState();
                EXPECT_EQ (describeTree (e), before) << where;
            }
}

// In state 3 the header's Settings and Library and every tab are disabled; on
// the SAMPLE EXTRACTOR tab the song transport is off but the metronome
// volume is not.
TEST (MainWindow, AnalysingAndExtractorTabDisableWhatCannotWork)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);

    setState (*ed, AppState::analysing);
    for (auto* c : std::initializer_list<juce::Component*>{&ed->settingsMenuButton, &ed->libraryMenuButton, &ed->summaryTabButton,
                                                           &ed->editorTabButton, &ed->extractorTabButton})
        EXPECT_FALSE (c->isEnabled());
    // The header is disabled during an analysis but not emptied: the title stays, as in every
    // state other than the empty one.
    EXPECT_TRUE (ed->songTitleLabel.isVisible());

    setState (*ed, AppState::results, VexlorAudioProcessorEditor::sampleExtractorTab);
    // The element type is spelled out because buttons, the tempo box and a label have different
    // pointer types, from which the list could not deduce a common one.
    for (auto* c : std::initializer_list<juce::Component*>{&ed->playButton, &ed->stopButton, &ed->repeatButton, &ed->metronomeButton,
                                                           &ed->bpmBox, &ed->timeDisplayLabel})
        EXPECT_FALSE (c->isEnabled());
    // The volume follows the rule "results on any tab", while the transport controls above also
    // require a tab other than the extractor.
    EXPECT_TRUE (ed->metronomeVolumeSlider.isEnabled());
}

TEST (MainWindow, DrumsOnlyAnalysisDisablesTheOtherStems)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);

    // The order matters: DRUMS_ONLY comes first, so the second round on the same editor proves
    // that the other stems are enabled again and their meters return to full alpha.
    for (auto mode : {"DRUMS_ONLY", "FULL_MIX"})
    {
        // Set before setState, because the updateUIState call inside it is what applies the mode
        // to the stem controls.
        ed->analysisMode = mode;
        setState (*ed, AppState::results, VexlorAudioProcessorEditor::aiSummaryTab);
        const bool drumsOnly = juce::String (mode) == "DRUMS_ONLY";
        EXPECT_TRUE (ed->stemButtons[0].isEnabled());
        EXPECT_FLOAT_EQ (ed->stemMeters[0].getAlpha(), 1.0f);
        // Stem 0 is DRUMS and stays usable in both modes, so the mode-dependent checks begin at 1;
        // VOCALS is 3.
        for (size_t i = 1; i < 4; ++i)
        {
            EXPECT_EQ (ed->stemButtons[i].isEnabled(), !drumsOnly) << mode << " " << i;
            EXPECT_EQ (ed->stemVolumeSliders[i].isEnabled(), !drumsOnly) << mode << " " << i;
            EXPECT_EQ (ed->stemPanSliders[i].isEnabled(), !drumsOnly) << mode << " " << i;
            // Meters take no input, so an unused stem is shown by dimming its meter to 0.2.
            EXPECT_FLOAT_EQ (ed->stemMeters[i].getAlpha(), drumsOnly ? 0.2f : 1.0f) << mode << " " << i;
        }
    }

    // Right after construction only DRUMS is on.
    VexlorAudioProcessor p2;
    // A new pair is needed because the first editor has already been through two result states. No
    // setState follows here, so the toggles are those the constructor left.
    auto fresh = makeEditor (p2);
    EXPECT_TRUE (fresh->stemButtons[0].getToggleState());
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FALSE (fresh->stemButtons[i].getToggleState());
}

// Versions beyond what the instrument has, and pads of instruments the song
// does not have, are plain buttons that say why; the compact sample panel
// shows one pad per instrument.
TEST (MainWindow, VersionAndPadAvailability)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    juce::Array<juce::AudioBuffer<float>> kick;
    // Two audible versions: a silent buffer is no sample (below the kick's minimum peak).
    for (int v = 0; v < 2; ++v)
    {
        // One channel of 100 samples is enough, as availability depends on the peak. The clear is
        // required: JUCE leaves the contents of a new buffer undefined, and stray values could
        // decide the result.
        juce::AudioBuffer<float> hit (1, 100);
        hit.clear();
        hit.setSample (0, 10, 0.5f);
        kick.add (hit);
    }
    // A third entry with no samples at all. The array has size 3, yet version 3 must count as
    // missing, so counting entries would give the wrong answer.
    kick.add (juce::AudioBuffer<float>());
    // Filled before the editor is made and before setState, so the sample is already there when
    // availability is worked out.
    p.padVersionBuffers["Kick"] = kick;
    auto ed = makeEditor (p);
    ed->summaryInstrument = "Kick";
    setState (*ed, AppState::results, VexlorAudioProcessorEditor::aiSummaryTab);

    // Covers two ways of being missing: index 2 has an entry without audio, index 3 lies beyond
    // the array. Both must look the same to the user.
    for (int i = 0; i < 4; ++i)
    {
        const bool available = i < 2;
        // The main window and the extractor each have their own row of version buttons for the
        // same sample. They are checked side by side so that the two cannot drift apart; the casts
        // bring both to the common button type.
        for (auto* b : {static_cast<juce::Button*> (&ed->versionButtons[(size_t)i]), static_cast<juce::Button*> (ed->sampleExtractor.versionButtons[i])})
        {
            const bool mine = b == &ed->versionButtons[(size_t)i];
            SCOPED_TRACE (juce::String (mine ? "editor" : "extractor") + " version " + juce::String (i + 1));
            // An unavailable version is not disabled. It is told apart by the toggling, group,
            // property and tooltip checked below.
            EXPECT_TRUE (b->isEnabled());
            EXPECT_EQ (b->getClickingTogglesState(), available);
            // Group 0 means "no radio group" in JUCE. An unavailable button has to leave its
            // group, otherwise switching it on would switch off the version that is selected.
            EXPECT_EQ (b->getRadioGroupId(), available ? (mine ? 300 : 3001) : 0);
            // The presence of the property is what counts here, so a button that becomes available
            // must have it removed, not set to false.
            EXPECT_EQ (b->getProperties().contains ("unavailable"), !available);
            EXPECT_EQ (b->getTooltip(), available ? juce::String() : juce::String ("Version not available for this sample"));
            if (!available)
            {
                EXPECT_FALSE (b->getToggleState());
            }
        }
    }

    // Pads have two different reasons for being unavailable. Pad 7 carries a fixed text, while
    // SNARE 1 just lacks a sample, because this test filled in nothing but "Kick". KICK 1 shows
    // the opposite case: it toggles, sits in the pads' radio group and has no mark.
    auto& pads = ed->sampleExtractor.padButtons;
    EXPECT_EQ (pads[7]->getTooltip(), "Currently Unavailable");
    EXPECT_TRUE ((bool)pads[7]->getProperties()["unavailable"]);
    EXPECT_FALSE (pads[7]->getClickingTogglesState());
    EXPECT_TRUE (pads[12]->getClickingTogglesState()); // KICK 1
    EXPECT_EQ (pads[12]->getRadioGroupId(), 8888);
    EXPECT_FALSE (pads[12]->getProperties().contains ("unavailable"));
    EXPECT_EQ (pads[14]->getTooltip(), "Not detected in this song"); // SNARE 1
    EXPECT_EQ (pads[14]->getRadioGroupId(), 0);

    // Eight pads in the compact panel. The full grid further down adds pad 7 and keeps the other
    // eight, and pads in neither set stay hidden in both presentations.
    const std::set<int> summaryPads{0, 1, 4, 8, 9, 11, 12, 14};
    for (int i = 0; i < pads.size(); ++i)
        EXPECT_EQ (pads[i]->isVisible(), summaryPads.count (i) == 1) << "pad " << i;
    EXPECT_FALSE (ed->sampleExtractor.startSlider.isVisible());
    EXPECT_TRUE (ed->sampleExtractor.reverseButton.isVisible());

    // The full presentation puts them back: START and END faders, GAIN a
    // knob, and the nine pads of the grid.
    setState (*ed, AppState::results, VexlorAudioProcessorEditor::sampleExtractorTab);
    // The same sliders and pads are reused by both presentations, so leaving the compact one has
    // to restore styles as well as visibility. A slider that was merely shown again could keep the
    // wrong style.
    EXPECT_FALSE (ed->sampleExtractor.summaryPresentation);
    EXPECT_EQ (ed->sampleExtractor.gainSlider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (ed->sampleExtractor.startSlider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_TRUE (ed->sampleExtractor.startSlider.isVisible());
    const std::set<int> gridPads{0, 1, 4, 7, 8, 9, 11, 12, 14};
    for (int i = 0; i < pads.size(); ++i)
        EXPECT_EQ (pads[i]->isVisible(), gridPads.count (i) == 1) << "pad " << i;
}

TEST (MainWindow, LayoutAt1000x650)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    // Every number below follows from this size, so the test stops here if the editor opens with
    // another one.
    ASSERT_EQ (ed->getBounds().getWidth(), 1000);
    ASSERT_EQ (ed->getBounds().getHeight(), 650);

    setState (*ed, AppState::empty);
    // A margin of 15 at the left, right and bottom: 1000 - 30 = 970 wide, and 27 + 608 = 635 = 650
    // - 15. The library panel ends on the same line, since 362 + 273 = 635.
    EXPECT_EQ (ed->contentArea, Rect (15, 27, 970, 608));
    EXPECT_EQ (ed->libraryPanelArea, Rect (15, 362, 970, 273));
    EXPECT_EQ (ed->importCardButton.getBounds(), Rect (440, 332, 120, 26));
    // The two tables share the panel's inner width: 970 less 10 at each side is 950, so each gets
    // 475. The first ends at 25 + 475 = 500, exactly where the second begins, and both end 10
    // above the panel's bottom edge.
    EXPECT_EQ (ed->fullMixesTable.getBounds(), Rect (25, 407, 475, 218));
    EXPECT_EQ (ed->isolatedDrumsTable.getBounds(), Rect (500, 407, 475, 218));
    EXPECT_EQ (ed->fileMenuButton.getBounds(), Rect (0, 0, 60, 25));
    EXPECT_EQ (ed->aboutMenuButton.getBounds(), Rect (270, 0, 60, 25));

    setState (*ed, AppState::fileLoaded);
    EXPECT_EQ (ed->fullMixCardButton.getBounds().getWidth(), 210);
    // The distance is measured from left edge to left edge: with cards 210 wide, a step of 230
    // leaves a gap of 20.
    EXPECT_EQ (ed->drumOnlyCardButton.getX() - ed->fullMixCardButton.getX(), 230);
    EXPECT_EQ (ed->extractorOverviewBar.getBounds(), ed->extractorWaveformArea);

    setState (*ed, AppState::results, VexlorAudioProcessorEditor::aiSummaryTab);
    EXPECT_EQ (ed->controlsStripArea, Rect (10, 67, 980, 50));
    EXPECT_EQ (ed->summaryTimelineArea, Rect (15, 127, 970, 125));
    EXPECT_EQ (ed->mixerArea, Rect (15, 257, 970, 115));
    // The lower half is split in two with a gap of 10: 970 / 2 - 5 = 480 for each side, the grid
    // ending at 495 and the sample panel starting at 505.
    EXPECT_EQ (ed->patternGridArea, Rect (15, 367, 480, 268));
    EXPECT_EQ (ed->samplePanelArea, Rect (505, 367, 480, 268));
    // Controls are centred vertically in the strip, whose middle is 67 + 25 = 92. The play button
    // runs from 77 to 107 and the lower tempo box from 79 to 105, both around that line.
    EXPECT_EQ (ed->playButton.getBounds(), Rect (20, 77, 45, 30));
    EXPECT_EQ (ed->bpmBox.getBounds(), Rect (215, 79, 85, 26));
    EXPECT_EQ (ed->extractorTabButton.getBounds(), Rect (840, 35, 145, 24));
    // The extractor fills its panel except for the top 65 pixels: 432 - 367 = 65, and 432 + 203 =
    // 635 is the panel's bottom again.
    EXPECT_EQ (ed->sampleExtractor.getBounds(), Rect (505, 432, 480, 203));
    // Areas of a state that is no longer shown must be emptied, not left with the numbers from the
    // empty state checked above.
    EXPECT_TRUE (ed->libraryPanelArea.isEmpty());
    EXPECT_FALSE (ed->fullMixesTable.isVisible());

    // The three tab-dependent tool pairs take the same place at the right.
    const auto gridTools = ed->resetGridButton.getBounds().getUnion (ed->dynamicGridButton.getBounds());
    setState (*ed, AppState::results, VexlorAudioProcessorEditor::editorExportTab, 1);
    // Read in sub-tab 1, where these two buttons are hidden and the drum editor itself has no
    // area. Their place must therefore come from the window's layout and not from the drum
    // editor's size.
    const auto editorTools = ed->drumEditor.resetEditorButton.getBounds().getUnion (ed->drumEditor.magnetButton.getBounds());
    EXPECT_TRUE (ed->drumEditor.getBounds().isEmpty());
    EXPECT_FALSE (ed->fullTrackTimelineArea.isEmpty());
    setState (*ed, AppState::results, VexlorAudioProcessorEditor::sampleExtractorTab);
    const auto extractorTools = ed->resetAllButton.getBounds().getUnion (ed->reanalyzeSamplesButton.getBounds());
    // The pairs differ in width, so just the right edge, top and height are compared. 980 is 10
    // inside the strip's right edge of 990, and 80 + 12 = 92 is once more the strip's middle.
    for (auto tools : {gridTools, editorTools, extractorTools})
    {
        EXPECT_EQ (tools.getRight(), 980);
        EXPECT_EQ (tools.getY(), 80);
        EXPECT_EQ (tools.getHeight(), 24);
    }
}

// A window narrower than the transport keeps every transport control at its
// size; only tabs, title and panels shrink.
TEST (MainWindow, NarrowWindowKeepsTransportSizes)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    setState (*ed, AppState::results, VexlorAudioProcessorEditor::aiSummaryTab);
    ed->setBounds (0, 0, 420, 650);
    // If a size limit kept the window wider than this, the checks below would pass without testing
    // a narrow layout.
    ASSERT_EQ (ed->getWidth(), 420);

    struct Size
    {
        juce::Component* c;
        int w, h;
    };
    for (auto s : {Size{&ed->playButton, 45, 30}, Size{&ed->bpmBox, 85, 26}, Size{&ed->metronomeButton, 40, 30},
                   Size{&ed->timeDisplayLabel, 85, 26}, Size{&ed->outputMeter, 120, 26}, Size{&ed->cpuValueLabel, 50, 26},
                   Size{&ed->resetGridButton, 85, 24}, Size{&ed->dynamicGridButton, 115, 24}})
    {
        EXPECT_EQ (s.c->getWidth(), s.w) << s.c->getName();
        EXPECT_EQ (s.c->getHeight(), s.h) << s.c->getName();
    }
    // With no room left the tabs shrink to a width of 0, which must not turn negative or take
    // space from the transport.
    EXPECT_EQ (ed->summaryTabButton.getWidth(), 0);
    // The same formula as at full size: 420 - 30 = 390 for the content, half of that less 5, so
    // 190.
    EXPECT_EQ (ed->patternGridArea.getWidth(), 390 / 2 - 5);
}

// Switching tabs keeps each view for the return, plays the drum lanes only on
// EDITOR & EXPORT and always stops the song.
TEST (MainWindow, TabSwitchesSaveRestoreAndStop)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    // The extractor's first view is limited by the length of the loaded song, so a real one is
    // needed: 3 seconds, shorter than the usual width of five.
    loadTrackThumbnail (*ed, writeSong (home, 3.0), 3.0);
    setState (*ed, AppState::results, VexlorAudioProcessorEditor::aiSummaryTab);

    // A range that differs from both the start and the end of the song, so that a saved view
    // cannot be mistaken for a default one.
    ed->visibleStart = 0.5;
    ed->visibleEnd = 2.5;
    // The extractor's kick has hits; the fourth is the one inspected.
    ed->drumEditor.lanes[tamril::drums::indexOf (tamril::drums::laneKick)]->notes = {{0.2, 0, 0.0}, {0.6, 0, 0.0}, {1.0, 0, 0.0}, {1.4, 0, 0.0}, {1.8, 0, 0.0}};
    ed->sampleExtractor.currentPeakIndex = 3;
    // Marks the song and the pattern preview as playing at once, in the editor and in the
    // processor, by setting the flags directly. The tab switch has to clear both kinds, whichever
    // was really running.
    ed->songPlaying = true;
    ed->playButton.activeState = true;
    ed->sequencerPreviewPlaying = true;
    ed->sequencerPlayButton.activeState = true;
    p.sequencerPlaying = true;

    // triggerClick posts a message and returns at once, so the result has to be waited for. Direct
    // calls of selectResultTab further down take effect before they return.
    ed->editorTabButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->activeTab == VexlorAudioProcessorEditor::editorExportTab; }));
    // Slot 0 holds the summary's view and slot 1, checked further down, the extractor's. The slot
    // is not the tab number, as the extractor is tab 2.
    EXPECT_TRUE (ed->tabViewStates[0].valid);
    EXPECT_DOUBLE_EQ (ed->tabViewStates[0].visibleStart, 0.5);
    EXPECT_DOUBLE_EQ (ed->tabViewStates[0].visibleEnd, 2.5);
    EXPECT_EQ (ed->tabViewStates[0].hitIndex, 3);
    // The mode is on just for this tab: both later switches, to the extractor and back to the
    // summary, expect it to be off again.
    EXPECT_TRUE (p.drumLaneMode);
    EXPECT_FALSE (ed->songPlaying);
    EXPECT_FALSE (ed->playButton.activeState);
    EXPECT_FALSE (p.isPlaying);
    EXPECT_FALSE (ed->sequencerPreviewPlaying);
    EXPECT_FALSE (ed->sequencerPlayButton.activeState);
    EXPECT_FALSE (p.sequencerPlaying);
    // -1 stands for no current step; a stopped preview must not leave a step marked in the grid.
    EXPECT_EQ (ed->sequencerCurrentStep, -1);
    // Once the preview has ended, the song's own play button is the active one again.
    EXPECT_EQ (ed->activePlayButton, &ed->playButton);
    EXPECT_TRUE (ed->editorTabButton.getToggleState());

    // The first visit of the extractor shows the whole of a song shorter
    // than five seconds, from its start.
    ed->visibleStart = 0.0;
    // Deliberately wider than the song, so that the range of 0 to 3 expected next cannot be left
    // over from here. It also shows that leaving EDITOR & EXPORT does not overwrite the summary's
    // saved view, which later comes back as 0.5 to 2.5.
    ed->visibleEnd = 30.0;
    ed->selectResultTab (VexlorAudioProcessorEditor::sampleExtractorTab);
    EXPECT_FALSE (p.drumLaneMode);
    EXPECT_NEAR (ed->visibleStart, 0.0, 1e-9);
    EXPECT_NEAR (ed->visibleEnd, 3.0, 1e-3);
    // The bar keeps its own copy of the view and of the song's length, so each change of view has
    // to be passed on to it.
    EXPECT_NEAR (ed->extractorOverviewBar.viewEnd, 3.0, 1e-3);
    EXPECT_NEAR (ed->extractorOverviewBar.totalEnd, 3.0, 1e-3);

    // Back on the summary the saved view returns; the extractor's is kept.
    ed->visibleStart = 1.0;
    ed->visibleEnd = 2.0;
    ed->songPlaying = true;
    ed->selectResultTab (VexlorAudioProcessorEditor::aiSummaryTab);
    // Leaving the extractor saves its view of 1.0 to 2.0 in its own slot before the summary's view
    // replaces the visible range. In the other order the summary's numbers would be stored here.
    EXPECT_TRUE (ed->tabViewStates[1].valid);
    EXPECT_DOUBLE_EQ (ed->tabViewStates[1].visibleStart, 1.0);
    EXPECT_DOUBLE_EQ (ed->visibleStart, 0.5);
    EXPECT_DOUBLE_EQ (ed->visibleEnd, 2.5);
    EXPECT_DOUBLE_EQ (ed->extractorOverviewBar.viewStart, 0.5);
    EXPECT_FALSE (ed->songPlaying);
    EXPECT_FALSE (p.drumLaneMode);

    // JUMP TO EXTRACTOR goes through the tab button's own click.
    ed->jumpToExtractorButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->activeTab == VexlorAudioProcessorEditor::sampleExtractorTab; }));
    EXPECT_TRUE (ed->extractorTabButton.getToggleState());

    // A sub-tab switch changes only the sub-tab.
    ed->selectResultTab (VexlorAudioProcessorEditor::editorExportTab);
    ed->instrumentalMidiTabButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->activeSubTab == 1; }));
    EXPECT_FALSE (ed->drumEditor.isVisible());
    EXPECT_TRUE (ed->instrumentalMidiTabButton.getToggleState());
}

// The loop and the selection belong to the user; only a pattern preview that
// played through the song transport takes them along when it ends. Before,
// every switch to EDITOR & EXPORT or SAMPLE EXTRACTOR reset them.
TEST (MainWindow, TabSwitchesResetTheLoopOnlyForASongTransportPreview)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    loadTrackThumbnail (*ed, writeSong (home, 3.0), 3.0);

    // The loop is reset when a preview is shown and does not run in the sequencer. In the fourth
    // case (shown, not in the sequencer) the range 1 to 2 becomes 0 to 3 and repeat goes off; in
    // the third (shown, in the sequencer) the range and repeat stay as they were.
    struct Case
    {
        VexlorAudioProcessorEditor::ActiveTab tab;
        bool previewShown, previewThroughSequencer, loopReset;
    };
    for (auto c : {Case{VexlorAudioProcessorEditor::editorExportTab, false, false, false},
                   Case{VexlorAudioProcessorEditor::sampleExtractorTab, false, false, false},
                   Case{VexlorAudioProcessorEditor::editorExportTab, true, true, false},
                   Case{VexlorAudioProcessorEditor::editorExportTab, true, false, true},
                   Case{VexlorAudioProcessorEditor::sampleExtractorTab, true, false, true}})
    {
        // Each round has to start from the summary again, because the round before left the editor
        // on another tab. The trim values and flags are set afterwards, as the previous round may
        // have reset them.
        setState (*ed, AppState::results, VexlorAudioProcessorEditor::aiSummaryTab);
        ed->trimStart = 1.0;
        ed->trimEnd = 2.0;
        ed->repeatButton.activeState = true;
        ed->sequencerPlayButton.activeState = c.previewShown;
        ed->sequencerPreviewPlaying = c.previewThroughSequencer;

        ed->selectResultTab (c.tab);
        const auto where = juce::String ((int)c.tab) + " shown " + juce::String ((int)c.previewShown) + " sequencer " + juce::String ((int)c.previewThroughSequencer);
        EXPECT_FALSE (ed->sequencerPlayButton.activeState) << where;
        EXPECT_FALSE (ed->sequencerPreviewPlaying) << where;
        EXPECT_EQ (ed->repeatButton.activeState, !c.loopReset) << where;
        // A reset means the whole song, from 0 to its measured length, and not an empty selection.
        EXPECT_DOUBLE_EQ (ed->trimStart, c.loopReset ? 0.0 : 1.0) << where;
        EXPECT_NEAR (ed->trimEnd, c.loopReset ? 3.0 : 2.0, 1e-3) << where;
    }
}

TEST (MainWindow, ModeCardsChooseTheAnalysisMode)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    // The file is not opened here; the path just supplies the title. Folder and extension are
    // dropped and the underscore becomes a space.
    ed->loadedFilePath = "/music/My_Song (Official Video).wav";
    setState (*ed, AppState::fileLoaded);
    EXPECT_EQ (ed->songTitleLabel.getText(), "My Song (Official Video)"); // only a time range in brackets goes

    for (auto [card, mode] : {std::make_pair (&ed->fullMixCardButton, "FULL_MIX"), std::make_pair (&ed->drumOnlyCardButton, "DRUMS_ONLY")})
    {
        // The first card leaves the editor in modeChosen, where the cards are hidden, so the
        // second round has to go back first.
        setState (*ed, AppState::fileLoaded);
        card->triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return ed->appState == AppState::modeChosen; }));
        EXPECT_EQ (ed->analysisMode, mode);
        EXPECT_TRUE (ed->startAnalysisButton.isVisible());
        EXPECT_FALSE (card->isVisible());
    }
}

//==============================================================================
// Every callback member of the child views is filled by the constructor.
TEST (MainWindow, ChildCallbacksAreSetAfterConstruction)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto& ex = ed->sampleExtractor;
    auto& de = ed->drumEditor;

    // Checks the wiring and not what a callback does. Each member is converted to bool, which is
    // false for an empty std::function. The list is written by hand, so a new callback is covered
    // only once it gets a row here.
    const std::vector<std::pair<const char*, bool>> set{
        {"full mixes open", (bool)ed->fullMixesModel->onOpenEntry},
        {"full mixes preview", (bool)ed->fullMixesModel->onPreview},
        {"isolated drums open", (bool)ed->isolatedDrumsModel->onOpenEntry},
        {"isolated drums preview", (bool)ed->isolatedDrumsModel->onPreview},
        {"onPatternsExtracted", (bool)de.onPatternsExtracted},
        {"onSeek", (bool)de.onSeek},
        {"onViewRangeChanged", (bool)de.onViewRangeChanged},
        {"onChanged", (bool)de.onChanged},
        {"onUndoRedoStateChanged", (bool)de.onUndoRedoStateChanged},
        {"drum editor Download", (bool)de.downloadButton.onClick},
        {"drum editor Export", (bool)de.exportDragButton.onDragStart},
        {"extractor download", (bool)ex.downloadAllButton.onClick},
        {"extractor drag", (bool)ex.exportAllButton.onDragStart},
        {"getDragFileForCurrentSample", (bool)ex.getDragFileForCurrentSample},
        {"DOWNLOAD SAMPLE", (bool)ex.downloadSampleButton.onClick},
        {"EXPORT (DRAG & DROP)", (bool)ex.exportDragButton.getDragFilePath},
        {"extractor onUndoRedoStateChanged", (bool)ex.onUndoRedoStateChanged},
        {"onInstrumentSelected", (bool)ex.onInstrumentSelected},
        {"onThresholdChanged", (bool)ex.onThresholdChanged},
        {"onPlayBuffer", (bool)ex.onPlayBuffer},
        {"onPlayRegion", (bool)ex.onPlayRegion},
        {"paintTimeline", (bool)ex.paintTimeline},
        {"onCentreOnTime", (bool)ex.onCentreOnTime},
        {"getLaneIndexForInstrument", (bool)ex.getLaneIndexForInstrument},
        {"hasSampleForInstrument", (bool)ex.hasSampleForInstrument},
        {"getVersionCountForInstrument", (bool)ex.getVersionCountForInstrument},
        {"placeOverviewBar", (bool)ex.placeOverviewBar},
        {"onTimelineWheel", (bool)ex.onTimelineWheel},
        {"onTimelinePan", (bool)ex.onTimelinePan},
        {"onTimelineUndo", (bool)ex.onTimelineUndo},
        {"onTimelineRedo", (bool)ex.onTimelineRedo},
        {"onLoadHitWindow", (bool)ex.onLoadHitWindow},
        {"onSetAsRawVersion", (bool)ex.onSetAsRawVersion},
        {"onPadSettingsChanged", (bool)ex.onPadSettingsChanged},
        {"onSettingsEdited", (bool)ex.onSettingsEdited},
        {"onResetAll", (bool)ex.onResetAll},
        {"onTimelineMouse", (bool)ex.onTimelineMouse},
        {"onAudition", (bool)ex.onAudition},
        {"extractor's third header button", (bool)ex.runAnalysisButton.onClick},
        {"overview onViewRangeChanged", (bool)ed->extractorOverviewBar.onViewRangeChanged},
        {"overview onDragStart", (bool)ed->extractorOverviewBar.onDragStart},
        {"overview onDragEnd", (bool)ed->extractorOverviewBar.onDragEnd},
        {"tempo box value", (bool)ed->bpmBox.onValueChange},
        {"tempo box popup", (bool)ed->bpmBox.onRightClick},
        {"metronome popup", (bool)ed->metronomeButton.onRightClick},
        {"metronome volume", (bool)ed->metronomeVolumeSlider.onValueChange},
        {"pattern export drag", (bool)ed->patternExportButton.onDragStart},
        {"samples export drag", (bool)ed->samplesExportButton.onDragStart},
        {"time signature", (bool)ed->timeSignatureCombo.onChange},
    };
    for (auto& [name, isSet] : set)
        EXPECT_TRUE (isSet) << name;

    // The lanes are made by the drum editor and connected by the window, so each one needs its own
    // full set; the trace names the lane that was missed.
    for (int l = 0; l < de.lanes.size(); ++l)
    {
        auto& lane = *de.lanes[l];
        SCOPED_TRACE (lane.laneName);
        for (bool isSet : {(bool)lane.onMuteSoloChanged, (bool)lane.onExportMidiClicked, (bool)lane.onExportMidiDragged,
                           (bool)lane.onVolumeChanged, (bool)lane.onPanChanged, (bool)lane.onThresholdChanged,
                           (bool)lane.onEnvelopeChanged, (bool)lane.onOnsetEnvelopeChanged})
            EXPECT_TRUE (isSet);
    }
    for (auto* b : ex.padButtons)
        EXPECT_TRUE ((bool)b->onClick) << b->getButtonText();
    for (auto* b : ex.versionButtons)
        EXPECT_TRUE ((bool)b->onClick);
}

// A mute or solo change copies every lane's state, each into the processor
// lane of the same instrument.
TEST (MainWindow, MuteOrSoloCopiesAllNineLanes)
{
    using namespace tamril::drums;
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto& lanes = ed->drumEditor.lanes;

    // Starts with every processor lane muted and soloed. A lane that the copy skips then keeps its
    // wrong `true` and fails, instead of matching a default by chance.
    for (auto a : allOf<AnalysisInstrument>)
    {
        p.laneMute[a] = true;
        p.laneSolo[a] = true;
    }
    // Without a notification the buttons change but no callback runs, so the processor still holds
    // the old values. The one click on the kick must then carry all of these over.
    lanes[indexOf (laneOpenHat)]->muteButton.setToggleState (true, juce::dontSendNotification);
    lanes[indexOf (laneShaker)]->muteButton.setToggleState (true, juce::dontSendNotification);
    lanes[indexOf (laneToms)]->soloButton.setToggleState (true, juce::dontSendNotification);

    lanes[indexOf (laneKick)]->muteButton.triggerClick(); // the kick goes mute; the others come along
    // Waits for the kick's solo to go off. Its mute would be useless as a signal, because it was
    // set to true above and is still true after the click.
    ASSERT_TRUE (pumpUntil ([&]
                            { return !p.laneSolo[analysisKick].load(); }));

    EXPECT_TRUE (p.laneMute[analysisKick]);
    EXPECT_TRUE (p.laneMute[analysisOpenHats]);
    EXPECT_TRUE (p.laneMute[analysisShaker]);
    EXPECT_TRUE (p.laneSolo[analysisToms]);
    // Together with the three muted lanes above these six make up all nine; in the same way, eight
    // lanes without solo and the toms complete the set below. Editor lanes and processor lanes are
    // indexed by different enums, so a value has to travel by instrument and not by position.
    for (auto a : {analysisSnare, analysisHiHats, analysisToms, analysisRide, analysisClaps, analysisCrash})
        EXPECT_FALSE (p.laneMute[a]) << kAnalysisKeyStems[a];
    for (auto a : {analysisKick, analysisSnare, analysisHiHats, analysisOpenHats, analysisRide, analysisClaps, analysisCrash, analysisShaker})
        EXPECT_FALSE (p.laneSolo[a]) << kAnalysisKeyStems[a];
}

// The lane strips reach the processor lane of the same instrument; the onset
// envelope arrives with the divisor the lane itself measures it against.
TEST (MainWindow, LaneSettingsReachTheProcessorLane)
{
    using namespace tamril::drums;
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto& lanes = ed->drumEditor.lanes;

    // The synchronous notification runs the callback before setValue returns, so the processor can
    // be checked on the next line without pumping messages.
    lanes[indexOf (laneRide)]->volumeSlider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.laneGain[analysisRide], 0.5f);
    lanes[indexOf (laneClap)]->panSlider.setValue (-0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.lanePan[analysisClaps], -0.25f);
    lanes[indexOf (laneToms)]->onThresholdChanged (0.3f);
    EXPECT_FLOAT_EQ (p.laneThreshold[analysisToms], 0.3f);
    lanes[indexOf (laneOpenHat)]->attackSlider.setValue (7.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.laneAttackMs[analysisOpenHats], 7.0f);

    // What the gate compares with the threshold is value / divisor. A faint
    // envelope (largest value below 0.15) stays unscaled; before, it was
    // divided by its own largest value and opened the gate on noise.
    struct Case
    {
        juce::Array<double> envelope;
        float divisor;
        double gateSeesAtIndex1;
    };
    // Traced at index 1: the largest value 4.0 is the divisor, 2.0 / 4.0 = 0.5. With a largest
    // value of 0.1 the divisor stays 1, so 0.05 remains 0.05. A largest value of 0.3 is above the
    // limit: 0.15 / 0.3 = 0.5. An empty envelope gets divisor 1, which avoids dividing by zero.
    for (const auto& c : {Case{{0.0, 2.0, 4.0, 1.0}, 4.0f, 0.5},
                          Case{{0.0, 0.05, 0.1, 0.02}, 1.0f, 0.05},
                          Case{{0.0, 0.15, 0.3}, 0.3f, 0.5},
                          Case{{}, 1.0f, 0.0}})
    {
        lanes[indexOf (laneHiHats)]->setOnsetEnvelope (c.envelope);
        EXPECT_FLOAT_EQ (lanes[indexOf (laneHiHats)]->envelopeNormaliser, c.divisor);
        // Envelope and divisor belong together and are read under one lock. It ends with the loop
        // body, before the next round sets a new envelope; a JUCE SpinLock is not re-entrant, so
        // holding it longer could block this thread on itself.
        const juce::SpinLock::ScopedLockType sl (p.laneEnvelopeLock);
        const auto& env = p.laneEnvelope[analysisHiHats];
        EXPECT_EQ (env, c.envelope);
        EXPECT_FLOAT_EQ (p.laneEnvelopePeak[analysisHiHats], c.divisor);
        // The empty envelope has no index 1 to look at.
        if (env.size() > 1)
        {
            EXPECT_NEAR (env[1] / p.laneEnvelopePeak[analysisHiHats], c.gateSeesAtIndex1, 1e-6);
        }
    }
    // The hi-hats received four envelopes in turn; the kick must not have received one by mistake.
    const juce::SpinLock::ScopedLockType sl (p.laneEnvelopeLock);
    EXPECT_TRUE (p.laneEnvelope[analysisKick].isEmpty());
}

// Mended: updateUIState restarted the 16 ms timer on every call, so a grid
// drag (one call per mouse move) kept the timer from ever ticking.
TEST (MainWindow, UpdateUIStateLeavesARunningTimerAlone)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    setState (*ed, AppState::results);

    // Other timers of the program keep the timer thread's countdowns fresh;
    // a 1 ms one makes that certain, so a restart always pushes the tick back.
    struct Busy : juce::Timer
    {
        void timerCallback() override {}
    } busy;
    busy.startTimer (1);

    // The counter moves when the editor's timer ticks, so a change proves that a callback really
    // ran. A running timer flag alone would not show that.
    const int before = VexlorAudioProcessorEditor::cpuTick;
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                // Each round pumps for far less than one timer interval. If the
                                // call restarted the countdown, it would begin again at 16 every
                                // round, the tick would not come and the wait would run out.
                                ed->updateUIState(); // as a drag does, far more often than 16 ms
                                pumpFor (2);
                                return VexlorAudioProcessorEditor::cpuTick != before; },
                            3000));

    // A stopped timer is started again, except while an analysis runs.
    ed->stopTimer();
    // Set while the timer is stopped: updateUIState must leave it stopped in this state and start
    // it with its usual interval in the next one.
    setState (*ed, AppState::analysing);
    EXPECT_FALSE (ed->isTimerRunning());
    setState (*ed, AppState::modeChosen);
    EXPECT_TRUE (ed->isTimerRunning());
    EXPECT_EQ (ed->getTimerInterval(), 16);
}

// The shaker row has no sample: its button never toggles, the row stays muted
// and a click says so; the other rows mute and unmute.
TEST (MainWindow, SequencerRowButtons)
{
    tamril::test::ScopedTestHome home;
    // Collects notices in a list, so the click on the shaker row can be checked without a real
    // message box waiting for an answer.
    tamril::test::ScopedFakePlatformServices fake;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    setState (*ed, AppState::results);

    auto& shaker = ed->sequencerLaneButtons[tamril::drums::rowShaker];
    EXPECT_EQ (shaker.getTooltip(), "Currently Unavailable");
    // Muted from the start, and still muted after the click further down.
    EXPECT_TRUE (ed->sequencerLaneMutes[tamril::drums::rowShaker]);
    shaker.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->count (tamril::test::FakePlatformServices::Kind::notice) == 1; }));
    const auto* notice = fake->lastOf (tamril::test::FakePlatformServices::Kind::notice);
    // Stops here on a null pointer, since the lines below read through it.
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->title, "Shaker");
    EXPECT_EQ (notice->message, "Currently Unavailable");
    EXPECT_EQ (notice->icon, tamril::platform::PlatformServices::Icon::warning);
    EXPECT_FALSE (shaker.getToggleState());
    EXPECT_TRUE (ed->sequencerLaneMutes[tamril::drums::rowShaker]);

    // A row switches on and off only when the song has its sample.
    ed->sampleExtractor.hasSampleForInstrument = [] (const juce::String&)
    { return true; };
    auto& snare = ed->sequencerLaneButtons[tamril::drums::rowSnare];
    // The button's toggle state is the opposite of the mute: on means the row is heard. The first
    // click must mute the row and the second bring it back.
    EXPECT_TRUE (snare.getToggleState());
    snare.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->sequencerLaneMutes[tamril::drums::rowSnare]; }));
    EXPECT_FALSE (snare.getToggleState());
    snare.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return !ed->sequencerLaneMutes[tamril::drums::rowSnare]; }));
}

// Centring the extractor's view on a time keeps its width inside the song.
// Before, a view wider than the song, centred near its start, ran past the end.
TEST (MainWindow, ExtractorViewCentresInsideTheSong)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    loadTrackThumbnail (*ed, writeSong (home, 3.0), 3.0);
    setState (*ed, AppState::results, VexlorAudioProcessorEditor::sampleExtractorTab);
    ed->sampleExtractor.summaryPresentation = false;
    // The measured length is used and not 3.0, because the results are compared to within 1e-9 and
    // the thumbnail's length may differ slightly from the requested one.
    const double length = ed->trackThumbnail.getTotalLength();

    struct Case
    {
        double width, time, start, end;
    };
    // The wanted start is the time less half the width. Case 1: 1.5 - 0.5 = 1.0. Case 2: 0.2 - 0.5
    // = -0.3, moved to 0 with the width kept. Case 3: 2.4 to 3.4, moved back to end with the song.
    // Case 4: -0.5 to 3.5 exceeds both ends, so the width itself has to shrink.
    const Case cases[] = {
        {1.0, 1.5, 1.0, 2.0},             // centred
        {1.0, 0.2, 0.0, 1.0},             // held at the start
        {1.0, 2.9, length - 1.0, length}, // held at the end
        {4.0, 1.5, 0.0, length},          // wider than the song: the whole song
    };
    for (const auto& c : cases)
    {
        // The width is not passed to the callback but taken from the visible range, so each case
        // sets it up anew after the last one has moved it.
        ed->visibleStart = 0.0;
        ed->visibleEnd = c.width;
        ASSERT_TRUE (ed->sampleExtractor.onCentreOnTime);
        ed->sampleExtractor.onCentreOnTime (c.time);
        EXPECT_NEAR (ed->visibleStart, c.start, 1e-9) << c.width << " " << c.time;
        EXPECT_NEAR (ed->visibleEnd, c.end, 1e-9) << c.width << " " << c.time;
        EXPECT_NEAR (ed->extractorOverviewBar.viewEnd, c.end, 1e-9);
    }
}
