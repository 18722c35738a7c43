/*
 * Records every service call in calls, then answers it from the script or from a result the test
 * has set, so no real dialog is needed. Scripted answers to questions and choosers are posted to
 * the message loop, so the test must let that loop run before it looks for their effect. Without a
 * script entry the callback waits in a queue until answerQuestion or completeChooser runs it
 * directly.
 */
#include "support/FakePlatformServices.h"
#include "platform/Trash.h"

namespace tamril::test
{
namespace
{
// Like the real boxes, callbacks run later on the message thread.
void later (std::function<void()> fn)
{
    juce::MessageManager::callAsync (std::move (fn));
}

// The caller of chooseFiles owns this object, and destroying it closes the chooser. The flag is
// shared because a waiting or posted result can outlive the object and must still see that it is
// gone.
class FakePendingChooser final : public platform::PlatformServices::PendingChooser
{
public:
    explicit FakePendingChooser (std::shared_ptr<bool> a)
        : alive (std::move (a)) {}
    ~FakePendingChooser() override { *alive = false; }

private:
    std::shared_ptr<bool> alive;
};
} // namespace

std::vector<FakePlatformServices::Call> FakePlatformServices::callsOf (Kind kind) const
{
    std::vector<Call> out;
    for (auto& c : calls)
        if (c.kind == kind)
            out.push_back (c);
    return out;
}

// The pointer leads into calls, so recording another call can invalidate it. Null means no call of
// that kind.
const FakePlatformServices::Call* FakePlatformServices::lastOf (Kind kind) const
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

bool FakePlatformServices::answerQuestion (int buttonIndex)
{
    if (openQuestions.empty())
        return false;
    // Taken off the queue before it runs, so the callback may itself ask another question.
    auto cb = std::move (openQuestions.front());
    openQuestions.pop_front();
    if (cb)
        cb (buttonIndex);
    return true;
}

bool FakePlatformServices::completeChooser (const juce::Array<juce::File>& files)
{
    if (openChoosers.empty())
        return false;
    auto c = std::move (openChoosers.front());
    openChoosers.pop_front();
    // A chooser its owner has closed is dropped without a callback, and the next call moves on to
    // the one behind it.
    if (!*c.alive)
        return false;
    if (c.onResult)
        c.onResult (files);
    return true;
}

void FakePlatformServices::showNotice (Icon icon, const juce::String& title, const juce::String& message,
                                       std::function<void()> onDismissed)
{
    Call c{Kind::notice};
    c.icon = icon;
    c.title = title;
    c.message = message;
    c.buttons.add ("OK");
    calls.push_back (c);
    if (onDismissed)
        later (std::move (onDismissed));
}

void FakePlatformServices::askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                        const juce::StringArray& buttons, std::function<void (int)> onChosen)
{
    Call c{Kind::question};
    c.icon = icon;
    c.title = title;
    c.message = message;
    c.buttons = buttons;
    calls.push_back (c);

    if (!scriptedAnswers.empty())
    {
        // The answer is used up when the question is asked, not when it is delivered, so two
        // questions in a row get theirs in script order.
        const int answer = scriptedAnswers.front();
        scriptedAnswers.pop_front();
        later ([cb = std::move (onChosen), answer]
               {
                   if (cb)
                       cb (answer); });
        return;
    }
    openQuestions.push_back (std::move (onChosen));
}

std::unique_ptr<platform::PlatformServices::PendingChooser> FakePlatformServices::chooseFiles (
    const ChooserRequest& request, std::function<void (const juce::Array<juce::File>&)> onResult)
{
    Call c{Kind::chooser};
    c.title = request.title;
    c.chooser = request;
    calls.push_back (c);

    auto alive = std::make_shared<bool> (true);
    if (!scriptedChooserResults.empty())
    {
        auto files = std::move (scriptedChooserResults.front());
        scriptedChooserResults.pop_front();
        later ([alive, cb = std::move (onResult), files]
               {
                   // Tested on delivery, because the owner may close the chooser after the result
                   // was posted.
                   if (*alive && cb)
                       cb (files); });
    }
    else
    {
        openChoosers.push_back ({alive, std::move (onResult)});
    }
    // The caller must keep this object: dropping it clears the flag, and the result is never
    // delivered.
    return std::make_unique<FakePendingChooser> (alive);
}

bool FakePlatformServices::moveToTrash (const juce::File& file)
{
    Call c{Kind::trash};
    c.files.add (file.getFullPathName());
    calls.push_back (c);
    // The real move decides the outcome here; trashResult and deleteOnTrash have no effect.
    if (useRealTrash)
        return platform::moveToTrash (file);
    // With trashResult false the file stays where it is, as after a failed move.
    if (trashResult && deleteOnTrash)
        file.deleteRecursively();
    return trashResult;
}

void FakePlatformServices::revealToUser (const juce::File& file)
{
    Call c{Kind::reveal};
    c.files.add (file.getFullPathName());
    calls.push_back (c);
}

bool FakePlatformServices::openUrl (const juce::URL& url)
{
    Call c{Kind::openUrl};
    // Passing true keeps the URL's query parameters in the record.
    c.text = url.toString (true);
    calls.push_back (c);
    return openUrlResult;
}

void FakePlatformServices::copyToClipboard (const juce::String& text)
{
    Call c{Kind::clipboard};
    c.text = text;
    calls.push_back (c);
    clipboard = text;
}

bool FakePlatformServices::dragFilesOut (const juce::StringArray& files, bool, juce::Component*,
                                         std::function<void()> onFinished)
{
    Call c{Kind::drag};
    c.files = files;
    calls.push_back (c);
    // A refused drag never reports that it finished.
    if (dragResult && onFinished)
        later (std::move (onFinished));
    return dragResult;
}
} // namespace tamril::test
