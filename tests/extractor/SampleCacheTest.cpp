// What the extractor learns about the processor's sample caches: presence of
// a usable one-shot under any spelling, and which versions exist, slot by
// slot, on the plain functions and through the main window.

#include "extractor/SampleCacheQueries.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::extractor;
using tamril::analysis::PadVersionMap;
using tamril::analysis::RawSampleMap;

namespace
{
juce::AudioBuffer<float> loud (int n = 100)
{
    return makeConstant (0.5f, n, 2);
}
juce::AudioBuffer<float> quiet()
{
    return makeConstant (0.01f, 100, 2);
}
juce::AudioBuffer<float> empty()
{
    return juce::AudioBuffer<float> (1, 0);
}

juce::Array<juce::AudioBuffer<float>> versions (const std::vector<bool>& usable)
{
    juce::Array<juce::AudioBuffer<float>> out;
    for (bool u : usable)
        out.add (u ? loud() : empty());
    return out;
}
} // namespace

TEST (SampleCache, PresenceUnderEverySpelling)
{
    struct Case
    {
        const char* asked;
        const char* storedRawAs; // nullptr: none
        bool rawLoud;
        const char* storedVersionsAs; // nullptr: none
        bool expected;
    };
    const Case cases[] = {
        {"Hats", "Hi-Hats", true, nullptr, true},
        {"Hi-Hats", "Hi-Hats", true, nullptr, true},
        {"C HAT 1", "Hi-Hats", true, nullptr, true},
        {"OPEN HAT", "Open_Hat", true, nullptr, true},
        {"Kick - Variation 3", "KICK", true, nullptr, true},
        {"Snare (Raw Hit @ 1.20s)", "Snare", true, nullptr, true},
        // The shaker never has a sample, whatever is cached.
        {"Shaker", "Shaker", true, "Shaker", false},
        {"SHAKER", "SHAKER", true, nullptr, false},
        // A quiet raw hit does not count; a louder V1 under another key does.
        {"Crash", "Crash", false, nullptr, false},
        {"Crash", "Crash", false, "CRASH", true},
        {"Toms", nullptr, false, nullptr, false},
        {"Toms", "Ride", true, nullptr, false},
    };
    for (const auto& c : cases)
    {
        RawSampleMap raw;
        PadVersionMap v;
        if (c.storedRawAs != nullptr)
            raw[c.storedRawAs] = c.rawLoud ? loud() : quiet();
        if (c.storedVersionsAs != nullptr)
            v[c.storedVersionsAs] = versions ({true});
        EXPECT_EQ (hasUsableSample (v, raw, c.asked), c.expected) << c.asked;
    }

    // Peaks: over all channels, 0 for a cleared buffer.
    auto b = makeConstant (0.0f, 10, 2);
    b.setSample (1, 3, -0.7f);
    EXPECT_FLOAT_EQ (bufferPeak (b), 0.7f);
    b.clear();
    EXPECT_EQ (bufferPeak (b), 0.0f);
}

TEST (SampleCache, VersionSlotsAndCounts)
{
    struct Case
    {
        std::vector<std::pair<const char*, std::vector<bool>>> stored;
        std::array<bool, 4> slots;
        int count;
    };
    const Case cases[] = {
        {{{"Toms", {true, false, true, true}}}, {true, false, true, true}, 3},
        {{{"Toms", {true, true, true, true, true}}}, {true, true, true, true}, 4},
        {{{"Toms", {true, true}}}, {true, true, false, false}, 2},
        // A key whose vector holds nothing usable gives way to the next one.
        {{{"Toms", {false, false}}, {"TOMS", {true, false, false, true}}}, {true, false, false, true}, 2},
        {{{"Toms", {}}}, {false, false, false, false}, 0},
        {{}, {false, false, false, false}, 0},
    };
    for (const auto& c : cases)
    {
        PadVersionMap v;
        for (const auto& [key, usable] : c.stored)
            v[key] = versions (usable);
        const auto slots = versionSlots (v, "Toms");
        EXPECT_EQ (slots, c.slots);
        EXPECT_EQ (versionCount (slots), c.count);
    }
}

// Before, the count was read as a prefix: a missing V3 hid the V4 that exists.
TEST (SampleCache, AMissingVersionHidesNoLaterOne)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    auto& x = e.sampleExtractor;
    p.rawSampleBuffers["Toms"] = loud();
    p.padVersionBuffers["Toms"] = versions ({true, true, false, true});
    p.rawSampleBuffers["Kick"] = loud();
    p.padVersionBuffers["Kick"] = versions ({true, true, true, true});

    EXPECT_TRUE (e.hasSampleForInstrument ("Toms"));
    EXPECT_EQ (e.getVersionCountForInstrument ("Toms"), 3);
    EXPECT_FALSE (e.hasSampleForInstrument ("Shaker"));
    EXPECT_EQ (e.getVersionCountForInstrument ("Shaker"), 0);

    // The browser offers V1, V2 and V4 of the toms.
    x.rebuildBrowser ("Song", {});
    juce::StringArray leaves;
    auto* toms = x.browserRoot->getSubItem (1);
    for (int i = 0; i < toms->getNumSubItems(); ++i)
        leaves.add (static_cast<SampleExtractorComponent::ExtractorTreeItem*> (toms->getSubItem (i))->itemName);
    EXPECT_EQ (leaves, juce::StringArray ({"V1 - RAW", "V2 - Reconstruct A", "V4 - Reconstruct C"}));

    // V4 is chosen and shown; V3 is refused and V4 stays.
    x.currentInstrument = "Toms";
    e.selectSampleVersion (3);
    EXPECT_EQ (x.activeVersion, 3);
    EXPECT_TRUE (x.versionButtons[3]->getToggleState());
    EXPECT_FALSE ((bool)x.versionButtons[3]->getProperties()["unavailable"]);
    EXPECT_TRUE ((bool)x.versionButtons[2]->getProperties()["unavailable"]);
    EXPECT_TRUE (toms->getSubItem (2)->isSelected());

    e.selectSampleVersion (2);
    EXPECT_EQ (rig.desktop().lastOf (FakePlatformServices::Kind::notice)->message, "Version 3 is not available for Toms.");
    EXPECT_TRUE (x.versionButtons[3]->getToggleState());
    EXPECT_EQ (x.activeVersion, 3);

    // Loading the missing version falls back to V1; the existing V4 loads.
    x.loadSettingsFromPad (4, 2);
    EXPECT_EQ (x.activeVersion, 0);
    x.loadSettingsFromPad (4, 3);
    EXPECT_EQ (x.activeVersion, 3);

    // The version leaf of a browser row picks its own slot.
    x.syncComboToTree ("V4 - Reconstruct C", "Toms", false);
    EXPECT_EQ (x.activeVersion, 3);
}
