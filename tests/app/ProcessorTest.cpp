/*
 * Checks the fixed answers of a newly built processor: its name, one program without a name, no
 * tail, no input bus and one stereo output.
 */
#include "app/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, IdentityAndBuses)
{
    VexlorAudioProcessor p;
    EXPECT_EQ (p.getName(), "TAMRIL");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}
