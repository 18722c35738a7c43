#include "service/KitCatalogue.h"

#include <algorithm>
#include <random>

namespace tamril::test
{
namespace
{

const char* const kSonicPi = "/usr/share/sonic-pi/samples";
const char* const kFreePats = "/usr/share/midi/freepats";

// General MIDI drum keys and the class each plays. Closed and pedal hats are
// one class; splash and china count as crashes, the bell as the ride; shaker
// takes shakers, maracas, cabasa and tambourine. Side stick, cowbell, bongos,
// congas, timbales, agogos, claves, wood blocks and triangles are other
// percussion: played now and then, never labelled. Vibraslap, whistles,
// guiros, cuicas and the GS extras below 35 are never played.
struct GmKey
{
    int key;
    int drumClass;
};
constexpr GmKey kGmDrumKeys[] = {
    {35, cKick},
    {36, cKick},
    {37, kOtherPercussion}, // side stick
    {38, cSnare},
    {39, cClap},
    {40, cSnare},
    {41, cToms},
    {42, cHat},
    {43, cToms},
    {44, cHat}, // pedal
    {45, cToms},
    {46, cOpenHat},
    {47, cToms},
    {48, cToms},
    {49, cCrash},
    {50, cToms},
    {51, cRide},
    {52, cCrash},           // china
    {53, cRide},            // bell
    {54, cShaker},          // tambourine
    {55, cCrash},           // splash
    {56, kOtherPercussion}, // cowbell
    {57, cCrash},
    {59, cRide},
    {60, kOtherPercussion}, // bongos, congas, timbales, agogos
    {61, kOtherPercussion},
    {62, kOtherPercussion},
    {63, kOtherPercussion},
    {64, kOtherPercussion},
    {65, kOtherPercussion},
    {66, kOtherPercussion},
    {67, kOtherPercussion},
    {68, kOtherPercussion},
    {69, cShaker},          // cabasa
    {70, cShaker},          // maracas
    {75, kOtherPercussion}, // claves, wood blocks, triangles
    {76, kOtherPercussion},
    {77, kOtherPercussion},
    {80, kOtherPercussion},
    {81, kOtherPercussion},
    {82, cShaker},
};

// The GS orchestra set keeps its hats and ride below the usual keys (its
// usual hat and tom keys hold timpani).
constexpr GmKey kOrchestraKeys[] = {{27, cHat}, {28, cHat}, {29, cOpenHat}, {30, cRide}};

// Words in sound names: what each class's sounds are called, and what a
// sound on one of its keys must not be.
struct Words
{
    std::vector<const char*> own, reject;
};
const Words& wordsFor (int drumClass)
{
    static const std::vector<Words> table{
        {{"kick", "bass drum", "bassdrum", "bass dr", "bassdr", "bd", "kik"}, {"snare", "tom", "hat", "timp", "cymbal", "clap"}},
        {{"snare", "snr", "sd"}, {"swirl", "roll", "rim", "stick", "clap", "kick", "tom", "hat"}},
        {{"hat", "hh"}, {"open", "half", "timp", "ride", "crash"}},
        {{"tom"}, {"timp", "conga", "bongo", "hat", "snare", "kick", "cymbal", "tambourine", "tombourine"}},
        {{"open", "hat", "hh"}, {"closed", "foot", "pedal", "timp", "ride", "crash"}},
        {{"ride", "bell"}, {"crash", "crsh", "splash", "china", "hat", "timp", "cowbell", "cow bell", "tree", "jingle"}},
        {{"clap"}, {"snare", "snr", "snap", "slap"}},
        {{"crash", "crsh", "cras", "splash", "spla", "china", "cymbal", "cym"}, {"ride", "hat", "timp", "bell"}},
        {{"shaker", "shake", "maraca", "cabasa", "tamb", "tombourine"}, {"applause", "step", "laugh", "guiro", "whistle"}},
        {{"stick", "rim", "cowbell", "cow bell", "bongo", "conga", "timbale", "agogo", "clave", "block", "triangle"}, {"hat", "cymbal", "kick", "snare", "tom"}},
    };
    return table[(size_t)std::clamp (drumClass, 0, (int)table.size() - 1)];
}

// Never a drum of any class, whatever the key says.
const std::vector<const char*>& foreignWords()
{
    static const std::vector<const char*> words{"applause", "laugh", "step", "scratch", "metronome", "whistle",
                                                "guiro", "cuica", "timp", "gong", "castanet", "swirl", "roll", "ocean"};
    return words;
}

bool contains (const juce::String& text, const char* word)
{
    return text.containsIgnoreCase (word);
}

// +1: the text names a sound of the class; -1: it names something else; 0: it says nothing.
int judge (int drumClass, const juce::String& text)
{
    const auto& w = wordsFor (drumClass);
    const bool own = std::any_of (w.own.begin(), w.own.end(), [&] (const char* x)
                                  { return contains (text, x); });
    const bool reject = std::any_of (w.reject.begin(), w.reject.end(), [&] (const char* x)
                                     { return contains (text, x); }) ||
                        std::any_of (foreignWords().begin(), foreignWords().end(), [&] (const char* x)
                                     { return contains (text, x) && !(own && drumClass == kOtherPercussion); });
    if (reject)
        return -1;
    return own ? 1 : 0;
}

juce::String fontLabel (const juce::String& font)
{
    return font.upToLastOccurrenceOf (".", false, false).replace ("_", " ");
}

CatalogKit emptyKit (const juce::String& name, int group, bool electronic, const juce::String& package)
{
    CatalogKit k;
    k.kit.name = name;
    k.group = group;
    k.electronic = electronic;
    k.package = package;
    return k;
}

bool playable (const CatalogKit& k)
{
    const auto& p = k.kit.pieces;
    return !p[cKick].keys.empty() && !p[cSnare].keys.empty() && (!p[cHat].keys.empty() || !p[cOpenHat].keys.empty());
}

void tidy (Kit& kit)
{
    for (auto& piece : kit.pieces)
    {
        std::sort (piece.keys.begin(), piece.keys.end());
        piece.keys.erase (std::unique (piece.keys.begin(), piece.keys.end()), piece.keys.end());
    }
    // Toms from high to low, as fills walk down them.
    std::reverse (kit.pieces[cToms].keys.begin(), kit.pieces[cToms].keys.end());
}

void addKey (Kit& kit, int drumClass, int source, int key)
{
    auto& piece = drumClass == kOtherPercussion ? kit.others : kit.pieces[(size_t)drumClass];
    piece.source = source;
    piece.keys.push_back (key);
}

// Every bank-128 preset of a font that plays a kit.
void addFontKits (SoundFontLibrary& library, const SoundPackage& package, const juce::String& fontName,
                  std::vector<CatalogKit>& out)
{
    const auto* font = library.get (fontName);
    if (font == nullptr)
        return;
    const bool fmSynth = fontName.containsIgnoreCase ("OPL");
    for (const auto& id : font->presets())
    {
        if (id.bank != 128)
            continue;
        const auto presetName = font->presetName (id.bank, id.program);
        if (presetName.containsIgnoreCase ("SFX") || presetName.containsIgnoreCase ("Metronome"))
            continue;
        const bool electronic = fmSynth || presetName.containsIgnoreCase ("Electronic") || presetName.containsIgnoreCase ("808") || presetName.containsIgnoreCase ("909") || presetName.containsIgnoreCase ("Dance") || presetName.containsIgnoreCase ("Techno");
        auto k = emptyKit (fontLabel (fontName) + " " + (presetName.isEmpty() ? juce::String (id.program) : presetName), package.group,
                           electronic, package.name);
        k.kit.sources = {{fontName, 128, id.program, {}}};
        auto consider = [&] (int key, int drumClass)
        {
            juce::StringArray names;
            for (const int velocity : {40, 100, 127})
                for (const auto& n : font->soundNames (128, id.program, key, velocity))
                    names.addIfNotAlreadyThere (n);
            if (!names.isEmpty() && soundNamesFit (drumClass, names))
                addKey (k.kit, drumClass, 0, key);
        };
        for (const auto& g : kGmDrumKeys)
            consider (g.key, g.drumClass);
        if (presetName.containsIgnoreCase ("Orchestra"))
            for (const auto& g : kOrchestraKeys)
                consider (g.key, g.drumClass);
        tidy (k.kit);
        if (playable (k))
            out.push_back (std::move (k));
    }
}

// The AVL kits lay their pieces out on keys of their own.
void addAvlKits (const SoundPackage& package, std::vector<CatalogKit>& out)
{
    for (const auto& file : package.paths)
    {
        const juce::File f (file);
        if (!f.existsAsFile())
            continue;
        const auto fontName = f.getFileName();
        auto k = emptyKit ("AVL " + fontLabel (fontName).upToFirstOccurrenceOf (" 4", false, false), package.group, false, package.name);
        k.kit.sources = {{fontName, 0, 0, {}}};
        // 40 and 47 are the snare's and the tom's rim shots; 50, 52 and 58
        // (the chokes) and the 22" cymbal on 60 are left out.
        const std::vector<std::pair<int, std::vector<int>>> layout{
            {cKick, {36}}, {cSnare, {38, 40}}, {cHat, {42, 44}}, {cToms, {45, 47, 43, 41}}, {cOpenHat, {46}}, {cRide, {51, 53, 59}}, {cClap, {39}}, {cCrash, {49, 55, 57}}, {cShaker, {54, 61}}, {kOtherPercussion, {37, 56}}};
        for (const auto& [cls, keys] : layout)
            for (const int key : keys)
                addKey (k.kit, cls, 0, key);
        tidy (k.kit);
        out.push_back (std::move (k));
    }
}

// FreePats' drum set: one patch file per key, named after the key.
std::map<int, juce::String> freePatsDrums()
{
    std::map<int, juce::String> out;
    for (const auto& f : juce::File (kFreePats).getChildFile ("Drum_000").findChildFiles (juce::File::findFiles, false, "*.pat"))
    {
        const int key = f.getFileName().getIntValue();
        if (key > 0)
            out[key] = f.getFullPathName();
    }
    return out;
}

void addFreePatsKit (const SoundPackage& package, std::vector<CatalogKit>& out)
{
    const auto drums = freePatsDrums();
    if (drums.empty())
        return;
    auto k = emptyKit ("FreePats Drum_000", package.group, false, package.name);
    KitSource source;
    for (const auto& g : kGmDrumKeys)
    {
        const auto it = drums.find (g.key);
        if (it == drums.end() || !soundNamesFit (g.drumClass, {juce::File (it->second).getFileNameWithoutExtension().substring (4)}))
            continue;
        source.files[g.key] = juce::StringArray (it->second);
        addKey (k.kit, g.drumClass, 0, g.key);
    }
    k.kit.sources = {source};
    tidy (k.kit);
    if (playable (k))
        out.push_back (std::move (k));
}

// One-shots of sonic-pi and FreePats for assembled kits, by the key they take.
struct PoolSound
{
    int key;                        // the General MIDI key it plays in a kit
    std::vector<const char*> files; // softest first; "fp:" marks a FreePats drum patch
    int flavour;                    // 0 acoustic, 1 electronic, 2 either
};
const std::vector<PoolSound>& soundPool()
{
    static const std::vector<PoolSound> pool{
        {36, {"drum_heavy_kick"}, 0},
        {36, {"drum_bass_soft", "drum_bass_hard"}, 0},
        {36, {"fp:035"}, 0},
        {36, {"bd_808"}, 1},
        {36, {"bd_ada"}, 1},
        {36, {"bd_boom"}, 1},
        {36, {"bd_fat"}, 1},
        {36, {"bd_gas"}, 1},
        {36, {"bd_haus"}, 1},
        {36, {"bd_klub"}, 1},
        {36, {"bd_mehackit"}, 1},
        {36, {"bd_pure"}, 1},
        {36, {"bd_sone"}, 1},
        {36, {"bd_tek"}, 1},
        {36, {"bd_zome"}, 1},
        {36, {"bd_zum"}, 1},
        {36, {"elec_soft_kick"}, 1},
        {36, {"elec_hollow_kick"}, 1},
        {36, {"fp:036"}, 1},
        {38, {"drum_snare_soft", "drum_snare_hard"}, 0},
        {38, {"fp:038"}, 0},
        {38, {"fp:040"}, 0},
        {38, {"sn_dolf"}, 1},
        {38, {"sn_dub"}, 1},
        {38, {"sn_generic"}, 2},
        {38, {"sn_zome"}, 1},
        {38, {"elec_snare"}, 1},
        {38, {"elec_hi_snare"}, 1},
        {38, {"elec_lo_snare"}, 1},
        {38, {"elec_mid_snare"}, 1},
        {38, {"elec_filt_snare"}, 1},
        {42, {"drum_cymbal_closed"}, 2},
        {42, {"fp:042"}, 2},
        {44, {"drum_cymbal_pedal"}, 2},
        {44, {"fp:044"}, 2},
        {46, {"drum_cymbal_open"}, 2},
        {46, {"fp:046"}, 2},
        {50, {"drum_tom_hi_soft", "drum_tom_hi_hard"}, 0},
        {47, {"drum_tom_mid_soft", "drum_tom_mid_hard"}, 0},
        {43, {"drum_tom_lo_soft", "drum_tom_lo_hard"}, 0},
        {48, {"elec_fuzz_tom"}, 1},
        {50, {"fp:050"}, 1},
        {48, {"fp:048"}, 1},
        {47, {"fp:047"}, 1},
        {45, {"fp:045"}, 1},
        {43, {"fp:043"}, 1},
        {41, {"fp:041"}, 1},
        {51, {"fp:051"}, 2},
        {59, {"fp:059"}, 2},
        {53, {"fp:053"}, 2},
        {39, {"fp:039"}, 2},
        {49, {"drum_splash_soft", "drum_splash_hard"}, 2},
        {57, {"elec_cymbal"}, 1},
        {49, {"fp:049"}, 2},
        {57, {"fp:057"}, 2},
        {52, {"fp:052"}, 2},
        {55, {"fp:055"}, 2},
        {54, {"fp:054"}, 2},
        {69, {"fp:069"}, 2},
        {70, {"fp:070"}, 2},
        {82, {"fp:082"}, 2},
        {56, {"drum_cowbell"}, 2},
        {56, {"fp:056"}, 2},
        {37, {"fp:037"}, 0},
        {75, {"fp:075"}, 1},
        {76, {"fp:076"}, 2},
        {76, {"elec_wood"}, 1},
        {62, {"fp:062"}, 0},
        {63, {"fp:063"}, 0},
        {60, {"fp:060"}, 0},
        {81, {"elec_triangle"}, 1},
    };
    return pool;
}

// The sonic-pi sample or FreePats patch behind a pool name ("" when missing).
juce::String poolFile (const char* name, const std::map<int, juce::String>& freePats)
{
    const juce::String n (name);
    if (n.startsWith ("fp:"))
    {
        const auto it = freePats.find (n.substring (3).getIntValue());
        return it == freePats.end() ? juce::String() : it->second;
    }
    const auto f = juce::File (kSonicPi).getChildFile (n + ".flac");
    return f.existsAsFile() ? f.getFullPathName() : juce::String();
}

// Kits assembled from the pool, the same every time (a fixed seed), half of
// them acoustic and half electronic.
void addSampleKits (const std::vector<SoundPackage>& packages, std::vector<CatalogKit>& out)
{
    const auto freePats = freePatsDrums();
    bool sonicPi = false;
    for (const auto& p : packages)
        if (p.name == "sonic-pi-samples")
            sonicPi = isInstalled (p);
    if (freePats.empty() && !sonicPi)
        return;
    constexpr int kKitsPerFlavour = 12;
    std::mt19937 rng (20240611u);
    for (int n = 0; n < 2 * kKitsPerFlavour; ++n)
    {
        const int flavour = n % 2;
        // Candidates by key, present on this machine.
        std::map<int, std::vector<juce::StringArray>> byKey;
        for (const auto& s : soundPool())
        {
            if (s.flavour != 2 && s.flavour != flavour)
                continue;
            juce::StringArray files;
            for (const char* name : s.files)
            {
                const auto path = poolFile (name, freePats);
                if (path.isNotEmpty())
                    files.add (path);
            }
            if (files.size() == (int)s.files.size())
                byKey[s.key].push_back (files);
        }
        auto pick = [&] (int key) -> juce::StringArray
        {
            const auto it = byKey.find (key);
            if (it == byKey.end() || it->second.empty())
                return {};
            return it->second[rng() % it->second.size()];
        };
        auto chance = [&] (double p)
        { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; };

        const bool electronic = flavour == 1;
        const juce::String packageName = freePats.empty() ? "sonic-pi-samples" : !sonicPi ? "freepats"
                                                                                          : "sonic-pi-samples, freepats";
        auto k = emptyKit (juce::String::formatted ("Sample kit %02d", n + 1) + (electronic ? " (electronic)" : " (acoustic)"),
                           2, electronic, packageName);
        KitSource source;
        auto place = [&] (int key, int drumClass, const juce::StringArray& files)
        {
            if (files.isEmpty())
                return;
            source.files[key] = files;
            addKey (k.kit, drumClass, 0, key);
        };
        place (36, cKick, pick (36));
        place (38, cSnare, pick (38));
        place (42, cHat, pick (42));
        if (chance (0.6))
            place (44, cHat, pick (44));
        place (46, cOpenHat, pick (46));
        // Toms: two to four, each on its own key.
        std::vector<int> tomKeys;
        for (const int key : {50, 48, 47, 45, 43, 41})
            if (byKey.count (key) != 0)
                tomKeys.push_back (key);
        std::shuffle (tomKeys.begin(), tomKeys.end(), rng);
        tomKeys.resize (std::min<size_t> (tomKeys.size(), 2 + rng() % 3));
        for (const int key : tomKeys)
            place (key, cToms, pick (key));
        place (51, cRide, pick (chance (0.5) ? 51 : 59));
        if (chance (0.6))
            place (53, cRide, pick (53));
        if (chance (electronic ? 0.85 : 0.5))
            place (39, cClap, pick (39));
        place (49, cCrash, pick (49));
        if (chance (0.5))
            place (57, cCrash, pick (57));
        if (chance (0.35))
            place (55, cCrash, pick (chance (0.5) ? 55 : 52));
        const int shakerKeys[] = {54, 69, 70, 82};
        const int shaker = shakerKeys[rng() % 4];
        place (shaker, cShaker, pick (shaker));
        for (const int key : {56, 37, 75, 76, 62, 63, 60, 81})
            if (chance (0.3))
                place (key, kOtherPercussion, pick (key));
        k.kit.sources = {source};
        tidy (k.kit);
        if (playable (k))
            out.push_back (std::move (k));
    }
}

std::vector<CatalogKit> buildCatalogue (SoundFontLibrary& library)
{
    std::vector<CatalogKit> out;
    const auto& packages = soundPackages();
    bool fullMuseScore = false;
    for (const auto& p : packages)
        if (p.name == "musescore-general-soundfont-lossless")
            fullMuseScore = isInstalled (p);
    for (const auto& p : packages)
    {
        if (!isInstalled (p) || !p.plays)
            continue;
        // The small MuseScore font is the lossless one compressed: only a stand-in.
        if (p.name == "musescore-general-soundfont-small" && fullMuseScore)
            continue;
        if (p.name == "avldrums.lv2-soundfont")
            addAvlKits (p, out);
        else if (p.name == "freepats")
            addFreePatsKit (p, out);
        else if (p.name != "sonic-pi-samples")
            for (const auto& path : p.paths)
                addFontKits (library, p, juce::File (path).getFileName(), out);
    }
    addSampleKits (packages, out);
    return out;
}

MelodicSource melodic (const juce::String& name, const SoundPackage& p, Part part)
{
    MelodicSource m;
    m.name = name;
    m.package = p.name;
    m.group = p.group;
    m.part = part;
    return m;
}

// The part a General MIDI program serves, or -1 for programs left out
// (chromatic percussion, timpani, ethnic and percussive instruments,
// effects: they would sound like drums or like nothing a song holds).
int partOfProgram (int program)
{
    if (program >= 32 && program <= 39)
        return (int)Part::bass;
    if ((program >= 0 && program <= 7) || (program >= 16 && program <= 19))
        return (int)Part::keys;
    if ((program >= 48 && program <= 52) || (program >= 88 && program <= 95))
        return (int)Part::pad;
    if (program >= 24 && program <= 31)
        return (int)Part::guitar;
    if (program == 40 || program == 53 || program == 54 || program == 56 || (program >= 64 && program <= 68) || program == 71 || program == 73 || program == 80 || program == 81 || program == 85)
        return (int)Part::lead;
    return -1;
}

std::vector<MelodicSource> buildMelodic (SoundFontLibrary& library)
{
    std::vector<MelodicSource> out;
    const auto& packages = soundPackages();
    bool fullMuseScore = false;
    for (const auto& p : packages)
        if (p.name == "musescore-general-soundfont-lossless")
            fullMuseScore = isInstalled (p);
    for (const auto& p : packages)
    {
        if (!isInstalled (p) || !p.plays || p.name == "avldrums.lv2-soundfont" || (p.name == "musescore-general-soundfont-small" && fullMuseScore))
            continue;
        if (p.name == "freepats")
        {
            // In name order: a song's draws index this list, and directories list in any order.
            auto tones = juce::File (kFreePats).getChildFile ("Tone_000").findChildFiles (juce::File::findFiles, false, "*.pat");
            tones.sort();
            for (const auto& f : tones)
            {
                const int part = partOfProgram (f.getFileName().getIntValue());
                if (part < 0)
                    continue;
                auto m = melodic ("FreePats " + f.getFileNameWithoutExtension(), p, (Part)part);
                m.file = f.getFullPathName();
                out.push_back (m);
            }
            continue;
        }
        if (p.name == "sonic-pi-samples")
        {
            // Recorded at C2 (F1 for the drum-and-bass one), E for the guitar chords.
            const struct
            {
                const char* name;
                Part part;
                int root;
                bool chord;
            } sounds[] = {
                {"bass_hard_c", Part::bass, 36, false},
                {"bass_thick_c", Part::bass, 36, false},
                {"bass_woodsy_c", Part::bass, 36, false},
                {"bass_voxy_c", Part::bass, 36, false},
                {"bass_trance_c", Part::bass, 36, false},
                {"bass_hit_c", Part::bass, 36, false},
                {"bass_voxy_hit_c", Part::bass, 36, false},
                {"bass_dnb_f", Part::bass, 29, false},
                {"ambi_drone", Part::pad, 48, false},
                {"ambi_glass_hum", Part::pad, 45, false},
                {"guit_em9", Part::guitar, 52, true},
                {"guit_e_fifths", Part::guitar, 52, true},
            };
            for (const auto& s : sounds)
            {
                const auto f = juce::File (kSonicPi).getChildFile (juce::String (s.name) + ".flac");
                if (!f.existsAsFile())
                    continue;
                auto m = melodic ("sonic-pi " + juce::String (s.name), p, s.part);
                m.file = f.getFullPathName();
                m.rootKey = s.root;
                m.chord = s.chord;
                out.push_back (m);
            }
            continue;
        }
        for (const auto& path : p.paths)
        {
            const auto fontName = juce::File (path).getFileName();
            const auto* font = library.get (fontName);
            if (font == nullptr)
                continue;
            for (int program = 0; program < 128; ++program)
            {
                const int part = partOfProgram (program);
                if (part < 0 || !font->hasPreset (0, program))
                    continue;
                auto m = melodic (fontLabel (fontName) + " " + font->presetName (0, program), p, (Part)part);
                m.font = fontName;
                m.program = program;
                out.push_back (m);
            }
        }
    }
    return out;
}
} // namespace

const std::vector<SoundPackage>& soundPackages()
{
    static const std::vector<SoundPackage> packages{
        {"fluid-soundfont-gm", 0, {"/usr/share/sounds/sf2/FluidR3_GM.sf2"}},
        // Only sound effects (its one bank-128 preset too): no kit, no instrument.
        {"fluid-soundfont-gs", 0, {"/usr/share/sounds/sf2/FluidR3_GS.sf2"}, false},
        {"fluidr3mono-gm-soundfont", 0, {"/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"}},
        {"musescore-general-soundfont-lossless", 0, {"/usr/share/sounds/sf2/MuseScore_General_Full.sf2"}},
        {"musescore-general-soundfont-small", 0, {"/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"}},
        {"timgm6mb-soundfont", 1, {"/usr/share/sounds/sf2/TimGM6mb.sf2"}},
        {"csound-soundfont", 1, {"/usr/share/sounds/sf2/sf_GMbank.sf2"}},
        {"opl3-soundfont", 1, {"/usr/share/sounds/sf2/OPL-3_FM_128M.sf2"}},
        {"avldrums.lv2-soundfont", 2, {"/usr/share/sounds/sf2/Black_Pearl_4_LV2.sf2", "/usr/share/sounds/sf2/Red_Zeppelin_4_LV2.sf2"}},
        {"sonic-pi-samples", 2, {kSonicPi}},
        {"freepats", 2, {kFreePats}},
    };
    return packages;
}

bool isInstalled (const SoundPackage& package)
{
    if (package.paths.isEmpty())
        return false;
    for (const auto& p : package.paths)
        if (!juce::File (p).exists())
            return false;
    return true;
}

int gmDrumKeyClass (int key)
{
    for (const auto& g : kGmDrumKeys)
        if (g.key == key)
            return g.drumClass;
    return -1;
}

bool soundNamesFit (int drumClass, const juce::StringArray& names)
{
    // A name "instrument: sample" is judged by its sample's name, and by the
    // instrument's only when the sample's name says nothing ("Crashes &
    // Rides: Ride1" is a ride; "Crashes & Rides: Crsh 2" is not). A key whose
    // layers include one sound named for the class fits (a snare with a
    // room's boom under it is a snare); one where nothing is named for the
    // class fits unless something is named for another.
    bool named = false, foreign = false;
    for (const auto& name : names)
    {
        const auto sample = name.fromFirstOccurrenceOf (": ", false, false);
        const auto instrument = name.upToFirstOccurrenceOf (": ", false, false);
        int verdict = judge (drumClass, sample.isEmpty() ? name : sample);
        if (verdict == 0 && sample.isNotEmpty())
            verdict = judge (drumClass, instrument);
        named = named || verdict > 0;
        foreign = foreign || verdict < 0;
    }
    return named || !foreign;
}

// What the catalogues hold depends only on the files installed, not on the
// library that read them: each is built once per process.
const std::vector<CatalogKit>& kitCatalogue (SoundFontLibrary& library)
{
    static const std::vector<CatalogKit> kits = buildCatalogue (library);
    return kits;
}

std::vector<CatalogKit> kitCatalogue()
{
    return kitCatalogue (SoundFontLibrary::shared());
}

const std::vector<MelodicSource>& melodicCatalogue (SoundFontLibrary& library)
{
    static const std::vector<MelodicSource> sources = buildMelodic (library);
    return sources;
}

bool playMelodic (SoundFontLibrary& library, const MelodicSource& source, const SoundFont::Note& note,
                  juce::AudioBuffer<float>& out, double sampleRate)
{
    if (source.font.isNotEmpty())
    {
        const auto* font = library.get (source.font);
        if (font == nullptr)
            return false;
        auto n = note;
        n.bank = source.bank;
        n.program = source.program;
        font->render (n, out, sampleRate);
        return true;
    }
    if (source.file.endsWithIgnoreCase (".pat"))
    {
        const auto* p = library.patch (source.file);
        if (p == nullptr)
            return false;
        p->render (note, out, sampleRate, false);
        return true;
    }
    const auto* s = library.sample (source.file);
    if (s == nullptr)
        return false;
    s->render (note, out, sampleRate, source.rootKey);
    return true;
}
} // namespace tamril::test
