/*
 * Checks where the standalone application keeps its settings and when a quit request is allowed to
 * end it. There is no window: the tests call the application object directly, and a fake platform
 * layer records questions and notices and lets a test answer them. A request either stops the
 * program or posts a question to the message loop, so the tests pump messages before they look for
 * one. Each test sets up its temporary home first, because the settings path is worked out from
 * it. The processor is shared by application and editor, which fixes the order of deletion.
 */
#include "app/PluginProcessor.h"
#include "app/TamrilStandaloneFilterApp.h"
#include "editor/PluginEditor.h"
#include "support/FakePlatformServices.h"
#include "app/TestApplication.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::test::FakePlatformServices;
using tamril::test::pumpFor;
using tamril::test::pumpUntil;
using tamril::test::TestApp;

namespace
{
juce::File hostPropertyFile (const tamril::test::ScopedTestHome& home)
{
    return home.home().getChildFile (".TAMRIL").getChildFile ("TAMRIL.settings");
}

// Writes the XML layout of a JUCE properties file by hand, a PROPERTIES root with one VALUE
// element per key, so a test can put settings on disk before any application object exists.
void writeHostProperties (const juce::File& file, const juce::StringPairArray& values)
{
    juce::XmlElement root ("PROPERTIES");
    for (auto& key : values.getAllKeys())
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", values[key]);
    }
    // A fresh test home need not have the settings folder yet, and writing a file does not create
    // its parent.
    file.getParentDirectory().createDirectory();
    // ASSERT_TRUE returns from the enclosing function, which must therefore return void. A failure
    // here ends this helper but not the test that called it.
    ASSERT_TRUE (root.writeTo (file));
}

// A host without a window (as when no display exists) and an editor shown by
// it, the way the window's content would create it.
struct HostedEditor
{
    TestApp app;
    std::unique_ptr<VexlorAudioProcessorEditor> editor;

    HostedEditor()
    {
        app.pluginHolder = app.createPluginHolder();
        // The caller owns the editor while the processor keeps a plain pointer to it as its active
        // editor, which is why deleteEditor() has to tell the processor first. An editor of
        // another class would give null here.
        editor.reset (dynamic_cast<VexlorAudioProcessorEditor*> (app.pluginHolder->processor->createEditorIfNeeded()));
    }

    // The editor holds a reference to the processor, so it has to go before the application shuts
    // its host down.
    ~HostedEditor()
    {
        deleteEditor();
        app.shutdown();
    }

    // As the window's content does: the processor lets go of its editor
    // before the editor is deleted.
    void deleteEditor()
    {
        // The check lets the destructor run deleteEditor() again after a test has already deleted
        // the editor itself.
        if (editor != nullptr)
            app.pluginHolder->processor->editorBeingDeleted (editor.get());
        editor.reset();
    }
};
} // namespace

//==============================================================================
TEST (AppShell, IdentityAndPropertyFileOptions)
{
    tamril::test::ScopedTestHome home;
    TestApp app;
    EXPECT_EQ (app.getApplicationName(), "TAMRIL");
    EXPECT_EQ (app.getApplicationVersion(), "1.0.0");
    EXPECT_TRUE (app.moreThanOneInstanceAllowed());

    // On this platform the host's file is ~/.TAMRIL/TAMRIL.settings, kept as XML.
    auto* settings = app.appProperties.getUserSettings();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getFile(), hostPropertyFile (home));
    // saveIfNeeded() returns true without writing when nothing has changed, so a value has to be
    // set first or there would be no file to parse.
    settings->setValue ("probe", 1);
    ASSERT_TRUE (settings->saveIfNeeded());
    // parse() gives null for a missing file and for one that is not XML, so this line checks both
    // the place and the format.
    EXPECT_NE (juce::XmlDocument::parse (hostPropertyFile (home)), nullptr);
}

// Starts from a file holding two keys and follows them through start, quit and shut-down:
// filterState must vanish and shouldMuteInput must survive, which shows that the file is not
// simply wiped.
TEST (AppShell, StoredHostStateIsRemovedBeforeTheHostReadsIt)
{
    tamril::test::ScopedTestHome home;
    const auto file = hostPropertyFile (home);
    // The 11 bytes are the text without its closing zero: 4 of marker and 7 that are no valid
    // state.
    juce::MemoryBlock state ("VC2!garbage", 11);
    writeHostProperties (file, [&]
                         {
        juce::StringPairArray v;
        v.set ("filterState", state.toBase64Encoding());
        v.set ("shouldMuteInput", "0");
        return v; }());

    {
        // The inner scope destroys the application before the file is read back, so the checks
        // after it see what was finally left on disk.
        TestApp app;
        auto holder = app.createPluginHolder();
        ASSERT_NE (holder->processor, nullptr);
        EXPECT_EQ (holder->processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_FALSE (app.appProperties.getUserSettings()->containsKey ("filterState"));
        EXPECT_TRUE (app.appProperties.getUserSettings()->containsKey ("shouldMuteInput"));

        // The host may write its state back at any time; neither a quit nor the
        // shut-down lets it reach the file.
        holder->savePluginState();
        // The quit and the shut-down work on the holder the application owns, so the local one is
        // handed over after its first save.
        app.pluginHolder = std::move (holder);
        app.systemRequestedQuit();
        EXPECT_FALSE (app.appProperties.getUserSettings()->containsKey ("filterState"));
        app.pluginHolder->savePluginState();
        app.shutdown();
    }

    // The checks above look at the settings in memory; from here on the file itself is examined.
    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (file.loadFileAsString().contains ("filterState"));
    EXPECT_TRUE (file.loadFileAsString().contains ("shouldMuteInput"));
}

//==============================================================================
// Quitting without a question: states 0 to 3, and state 4 without edits.
TEST (AppShellQuit, QuitsAtOnceUnlessResultsHaveUnsavedEdits)
{
    struct Case
    {
        int state;
        bool unsaved;
    };
    // States 0 to 3 carry the unsaved flag to show that the flag alone does not raise the
    // question, and state 4 without it shows that the state alone does not either.
    for (auto c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}})
    {
        tamril::test::ScopedTestHome home;
        tamril::test::ScopedFakePlatformServices fake;
        HostedEditor h;
        h.editor->appState = c.state;
        h.editor->hasUnsavedEdits = c.unsaved;

        h.app.systemRequestedQuit();
        // A question would arrive through the message loop, so without this pause a count of 0
        // would prove nothing.
        pumpFor (20);
        EXPECT_EQ (h.app.stops, 1) << "state " << c.state;
        EXPECT_EQ (fake->count (FakePlatformServices::Kind::question), 0) << "state " << c.state;
        EXPECT_FALSE (h.app.quitRequestPending);
    }
}

TEST (AppShellQuit, WithoutAnEditorQuitsAtOnce)
{
    // No holder is created here, so the quit request has to cope with having neither a processor
    // nor an editor.
    tamril::test::ScopedTestHome home;
    TestApp app;
    app.systemRequestedQuit();
    EXPECT_EQ (app.stops, 1);
    app.shutdown();
}

TEST (AppShellQuit, UnsavedEditsAskAndCancelKeepsEverything)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    HostedEditor h;
    h.editor->appState = AppState::results;
    h.editor->hasUnsavedEdits = true;

    h.app.systemRequestedQuit();
    // The question is posted rather than shown inside the request, so it exists only after
    // messages have run.
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->numOpenQuestions() == 1; }));
    const auto* q = fake->lastOf (FakePlatformServices::Kind::question);
    ASSERT_NE (q, nullptr);
    EXPECT_EQ (q->title, "Unsaved Changes");
    EXPECT_EQ (q->message, "You have unsaved changes in the current song. Do you want to save before quitting?");
    // Answers are given by position in this list: 0 is Save, 1 is Don't Save and 2 is Cancel.
    EXPECT_EQ (q->buttons, juce::StringArray ({"Save", "Don't Save", "Cancel"}));
    EXPECT_EQ (q->icon, FakePlatformServices::Icon::warning);

    // A second request (menu, keyboard, close button) while the question is open changes nothing.
    h.app.systemRequestedQuit();
    pumpFor (30);
    EXPECT_EQ (fake->count (FakePlatformServices::Kind::question), 1);
    EXPECT_TRUE (h.app.quitRequestPending);
    EXPECT_EQ (h.app.stops, 0);

    // The checks follow without pumping, so the answer has to be handled within this call.
    ASSERT_TRUE (fake->answerQuestion (2)); // Cancel
    EXPECT_EQ (h.app.stops, 0);
    EXPECT_FALSE (h.app.quitRequestPending);
    EXPECT_TRUE (h.editor->hasUnsavedEdits);

    // The next request asks again.
    h.app.systemRequestedQuit();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->numOpenQuestions() == 1; }));
    // count() includes questions already answered, hence 2, while numOpenQuestions() is back at 1.
    EXPECT_EQ (fake->count (FakePlatformServices::Kind::question), 2);
    fake->answerQuestion (2);
}

TEST (AppShellQuit, DontSaveWritesNothingAndQuits)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    HostedEditor h;
    tamril::test::TempDir song;
    const auto analysis = song["Song/Whole_Song/analysis_data.json"];
    analysis.getParentDirectory().createDirectory();
    // The text is compared whole at the end, so even a rewrite with the same values but other
    // spacing would be noticed.
    const juce::String original = "{\"bpm\": 120.0, \"user_bpm\": 99.0}";
    ASSERT_TRUE (analysis.replaceWithText (original));

    // The folder is real and writable, so an unchanged file means that no save was tried, not that
    // one failed.
    h.editor->projectFolder = analysis.getParentDirectory();
    h.editor->appState = AppState::results;
    h.editor->hasUnsavedEdits = true;

    h.app.systemRequestedQuit();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->numOpenQuestions() == 1; }));
    fake->answerQuestion (1); // Don't Save
    EXPECT_EQ (h.app.stops, 1);
    // The flag is cleared although nothing was written: the edits count as given up.
    EXPECT_FALSE (h.editor->hasUnsavedEdits);
    EXPECT_EQ (analysis.loadFileAsString(), original);
}

// Runs the same edit through a failing save and then a working one. The failure must leave both
// the unsaved flag and the ability to ask again, or the second half could not happen.
TEST (AppShellQuit, SaveQuitsOnlyWhenTheSaveSucceeds)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    HostedEditor h;
    tamril::test::TempDir song;
    const auto analysis = song["Song/Whole_Song/analysis_data.json"];
    analysis.getParentDirectory().createDirectory();
    ASSERT_TRUE (analysis.replaceWithText ("{\"bpm\": 120.0}"));
    h.editor->appState = AppState::results;
    h.editor->hasUnsavedEdits = true;
    h.editor->bpmBox.setValue (127.96);

    // The song's folder has gone: the save fails and the program stays open
    // with the edits, saying why (it once stayed without a word).
    h.editor->projectFolder = song["Gone"];
    h.app.systemRequestedQuit();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->numOpenQuestions() == 1; }));
    fake->answerQuestion (0);
    EXPECT_EQ (h.app.stops, 0);
    EXPECT_FALSE (h.app.quitRequestPending);
    EXPECT_TRUE (h.editor->hasUnsavedEdits);
    ASSERT_EQ (fake->count (FakePlatformServices::Kind::notice), 1);
    EXPECT_EQ (fake->lastOf (FakePlatformServices::Kind::notice)->title, "Save Failed");
    EXPECT_EQ (fake->lastOf (FakePlatformServices::Kind::notice)->message,
               "Could not save changes: the song's folder is missing:\n" + song["Gone"].getFullPathName());

    // With the folder in place the edits are written, then the program quits.
    h.editor->projectFolder = analysis.getParentDirectory();
    // This request is accepted because the failed save reset quitRequestPending; a request still
    // pending would have been ignored.
    h.app.systemRequestedQuit();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->numOpenQuestions() == 1; }));
    fake->answerQuestion (0);
    EXPECT_EQ (h.app.stops, 1);
    EXPECT_FALSE (h.editor->hasUnsavedEdits);
    auto saved = juce::JSON::parse (analysis.loadFileAsString());
    // The 127.96 typed in arrives as 128.0 under library_bpm, while the bpm entry already in the
    // file keeps its 120.0.
    EXPECT_DOUBLE_EQ ((double)saved["library_bpm"], 128.0);
    EXPECT_DOUBLE_EQ ((double)saved["bpm"], 120.0);
}

TEST (AppShellQuit, EditorGoneBeforeTheQuestionQuitsWithoutAsking)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    HostedEditor h;
    h.editor->appState = AppState::results;
    h.editor->hasUnsavedEdits = true;

    h.app.systemRequestedQuit();
    // No messages are pumped between the request and this line, so the posted step runs later and
    // finds the editor gone. It must still end in one stop.
    h.deleteEditor(); // before the posted question runs
    pumpFor (30);
    EXPECT_EQ (fake->count (FakePlatformServices::Kind::question), 0);
    EXPECT_EQ (h.app.stops, 1);
}

TEST (AppShellQuit, EditorGoneWhileTheQuestionIsOpenQuits)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    HostedEditor h;
    h.editor->appState = AppState::results;
    h.editor->hasUnsavedEdits = true;

    h.app.systemRequestedQuit();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->numOpenQuestions() == 1; }));
    h.deleteEditor();
    // With the editor alive this answer, Cancel, would keep the program open.
    fake->answerQuestion (2); // whatever the answer, there is nothing left to keep
    EXPECT_EQ (h.app.stops, 1);
}

TEST (AppShellQuit, OpenModalComponentsAreDismissedAndTheLoopStopsLater)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    HostedEditor h;

    // Each callback adds its own base to the result it is given, so the list records both order
    // and result: 20 means the newer one was closed with 0, and 21 would mean it was closed with
    // 1.
    std::vector<int> results;
    // Both live on the stack, so they are entered with deleteWhenDismissed false; otherwise JUCE
    // would delete them itself.
    juce::Component older, newer;
    older.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r)
                                                                       { results.push_back (10 + r); }),
                           false);
    newer.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r)
                                                                       { results.push_back (20 + r); }),
                           false);
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 2);

    h.app.systemRequestedQuit();
    EXPECT_EQ (h.app.stops, 0);
    // The components stop being modal within the request, but JUCE delivers their callbacks later
    // by message, so the results are compared after pumping.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    ASSERT_TRUE (pumpUntil ([&]
                            { return h.app.stops > 0; },
                            2000));
    EXPECT_EQ (h.app.stops, 1);
    // The stop is deferred (asserted above); how long JUCE's timer takes on a
    // loaded machine is not something a test can pin down.
    // Both dismissed with result 0, the newest first.
    EXPECT_EQ (results, (std::vector<int>{20, 10}));
}
