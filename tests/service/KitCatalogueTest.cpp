// The catalogue of the system's drum kits and melodic sounds for training
// songs: what each key plays, that every kit sounds, and that nothing comes
// from outside the packages of a kit's group.

#include "service/KitCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using namespace tamril::test;
} // namespace

// Calls soundNamesFit on names alone, so this test runs even where no sound package is installed.
// A row with several names stands for layers on one key: a stray layer is tolerated beside a
// fitting one, but not when no name fits.
TEST (KitCatalogue, TheNamesOfAKeysSoundsDecideWhetherItPlaysAClass)
{
    // The numbers are the same class indices that the next test uses for Kit::pieces: 0 kick, 1
    // snare, 2 and 4 the two hats.
    constexpr int kick = 0, snare = 1, hats = 2, toms = 3, openHats = 4, ride = 5, claps = 6, crash = 7, shaker = 8;
    const struct
    {
        int drumClass;
        std::vector<const char*> names;
        bool fits;
    } cases[] = {
        {hats, {"TR-808: 808 Closed Hat"}, true},
        {hats, {"TR-808: 808 Open Hat"}, false}, // a pedal key that holds an open hat
        {openHats, {"TR 808: 808 Hat"}, true},   // one sample, a longer envelope
        {openHats, {"Hi Hats Treb: Hi-Hat Half-Open(L)"}, true},
        {claps, {"Brush Snares: Brush Snr 2(L)"}, false},
        {snare, {"Brush Snares: Brush Swirl(L)"}, false},
        {snare, {"Brush Snares: Brush Snr 1(L)"}, true},
        {toms, {"Orchestra: Timpani 3(L)"}, false},
        {hats, {"Orchestra: Timpani 2(L)"}, false},
        {ride, {"Orchestra0: Open High Hat"}, false},
        {ride, {"Crashes & Rides: Ride1(L)"}, true},
        {ride, {"Crashes & Rides: BellRide(L)"}, true},
        {ride, {"Orchestra: Orchcrash(L)"}, false},
        {crash, {"Crashes & Rides: Crsh 2(L)"}, true},
        {crash, {"Crashes & Rides: Ride2(L)"}, false},
        {shaker, {"CM 64/32: Applause"}, false},
        {shaker, {"Standard0: Brass Tambourine"}, true},
        {kick, {"TR 8080: Sine Wave"}, true}, // says nothing either way
        {kick, {"128: 128_01"}, true},
        {kick, {"Orchestra0: Timp Drum A1"}, false},
        {toms, {"Black_Pearl_4pc-6: 41-Pearl16FloorTom-1"}, true},
        {snare, {"Brush0: Ocean Wave"}, false}, // a brush swirl by another name
        // Layers: a room's boom under a snare, a reverb tail over a tom.
        {snare, {"Room0: Snare 1", "Room1: Bass Drum New"}, true},
        {toms, {"Room0: Acoustic Tom", "Room1: Snare Verb"}, true},
        {kick, {"Orchestra0: Timp Drum A1", "Orchestra1: Filter Snap"}, false},
    };
    for (const auto& c : cases)
    {
        juce::StringArray names;
        for (const char* n : c.names)
            names.add (n);
        EXPECT_EQ (soundNamesFit (c.drumClass, names), c.fits) << names.joinIntoString (" + ");
    }
}

TEST (KitCatalogue, EveryKitPlaysKickSnareAndHatsAndEveryKeySounds)
{
    auto& library = SoundFontLibrary::shared();
    const auto& kits = kitCatalogue (library);
    // The catalogue depends on what is installed. Without this check the loop below would have
    // nothing to visit and the test would pass having proved nothing.
    if (kits.empty())
    {
        GTEST_SKIP() << "none of the sound packages of the catalogue is installed";
    }
    const double rate = 22050.0;
    juce::AudioBuffer<float> out (1, (int)(0.3 * rate));
    for (const auto& k : kits)
    {
        SCOPED_TRACE (k.kit.name.toStdString());
        EXPECT_FALSE (k.kit.pieces[0].keys.empty());
        EXPECT_FALSE (k.kit.pieces[1].keys.empty());
        // One kind of hat is enough: this fails when both class 2 and class 4 have no keys.
        EXPECT_FALSE (k.kit.pieces[2].keys.empty() && k.kit.pieces[4].keys.empty());
        EXPECT_GE (k.group, 0);
        EXPECT_LT (k.group, kNumKitGroups);
        // The loop goes one past the last class on purpose. At c == kNumDrumClasses it takes the
        // kit's others, so the unlabelled percussion must sound too.
        for (int c = 0; c <= kNumDrumClasses; ++c)
        {
            const auto& piece = c < kNumDrumClasses ? k.kit.pieces[(size_t)c] : k.kit.others;
            for (const int key : piece.keys)
            {
                // The buffer is shared by all the keys, and sound left from the previous key would
                // count in the peak below and hide a silent one.
                out.clear();
                juce::String error;
                SoundFont::Note note;
                note.key = key;
                note.velocity = 100;
                note.seconds = 0.1;
                EXPECT_GE (library.playDrum (k.kit.sources[(size_t)piece.source], note, out, rate, -1.0, &error), 0) << error;
                // A peak of 0.001 is -60 dB of full scale, so a key that renders without an error
                // but is barely audible still fails.
                EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 1.0e-3f) << "key " << key << " is silent";
            }
        }
    }
}

TEST (KitCatalogue, KitsAndBandsPlayOnlyFilesOfTheirGroupsPackages)
{
    // Which package installed each file, by the package manager's own lists.
    const juce::File info ("/var/lib/dpkg/info");
    if (!info.isDirectory())
    {
        GTEST_SKIP() << "no package manager lists to check against";
    }
    // owned maps a package name to the paths it installed. groupOf also gets the packages that are
    // not installed, which simply have no paths in owned.
    std::map<juce::String, std::set<juce::String>> owned;
    std::map<juce::String, int> groupOf;
    for (const auto& p : soundPackages())
    {
        groupOf[p.name] = p.group;
        // The package manager names a list either after the package alone or after the package, a
        // colon and the architecture, hence the two searches. A list holds one path per line.
        for (const auto& list : info.findChildFiles (juce::File::findFiles, false, p.name + ".list"))
            for (const auto& line : juce::StringArray::fromLines (list.loadFileAsString()))
                owned[p.name].insert (line);
        for (const auto& list : info.findChildFiles (juce::File::findFiles, false, p.name + ":*.list"))
            for (const auto& line : juce::StringArray::fromLines (list.loadFileAsString()))
                owned[p.name].insert (line);
    }
    // Finds the group of the package that installed a file. The path must equal a listed line
    // exactly; a file that no catalogue package owns gives -1, which matches none of the groups 0
    // to 2 and so fails the comparison.
    auto ownerGroup = [&] (const juce::String& path) -> int
    {
        for (const auto& [name, files] : owned)
            if (files.count (path) != 0)
                return groupOf[name];
        return -1;
    };
    auto& library = SoundFontLibrary::shared();
    const auto& kits = kitCatalogue (library);
    if (kits.empty())
    {
        GTEST_SKIP() << "none of the sound packages of the catalogue is installed";
    }
    for (const auto& k : kits)
    {
        SCOPED_TRACE (k.kit.name.toStdString());
        // A kit assembled from several packages names them all in one string separated by commas;
        // trim drops the spaces around the names.
        auto packages = juce::StringArray::fromTokens (k.package, ",", "");
        packages.trim();
        for (const auto& package : packages)
        {
            // This has to stop the test before the lookup below: operator[] on a missing name
            // would insert it with group 0, and a kit of group 0 would then pass with an unknown
            // package.
            ASSERT_EQ (groupOf.count (package), 1u) << package;
            EXPECT_EQ (groupOf[package], k.group);
        }
        for (const auto& src : k.kit.sources)
        {
            // A source without files of its own plays from a sound font, so the font file is
            // checked instead of the single recordings.
            if (src.files.empty())
            {
                EXPECT_EQ (ownerGroup (soundFontFile (src.font).getFullPathName()), k.group) << src.font;
            }
            for (const auto& [key, files] : src.files)
                for (const auto& f : files)
                {
                    EXPECT_EQ (ownerGroup (f), k.group) << f;
                }
        }
    }
    for (const auto& m : melodicCatalogue (library))
    {
        // A melodic source is either a font preset or a single file, and a non-empty font name
        // decides which path is looked up.
        const auto path = m.font.isNotEmpty() ? soundFontFile (m.font).getFullPathName() : m.file;
        EXPECT_EQ (ownerGroup (path), m.group) << m.name;
        EXPECT_EQ (groupOf[m.package], m.group) << m.name;
    }
}
