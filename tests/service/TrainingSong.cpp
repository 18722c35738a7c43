/*
 * Turns a seed into a finished drum recording and the times at which its hits start. Streams
 * splits the seed into separate generators; renderSong uses them to pick a kit, plan a groove and
 * choose a PieceSound per stem, and the groove becomes a sorted list of ScheduledNote. A labelled
 * note is rendered into its piece's stem and again alone into a scratch buffer, which shows where
 * its sound begins. The stems then go through bleed, tone, compression, overheads, band, room and
 * mastering, while the labels stay as measured. startErrors finds the starts again in finished
 * audio, to compare with those labels.
 */
#include "service/TrainingSong.h"

#include "drums/DrumInstruments.h"
#include "service/SongAccompaniment.h"
#include "service/SongEffects.h"
#include "service/SongGroove.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace tamril::test
{
namespace
{
// Beside the nine classes: the unlabelled percussion, then the count of stems.
constexpr int cOther = cShaker + 1, kNumStems = cOther + 1;

// Independent random streams, so that one part's choices do not move another's.
struct Streams
{
    // A draw added to one engine shifts only the later draws of that same engine. What an engine
    // decides can still reach the other parts through the data, as the chosen kit does.
    std::mt19937 kit, groove, sound, production, band, master;

    explicit Streams (unsigned int seed)
    {
        // The words depend on how many are asked for as well as on the seed, so a seventh stream
        // would change the six that exist. Reordering the assignments below would also change what
        // a known seed renders.
        std::seed_seq seq{seed, 0x54524e47u};
        std::array<std::uint32_t, 6> s{};
        seq.generate (s.begin(), s.end());
        kit.seed (s[0]);
        groove.seed (s[1]);
        sound.seed (s[2]);
        production.seed (s[3]);
        band.seed (s[4]);
        master.seed (s[5]);
    }
};

// The distribution is built afresh for each call, so nothing carries over between draws and the
// result depends on the engine's state alone.
double uniform (std::mt19937& rng, double a, double b)
{
    return std::uniform_real_distribution<double> (a, b) (rng);
}
bool chance (std::mt19937& rng, double p)
{
    return uniform (rng, 0.0, 1.0) < p;
}
// Makes equal ratios equally likely, which suits frequencies and times: between 80 and 8000, half
// the draws fall below 800. Both bounds must be above zero because their logarithms are taken.
double logUniform (std::mt19937& rng, double a, double b)
{
    return std::exp (uniform (rng, std::log (a), std::log (b)));
}

// How one piece sounds in this song.
struct PieceSound
{
    std::vector<int> keys;
    int main = -1, alt = -1, accent = -1; // keys for the roles (accent: a crash's splash or china)
    int layer = -1;                       // a second sound struck with the first (-1: none)
    // The layer has its own tuning, which replaces cents and is not added to it; layerDb is
    // relative to the level of the first sound.
    double cents = 0.0, layerCents = 0.0, layerDb = 0.0;
    double gainDb = 0.0, pan = 0.0, damping = 0.0;
    // Tone.
    double lowShelfDb = 0.0, highShelfDb = 0.0, highPassHz = 0.0, lowPassHz = 0.0;
    std::vector<std::array<double, 3>> peaks; // hz, q, dB
    bool compress = false;
    // The threshold is stored as a distance below the stem's peak, since that peak is known only
    // after the stem has been rendered.
    double compressBelowPeakDb = 0.0, ratio = 3.0, attack = 0.005, release = 0.1;
    double roomSendDb = -100.0;
    double bleedDb = -100.0, bleedDelay = 0.0;
};

// Treats avoid as a wish: if it rules out every key, the choice is made from all of them. With
// keys {49} and 49 to be avoided the result is still 49, so -1 comes back only when keys itself is
// empty.
int pickKey (std::mt19937& rng, const std::vector<int>& keys, std::initializer_list<int> avoid = {})
{
    std::vector<int> fit;
    for (const int k : keys)
        if (std::find (avoid.begin(), avoid.end(), k) == avoid.end())
            fit.push_back (k);
    if (fit.empty())
        fit = keys;
    return fit.empty() ? -1 : fit[rng() % fit.size()];
}

bool hasKey (const std::vector<int>& keys, int key)
{
    return std::find (keys.begin(), keys.end(), key) != keys.end();
}

// Fills one PieceSound per stem, drawing in a fixed class order from the one engine. Adding,
// removing or moving a draw here changes the sound of the later classes and the tom spread that
// renderSong draws afterwards.
std::array<PieceSound, kNumStems> chooseSounds (std::mt19937& rng, const CatalogKit& ck, bool production)
{
    std::array<PieceSound, kNumStems> s;
    // The hats sit to one side, the toms across, as seen from the drummer or the audience.
    const double side = chance (rng, 0.5) ? 1.0 : -1.0;
    for (int c = 0; c < kNumStems; ++c)
    {
        auto& p = s[(size_t)c];
        p.keys = c == cOther ? ck.kit.others.keys : ck.kit.pieces[(size_t)c].keys;
        const bool metal = c == cHat || c == cOpenHat || c == cRide || c == cCrash;
        // Every draw happens whatever the kit holds, so that the rest of the
        // song does not depend on which classes a kit lacks.
        const double centsDraw = std::clamp (std::normal_distribution<double> (0.0, metal ? 50.0 : 80.0) (rng), -200.0, 200.0);
        const double gainDraw = uniform (rng, -6.0, 6.0);
        const double panDraw = uniform (rng, -1.0, 1.0);
        const double dampDraw = uniform (rng, 0.0, 1.0), dampLength = uniform (rng, 0.0, 1.0);
        p.cents = centsDraw;
        // The offsets keep percussion behind the kit: the unlabelled stem ends between -12 and 0
        // dB, the shaker between -10 and +2 dB, the others between -6 and +6 dB.
        p.gainDb = gainDraw + (c == cOther ? -6.0 : c == cShaker ? -4.0
                                                                 : 0.0);
        switch (c)
        {
            case cKick:
                p.pan = 0.08 * panDraw;
                break;
            case cSnare:
            case cClap:
                p.pan = 0.2 * panDraw;
                break;
            case cHat:
            case cOpenHat:
                // The constant part keeps the hats off centre, between 0.25 and 0.6 to their side.
                // renderSong reads the sign of this pan to lay out the toms, so it must not become
                // zero on both sides. The ride takes the opposite side.
                p.pan = side * (0.25 + 0.35 * std::abs (panDraw));
                break;
            case cRide:
                p.pan = -side * (0.2 + 0.4 * std::abs (panDraw));
                break;
            case cToms:
                p.pan = 0.0; // spread per tom below
                break;
            default:
                p.pan = 0.7 * panDraw;
                break;
        }
        // A quarter of the metal pieces and two fifths of the others are damped, the closed hat
        // never. Metal gets 0.3 to 1.8, the rest 0.06 to 0.51, and 0 stays as the undamped value.
        if (dampDraw < (metal ? 0.25 : 0.4) && c != cHat)
            p.damping = metal ? 0.3 + 1.5 * dampLength : 0.06 + 0.45 * dampLength;

        // Keys for the roles.
        const auto& k = p.keys;
        // One draw serves two purposes for the snare: below 600 it selects key 38 if the kit has
        // it, otherwise its remainder indexes the key list.
        const int r1 = (int)(rng() % 1000);
        if (!k.empty())
        {
            switch (c)
            {
                case cSnare:
                    p.main = hasKey (k, 38) && r1 < 600 ? 38 : k[(size_t)r1 % k.size()];
                    p.alt = pickKey (rng, k, {p.main});
                    break;
                case cHat:
                    // Key 44 is held back for alt, the role that renderSong announces to the
                    // groove as the pedal. It becomes the main sound only in a kit whose hat has
                    // no other key. The ride treats 53, its bell, the same way.
                    p.main = pickKey (rng, k, {44});
                    p.alt = hasKey (k, 44) ? 44 : p.main;
                    break;
                case cRide:
                    p.main = pickKey (rng, k, {53});
                    p.alt = hasKey (k, 53) ? 53 : p.main;
                    break;
                case cCrash:
                    // Keys 55 and 52 are kept for the accent where possible. With keys {49, 57,
                    // 55} and main drawn as 49, alt is 57 and accent 55; with {49} alone all three
                    // roles are 49.
                    p.main = pickKey (rng, k, {55, 52});
                    p.alt = pickKey (rng, k, {p.main, 55, 52});
                    p.accent = hasKey (k, 55) ? 55 : hasKey (k, 52) ? 52
                                                                    : p.alt;
                    break;
                default:
                    p.main = k[(size_t)r1 % k.size()];
                    p.alt = p.main;
                    break;
            }
        }
        // Layered pieces: a second kick or snare sound struck with the first.
        const double layerDraw = uniform (rng, 0.0, 1.0);
        p.layerCents = uniform (rng, -150.0, 150.0);
        p.layerDb = uniform (rng, -9.0, -1.0);
        // Only kick and snare are layered, about 18 times in 100. A piece with a single key is
        // left out because pickKey would fall back to main and strike the same key twice.
        if (c == cKick || c == cSnare)
        {
            p.layer = -1;
            if (layerDraw < 0.18 && k.size() > 1)
                p.layer = pickKey (rng, k, {p.main});
        }

        // Tone: another microphone, another room, another engineer.
        p.lowShelfDb = uniform (rng, -5.0, 5.0);
        p.highShelfDb = uniform (rng, -6.0, 6.0);
        const int numPeaks = (int)(rng() % 3);
        // Both peaks are drawn even if fewer are kept, so numPeaks does not shift the draws that
        // follow.
        for (int i = 0; i < 2; ++i)
        {
            // The braces guarantee that frequency, q and gain are drawn from left to right. The
            // arguments of an ordinary function call have no such order, and the same seed could
            // then differ between compilers.
            const std::array<double, 3> peak{logUniform (rng, 80.0, 8000.0), uniform (rng, 0.8, 5.0), uniform (rng, -8.0, 8.0)};
            if (i < numPeaks)
                p.peaks.push_back (peak);
        }
        const double hp = uniform (rng, 0.0, 1.0), lp = uniform (rng, 0.0, 1.0);
        p.highPassHz = c != cKick && hp < 0.4 ? logUniform (rng, 40.0, 200.0) : 0.0;
        p.lowPassHz = lp < 0.2 ? logUniform (rng, 5000.0, 14000.0) : 0.0;
        const double comp = uniform (rng, 0.0, 1.0);
        p.compress = (c == cKick || c == cSnare || c == cToms || c == cClap) && comp < 0.35;
        p.compressBelowPeakDb = uniform (rng, 3.0, 18.0);
        p.ratio = uniform (rng, 2.0, 8.0);
        p.attack = logUniform (rng, 0.001, 0.02);
        p.release = logUniform (rng, 0.04, 0.25);
        const double send = uniform (rng, 0.0, 1.0);
        p.roomSendDb = c == cKick ? -24.0 + 12.0 * send : c == cSnare || c == cToms || c == cClap ? -18.0 + 12.0 * send
                                                                                                  : -24.0 + 12.0 * send;
        const double bleed = uniform (rng, 0.0, 1.0);
        p.bleedDb = -34.0 + 16.0 * bleed;
        p.bleedDelay = uniform (rng, 0.0003, 0.0025);
        // The tone is cleared after all its draws, not skipped, so a dry song keeps the same keys,
        // tuning, levels, pans, damping and layers as the produced song of the same seed. Bleed
        // and room levels can stay, because renderSong switches those stages off itself.
        if (!production)
        {
            p.lowShelfDb = p.highShelfDb = 0.0;
            p.peaks.clear();
            p.highPassHz = p.lowPassHz = 0.0;
            p.compress = false;
        }
    }
    return s;
}

struct ScheduledNote
{
    // Seconds from the start of the song; negative for a note struck before it whose tail rings
    // in.
    double time = 0.0;
    int stem = 0;
    int key = 36;
    int velocity = 100;
    bool ghost = false;
    // The time in seconds at which the sound is cut off, or -1 to let it ring.
    double choke = -1.0;
};

// Adds a copy of src delayed by `delay` seconds, scaled, into dst.
void addDelayed (juce::AudioBuffer<float>& dst, const juce::AudioBuffer<float>& src, double delay, double rate, float gain)
{
    // The delay is rounded to a whole sample: 6 ms at 44.1 kHz is 264.6, so 265. It must not be
    // negative, and src needs at least n - d samples. A mono src feeds both channels, and a delay
    // past the end adds nothing.
    const int d = (int)std::lround (delay * rate), n = dst.getNumSamples();
    if (d >= n)
        return;
    for (int c = 0; c < dst.getNumChannels(); ++c)
        dst.addFrom (c, d, src, std::min (c, src.getNumChannels() - 1), 0, n - d, gain);
}

// Converts decibels of amplitude: 20 dB is a factor of 10 and -6 dB about 0.5.
float dbToGain (double db)
{
    return (float)std::pow (10.0, db / 20.0);
}
} // namespace

// Looks for each label's sound from 10 ms before it to at most 80 ms after, and reports the first
// sample that reaches kOnsetThreshold of the hit's peak. A negative error means the sound came
// before its label. Hits that cannot be judged are skipped, so the result can be shorter than the
// list of labels and does not line up with it by index. The audio must have two channels.
std::vector<double> startErrors (const RenderedSong& alone, int drumClass)
{
    std::vector<double> errors;
    const auto& a = alone.audio;
    const double rate = alone.sampleRate;
    const int n = a.getNumSamples();
    const auto& hits = alone.hits[(size_t)drumClass];
    auto level = [&] (int i)
    { return std::max (std::abs (a.getSample (0, i)), std::abs (a.getSample (1, i))); };
    for (size_t h = 0; h < hits.size(); ++h)
    {
        const int at = (int)std::lround (hits[h] * rate);
        const int next = h + 1 < hits.size() ? (int)std::lround (hits[h + 1] * rate) : n;
        // The window ends at the next label, so that a louder following hit does not set the peak.
        // Two labels on the same sample leave an empty window, and a label within the first 30 ms
        // has no room for the check of what came before.
        const int from = at - (int)(0.01 * rate), to = std::min ({n, next, at + (int)(0.08 * rate)});
        if (from - (int)(0.02 * rate) < 0 || to <= at)
            continue;
        float peak = 0.0f, before = 0.0f;
        for (int i = at; i < to; ++i)
            peak = std::max (peak, level (i));
        // Measures what still rings from 30 to 10 ms before the label. The last 10 ms are left out
        // because an early start of the hit itself may lie there.
        for (int i = from - (int)(0.02 * rate); i < from; ++i)
            before = std::max (before, level (i));
        // Ringing above half the search level could be mistaken for the start. With a peak of 0.4,
        // anything louder than 0.2 times kOnsetThreshold beforehand rules the hit out.
        if (peak <= 0.0f || before > 0.5f * kOnsetThreshold * peak)
            continue;
        for (int i = from; i < to; ++i)
            if (level (i) >= kOnsetThreshold * peak)
            {
                errors.push_back ((i - at) / rate);
                break;
            }
    }
    return errors;
}

// Works in a fixed sequence: kit, groove, sounds, schedule, stems with labels, recording chain,
// mastering. Use out only after a true result; it is reset at the start, and a sound that fails to
// load can leave it with some labels but no audio.
bool renderSong (const SongSpec& spec, SoundFontLibrary& library, RenderedSong& out, juce::String* error)
{
    auto fail = [error] (const juce::String& m)
    {
        if (error != nullptr)
            *error = m;
        return false;
    };
    out = RenderedSong();
    Streams rng (spec.seed);
    // Songs last at least one second. Everything below uses this value and not spec.seconds.
    const double seconds = std::max (1.0, spec.seconds);

    // The kit: a group, then acoustic or electronic, then a kit.
    const auto& catalogue = kitCatalogue (library);
    // A full mix needs a band of the kit's own group.
    std::set<int> bandGroups;
    for (const auto& m : melodicCatalogue (library))
        bandGroups.insert (m.group);
    std::vector<const CatalogKit*> candidates;
    for (const auto& k : catalogue)
        if ((spec.kit.isNotEmpty() ? k.kit.name == spec.kit : std::find (spec.groups.begin(), spec.groups.end(), k.group) != spec.groups.end()) && (!spec.fullMix || bandGroups.count (k.group) != 0))
            candidates.push_back (&k);
    if (candidates.empty())
        return fail (spec.kit.isNotEmpty() ? "no installed kit is called " + spec.kit + (spec.fullMix ? " with a band of its group" : "")
                                           : juce::String ("no kit of the chosen groups is installed") + (spec.fullMix ? " with a band of its group" : ""));
    std::vector<int> groups;
    for (const auto* k : candidates)
        if (std::find (groups.begin(), groups.end(), k->group) == groups.end())
            groups.push_back (k->group);
    // The group is drawn before the kit, so a group with thirty kits comes up no more often than
    // one with two. Sorting makes that draw independent of the order in which the catalogue lists
    // its kits.
    std::sort (groups.begin(), groups.end());
    const int group = groups[rng.kit() % groups.size()];
    std::vector<const CatalogKit*> inGroup;
    for (const auto* k : candidates)
        if (k->group == group)
            inGroup.push_back (k);
    const bool wantElectronic = chance (rng.kit, 0.5);
    std::vector<const CatalogKit*> flavoured;
    for (const auto* k : inGroup)
        if (k->electronic == wantElectronic)
            flavoured.push_back (k);
    // A group may hold only acoustic or only electronic kits; the wish is then dropped, which also
    // keeps the modulo below from dividing by zero.
    if (flavoured.empty())
        flavoured = inGroup;
    const CatalogKit& ck = *flavoured[rng.kit() % flavoured.size()];

    // The groove.
    GrooveKit gk;
    for (int c = 0; c < kNumDrumClasses; ++c)
        gk.has[(size_t)c] = !ck.kit.pieces[(size_t)c].keys.empty();
    // These keys must stay the ones chooseSounds reserves for alt, or the groove's pedal and bell
    // strokes would sound as something else.
    gk.hasPedal = hasKey (ck.kit.pieces[cHat].keys, 44);
    gk.hasBell = hasKey (ck.kit.pieces[cRide].keys, 53);
    gk.hasOthers = !ck.kit.others.keys.empty();
    gk.numToms = (int)ck.kit.pieces[cToms].keys.size();
    gk.numOthers = (int)ck.kit.others.keys.size();
    gk.electronic = ck.electronic;
    gk.brushes = ck.kit.name.containsIgnoreCase ("Brush");
    const Groove groove = makeGroove (rng.groove, gk, seconds);

    // How it is recorded: the rate the song is made at and what the pieces go through.
    const bool production = spec.production;
    // Repeated entries act as weights: 44.1 kHz has three chances in eight, 48 kHz two, and each
    // of the others one. A draw of 0.7 gives index 5, which is 32 kHz.
    static const double rates[] = {44100.0, 44100.0, 44100.0, 48000.0, 48000.0, 32000.0, 22050.0, 24000.0};
    const double rateDraw = uniform (rng.production, 0.0, 1.0);
    const double rate = production ? rates[(size_t)(rateDraw * 8.0) % 8] : 44100.0;
    auto sounds = chooseSounds (rng.sound, ck, production);
    // Toms spread across the stereo picture from the hats' side.
    const double tomSpread = uniform (rng.sound, 0.2, 0.7) * (sounds[cHat].pan >= 0 ? 1.0 : -1.0);

    // The notes, at the kit's keys.
    std::vector<ScheduledNote> notes;
    notes.reserve (groove.hits.size() + 16);
    for (const auto& h : groove.hits)
    {
        // Notes up to 2.5 s before the start are kept so that their tails ring into the song.
        // Whether such a note is labelled is decided later, from where its sound starts.
        const double t = groove.tempo.time (h.beat) + h.offset;
        if (t < -2.5 || t >= seconds)
            continue;
        const auto& p = sounds[(size_t)h.drumClass];
        if (p.keys.empty())
            continue;
        int key = p.main;
        switch (h.drumClass)
        {
            case cToms:
                // Spreads roles 0 to 5 over however many toms there are. With three keys, role 1
                // gives 0.4 and so the first, role 2 gives 0.8 and so the second, and role 5 the
                // last.
                key = p.keys[(size_t)std::clamp ((int)std::lround (h.role * (p.keys.size() - 1) / 5.0), 0, (int)p.keys.size() - 1)];
                break;
            case cOther:
                key = p.keys[(size_t)h.role % p.keys.size()];
                break;
            case cCrash:
                key = h.role == 0 ? p.main : h.role == 1 ? p.alt
                                                         : p.accent;
                break;
            default:
                key = h.role == 0 ? p.main : p.alt;
                break;
        }
        notes.push_back ({t, h.drumClass, key, h.velocity, h.ghost, -1.0});
    }
    // The stable sort keeps notes of equal time in the groove's order, so ties cannot make two
    // renders differ.
    std::stable_sort (notes.begin(), notes.end(), [] (const ScheduledNote& a, const ScheduledNote& b)
                      { return a.time < b.time; });
    // Two strokes of one piece closer than any roll or flam are one stroke
    // (the groove may place a kick twice where a crash joins it): keep the louder.
    {
        std::array<int, kNumStems> last;
        last.fill (-1);
        std::vector<bool> drop (notes.size(), false);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            auto& previous = last[(size_t)notes[i].stem];
            // Compares with the last stroke still kept, not simply the one before. At 0, 8 and 16
            // ms with velocities 100, 80 and 90, the second is dropped and the third stays, being
            // 16 ms from the first. On equal velocity the earlier stroke wins.
            if (previous >= 0 && notes[i].time - notes[(size_t)previous].time < 0.012)
            {
                const bool keepNew = notes[i].velocity > notes[(size_t)previous].velocity;
                drop[keepNew ? (size_t)previous : i] = true;
                if (!keepNew)
                    continue;
            }
            previous = (int)i;
        }
        std::vector<ScheduledNote> kept;
        for (size_t i = 0; i < notes.size(); ++i)
            if (!drop[i])
                kept.push_back (notes[i]);
        notes = std::move (kept);
    }
    // An open hat rings until the next hat strikes.
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].stem == cOpenHat)
            for (size_t j = i + 1; j < notes.size(); ++j)
                if ((notes[j].stem == cHat || notes[j].stem == cOpenHat) && notes[j].time > notes[i].time + 0.02)
                {
                    // The choke comes from the whole schedule, before classes are muted. An open
                    // hat rendered alone therefore stops where it does in the full song, even
                    // though the closed hat that stops it is not heard.
                    notes[i].choke = notes[j].time;
                    break;
                }

    // Render every note into its piece's stem, and find where its sound starts.
    const int n = (int)std::ceil (seconds * rate);
    WorkBuffers work;
    // A null entry marks a piece that is muted or has no notes, and the later loops skip it. The
    // pointers do not own their buffers, which come from work.
    std::array<juce::AudioBuffer<float>*, kNumStems> stems{};
    std::array<bool, kNumStems> sounding{};
    for (int c = 0; c < kNumStems; ++c)
        sounding[(size_t)c] = c == cOther ? spec.otherPercussion : spec.classes[(size_t)c];
    // Stems only for the pieces that play.
    for (const auto& sn : notes)
        if (sounding[(size_t)sn.stem] && stems[(size_t)sn.stem] == nullptr)
            stems[(size_t)sn.stem] = &work.take (2, n);
    // Its 80 ms match the longest stretch that startErrors examines after a label.
    juce::AudioBuffer<float> scratch (1, (int)std::ceil (0.08 * rate));
    // A quarter note lasts 60 / bpm seconds, so a sixteenth at 120 bpm is 0.125 s.
    const double sixteenth = 15.0 / groove.bpm;
    for (const auto& sn : notes)
    {
        if (!sounding[(size_t)sn.stem])
            continue;
        const auto& p = sounds[(size_t)sn.stem];
        const auto& piece = sn.stem == cOther ? ck.kit.others : ck.kit.pieces[(size_t)sn.stem];
        const auto& src = ck.kit.sources[(size_t)piece.source];
        SoundFont::Note note;
        note.key = sn.key;
        note.velocity = sn.velocity;
        note.time = sn.time;
        // A font's drum is held as a sequencer holds it and its release
        // shapes the tail; recorded one-shots play to their end.
        const bool oneShot = !src.files.empty();
        note.seconds = oneShot ? 12.0 : sn.stem == cCrash ? 3.0
                                    : sn.stem == cRide    ? 1.5
                                    : sn.stem == cOpenHat ? 2.0
                                                          : sixteenth;
        note.cents = p.cents;
        note.gain = dbToGain (p.gainDb);
        note.pan = (float)p.pan;
        if (sn.stem == cToms)
        {
            // The first tom sits at tomSpread and the last at its mirror image: three toms with a
            // spread of 0.5 land at 0.5, 0 and -0.5. A single tom stays in the centre.
            const auto pos = std::find (p.keys.begin(), p.keys.end(), sn.key) - p.keys.begin();
            note.pan = (float)(p.keys.size() > 1 ? tomSpread * (1.0 - 2.0 * (double)pos / (double)(p.keys.size() - 1)) : 0.0);
        }
        note.damping = p.damping;

        std::vector<SoundFont::Note> strokes{note};
        if (p.layer >= 0)
        {
            auto second = note;
            second.key = p.layer;
            second.cents = p.layerCents;
            second.gain = note.gain * dbToGain (p.layerDb);
            strokes.push_back (second);
        }
        // With a layer, the label is the earlier of the two starts. A value of -1 means no start
        // was found, and the note then gets no label although it was added to the stem.
        int start = -1;
        for (const auto& stroke : strokes)
        {
            if (library.playDrum (src, stroke, *stems[(size_t)sn.stem], rate, sn.choke, error) < 0)
                return false;
            // Unlabelled percussion must stop here: out.hits has no entry for cOther.
            if (sn.stem == cOther)
                continue;
            // Where this stroke's sound starts: the same note alone, from sample 0.
            scratch.clear();
            auto alone = stroke;
            alone.time = 0.0;
            library.playDrum (src, alone, scratch, rate);
            const int s = soundStart (scratch);
            if (s >= 0)
                start = start < 0 ? s : std::min (start, s);
        }
        if (sn.stem == cOther || start < 0)
            continue;
        // The note's time is rounded to a sample before the measured start is added. A note at 1.0
        // s in a 32 kHz song whose sound starts at sample 64 is labelled 1.002 s.
        const double onset = ((double)std::llround (sn.time * rate) + start) / rate;
        if (onset >= 0.0 && onset < seconds)
        {
            out.hits[(size_t)sn.stem].push_back (onset);
            if (sn.ghost)
                out.ghosts[(size_t)sn.stem].push_back (onset);
        }
    }

    // The recording: bleed into the close microphones, overheads, each
    // piece's tone and compression, the room and the drum bus.
    auto& pr = rng.production;
    const bool acoustic = !ck.electronic;
    const bool bleed = production && chance (pr, acoustic ? 0.6 : 0.1);
    const bool overheads = production && chance (pr, acoustic ? 0.75 : 0.15);
    const bool room = production && chance (pr, acoustic ? 0.8 : 0.45);
    const bool busCompression = production && chance (pr, 0.5);
    // These settings are drawn whether or not their stage is on; the flags above decide which are
    // used.
    const double ohDelay = uniform (pr, 0.002, 0.006), ohHighPass = logUniform (pr, 150.0, 600.0), ohDb = uniform (pr, -12.0, -3.0);
    Room space;
    space.size = (float)uniform (pr, 0.2, 0.9);
    space.damping = (float)uniform (pr, 0.1, 0.9);
    space.width = (float)uniform (pr, 0.4, 1.0);
    space.preDelaySeconds = uniform (pr, 0.0, 0.025);
    const float roomWet = (float)uniform (pr, 0.15, 0.6);
    Compressor bus;
    const double busBelowPeak = uniform (pr, 3.0, 12.0);
    bus.ratio = uniform (pr, 1.5, 4.0);
    bus.attackSeconds = logUniform (pr, 0.003, 0.03);
    bus.releaseSeconds = logUniform (pr, 0.05, 0.3);

    // raw must be summed in full before the loop below changes the stems, so that bleed and
    // overheads pick up the unprocessed kit. These buffers are added to without being cleared
    // here, which relies on take handing them out silent.
    auto& raw = work.take (2, n);
    auto& drums = work.take (2, n);
    auto& send = work.take (2, n);
    for (int c = 0; c < kNumStems; ++c)
        if (stems[(size_t)c] != nullptr)
            for (int ch = 0; ch < 2; ++ch)
                raw.addFrom (ch, 0, *stems[(size_t)c], ch, 0, n);
    for (int c = 0; c < kNumStems; ++c)
    {
        if (stems[(size_t)c] == nullptr)
            continue;
        auto& stem = *stems[(size_t)c];
        const auto& p = sounds[(size_t)c];
        // Bleed goes in first, so it passes through the piece's own tone and compression. It is
        // taken from the whole kit, and so includes a faint late copy of the piece itself.
        if (bleed && (c == cKick || c == cSnare || c == cToms))
            addDelayed (stem, raw, p.bleedDelay, rate, dbToGain (p.bleedDb));
        std::vector<Biquad> tone;
        if (p.lowShelfDb != 0.0)
            tone.push_back (Biquad::lowShelf (rate, 200.0, p.lowShelfDb));
        if (p.highShelfDb != 0.0)
            tone.push_back (Biquad::highShelf (rate, 4500.0, p.highShelfDb));
        for (const auto& peak : p.peaks)
            tone.push_back (Biquad::peak (rate, peak[0], peak[1], peak[2]));
        if (p.highPassHz > 0.0)
            tone.push_back (Biquad::highPass (rate, p.highPassHz));
        if (p.lowPassHz > 0.0)
            tone.push_back (Biquad::lowPass (rate, p.lowPassHz));
        processCascade (tone, stem);
        if (p.compress)
        {
            Compressor comp;
            const float peakLevel = std::max (stem.getMagnitude (0, 0, n), stem.getMagnitude (1, 0, n));
            // The floor of 1.0e-6 keeps a silent stem from taking the logarithm of zero. A peak of
            // 0.5 is about -6 dB, so a setting of 10 puts the threshold near -16 dB.
            comp.thresholdDb = 20.0 * std::log10 (std::max (1.0e-6f, peakLevel)) - p.compressBelowPeakDb;
            comp.ratio = p.ratio;
            comp.attackSeconds = p.attack;
            comp.releaseSeconds = p.release;
            comp.process (stem, rate);
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            drums.addFrom (ch, 0, stem, ch, 0, n);
            send.addFrom (ch, 0, stem, ch, 0, n, dbToGain (p.roomSendDb));
        }
    }
    if (overheads)
    {
        auto& oh = work.take (2, n);
        // The overheads lag the close sound by 2 to 6 ms, so they thicken a hit without moving its
        // start ahead of the label.
        addDelayed (oh, raw, ohDelay, rate, dbToGain (ohDb));
        processCascade ({Biquad::highPass (rate, ohHighPass)}, oh);
        for (int ch = 0; ch < 2; ++ch)
            drums.addFrom (ch, 0, oh, ch, 0, n);
    }
    if (busCompression)
    {
        const float peakLevel = std::max (drums.getMagnitude (0, 0, n), drums.getMagnitude (1, 0, n));
        bus.thresholdDb = 20.0 * std::log10 (std::max (1.0e-6f, peakLevel)) - busBelowPeak;
        bus.process (drums, rate);
    }

    // The band.
    auto& mix = work.take (2, n);
    for (int ch = 0; ch < 2; ++ch)
        mix.copyFrom (ch, 0, drums, ch, 0, n);
    // Drawn even without a band, so the mastering draws from the same engine do not depend on
    // fullMix.
    const double bandDb = uniform (rng.master, -12.0, 6.0);
    juce::String bandDescription;
    if (spec.fullMix)
    {
        auto& band = work.take (2, n);
        juce::String bandWhat;
        if (!renderAccompaniment (rng.band, library, ck.group, groove, seconds, rate, band, bandWhat, error))
            return false;
        // The band is scaled so that its RMS lies bandDb from that of the drums. With drums at
        // 0.1, a band at 0.05 and +6 dB, the gain is 2 times 1.995, about 3.99. If either is
        // silent the ratio has no meaning and nothing is added.
        const double d = rmsOf (drums), a = rmsOf (band);
        if (a > 0.0 && d > 0.0)
        {
            const float g = (float)(d / a * std::pow (10.0, bandDb / 20.0));
            for (int ch = 0; ch < 2; ++ch)
            {
                mix.addFrom (ch, 0, band, ch, 0, n, g);
                send.addFrom (ch, 0, band, ch, 0, n, g * 0.25f);
            }
        }
        bandDescription = juce::String::formatted ("; band at %+.1f dB: ", bandDb) + bandWhat;
    }
    // The room comes after the band because send collects both, the band at a quarter of its level
    // in the mix.
    if (room)
        space.process (send, mix, rate, roomWet);

    // Mastering and delivery: compression, saturation, the rate, the codec, the level.
    auto& ms = rng.master;
    const bool masterCompression = production && chance (ms, 0.35);
    const bool saturation = production && chance (ms, 0.15);
    const float drive = (float)uniform (ms, 1.2, 3.5);
    const bool lossy = production && chance (ms, 0.2);
    const int quality = (int)(ms() % 6);
    const double targetDb = uniform (ms, -20.0, -0.3);
    const bool clipped = production && chance (ms, 0.06);
    if (masterCompression)
    {
        Compressor master;
        const float peakLevel = std::max (mix.getMagnitude (0, 0, n), mix.getMagnitude (1, 0, n));
        master.thresholdDb = 20.0 * std::log10 (std::max (1.0e-6f, peakLevel)) - 6.0;
        master.ratio = 3.0;
        master.attackSeconds = 0.01;
        master.releaseSeconds = 0.15;
        master.process (mix, rate);
    }
    auto normalise = [] (juce::AudioBuffer<float>& b, double db)
    {
        // Both channels share one gain, which preserves the stereo balance. Silence is left alone
        // to avoid dividing by zero.
        const float peakLevel = std::max (b.getMagnitude (0, 0, b.getNumSamples()), b.getMagnitude (1, 0, b.getNumSamples()));
        if (peakLevel > 0.0f)
            b.applyGain (dbToGain (db) / peakLevel);
    };
    if (saturation)
    {
        // Bringing the peak to full scale first makes a given drive act alike on quiet and loud
        // mixes.
        normalise (mix, 0.0);
        saturate (mix, drive);
    }
    const int outLength = (int)std::ceil (seconds * 44100.0);
    // The exact comparison works because rate is copied from the table or set to this same
    // constant. At 44.1 kHz, n comes from the same formula as outLength, so the plain copy already
    // has the right length.
    if (rate != 44100.0)
        out.audio = resampleAudio (mix, rate, 44100.0, outLength);
    else
        out.audio.makeCopyOf (mix);
    if (lossy)
    {
        normalise (out.audio, -1.0);
        vorbisRoundTrip (out.audio, 44100.0, quality);
    }
    if (clipped)
    {
        // Pushes the peak 1 to 4 dB over full scale and cuts it at 1, after the codec so that the
        // flat tops survive. Otherwise the final level is also set after the codec, which can
        // shift the peak.
        normalise (out.audio, uniform (ms, 1.0, 4.0));
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clip (out.audio.getWritePointer (ch), out.audio.getReadPointer (ch), -1.0f, 1.0f, outLength);
    }
    else
        normalise (out.audio, targetDb);

    // Ground truth.
    for (auto& h : out.hits)
        std::sort (h.begin(), h.end());
    // Each label includes its own note's delay before sounding, so labels can leave the order of
    // the schedule. Ghost times are the very values also stored in hits and can be looked up there
    // exactly.
    for (auto& h : out.ghosts)
        std::sort (h.begin(), h.end());
    // Starts eight beats before the one estimated at time zero, as a margin for the drifting
    // tempo. With the first downbeat at 1.2 s and 0.5 s per beat the estimate is -3 and the loop
    // starts at -11. It ends only because beat times keep growing.
    for (int b = (int)std::floor (-groove.tempo.firstDownbeat / groove.tempo.secondsPerBeat) - 8;; ++b)
    {
        const double t = groove.tempo.time (b);
        if (t >= seconds)
            break;
        if (t < 0.0)
            continue;
        out.beats.push_back (t);
        // Beat 0 is a downbeat. Adding 4 corrects the negative remainders of C++: beat -3 gives 1,
        // and beat -4 gives 0 and so is a downbeat too.
        if (((b % 4) + 4) % 4 == 0)
            out.downbeats.push_back (t);
    }
    out.sampleRate = 44100.0;
    out.bpm = groove.bpm;
    out.kit = ck.kit.name;
    out.group = ck.group;
    out.electronic = ck.electronic;
    out.fullMix = spec.fullMix;

    juce::StringArray classes;
    // The cast requires the class numbers and AnalysisInstrument to run in the same order.
    for (int c = 0; c < kNumDrumClasses; ++c)
        if (!out.hits[(size_t)c].empty())
            classes.add (juce::String (drums::kAnalysisKeyStems[(drums::AnalysisInstrument)c]) + " " + juce::String ((int)out.hits[(size_t)c].size()));
    juce::StringArray chain;
    if (production)
    {
        chain.add (juce::String ((int)rate) + " Hz");
        if (bleed)
            chain.add ("bleed");
        if (overheads)
            chain.add ("overheads");
        if (room)
            chain.add (juce::String::formatted ("room %.2f", space.size));
        if (busCompression)
            chain.add ("bus compression");
        if (masterCompression)
            chain.add ("master compression");
        if (saturation)
            chain.add ("saturation");
        if (lossy)
            chain.add ("Vorbis q" + juce::String (quality));
        chain.add (clipped ? juce::String ("clipped") : juce::String::formatted ("peak %.1f dBFS", targetDb));
    }
    else
        chain.add ("dry");
    out.description = ck.kit.name + " (group " + juce::String (ck.group) + (ck.electronic ? ", electronic" : ", acoustic") + "); " + groove.description + "; " + classes.joinIntoString (", ") + "; " + chain.joinIntoString (", ") + bandDescription;
    return true;
}

bool renderSong (const SongSpec& spec, RenderedSong& out, juce::String* error)
{
    return renderSong (spec, SoundFontLibrary::shared(), out, error);
}
} // namespace tamril::test
