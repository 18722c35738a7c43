#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tamril::platform
{
// Everything that reaches outside the process or needs a live desktop goes
// through this one interface: message boxes and questions, file and folder
// choosers, the Trash, the file browser, the web browser, the clipboard and
// dragging files out to other applications. The program uses the JUCE
// implementation below; tests install a scripted fake that answers questions
// and records every call.
//
// Every call is made on the message thread. Callbacks run later on the
// message thread, never from inside the call that asked for them.
class PlatformServices
{
public:
    enum class Icon
    {
        none,
        info,
        warning,
        question
    };

    // What a file chooser is asked for.
    struct ChooserRequest
    {
        enum class Mode
        {
            openFile,
            openFiles,
            saveFile,
            chooseFolder
        };

        Mode mode = Mode::openFile;
        juce::String title;
        juce::File initialLocation;
        juce::String filePatterns; // e.g. "*.wav;*.flac"; empty = any file
        bool warnAboutOverwriting = false;
    };

    // An open chooser. Destroying it closes the chooser; its callback then
    // never runs.
    class PendingChooser
    {
    public:
        virtual ~PendingChooser() = default;
    };

    virtual ~PlatformServices() = default;

    // A notice with one OK button; onDismissed (may be empty) runs when the
    // box has been closed.
    virtual void showNotice (Icon icon, const juce::String& title, const juce::String& message,
                             std::function<void()> onDismissed = {}) = 0;

    // A question with buttons in the given order. onChosen receives the index
    // of the chosen button, counted from 0 in that order (a box closed without
    // a choice reports the last button, which is always the safe one).
    virtual void askQuestion (Icon icon, const juce::String& title, const juce::String& message,
                              const juce::StringArray& buttons, std::function<void (int)> onChosen) = 0;

    // Opens a file or folder chooser. onResult receives the chosen files
    // (empty when cancelled). The caller keeps the returned object for as long
    // as the chooser may be open.
    virtual std::unique_ptr<PendingChooser> chooseFiles (const ChooserRequest& request,
                                                         std::function<void (const juce::Array<juce::File>&)> onResult) = 0;

    virtual bool moveToTrash (const juce::File& file) = 0;
    virtual void revealToUser (const juce::File& file) = 0;
    virtual bool openUrl (const juce::URL& url) = 0;
    virtual void copyToClipboard (const juce::String& text) = 0;

    // Starts dragging files out of the program. onFinished (may be empty) runs
    // when the drag has ended. Returns false when no drag could start.
    virtual bool dragFilesOut (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                               std::function<void()> onFinished = {}) = 0;

    // The services in use: the JUCE implementation unless a test installed
    // another.
    static PlatformServices& get() noexcept;

    // Installs services (nullptr restores the JUCE implementation). The caller
    // keeps ownership and must restore before destroying them.
    static void install (PlatformServices* services) noexcept;
};

// The real thing: JUCE's native message boxes, choosers, Trash and clipboard.
class JucePlatformServices final : public PlatformServices
{
public:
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
};

// Installs services for the lifetime of this object.
class ScopedPlatformServices
{
public:
    explicit ScopedPlatformServices (PlatformServices& s) noexcept { PlatformServices::install (&s); }
    ~ScopedPlatformServices() { PlatformServices::install (nullptr); }
    ScopedPlatformServices (const ScopedPlatformServices&) = delete;
    ScopedPlatformServices& operator= (const ScopedPlatformServices&) = delete;
};
} // namespace tamril::platform
