#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <vector>

namespace tamril::test
{
// Classes are numbered as the analysis file's instruments (kick, snare,
// hi-hats, toms, open hats, ride, claps, crash, shaker).
constexpr int kNumDrumClasses = 9;

// The drum classes by index, in the analysis order.
enum DrumClassIndex
{
    cKick = 0,
    cSnare,
    cHat,
    cToms,
    cOpenHat,
    cRide,
    cClap,
    cCrash,
    cShaker
};

// Where a kit's sounds come from: a preset of a sound font, or a set of
// recorded sounds (GUS patches or audio files) laid out on General MIDI keys.
struct KitSource
{
    juce::String font; // file name under /usr/share/sounds (sf2 or sf3)
    int bank = 128, program = 0;
    // key -> full paths of the sounds, softest layer first (velocity picks
    // one); when not empty the source plays these and font is unused.
    std::map<int, juce::StringArray> files;
};

struct KitPiece
{
    int source = 0;        // index into Kit::sources
    std::vector<int> keys; // MIDI keys that play this class (chosen at random)
};

struct Kit
{
    juce::String name;
    std::vector<KitSource> sources;
    std::array<KitPiece, kNumDrumClasses> pieces;
    // Other percussion (cowbell, side stick, congas, wood blocks...), played
    // now and then but never labelled as one of the classes.
    KitPiece others;
};
} // namespace tamril::test
