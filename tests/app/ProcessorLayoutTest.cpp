/*
 * Asks a processor built directly, and one built through the standalone factory, which bus layouts
 * they accept, and checks that two createEditor calls give two separate editors tied to the
 * processor they came from.
 */
#include "app/PluginProcessor.h"
#include "app/StandaloneHost.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    // A disabled input set adds no bus at all, so the layout has zero input buses rather than one
    // with no channels.
    if (!in.isDisabled())
        l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST (ProcessorShell, OutputLayoutsAndStandaloneInput)
{
    VexlorAudioProcessor hosted;
    const auto none = juce::AudioChannelSet::disabled();
    EXPECT_TRUE (hosted.isBusesLayoutSupported (layout (none, juce::AudioChannelSet::mono())));
    EXPECT_TRUE (hosted.isBusesLayoutSupported (layout (none, juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (hosted.isBusesLayoutSupported (layout (none, juce::AudioChannelSet::create5point1())));

    // The standalone application refuses any layout that brings audio in.
    auto created = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone);
    // The wrapper type is a process-wide static in JUCE and the factory leaves it at standalone;
    // it is put back so later tests don't inherit it.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    auto* standalone = dynamic_cast<VexlorAudioProcessor*> (created.get());
    ASSERT_NE (standalone, nullptr);
    EXPECT_TRUE (standalone->isBusesLayoutSupported (layout (none, juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (standalone->isBusesLayoutSupported (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (hosted.isBusesLayoutSupported (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
}

TEST (ProcessorShell, EveryCreateEditorCallBuildsANewEditor)
{
    VexlorAudioProcessor p;
    EXPECT_TRUE (p.hasEditor());
    // The caller owns each editor. Both are declared after p, so they are destroyed before the
    // processor they refer to.
    std::unique_ptr<juce::AudioProcessorEditor> a (p.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> b (p.createEditor());
    ASSERT_NE (dynamic_cast<VexlorAudioProcessorEditor*> (a.get()), nullptr);
    ASSERT_NE (dynamic_cast<VexlorAudioProcessorEditor*> (b.get()), nullptr);
    EXPECT_NE (a.get(), b.get());
    EXPECT_EQ (&a->processor, &p);
}
