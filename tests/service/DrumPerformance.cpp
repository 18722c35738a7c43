/*
 * Turns a seed and a few options into a drum part, plays it through sound fonts into one stereo
 * stem per drum class, and keeps the event times beside the audio as ground truth. makePerformance
 * lets schedule fill and sort a Scheduler's events, then passes the same random generator on to
 * renderDrums and, if asked, renderAccompaniment; finish derives the hit lists and sets the level.
 * renderEvents skips the scheduling and feeds given events to the same renderer. The order of
 * random draws is part of the result: a draw added, dropped or moved changes what follows it for a
 * given seed.
 */
#include "service/DrumPerformance.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tamril::test
{
namespace
{

constexpr const char* kTim = "TimGM6mb.sf2";
constexpr const char* kMuse = "MuseScore_General_Lite.sf3";
constexpr const char* kPearl = "Black_Pearl_4_LV2.sf2";
constexpr const char* kZeppelin = "Red_Zeppelin_4_LV2.sf2";

// A General MIDI kit of one font; toms high to low.
Kit gmKit (const juce::String& name, const juce::String& font, int program, std::vector<int> shakerKeys,
           std::vector<int> crashKeys = {49, 57}, std::vector<int> rideKeys = {51, 59})
{
    // A piece pairs the index of a source with its keys there; here a single source serves the
    // whole kit. The order of the tom keys matters, because renderDrums starts a fill at the front
    // of the list and moves towards its end.
    Kit k;
    k.name = name;
    k.sources = {{font, 128, program}};
    k.pieces[cKick] = {0, {36}};
    k.pieces[cSnare] = {0, {38}};
    k.pieces[cHat] = {0, {42}};
    k.pieces[cToms] = {0, {50, 48, 47, 45, 43, 41}};
    k.pieces[cOpenHat] = {0, {46}};
    k.pieces[cRide] = {0, rideKeys};
    k.pieces[cClap] = {0, {39}};
    k.pieces[cCrash] = {0, crashKeys};
    k.pieces[cShaker] = {0, shakerKeys};
    return k;
}

// The recorded acoustic kits map toms, crashes and rides to keys of their own.
Kit acousticKit (const juce::String& name, const juce::String& font, const KitSource& shakerFrom, int shakerKey)
{
    Kit k;
    k.name = name;
    k.sources = {{font, 0, 0}, shakerFrom};
    k.pieces[cKick] = {0, {36}};
    k.pieces[cSnare] = {0, {38}};
    k.pieces[cHat] = {0, {42}};
    k.pieces[cToms] = {0, {45, 47, 43, 41}};
    k.pieces[cOpenHat] = {0, {46}};
    k.pieces[cRide] = {0, {51, 59}};
    k.pieces[cClap] = {0, {39}};
    k.pieces[cCrash] = {0, {49, 57}};
    // Source 1 is shakerFrom, so this piece alone comes from a second preset; the order of the
    // sources must match these indices.
    k.pieces[cShaker] = {1, {shakerKey}};
    return k;
}
} // namespace

std::vector<Kit> fittingKits()
{
    return {
        gmKit ("TimGM6mb Standard", kTim, 0, {82}),
        gmKit ("TimGM6mb Power", kTim, 16, {82}),
        gmKit ("TimGM6mb TR-808", kTim, 25, {82}),
        gmKit ("MuseScore Standard", kMuse, 0, {82}),
        gmKit ("MuseScore Power 1", kMuse, 17, {82}),
        gmKit ("MuseScore Electronic", kMuse, 24, {82}),
        gmKit ("MuseScore TR-808", kMuse, 25, {82}),
    };
}

// MuseScore's font appears in both lists, so what separates them there is the preset or the key:
// the Black Pearl kit borrows preset 128:0, which the fitting kits also use, but plays key 70 for
// the shaker instead of 82.
std::vector<Kit> heldOutKits()
{
    return {
        acousticKit ("AVL Black Pearl", kPearl, {kMuse, 128, 0}, 70),
        acousticKit ("AVL Red Zeppelin", kZeppelin, {kTim, 128, 0}, 70),
        gmKit ("MuseScore Room 3", kMuse, 11, {70}),
        gmKit ("MuseScore Jazz 3", kMuse, 35, {69}),
    };
}

namespace
{
// Holds the random state and the growing event list while schedule runs. It keeps only a reference
// to the options, which must outlive it, and its generator goes on to drive the rendering after
// the scheduling is done.
struct Scheduler
{
    std::mt19937 rng;
    const PerformanceOptions& o;
    std::vector<DrumEvent> events;
    double beat;

    Scheduler (const PerformanceOptions& options)
        : rng (options.seed), o (options), beat (60.0 / options.bpm) {}

    double uniform (double a, double b) { return std::uniform_real_distribution<double> (a, b) (rng); }
    bool chance (double p) { return uniform (0.0, 1.0) < p; }
    int pick (int n) { return std::uniform_int_distribution<int> (0, n - 1) (rng); }

    // Time of a sixteenth step (0..15) of a bar, with the shuffle.
    double stepTime (double barStart, int step) const
    {
        // A step splits into its beat and its sixteenth within the beat. With swing 0.62, shuffled
        // eighths put the four sixteenths at 0, 0.31, 0.62 and 0.81 of a beat; shuffled sixteenths
        // keep the eighth at 0.5 and give 0, 0.31, 0.5 and 0.81. With swing 0.5 both give even
        // quarters.
        const int beatIndex = step / 4, sub = step % 4;
        double frac = 0.0;
        if (o.swingSixteenths)
            frac = sub == 0 ? 0.0 : sub == 1 ? 0.5 * o.swing
                                : sub == 2   ? 0.5
                                             : 0.5 + 0.5 * o.swing;
        else
            frac = sub == 0 ? 0.0 : sub == 1 ? 0.5 * o.swing
                                : sub == 2   ? o.swing
                                             : o.swing + 0.5 * (1.0 - o.swing);
        return barStart + (beatIndex + frac) * beat;
    }

    void add (double t, int cls, int velocity, bool ghost = false)
    {
        // A rejected hit returns before the jitter and velocity draws, so changing the allowed
        // classes changes the random sequence for the hits after it. The last 0.1 s takes no new
        // hits.
        if (!o.allowed[(size_t)cls] || t >= o.seconds - 0.1)
            return;
        std::normal_distribution<double> jitter (0.0, 0.004);
        // The normal spread is 4 ms, cut off at 10 ms either way, so the bass window in
        // renderAccompaniment can rely on a kick being at most 10 ms early. The stored time is the
        // jittered one, which keeps the ground truth equal to what is played.
        const double j = std::clamp (jitter (rng), -0.01, 0.01);
        const int v = std::clamp (velocity + (int)std::lround (uniform (-8.0, 8.0)), 5, 127);
        events.push_back ({std::max (0.0, t + j), cls, v, -1, 0.0, ghost});
    }
};

// Sixteen-step kick patterns (1 = kick).
const char* const kKickPatterns[] = {
    "1000000010000000",
    "1000000010100000",
    "1000000110000000",
    "1000001000100000",
    "1000100010001000",
    "1010000010000000",
    "1000000000100100",
    "1000000010000010",
};
} // namespace

// Walks the bars from firstBeat, drawing a style at the first bar of each section and then
// deciding sixteen steps per bar. The style variables live outside the bar loop so that they hold
// until the next section replaces them.
static void schedule (Scheduler& s, double seconds)
{
    const auto& o = s.o;
    const double bar = 4.0 * s.beat;
    const int barsPerSection = o.bpm > 140 ? 8 : 4;
    const bool fast = o.bpm > 125;
    int section = -1;

    // Per-section choices.
    int keeper = 0; // 0 closed hats, 1 ride, 2 open hats on the off-beats
    bool sixteenths = false, ghosts = false, shaker = false, halfTime = false, shakerSixteenths = false;
    int backbeat = 0; // 0 snare, 1 clap, 2 both
    const char* kicks = kKickPatterns[0];

    for (int b = 0;; ++b)
    {
        const double start = o.firstBeat + b * bar;
        if (start >= seconds - 0.05)
            break;
        const int inSection = b % barsPerSection;
        if (inSection == 0)
        {
            ++section;
            // One draw is cut into shares: 55% closed hats, 30% ride, 15% open hats. The backbeat
            // below works the same way with 70% snare, 17% clap and 13% both.
            const double r = s.uniform (0, 1);
            keeper = r < 0.55 ? 0 : r < 0.85 ? 1
                                             : 2;
            // The chance is drawn only for closed hats at 125 BPM or less, because && stops early.
            // Crossing that tempo therefore shifts the later draws as well as the hats.
            sixteenths = keeper == 0 && !fast && s.chance (0.5);
            ghosts = s.chance (0.5);
            shaker = s.chance (0.2);
            shakerSixteenths = !fast && s.chance (0.5);
            halfTime = s.chance (0.1);
            const double bb = s.uniform (0, 1);
            backbeat = bb < 0.7 ? 0 : bb < 0.87 ? 1
                                                : 2;
            kicks = kKickPatterns[s.pick ((int)std::size (kKickPatterns))];
            // A crash opens every section but (sometimes) the first, with a kick.
            if (section > 0 || s.chance (0.5))
                s.add (start, cCrash, 100 + s.pick (20));
        }
        const bool fill = inSection == barsPerSection - 1 && s.chance (0.65);
        // Only the last bar of a section can hold a fill, over its second half (from step 8) or
        // its last beat (from step 12). The value 16 means no fill, since the steps end at 15.
        const int fillFrom = fill ? (s.chance (0.5) ? 8 : 12) : 16;

        for (int step = 0; step < 16; ++step)
        {
            const double t = s.stepTime (start, step);
            const bool onBeat = step % 4 == 0, onEighth = step % 2 == 0;
            if (step >= fillFrom)
            {
                // Fills: toms (high to low) with the odd snare, eighths or sixteenths.
                const bool dense = !fast || s.chance (0.3);
                // Above 125 BPM the density is drawn anew at each step of the fill, so single
                // sixteenths may appear between the eighths instead of the whole fill being dense.
                if (!dense && !onEighth)
                    continue;
                if (s.chance (0.75))
                    s.add (t, cToms, 85 + s.pick (35));
                else
                    s.add (t, cSnare, 90 + s.pick (30));
                if (onBeat && s.chance (0.4))
                    s.add (t, cKick, 100);
                // The fill replaces the groove: hats, ride, pattern kicks, backbeat and shaker are
                // all skipped for this step.
                continue;
            }

            // Time keeping.
            if (keeper == 0)
            {
                if (onEighth || sixteenths)
                {
                    // Now and then an open hat on the last off-beat, choked by the next closed one.
                    if (step == 14 && s.chance (0.35))
                        s.add (t, cOpenHat, 95 + s.pick (25));
                    else
                        s.add (t, cHat, onBeat ? 95 + s.pick (20) : onEighth ? 70 + s.pick (25)
                                                                             : 50 + s.pick (25));
                }
            }
            else if (keeper == 1)
            {
                if ((fast && onBeat) || (!fast && onEighth))
                    s.add (t, cRide, onBeat ? 95 + s.pick (20) : 70 + s.pick (25));
            }
            else
            {
                if (step % 4 == 2)
                    s.add (t, cOpenHat, 90 + s.pick (25));
                else if (onBeat)
                    s.add (t, cHat, 80 + s.pick (25));
            }

            // Kick and backbeat.
            if (kicks[step] == '1' && !(halfTime && step == 8))
                s.add (t, cKick, 100 + s.pick (27));
            // Half time moves the backbeat from steps 4 and 12 to step 8, which is why a pattern
            // kick on step 8 is dropped above. Ghost notes go only on the odd sixteenths without a
            // kick, at velocity 38 to 59 before the random change in add, against 105 to 126 for a
            // snare backbeat.
            const bool back = halfTime ? step == 8 : (step == 4 || step == 12);
            if (back)
            {
                if (backbeat != 1)
                    s.add (t, cSnare, 105 + s.pick (22));
                if (backbeat != 0)
                    s.add (t, cClap, 100 + s.pick (27));
            }
            else if (ghosts && !onBeat && (step % 4 == 1 || step % 4 == 3) && kicks[step] != '1' && s.chance (0.22))
                s.add (t, cSnare, 38 + s.pick (22), true);

            if (shaker && (shakerSixteenths || onEighth))
                s.add (t, cShaker, onEighth ? 75 + s.pick (20) : 50 + s.pick (25));
        }
    }
    // Jitter can swap neighbouring hits, so the list is not in time order until here. renderDrums
    // searches backwards for earlier toms and forwards for the next hat, and both searches need
    // ascending times. Equal times keep the order in which they were added.
    std::stable_sort (s.events.begin(), s.events.end(), [] (const DrumEvent& a, const DrumEvent& b)
                      { return a.time < b.time; });
}

namespace
{
// Root mean square over the samples of all channels together. The divisor is at least 1, so an
// empty buffer gives 0 rather than a division by zero.
double rms (const juce::AudioBuffer<float>& b)
{
    double sum = 0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            sum += (double)b.getSample (c, i) * b.getSample (c, i);
    return std::sqrt (sum / std::max (1, b.getNumChannels() * b.getNumSamples()));
}

// Checks the sources, draws one set of sound changes per class, renders the events into their
// stems, filters the stems and sums them into out.drums. The caller must have sized out.drums, as
// its length sets that of the stems. On false, error (if given) tells of a missing preset, and out
// may be partly filled.
bool renderDrums (const Kit& kit, const std::vector<DrumEvent>& events, std::mt19937& rng, bool variations,
                  double noteSeconds, SoundFontLibrary& fonts, Performance& out, juce::String* error)
{
    const int n = out.drums.getNumSamples();
    for (const auto& src : kit.sources)
    {
        // Sources made of files have no bank and program to look up, so only the sound fonts are
        // checked before any rendering starts.
        if (!src.files.empty())
            continue;
        const auto* f = fonts.get (src.font, error);
        if (f == nullptr)
            return false;
        if (!f->hasPreset (src.bank, src.program))
        {
            if (error != nullptr)
                *error = src.font + " has no preset " + juce::String (src.bank) + ":" + juce::String (src.program);
            return false;
        }
    }

    // Level and tuning of each piece for this performance.
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    std::array<double, kNumDrumClasses> gainDb{}, cents{}, damping{}, lowShelf{}, highShelf{};
    std::array<int, kNumDrumClasses> keyChoice{};
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        const bool metal = c == cHat || c == cOpenHat || c == cRide || c == cCrash || c == cShaker;
        gainDb[(size_t)c] = variations ? 4.0 * unit (rng) : 0.0;
        cents[(size_t)c] = variations ? (metal ? 60.0 : 120.0) * unit (rng) : 0.0;
        // This is drawn even without variations and wraps modulo the number of keys when used: 501
        // picks the second of two keys, while a piece with one key is unaffected.
        keyChoice[(size_t)c] = (int)(rng() % 1000);
        // Another microphone, another room: the tone of each piece and how long drums ring.
        lowShelf[(size_t)c] = variations ? 0.75 * unit (rng) : 0.0;
        highShelf[(size_t)c] = variations ? 0.8 * unit (rng) : 0.0;
        // About half of the drums that are not metal are damped, by 0.1 to 0.9: a unit draw of -1
        // gives 0.1, 0 gives 0.5, and 1 gives 0.9.
        damping[(size_t)c] = variations && !metal && unit (rng) > 0.0 ? 0.1 + 0.4 * (unit (rng) + 1.0) : 0.0;
    }

    for (auto& stem : out.stems)
    {
        stem.setSize (2, n);
        stem.clear();
    }
    int crashCount = 0, rideCount = 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& e = events[i];
        const auto& piece = kit.pieces[(size_t)e.drumClass];
        SoundFont::Note note;
        // Toms walk down their keys through a fill; crashes and rides alternate now and then.
        int keyIndex = keyChoice[(size_t)e.drumClass];
        if (e.drumClass == cToms)
        {
            // Counts the toms struck within the 2 s before this one. Two hits share a key: the
            // first two use key 0, the next two key 1, and so on until the last key, where the
            // fill stays. A gap of 2 s or more starts again at the top.
            int run = 0;
            for (size_t j = i; j-- > 0 && events[i].time - events[j].time < 2.0;)
                if (events[j].drumClass == cToms)
                    ++run;
            keyIndex = std::min (run / 2, (int)piece.keys.size() - 1);
        }
        else if (e.drumClass == cCrash)
            keyIndex += (crashCount++ % 3 == 2) ? 1 : 0;
        else if (e.drumClass == cRide)
            keyIndex += (rideCount++ / 32) % 2;
        // An event's own key index overrides the choices above. It still wraps in the modulo
        // below, so a piece that is played needs at least one key.
        if (e.keyIndex >= 0)
            keyIndex = e.keyIndex;
        note.key = piece.keys[(size_t)keyIndex % piece.keys.size()];
        note.velocity = e.velocity;
        note.time = e.time;
        // Drums held as a sequencer holds drum notes, a sixteenth or so, and
        // the kit's release shapes what rings on; cymbals are let ring (an
        // open hat until the next hat closes it).
        note.seconds = e.drumClass == cCrash ? 3.0 : e.drumClass == cRide  ? 1.5
                                                 : e.drumClass == cOpenHat ? 2.0
                                                                           : noteSeconds;
        note.cents = cents[(size_t)e.drumClass] + e.cents;
        note.gain = (float)std::pow (10.0, gainDb[(size_t)e.drumClass] / 20.0);
        note.damping = damping[(size_t)e.drumClass];
        // A negative time means no choke. An open hat is cut at the next closed or open hat,
        // however far away, and the search stops at the first one because the events ascend.
        double choke = -1.0;
        if (e.drumClass == cOpenHat)
            for (size_t j = i + 1; j < events.size(); ++j)
                if (events[j].drumClass == cHat || events[j].drumClass == cOpenHat)
                {
                    choke = events[j].time;
                    break;
                }
        if (fonts.playDrum (kit.sources[(size_t)piece.source], note, out.stems[(size_t)e.drumClass], out.sampleRate, choke, error) < 0)
            return false;
    }
    // Shelving: the low end below ~200 Hz and the top above ~3 kHz, each up or down.
    for (int cls = 0; cls < kNumDrumClasses; ++cls)
    {
        // Without variations both gains are 0 and the stem stays as rendered.
        const double lowGain = lowShelf[(size_t)cls], highGain = highShelf[(size_t)cls];
        if (lowGain == 0.0 && highGain == 0.0)
            continue;
        const double lpCoef = std::exp (-2.0 * juce::MathConstants<double>::pi * 200.0 / out.sampleRate);
        const double hpCoef = std::exp (-2.0 * juce::MathConstants<double>::pi * 3000.0 / out.sampleRate);
        for (int c = 0; c < 2; ++c)
        {
            float* d = out.stems[(size_t)cls].getWritePointer (c);
            double lp = 0, lp3 = 0;
            for (int i = 0; i < n; ++i)
            {
                // Two one-pole low-passes run side by side: lp keeps the lows, and subtracting lp3
                // from the input leaves the top. A gain of 0 leaves its band alone; a low gain of
                // 0.75 raises the deepest lows to 1.75 times, and -0.75 lowers them to a quarter.
                // Both filters read d[i] before it is overwritten.
                lp = (1.0 - lpCoef) * d[i] + lpCoef * lp;
                lp3 = (1.0 - hpCoef) * d[i] + hpCoef * lp3;
                const double hp = d[i] - lp3;
                d[i] = (float)(d[i] + lowGain * lp + highGain * hp);
            }
        }
    }
    // The sum is taken after the filtering, so the stems still add up to out.drums.
    out.drums.clear();
    for (const auto& stem : out.stems)
        for (int c = 0; c < 2; ++c)
            out.drums.addFrom (c, 0, stem, c, 0, n);
    return true;
}

// Plays a four-chord loop for bass, keys and pad in a random key and replaces acc with their
// balanced sum. It follows the kicks in events, so the drums must be scheduled first.
void renderAccompaniment (const PerformanceOptions& o, std::mt19937& rng, SoundFontLibrary& fonts,
                          const std::vector<DrumEvent>& events, juce::AudioBuffer<float>& acc)
{
    std::uniform_int_distribution<int> coin (0, 1);
    const char* fontName = coin (rng) ? kMuse : kTim;
    const auto* font = fonts.get (fontName);
    // A missing font is not an error here: acc keeps the silence makePerformance put in it, and
    // the performance goes on without accompaniment.
    if (font == nullptr)
        return;
    const int bassPrograms[] = {33, 34, 38}, keyPrograms[] = {0, 4, 5, 16}, padPrograms[] = {89, 48, 91, 50};
    const int bassProgram = bassPrograms[rng() % 3], keyProgram = keyPrograms[rng() % 4], padProgram = padPrograms[rng() % 4];
    const int root = (int)(rng() % 12);
    const bool minor = coin (rng) == 1;
    // Degrees of a four-chord progression (semitones from the key's root) and their qualities.
    const int majorRoots[4] = {0, 7, 9, 5}, minorRoots[4] = {0, 8, 3, 10};
    const bool majorThirds[4] = {true, true, false, true}, minorThirds[4] = {false, true, true, true};

    const double beat = 60.0 / o.bpm, bar = 4 * beat;
    const int barsPerChord = o.bpm > 140 ? 2 : 1;
    juce::AudioBuffer<float> bass (2, acc.getNumSamples()), keys (2, acc.getNumSamples()), pad (2, acc.getNumSamples());
    bass.clear();
    keys.clear();
    pad.clear();
    auto play = [&] (juce::AudioBuffer<float>& into, int program, int key, int velocity, double t, double length, float pan)
    {
        SoundFont::Note n;
        n.bank = 0;
        n.program = program;
        n.key = key;
        n.velocity = velocity;
        n.time = t;
        n.seconds = length;
        n.pan = pan;
        font->render (n, into, o.sampleRate);
    };
    const bool stabs = coin (rng) == 1;
    for (int b = 0;; ++b)
    {
        // The bass search below starts and ends its window 20 ms early. A downbeat kick that
        // jitter moved up to 10 ms ahead of the bar line thus sounds with the new bar's chord, and
        // is not taken by the bar before.
        const double start = o.firstBeat + b * bar;
        if (start >= o.seconds)
            break;
        const int chord = (b / barsPerChord) % 4;
        const int degree = (minor ? minorRoots : majorRoots)[chord];
        const bool majorThird = (minor ? minorThirds : majorThirds)[chord];
        // Folding modulo 12 keeps the root in 48 to 59. For key root 0 and degree 7 it is 55, so a
        // major triad is 55, 59, 62. The bass drops one octave, or two when the root is above 52,
        // giving 31 here and a range of 29 to 40 overall.
        const int chordRoot = 48 + (root + degree) % 12;
        const int triad[3] = {chordRoot, chordRoot + (majorThird ? 4 : 3), chordRoot + 7};

        // Bass: the root on the kicks of this bar, an octave lower.
        for (const auto& e : events)
            if (e.drumClass == cKick && e.time >= start - 0.02 && e.time < start + bar - 0.02)
                play (bass, bassProgram, chordRoot - 12 - (chordRoot > 52 ? 12 : 0), 100, e.time + 0.005, beat * 0.45, 0.0f);
        // Keys: off-beat stabs or two half notes.
        if (stabs)
        {
            for (int k = 0; k < 4; ++k)
                for (const int note : triad)
                    play (keys, keyProgram, note + 12, 80, start + (k + o.swing) * beat, beat * 0.3, -0.3f);
        }
        else
        {
            for (int k = 0; k < 2; ++k)
                for (const int note : triad)
                    play (keys, keyProgram, note + 12, 75, start + k * 2 * beat, beat * 1.9, -0.3f);
        }
        // Pad: the chord through the bar.
        if (b % barsPerChord == 0)
            for (const int note : triad)
                play (pad, padProgram, note, 70, start, bar * barsPerChord, 0.3f);
    }
    acc.clear();
    // Dividing each part by its own RMS removes the loudness differences between presets before
    // the weights set the balance. A silent part, such as a bass without kicks, is skipped to
    // avoid dividing by zero. The level against the drums is set later by makePerformance.
    const double parts[3] = {rms (bass), rms (keys), rms (pad)};
    const double weights[3] = {1.0, 0.7, 0.6};
    for (int i = 0; i < 3; ++i)
    {
        const auto& part = i == 0 ? bass : i == 1 ? keys
                                                  : pad;
        if (parts[i] > 0)
            for (int c = 0; c < 2; ++c)
                acc.addFrom (c, 0, part, c, 0, acc.getNumSamples(), (float)(weights[i] / parts[i]));
    }
}

// Must run last, once events and mix are complete: it sorts the event times into hits per class,
// with ghost notes in both lists, and then scales the audio.
void finish (Performance& out)
{
    for (const auto& e : out.events)
    {
        out.hits[(size_t)e.drumClass].push_back (e.time);
        if (e.ghost)
            out.ghosts[(size_t)e.drumClass].push_back (e.time);
    }
    for (auto& h : out.hits)
        std::sort (h.begin(), h.end());
    for (auto& h : out.ghosts)
        std::sort (h.begin(), h.end());
    // Leave headroom: the loudest sample of the mix at -1 dBFS.
    const float peak = std::max (out.mix.getMagnitude (0, out.mix.getNumSamples()), 1.0e-6f);
    // One gain serves the mix, its two parts and the stems, so their proportions hold and the
    // parts still add up. A mix peak of 0.5 gives 1.78. The floor on the peak keeps a silent mix
    // from dividing by zero.
    const float g = 0.89f / peak;
    for (auto* b : {&out.drums, &out.accompaniment, &out.mix})
        b->applyGain (g);
    for (auto& s : out.stems)
        s.applyGain (g);
}
} // namespace

bool makePerformance (const Kit& kit, const PerformanceOptions& o, SoundFontLibrary& fonts, Performance& out, juce::String* error)
{
    out = Performance();
    out.sampleRate = o.sampleRate;
    out.bpm = o.bpm;
    // The generator in s is used in a fixed order: schedule, renderDrums, then the accompaniment.
    // Because the accompaniment draws last, switching it on leaves the drum part of a seed
    // unchanged apart from the final gain.
    Scheduler s (o);
    schedule (s, o.seconds);
    out.events = s.events;
    // Beats and downbeats are the exact grid, without the swing or jitter of the events.
    for (double t = o.firstBeat; t < o.seconds; t += s.beat)
        out.beats.push_back (t);
    for (double t = o.firstBeat; t < o.seconds; t += 4 * s.beat)
        out.downbeats.push_back (t);

    const int n = (int)std::llround (o.seconds * o.sampleRate);
    out.drums.setSize (2, n);
    out.accompaniment.setSize (2, n);
    out.mix.setSize (2, n);
    out.accompaniment.clear();
    // A sixteenth note lasts 15 / bpm seconds, 0.125 s at 120 BPM; renderDrums holds the drums
    // that long.
    if (!renderDrums (kit, out.events, s.rng, o.variations, 15.0 / o.bpm, fonts, out, error))
        return false;
    if (o.accompaniment)
    {
        renderAccompaniment (o, s.rng, fonts, out.events, out.accompaniment);
        // Brings the accompaniment to the drums' RMS and then applies the offset: -6 dB makes it
        // about half the drums' level. With a silent accompaniment the step is skipped.
        const double d = rms (out.drums), a = rms (out.accompaniment);
        if (a > 0)
            out.accompaniment.applyGain ((float)(d / a * std::pow (10.0, o.accompanimentDb / 20.0)));
    }
    for (int c = 0; c < 2; ++c)
    {
        out.mix.copyFrom (c, 0, out.drums, c, 0, n);
        out.mix.addFrom (c, 0, out.accompaniment, c, 0, n);
    }
    finish (out);
    out.description = kit.name + juce::String::formatted (", %.0f BPM", o.bpm) + (o.swing > 0.51 ? ", shuffled" : ", straight") + (o.accompaniment ? ", full mix" : "");
    return true;
}

// Sorts a copy of the given events, so the caller may list them in any order. Their times and
// velocities are played without random changes, while beats, downbeats and bpm stay at their
// defaults.
bool renderEvents (const Kit& kit, const std::vector<DrumEvent>& events, double seconds, double sampleRate,
                   SoundFontLibrary& fonts, Performance& out, juce::String* error)
{
    out = Performance();
    out.sampleRate = sampleRate;
    out.events = events;
    std::stable_sort (out.events.begin(), out.events.end(), [] (const DrumEvent& a, const DrumEvent& b)
                      { return a.time < b.time; });
    const int n = (int)std::llround (seconds * sampleRate);
    out.drums.setSize (2, n);
    out.accompaniment.setSize (2, n);
    out.accompaniment.clear();
    out.mix.setSize (2, n);
    // With variations off, the generator only picks among a piece's keys; the fixed seed makes
    // that pick the same on each call.
    std::mt19937 rng (7);
    if (!renderDrums (kit, out.events, rng, false, 0.125, fonts, out, error))
        return false;
    for (int c = 0; c < 2; ++c)
        out.mix.copyFrom (c, 0, out.drums, c, 0, n);
    finish (out);
    out.description = kit.name;
    return true;
}
} // namespace tamril::test
