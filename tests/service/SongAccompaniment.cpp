/*
 * Improvises a backing band for a drum groove and adds it to a stereo buffer. renderAccompaniment
 * narrows the catalogue to one group, draws key, mode, progression and chord length into a Band,
 * then renders each chosen part alone, weighs it by its RMS and mixes it in. The part methods walk
 * the song chord by chord, or phrase by phrase for the lead, and hand their notes to play, which
 * trims and clamps them. Randomness comes from the one generator passed in, so adding, dropping or
 * moving a draw can change whatever follows for the same seed.
 */
#include "service/SongAccompaniment.h"

#include "service/SongEffects.h"

#include <algorithm>
#include <cmath>

namespace tamril::test
{
namespace
{
// Filled by position in the tables: {9, true} is a minor chord nine semitones above the key, {7,
// false, true} a major chord with a minor seventh.
struct Chord
{
    int root = 0;         // semitones above the key
    bool minor = false;   // the third
    bool seventh = false; // a minor seventh on top
};

using Progression = std::vector<Chord>;

// Relative to the key: in C the first row reads C, G, A minor, F. chordAt wraps round a row, so
// its length is free as long as it isn't empty.
const std::vector<Progression>& majorProgressions()
{
    static const std::vector<Progression> table{
        {{0}, {7}, {9, true}, {5}},
        {{0}, {5}, {7}, {5}},
        {{9, true}, {5}, {0}, {7}},
        {{0}, {9, true}, {5}, {7}},
        {{0}, {5}},
        {{2, true, true}, {7, false, true}, {0}, {0}},
        {{0}, {10}, {5}, {0}},
        // Twelve bars of blues, one chord a bar.
        {{0, false, true}, {0, false, true}, {0, false, true}, {0, false, true}, {5, false, true}, {5, false, true}, {0, false, true}, {0, false, true}, {7, false, true}, {5, false, true}, {0, false, true}, {7, false, true}},
    };
    return table;
}

// The 7 closing the fourth row is major, so its third, 11 above the key, lies outside the minor
// scale that lead walks.
const std::vector<Progression>& minorProgressions()
{
    static const std::vector<Progression> table{
        {{0, true}, {8}, {3}, {10}},
        {{0, true}, {5, true}, {7, true}, {0, true}},
        {{0, true}, {10}, {8}, {10}},
        {{0, true}, {5, true}, {8}, {7}},
        {{0, true}, {0, true}, {5, true, true}, {5, true, true}},
    };
    return table;
}

// Keeps the harmony and timing that the parts share. The first five members are filled by position
// in renderAccompaniment, so their order matters. The rest must be set before a part runs, above
// all progression: chordAt takes a remainder by its size, and an empty one would divide by zero.
struct Band
{
    std::mt19937& rng;
    SoundFontLibrary& library;
    const Groove& groove;
    double seconds, rate;
    int key = 0;
    bool minor = false;
    Progression progression;
    double beatsPerChord = 4.0;
    double firstBeat = 0.0, lastBeat = 0.0;

    double uniform (double a, double b) { return std::uniform_real_distribution<double> (a, b) (rng); }
    bool chance (double p) { return uniform (0.0, 1.0) < p; }
    // With n of 1 or less this returns 0 without drawing, so the generator doesn't advance.
    int pick (int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (rng); }

    // Floor and the double remainder let beats before zero wrap backwards. With four chords of 4
    // beats, beat -1 gives floor (-0.25) = -1, then (-1 % 4 + 4) % 4 = 3, the last chord.
    const Chord& chordAt (double beat) const
    {
        const auto n = (long)progression.size();
        const long index = ((long)std::floor (beat / beatsPerChord) % n + n) % n;
        return progression[(size_t)index];
    }
    double time (double beat) const { return groove.tempo.time (beat); }

    // The chord's notes (pitch classes above the key's C).
    std::vector<int> chordTones (const Chord& c) const
    {
        // Not folded into one octave: in key 5 a minor chord on 9 gives 14, 17 and 21. Callers
        // take % 12 themselves.
        std::vector<int> t{c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
        if (c.seventh)
            t.push_back (c.root + 10);
        for (auto& x : t)
            x += key;
        return t;
    }

    // The pitch of a pitch class nearest to around.
    static int near (int pitchClass, int around)
    {
        // First the highest note of that class not above around. If it lies more than 6 below, the
        // one above is nearer: near (2, 36) finds 26, ten below, and returns 38. A distance of
        // exactly 6 stays below.
        int p = around - ((around - pitchClass) % 12 + 12) % 12;
        if (around - p > 6)
            p += 12;
        return p;
    }

    void play (const MelodicSource& src, juce::AudioBuffer<float>& into, int note, int velocity, double t, double length,
               float pan, double cents = 0.0)
    {
        // The parts start before the song and run past its end, and what can't matter is dropped
        // here. A note that starts before zero but ends after -0.5 is passed on with its negative
        // time.
        if (t + length < -0.5 || t > seconds)
            return;
        SoundFont::Note n;
        n.key = std::clamp (note, 12, 108);
        n.velocity = std::clamp (velocity, 1, 127);
        n.time = t;
        n.seconds = std::max (0.05, length);
        n.pan = pan;
        n.cents = cents;
        playMelodic (library, src, n, into, rate);
    }

    void bass (const MelodicSource& src, juce::AudioBuffer<float>& into, juce::String& how)
    {
        const int kind = pick (5);
        static const char* const names[] = {"on the kicks", "eighths", "root and fifth", "long notes", "syncopated"};
        how = names[kind];
        std::vector<double> kicks;
        // Note lengths below come from the distance to the following entry, so they rely on the
        // hits being in beat order.
        for (const auto& h : groove.hits)
            if (h.drumClass == 0 && !h.ghost)
                kicks.push_back (h.beat);
        const double spb = groove.tempo.secondsPerBeat;
        // Starts on a chord boundary at or before firstBeat, so one chord holds for the whole
        // span: -7 with 4 beats a chord starts at -8.
        for (double b = std::floor (firstBeat / beatsPerChord) * beatsPerChord; b < lastBeat; b += beatsPerChord)
        {
            const auto& c = chordAt (b);
            const int root = near ((key + c.root) % 12, 36);
            auto at = [&] (double beat, int note, double beats)
            { play (src, into, note, (int)uniform (85, 112), time (beat), beats * spb * 0.9, 0.0f); };
            switch (kind)
            {
                case 0:
                    // Both edges sit 0.01 beat early, so a kick at 3.995 takes the chord starting
                    // at 4, and the windows meet exactly, so none plays twice. Without kicks the
                    // part stays silent and renderAccompaniment drops it.
                    for (size_t i = 0; i < kicks.size(); ++i)
                        if (kicks[i] >= b - 0.01 && kicks[i] < b + beatsPerChord - 0.01)
                        {
                            const double next = i + 1 < kicks.size() ? kicks[i + 1] : kicks[i] + 1.0;
                            at (kicks[i], root, std::clamp (next - kicks[i], 0.25, 2.0));
                        }
                    break;
                case 1:
                    for (double x = 0; x < beatsPerChord; x += 0.5)
                        at (b + x, root + (chance (0.15) ? 12 : 0), 0.45);
                    break;
                case 2:
                    for (double x = 0; x < beatsPerChord; x += 1.0)
                        at (b + x, (int)x % 2 == 0 ? root : root + 7, 0.9);
                    break;
                case 3:
                    at (b, root, beatsPerChord >= 4 ? 2.0 : beatsPerChord);
                    if (beatsPerChord >= 4)
                        at (b + 2, chance (0.5) ? root : root + 7, 2.0);
                    break;
                default:
                    // Quarter steps are exact in binary, so the comparison with floor reliably
                    // finds the whole beats. A note is an octave up with odds of 0.2, a fifth up
                    // with 0.8 * 0.2 = 0.16, else the root.
                    for (double x = 0; x < beatsPerChord; x += 0.25)
                        if (chance (x == std::floor (x) ? 0.7 : 0.3))
                            at (b + x, root + (chance (0.2) ? 12 : chance (0.2) ? 7
                                                                                : 0),
                                0.22);
                    break;
            }
        }
    }

    void keys (const MelodicSource& src, juce::AudioBuffer<float>& into, juce::String& how, bool isPad)
    {
        const int kind = isPad ? 0 : pick (5);
        static const char* const names[] = {"held chords", "off-beat stabs", "eighth chords", "arpeggios", "half notes"};
        how = names[kind];
        const double spb = groove.tempo.secondsPerBeat;
        const float pan = (float)uniform (-0.4, 0.4);
        const int centre = isPad ? 60 : 64;
        for (double b = std::floor (firstBeat / beatsPerChord) * beatsPerChord; b < lastBeat; b += beatsPerChord)
        {
            std::vector<int> voicing;
            // Placing each tone nearest the centre yields inversions, so neighbouring chords stay
            // close: in C around 64, C gives 60 64 67 and G gives 59 62 67.
            for (const int pc : chordTones (chordAt (b)))
                voicing.push_back (near (pc % 12, centre));
            std::sort (voicing.begin(), voicing.end());
            const int vel = isPad ? (int)uniform (55, 80) : (int)uniform (70, 100);
            auto chord = [&] (double beat, double beats)
            {
                for (const int n : voicing)
                    play (src, into, n, vel, time (beat), beats * spb, pan);
            };
            switch (kind)
            {
                case 0:
                    chord (b, beatsPerChord);
                    break;
                case 1:
                    for (double x = 0.5; x < beatsPerChord; x += 1.0)
                        chord (b + x, 0.3);
                    break;
                case 2:
                    for (double x = 0; x < beatsPerChord; x += 0.5)
                        chord (b + x, 0.4);
                    break;
                case 3:
                    // Passes alternate between the voicing and an octave above: with three notes,
                    // i = 0 to 2 play as voiced, 3 to 5 add 12, and 6 and 7 are back down.
                    for (int i = 0; i < (int)(beatsPerChord * 2); ++i)
                        play (src, into, voicing[(size_t)i % voicing.size()] + (i / (int)voicing.size()) % 2 * 12, vel, time (b + 0.5 * i), 0.6 * spb, pan);
                    break;
                default:
                    for (double x = 0; x < beatsPerChord; x += 2.0)
                        chord (b + x, 1.9);
                    break;
            }
        }
    }

    void guitar (const MelodicSource& src, juce::AudioBuffer<float>& into, juce::String& how)
    {
        const int kind = src.chord ? 4 : pick (4);
        static const char* const names[] = {"eighth strums", "syncopated strums", "power chords", "picked", "chord hits"};
        how = names[kind];
        const double spb = groove.tempo.secondsPerBeat;
        const float pan = (float)(chance (0.5) ? uniform (0.3, 0.7) : uniform (-0.7, -0.3));
        const double spread = uniform (0.006, 0.02);
        // Case 1 indexes this from the chord's start, so a chord of two beats reaches only the
        // first half, x.xx.
        static const char* const syncopated = "x.xx.xxx";
        for (double b = std::floor (firstBeat / beatsPerChord) * beatsPerChord; b < lastBeat; b += beatsPerChord)
        {
            const auto& c = chordAt (b);
            const int root = near ((key + c.root) % 12, 45);
            std::vector<int> shape;
            if (kind == 2)
                shape = {root, root + 7, root + 12};
            else
                for (const int pc : chordTones (c))
                {
                    // Each tone goes in twice, around 52 and around 62: C major gives 48 52 55 60
                    // 64 67. Pitch classes 8 and 9 land on the same note both times, 56 or 57.
                    shape.push_back (near (pc % 12, 52));
                    shape.push_back (near (pc % 12, 62));
                }
            std::sort (shape.begin(), shape.end());
            auto strum = [&] (double beat, double beats, bool down, int vel)
            {
                for (size_t i = 0; i < shape.size(); ++i)
                {
                    // An up strum reverses the notes but not the delays, so the first string
                    // struck is on the beat either way.
                    const size_t k = down ? i : shape.size() - 1 - i;
                    play (src, into, shape[k], vel, time (beat) + spread * i, beats * spb, pan);
                }
            };
            for (int i = 0; i < (int)(beatsPerChord * 2); ++i)
            {
                const double beat = b + 0.5 * i;
                switch (kind)
                {
                    case 0:
                        strum (beat, 0.5, i % 2 == 0, i % 2 == 0 ? 95 : 75);
                        break;
                    case 1:
                        if (syncopated[i % 8] == 'x')
                            strum (beat, 0.5, i % 2 == 0, i % 2 == 0 ? 95 : 75);
                        break;
                    case 2:
                        strum (beat, 0.35, true, 100);
                        break;
                    case 3:
                        // Steps of three, wrapped: over eight eighths a seventh chord visits its
                        // entries as 0 3 6 1 4 7 2 5, while a triad's six alternate between 0 and
                        // 3.
                        play (src, into, shape[(size_t)(i * 3 % (int)shape.size())], 85, time (beat), 0.9 * spb, pan);
                        break;
                    default: // a recorded chord, moved to this chord's root
                        if (i == 0 || (i == 4 && beatsPerChord >= 4))
                            play (src, into, near ((key + c.root) % 12, src.rootKey), 100, time (beat), 2.0 * spb, pan);
                        break;
                }
            }
        }
    }

    void lead (const MelodicSource& src, juce::AudioBuffer<float>& into, juce::String& how)
    {
        how = "melody";
        const std::vector<int> scale = minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
        const double spb = groove.tempo.secondsPerBeat;
        int degree = pick (7), octave = 5;
        const float pan = (float)uniform (-0.15, 0.15);
        // Phrases of two bars, then two bars to breathe (or four bars on end).
        for (double b = std::floor (firstBeat / 16.0) * 16.0; b < lastBeat; b += 16.0)
        {
            const double phrase = chance (0.7) ? 8.0 : 16.0;
            double x = 0.0;
            while (x < phrase - 0.5 && b + x < lastBeat)
            {
                // Lengths are multiples of 0.5, so x stays exact and the fmod test below can
                // compare with 0.0. A draw of 3, doubled, gives 4 * 0.5 * 2 = 4 beats; at x = 6 of
                // 8 it is cut to 2.
                const double length = std::max (0.5, std::min (phrase - x, (double)(1 + pick (4)) * 0.5 * (chance (0.3) ? 2 : 1)));
                // Strong beats lean on the chord's tones.
                if (std::fmod (x, 1.0) == 0.0 && chance (0.6))
                {
                    // The chord tone is placed near the walk's current position but doesn't move
                    // it, so the next step goes on from there.
                    const auto tones = chordTones (chordAt (b + x));
                    const int pc = tones[(size_t)pick ((int)tones.size())] % 12;
                    const int pitch = near (pc, 12 * octave + scale[(size_t)degree]);
                    play (src, into, pitch, (int)uniform (75, 105), time (b + x), length * spb * 0.95, pan, uniform (-8.0, 8.0));
                }
                else
                {
                    degree += pick (5) - 2;
                    if (degree < 0)
                    {
                        degree += 7;
                        --octave;
                    }
                    if (degree > 6)
                    {
                        degree -= 7;
                        ++octave;
                    }
                    // Clamping after the wrap makes the line leap back at the limits: a step below
                    // degree 0 in octave 4 lands on degree 5 or 6 of that same octave.
                    octave = std::clamp (octave, 4, 6);
                    play (src, into, 12 * octave + key % 12 + scale[(size_t)degree], (int)uniform (70, 100), time (b + x), length * spb * 0.95, pan, uniform (-8.0, 8.0));
                }
                x += length;
            }
        }
    }
};

// Returns nullptr, without drawing, when the part has no source. The preference for voices goes by
// name and is ignored when nothing matches, so it can't empty the list.
const MelodicSource* choose (std::mt19937& rng, const std::vector<const MelodicSource*>& sources, Part part, bool preferVoices)
{
    std::vector<const MelodicSource*> fit;
    for (const auto* s : sources)
        if (s->part == part)
            fit.push_back (s);
    if (preferVoices)
    {
        std::vector<const MelodicSource*> voices;
        for (const auto* s : fit)
            if (s->name.containsIgnoreCase ("voice") || s->name.containsIgnoreCase ("choir") || s->name.containsIgnoreCase ("ooh") || s->name.containsIgnoreCase ("aah"))
                voices.push_back (s);
        if (!voices.empty())
            fit = voices;
    }
    if (fit.empty())
        return nullptr;
    return fit[rng() % fit.size()];
}
} // namespace

// On false, audio is as it was. If the group had no sounds, description is untouched too; if no
// part was audible, it holds just the key.
bool renderAccompaniment (std::mt19937& rng, SoundFontLibrary& library, int group, const Groove& groove, double seconds,
                          double sampleRate, juce::AudioBuffer<float>& audio, juce::String& description, juce::String* error)
{
    std::vector<const MelodicSource*> sources;
    // The pointers need the catalogue's entries to stay in place until the last part is rendered.
    for (const auto& s : melodicCatalogue (library))
        if (s.group == group)
            sources.push_back (&s);
    if (sources.empty())
    {
        if (error != nullptr)
            *error = "no melodic sounds of group " + juce::String (group) + " are installed";
        return false;
    }
    Band band{rng, library, groove, seconds, sampleRate};
    band.key = band.pick (12);
    band.minor = band.chance (0.45);
    const auto& progressions = band.minor ? minorProgressions() : majorProgressions();
    band.progression = progressions[(size_t)band.pick ((int)progressions.size())];
    const double r = band.uniform (0.0, 1.0);
    // Rows longer than eight keep 4 beats a chord; the others get 4, 8 or 2 with odds of 0.5, 0.3
    // and 0.2.
    band.beatsPerChord = band.progression.size() > 8 ? 4.0 : r < 0.5 ? 4.0
                                                         : r < 0.8   ? 8.0
                                                                     : 2.0;
    const auto& tempo = groove.tempo;
    // Begins over a second early, so patterns are under way at time zero: a downbeat at 0.5 s and
    // beats of 0.5 s give floor (-3) - 4 = -7.
    band.firstBeat = std::floor ((-1.0 - tempo.firstDownbeat) / tempo.secondsPerBeat) - 4.0;
    // Counting beats a tenth shorter, plus four, leaves room for a tempo map that runs ahead of
    // secondsPerBeat; play drops the surplus.
    band.lastBeat = (seconds - tempo.firstDownbeat) / (0.9 * tempo.secondsPerBeat) + 4.0;

    const int n = audio.getNumSamples();
    static const char* const noteNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    description = juce::String (noteNames[band.key]) + (band.minor ? " minor" : " major");

    // Parts: a bass nearly always, then some of the others; two at least.
    std::array<bool, 5> use{band.chance (0.9), band.chance (0.6), band.chance (0.45), band.chance (0.5), band.chance (0.5)};
    // Guarantees two parts chosen, though either may still fall out below for want of a source or
    // of sound.
    if (std::count (use.begin(), use.end(), true) < 2)
        use[(size_t)(1 + band.pick (4))] = use[0] = true;
    // Indexed by the Part value, as are use and partNames, so all three depend on the enum's
    // order.
    const double weights[5] = {1.0, band.uniform (0.5, 0.9), band.uniform (0.35, 0.7), band.uniform (0.5, 0.9), band.uniform (0.6, 1.0)};
    bool any = false;
    for (int p = 0; p < 5; ++p)
    {
        if (!use[(size_t)p])
            continue;
        const auto* src = choose (rng, sources, (Part)p, p == (int)Part::lead && band.chance (0.6));
        if (src == nullptr)
            continue;
        // Handed back at the end of each pass, continue included, so the parts reuse the same
        // memory.
        WorkBuffers work;
        auto& part = work.take (2, n);
        juce::String how;
        switch ((Part)p)
        {
            case Part::bass:
                band.bass (*src, part, how);
                break;
            case Part::keys:
                band.keys (*src, part, how, false);
                break;
            case Part::pad:
                band.keys (*src, part, how, true);
                break;
            case Part::guitar:
                band.guitar (*src, part, how);
                break;
            case Part::lead:
                band.lead (*src, part, how);
                break;
        }
        const double level = rmsOf (part);
        // A silent part would get an enormous or infinite gain from the division below.
        if (level <= 1.0e-7)
            continue;
        // Brings the part to an RMS equal to its weight: a level of 0.05 and a weight of 0.7 give
        // a gain of 14.
        for (int c = 0; c < 2; ++c)
            audio.addFrom (c, 0, part, c, 0, n, (float)(weights[p] / level));
        static const char* const partNames[] = {"bass", "keys", "pad", "guitar", "lead"};
        description += juce::String (", ") + partNames[p] + " " + src->name + " (" + how + ")";
        any = true;
    }
    if (!any && error != nullptr)
        *error = "the accompaniment came out silent";
    return any;
}
} // namespace tamril::test
