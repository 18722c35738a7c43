#pragma once

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"

#include <memory>

namespace tamril::test
{
// The processor's editor, owned by the test.
inline std::unique_ptr<VexlorAudioProcessorEditor> makeEditor (VexlorAudioProcessor& p)
{
    return std::unique_ptr<VexlorAudioProcessorEditor> (dynamic_cast<VexlorAudioProcessorEditor*> (p.createEditor()));
}
} // namespace tamril::test
