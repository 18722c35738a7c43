#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"

void VexlorAudioProcessorEditor::exportSnapshotToProcessor() {}

void VexlorAudioProcessorEditor::restoreSnapshotFromProcessor()
{
    audioProcessor.pendingSessionRestore = false;
}
