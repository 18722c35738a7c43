#pragma once

#include "platform/PlatformServices.h"

#include <deque>
#include <memory>
#include <vector>

namespace tamril::test
{
// A scripted stand-in for the desktop: questions are answered from a script
// (or held open until the test answers them), choosers return scripted files,
// and every call is recorded. Install it with ScopedFakePlatformServices.
class FakePlatformServices final : public platform::PlatformServices
{
public:
    enum class Kind
    {
        notice,
        question,
        chooser,
        trash,
        reveal,
        openUrl,
        clipboard,
        drag
    };

    struct Call
    {
        Kind kind;
        Icon icon = Icon::none;
        juce::String title, message;
        juce::StringArray buttons; // questions
        ChooserRequest chooser;    // choosers
        juce::StringArray files;   // trash, reveal, drag (paths)
        juce::String text;         // URL or clipboard text
    };

    //==========================================================================
    // Script. Answers are consumed in order, one per question; a question that
    // finds no scripted answer stays open until answerQuestion is called.
    void scriptAnswer (int buttonIndex) { scriptedAnswers.push_back (buttonIndex); }
    void scriptChooserResult (juce::Array<juce::File> files) { scriptedChooserResults.push_back (std::move (files)); }

    // Answers the oldest open question (synchronously, on the calling thread).
    // Returns false when no question is open.
    bool answerQuestion (int buttonIndex);
    int numOpenQuestions() const noexcept { return (int)openQuestions.size(); }

    // Completes the oldest open chooser (empty = cancelled). Returns false when
    // none is open or its owner has already closed it.
    bool completeChooser (const juce::Array<juce::File>& files);

    bool trashResult = true;   // what moveToTrash reports
    bool deleteOnTrash = true; // whether a "trashed" file is really deleted
    bool useRealTrash = false; // moves to the real Trash (of the test's HOME) instead
    bool openUrlResult = true;
    bool dragResult = true;

    //==========================================================================
    // Record.
    std::vector<Call> calls;
    juce::String clipboard;

    std::vector<Call> callsOf (Kind kind) const;
    int count (Kind kind) const { return (int)callsOf (kind).size(); }
    const Call* lastOf (Kind kind) const;

    //==========================================================================
    void showNotice (Icon, const juce::String&, const juce::String&, std::function<void()>) override;
    void askQuestion (Icon, const juce::String&, const juce::String&, const juce::StringArray&,
                      std::function<void (int)>) override;
    std::unique_ptr<PendingChooser> chooseFiles (const ChooserRequest&,
                                                 std::function<void (const juce::Array<juce::File>&)>) override;
    bool moveToTrash (const juce::File&) override;
    void revealToUser (const juce::File&) override;
    bool openUrl (const juce::URL&) override;
    void copyToClipboard (const juce::String&) override;
    bool dragFilesOut (const juce::StringArray&, bool, juce::Component*, std::function<void()>) override;

private:
    struct OpenChooser
    {
        std::shared_ptr<bool> alive;
        std::function<void (const juce::Array<juce::File>&)> onResult;
    };

    std::deque<int> scriptedAnswers;
    std::deque<juce::Array<juce::File>> scriptedChooserResults;
    std::deque<std::function<void (int)>> openQuestions;
    std::deque<OpenChooser> openChoosers;
};

// Installs a fake for the lifetime of this object.
class ScopedFakePlatformServices
{
public:
    ScopedFakePlatformServices() = default;
    ScopedFakePlatformServices (const ScopedFakePlatformServices&) = delete;
    ScopedFakePlatformServices& operator= (const ScopedFakePlatformServices&) = delete;

    FakePlatformServices* operator->() noexcept { return &fake; }
    FakePlatformServices& get() noexcept { return fake; }

private:
    FakePlatformServices fake;
    platform::ScopedPlatformServices installed{fake}; // declared after the fake, so it goes first
};
} // namespace tamril::test
