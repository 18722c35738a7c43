// The editor's part of quitting: the unsaved-changes question.

#include "editor/PluginEditor.h"

// Exactly one of the two actions is chosen for each answer, and an empty one is skipped. "Save"
// quits only if saveEditsToLibrary succeeds; a failed save cancels, so the edits stay open. Any
// choice other than the first two counts as cancel.
void VexlorAudioProcessorEditor::confirmQuitSession (std::function<void()> quitAction, std::function<void()> cancelAction)
{
    using Services = tamril::platform::PlatformServices;

    // Returns at once; the question comes from the message loop. Whatever
    // happens to the editor meanwhile, the quit is either carried out or
    // cancelled, never left pending.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    // The actions are captured by value because they run after this method has returned.
    juce::MessageManager::callAsync ([safe, quitAction, cancelAction]
                                     {
        auto run = [] (const std::function<void()>& action)
        {
            if (action)
                action();
        };

        // With the editor gone there is nothing left to ask about, so the quit goes ahead.
        if (safe == nullptr)
        {
            run (quitAction);
            return;
        }

        Services::get().askQuestion (Services::Icon::warning, "Unsaved Changes",
                                     "You have unsaved changes in the current song. Do you want to save before quitting?",
                                     { "Save", "Don't Save", "Cancel" },
                                     [safe, quitAction, cancelAction, run] (int choice)
                                     {
                                         // Checked again, since the editor can be destroyed while
                                         // the question is open.
                                         if (safe == nullptr)
                                             run (quitAction);
                                         else if (choice == 0)
                                             run (safe->saveEditsToLibrary() ? quitAction : cancelAction);
                                         else if (choice == 1)
                                         {
                                             // Cleared before quitting, so code run by quitAction
                                             // no longer finds unsaved edits.
                                             safe->hasUnsavedEdits = false;
                                             run (quitAction);
                                         }
                                         else
                                             run (cancelAction);
                                     }); });
}
