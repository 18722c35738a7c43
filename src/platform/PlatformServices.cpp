/*
 * Forwards desktop requests to JUCE and decides which implementation callers reach. Callers go
 * through get(), which hands out whatever install() last stored, or a built-in JUCE object when
 * nothing is stored. The boxes and choosers start asynchronously: each call returns at once, and
 * the caller's callback travels inside a lambda until JUCE reports the result. A chooser also
 * hands back an object that the caller must hold while it is open, whereas the remaining calls
 * pass straight through to a single function.
 */
#include "platform/PlatformServices.h"
#include "platform/Trash.h"

#include <atomic>

namespace tamril::platform
{
namespace
{
// Not owned. Null stands for the JUCE implementation, so no start-up call is needed before get()
// works.
std::atomic<PlatformServices*> installed{nullptr};

// The switch has no default, so a compiler can warn when an Icon is added without a case here. The
// value none leaves the switch and gets NoIcon below.
juce::MessageBoxIconType toJuce (PlatformServices::Icon icon)
{
    switch (icon)
    {
        case PlatformServices::Icon::info:
            return juce::MessageBoxIconType::InfoIcon;
        case PlatformServices::Icon::warning:
            return juce::MessageBoxIconType::WarningIcon;
        case PlatformServices::Icon::question:
            return juce::MessageBoxIconType::QuestionIcon;
        case PlatformServices::Icon::none:
            break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

// Keeps the juce::FileChooser alive after chooseFiles() has returned, since launchAsync() does not
// wait for the user. The caller sees only the base class, whose virtual destructor makes releasing
// it destroy the chooser too.
class JucePendingChooser final : public PlatformServices::PendingChooser
{
public:
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

PlatformServices& PlatformServices::get() noexcept
{
    // A local static is built on the first call, so get() also works during the start-up of other
    // static objects. The pointer is loaded once into s, so the null test and the dereference see
    // the same value even if install() runs in between.
    static JucePlatformServices juceServices;
    if (auto* s = installed.load())
        return *s;
    return juceServices;
}

void PlatformServices::install (PlatformServices* services) noexcept
{
    // Replaces the pointer without remembering the previous one, so installs do not stack: after
    // A, then B, then nullptr, get() returns the JUCE services and not A.
    installed = services;
}

//==============================================================================
void JucePlatformServices::showNotice (Icon icon, const juce::String& title, const juce::String& message,
                                       std::function<void()> onDismissed)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (toJuce (icon))
                       .withTitle (title)
                       .withMessage (message)
                       .withButton ("OK");
    // The callback is moved into the lambda because the box outlives this call. It is tested
    // first, as calling an empty std::function throws.
    juce::NativeMessageBox::showAsync (options, [cb = std::move (onDismissed)] (int)
                                       {
                                           if (cb)
                                               cb(); });
}

void JucePlatformServices::askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                                        const juce::StringArray& buttons, std::function<void (int)> onChosen)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (toJuce (icon))
                       .withTitle (title)
                       .withMessage (message);
    // withButton() returns a changed copy and leaves its object alone, so the result must be
    // assigned back or the button is lost.
    for (auto& b : buttons)
        options = options.withButton (b);

    juce::NativeMessageBox::showAsync (options, [cb = std::move (onChosen)] (int result)
                                       {
                                           if (cb)
                                               cb (result); });
}

std::unique_ptr<PlatformServices::PendingChooser> JucePlatformServices::chooseFiles (
    const ChooserRequest& request, std::function<void (const juce::Array<juce::File>&)> onResult)
{
    auto pending = std::make_unique<JucePendingChooser>();
    pending->chooser = std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.filePatterns);

    int flags = 0;
    // JUCE needs both a direction (open or save) and what may be selected. The overwrite warning
    // is read for saveFile only; the other modes ignore it.
    switch (request.mode)
    {
        case ChooserRequest::Mode::openFile:
            flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
            break;
        case ChooserRequest::Mode::openFiles:
            flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::canSelectMultipleItems;
            break;
        case ChooserRequest::Mode::saveFile:
            flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
            if (request.warnAboutOverwriting)
                flags |= juce::FileBrowserComponent::warnAboutOverwriting;
            break;
        case ChooserRequest::Mode::chooseFolder:
            flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
            break;
    }

    // The lambda captures just the callback and not pending, so the chooser does not own itself
    // and its lifetime stays with the caller.
    pending->chooser->launchAsync (flags, [cb = std::move (onResult)] (const juce::FileChooser& fc)
                                   {
                                       if (cb)
                                           cb (fc.getResults()); });
    return pending;
}

bool JucePlatformServices::moveToTrash (const juce::File& file)
{
    // The platform:: prefix is needed: unqualified, the name would find this member first and call
    // itself without end.
    return platform::moveToTrash (file);
}

void JucePlatformServices::revealToUser (const juce::File& file)
{
    file.revealToUser();
}

bool JucePlatformServices::openUrl (const juce::URL& url)
{
    return url.launchInDefaultBrowser();
}

void JucePlatformServices::copyToClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
}

bool JucePlatformServices::dragFilesOut (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                                         std::function<void()> onFinished)
{
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, canMoveFiles, source, std::move (onFinished));
}
} // namespace tamril::platform
