#pragma once

#include "service/Kit.h"
#include "service/SoundFontLibrary.h"

#include <vector>

namespace tamril::test
{
// Every drum kit the system's sound packages offer, for training material.
//
// Packages are split into three groups by the recordings they share (a kit
// held out from training must share no sample with the kits trained on):
//   0: fluid-soundfont-gm, fluid-soundfont-gs, fluidr3mono-gm-soundfont,
//      musescore-general-soundfont-lossless (or -small when that is missing)
//   1: timgm6mb-soundfont, csound-soundfont, opl3-soundfont
//   2: avldrums.lv2-soundfont, sonic-pi-samples, freepats
// A song's accompaniment comes from the melodic sounds of its kit's group.
constexpr int kNumKitGroups = 3;

struct SoundPackage
{
    juce::String name;
    int group = 0;
    juce::StringArray paths; // the files or folders of the package that are read
    bool plays = true;       // false: installed or not, it holds nothing a song can use
};

// The packages above, whether installed or not.
const std::vector<SoundPackage>& soundPackages();
bool isInstalled (const SoundPackage& package);

struct CatalogKit
{
    Kit kit;
    int group = 0;
    bool electronic = false;
    juce::String package;
};

// The usable kits of the installed packages: every bank-128 kit of the fonts
// whose keys play the classes (checked against the names of the sounds they
// hold), both AVL kits, the FreePats drum set and sample kits assembled from
// sonic-pi's and FreePats' one-shots. Each kit has a kick, a snare and at
// least one hi-hat class; a class a kit cannot play has no keys. Built once
// (the fonts' tables are read through the library) and then shared.
const std::vector<CatalogKit>& kitCatalogue (SoundFontLibrary& library);
std::vector<CatalogKit> kitCatalogue();

// The class a General MIDI drum key plays: 0..8, kOtherPercussion for the
// percussion played now and then without a label, -1 for keys never played.
constexpr int kOtherPercussion = 9;
int gmDrumKeyClass (int key);

// Whether the names of the sounds on a key ("instrument: sample") fit a
// class: a ride key holding an open hat, a clap key holding a brush snare or
// a tom key holding a timpani does not.
bool soundNamesFit (int drumClass, const juce::StringArray& names);

// Melodic sounds for accompaniment.
enum class Part
{
    bass,
    keys,
    pad,
    guitar,
    lead // a singing line: voices, reeds, flutes, strings, synth leads
};

struct MelodicSource
{
    juce::String name, package;
    int group = 0;
    Part part = Part::keys;
    juce::String font; // a sound-font preset (bank, program), or
    int bank = 0, program = 0;
    juce::String file;  // a GUS patch or an audio file
    int rootKey = -1;   // the key an audio file was recorded at
    bool chord = false; // the recording is itself a chord (play its root only)
};

// The melodic sounds of the installed packages, all groups.
const std::vector<MelodicSource>& melodicCatalogue (SoundFontLibrary& library);

// Plays a melodic note (note.key, velocity, time, seconds, gain, pan, cents).
bool playMelodic (SoundFontLibrary& library, const MelodicSource& source, const SoundFont::Note& note,
                  juce::AudioBuffer<float>& out, double sampleRate);
} // namespace tamril::test
