/*
 * Draws a whole song's drum part from one random engine, as hits placed in beats. makeGroove
 * chooses style, tempo, swing and timing, then walks the bars from a little before time 0. At
 * section boundaries it draws a new Section, and for each bar it calls writeBar for the steps
 * before the fill and writeFill for the rest. Both send their strokes through Writer::add, which
 * drops what the kit lacks and varies velocity and timing. Beats become seconds only through
 * TempoMap. The draws share one engine, so adding, removing or reordering one changes what follows
 * for the same seed.
 */
#include "service/SongGroove.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tamril::test
{
namespace
{
// Beside the nine classes: the unlabelled percussion.
constexpr int cOther = cShaker + 1;

// The values index kStyleNames, both pattern tables, the weights in pickStyle and the ranges in
// pickBpm, so their rows must keep this order. A new style goes before kNumStyles and needs an
// entry in each of them.
enum Style
{
    sRock,
    sPop,
    sFunk,
    sShuffle,
    sJazz,
    sHalfTime,
    sDoubleTime,
    sFourFloor,
    sBreakbeat,
    sTrap,
    sOneDrop,
    kNumStyles
};
const char* const kStyleNames[kNumStyles] = {"rock", "pop", "funk", "shuffle", "jazz", "half-time", "double-time",
                                             "four-on-the-floor", "breakbeat", "trap", "one-drop"};

// Sixteen-step patterns: 'X' accent, 'x' stroke, 'g' ghost, '.' rest.
const std::vector<const char*>& kickPatterns (int style)
{
    // Rows follow Style. Each string needs sixteen characters, because writeBar reads it by step
    // without checking its length. Being static, the table outlives the Sections that keep
    // pointers into it.
    static const std::vector<std::vector<const char*>> table{
        /* rock */ {"x.......x.......", "x.......x.x.....", "x......x..x.....", "x.....x.x.......", "x.x.....x.......", "x.......x.....x.", "x..x....x.......", "x.......xx......"},
        /* pop */ {"x.....x...x.....", "x.....x.x.......", "x..x..x.........", "x.......x..x....", "x.......x.......", "x...x...x...x..."},
        /* funk */ {"x..x..x...x..x..", "x.x...x..x......", "x......x.x..x...", "x..x...x..x...x.", "x.x.......x..x.."},
        /* shuffle */ {"x.......x.......", "x.......x.x.....", "x.....x.x.......", "x...x...x...x..."},
        /* jazz */ {"g...g...g...g...", "g.......g.......", "................"},
        /* half-time */ {"x.......x.......", "x.....x...x.....", "x..x......x.....", "x......x........", "x.x.......x..x.."},
        /* double-time */ {"x...x...x...x...", "x.x.x...x.x.x...", "x...x...x.x.x..."},
        /* four-on-the-floor */ {"x...x...x...x...", "x...x...x...x..x", "x...x...x...x.x."},
        /* breakbeat */ {"x.x.......x.....", "x.........xx....", "x.....x...x..x..", "x.x....x..x.....", "x.x...x...x....."},
        /* trap */ {"x......x..x.....", "x.........x..x..", "x..x.......x....", "x.....x.x.......", "x......x.x....x."},
        /* one-drop */ {"........x.......", "x.......x.......", "........x.....x."},
    };
    return table[(size_t)style];
}

const std::vector<const char*>& snarePatterns (int style)
{
    // Steps 4 and 12 are beats 2 and 4. The jazz row is all rests, so snare strokes in that style
    // come from the random ghosts and the fills.
    static const std::vector<std::vector<const char*>> table{
        /* rock */ {"....x.......x...", "....x.......x..g", "....x.......x.x."},
        /* pop */ {"....x.......x...", "....x..g....x..."},
        /* funk */ {"....x..g.g..x..g", "....x.g..g..x.g.", "....x..g..g.x..."},
        /* shuffle */ {"....x.......x...", "....x.....g.x..."},
        /* jazz */ {"................"},
        /* half-time */ {"........x.......", "........x......g"},
        /* double-time */ {"..x...x...x...x.", "....x.......x..."},
        /* four-on-the-floor */ {"....x.......x...", "....x.......x..x"},
        /* breakbeat */ {"....x..g.g..x..g", "....x.......x..x", "....x..x.x..x...", "....x.g..g..x.g."},
        /* trap */ {"........x.......", "........x.....x."},
        /* one-drop */ {"........x......."},
    };
    return table[(size_t)style];
}

// The choices that hold for one section. newSection draws them against the kit and writeBar only
// reads them; the random details of a bar are drawn there instead, so bars of one section still
// differ.
struct Section
{
    int keeper = 0; // 0 closed hats, 1 ride, 2 open-hat wash, 3 floor-tom groove, 4 shaker only
    int step = 2;   // the keeper's step: 1 sixteenths, 2 eighths, 4 quarters
    // Points at a literal that lives as long as the program, so copying a Section or handing the
    // pattern to the next one involves no ownership.
    const char* kick = "x.......x.......";
    const char* snare = "....x.......x...";
    int backbeat = 0; // 0 snare, 1 clap, 2 both, 3 side stick (other percussion; the snare rests)
    double ghostChance = 0.0;
    bool shaker = false;
    int shakerStep = 2;
    bool barks = false, bell = false, pedal = false, others = false, rolls = false;
    int otherPattern = 0;
    // Scales velocities in writeBar's vel and in writeFill; a few strokes, such as the random
    // ghosts, are written without it.
    double intensity = 1.0;
};

// The random source, the kit and the output bound together for one song. It holds references only,
// so the engine, the kit and the hit list must outlive it.
struct Writer
{
    std::mt19937& rng;
    const GrooveKit& kit;
    std::vector<GrooveHit>& hits;
    // Where the swung stroke falls within its span: 0.5 is straight, about 0.67 a triplet feel.
    double swing = 0.5;
    // False swings the eighths within a beat, true the sixteenths within each half beat.
    bool swingSixteenths = false;
    double looseness = 0.0; // seconds (one standard deviation)
    // A constant offset in seconds for each class, indexed like add's cls; the last entry belongs
    // to the other percussion.
    std::array<double, 10> lean{};

    double uniform (double a, double b) { return std::uniform_real_distribution<double> (a, b) (rng); }
    // Uses a draw even when p is 0 or 1. Behind a short-circuiting && it may not run at all, so
    // the order of such conditions matters to the sequence.
    bool chance (double p) { return uniform (0.0, 1.0) < p; }
    // With one choice or none it returns 0 without drawing.
    int pick (int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (rng); }

    // The beat (0..4 within a bar) of a sixteenth step with the shuffle.
    double stepBeat (int step) const
    {
        // With swing 0.66 on eighths, the four steps of a beat fall at 0, 0.33, 0.66 and 0.83.
        // With swing 0.6 on sixteenths they fall at 0, 0.3, 0.5 and 0.8. At 0.5 both give even
        // quarters of a beat.
        const int beat = step / 4, sub = step % 4;
        double frac;
        if (swingSixteenths)
            frac = sub == 0 ? 0.0 : sub == 1 ? 0.5 * swing
                                : sub == 2   ? 0.5
                                             : 0.5 + 0.5 * swing;
        else
            frac = sub == 0 ? 0.0 : sub == 1 ? 0.5 * swing
                                : sub == 2   ? swing
                                             : swing + 0.5 * (1.0 - swing);
        return beat + frac;
    }

    // The other percussion has its own flag because kit.has covers only the labelled classes.
    bool available (int cls) const { return cls == cOther ? kit.hasOthers : kit.has[(size_t)cls]; }

    // The one place where hits are made. The beat is stored as given, and lean, extraOffset and
    // jitter go into the separate offset in seconds, so a flam's grace note keeps the beat of its
    // main stroke.
    void add (double beat, int cls, int velocity, bool ghost = false, int role = 0, double extraOffset = 0.0)
    {
        // Leaves before the jitter is drawn, so two kits with different pieces take different
        // random paths from the same seed. Callers can therefore ask for a piece without checking
        // the kit first.
        if (!available (cls))
            return;
        double offset = lean[(size_t)cls] + extraOffset;
        // The distribution requires a deviation above zero, hence the test. Clamping at three
        // deviations limits the jitter to 33 ms at the loosest setting of 0.011 s.
        if (looseness > 0.0)
            offset += std::clamp (std::normal_distribution<double> (0.0, looseness) (rng), -3.0 * looseness, 3.0 * looseness);
        // The jitter comes after the caller's own scaling, so the final clamp is what keeps the
        // velocity within 8..127.
        const int v = std::clamp (velocity + (int)std::lround (uniform (-6.0, 6.0)), 8, 127);
        hits.push_back ({beat, offset, cls, v, ghost, role});
    }
};

// Draws a style in proportion to its weight. For an acoustic kit, r = 0.30 becomes 0.06 after rock
// and -0.08 after pop, so pop is chosen. Brushes skip the weights half the time in favour of jazz
// or shuffle.
int pickStyle (Writer& w, bool electronic, bool brushes)
{
    // Weights per style for acoustic and for electronic kits.
    static const double acoustic[kNumStyles] = {0.24, 0.14, 0.12, 0.09, 0.07, 0.08, 0.06, 0.05, 0.08, 0.02, 0.05};
    // Jazz weighs nothing here, so an electronic kit reaches it only through the brushes branch
    // above.
    static const double machine[kNumStyles] = {0.08, 0.12, 0.08, 0.02, 0.0, 0.08, 0.04, 0.26, 0.14, 0.14, 0.04};
    const double* weights = electronic ? machine : acoustic;
    if (brushes && w.chance (0.5))
        return w.chance (0.6) ? sJazz : sShuffle;
    // The weights are summed rather than assumed to make 1, so one can be changed alone.
    double total = 0;
    for (int i = 0; i < kNumStyles; ++i)
        total += weights[i];
    double r = w.uniform (0.0, total);
    for (int i = 0; i < kNumStyles; ++i)
    {
        r -= weights[i];
        if (r <= 0.0)
            return i;
    }
    // Reached only if rounding leaves r slightly above zero after the last weight.
    return sRock;
}

// Draws evenly in the logarithm, so equal tempo ratios are equally likely: in 80..165 half the
// draws fall below about 115. Each end is widened by its own chance, so a range may open on one
// side only.
double pickBpm (Writer& w, int style)
{
    static const double ranges[kNumStyles][2] = {{80, 165}, {75, 130}, {80, 120}, {70, 140}, {100, 200}, {120, 180}, {140, 200}, {110, 140}, {85, 180}, {125, 165}, {60, 90}};
    // Now and then anything in 60..200, so that no tempo belongs to one style.
    const double lo = w.chance (0.15) ? 60.0 : ranges[style][0], hi = w.chance (0.15) ? 200.0 : ranges[style][1];
    // lo + 1 keeps the bounds in order, which the distribution requires, should a range be edited
    // to be very narrow.
    return std::clamp (std::exp (w.uniform (std::log (lo), std::log (std::max (lo + 1.0, hi)))), 60.0, 200.0);
}

// previous is null for the first section. The style's overrides come after the general draws and
// the kit checks after those, so a later step may replace an earlier choice.
Section newSection (Writer& w, int style, const Section* previous)
{
    Section s;
    const auto& kicks = kickPatterns (style);
    const auto& snares = snarePatterns (style);
    s.kick = kicks[(size_t)w.pick ((int)kicks.size())];
    s.snare = snares[(size_t)w.pick ((int)snares.size())];
    s.intensity = w.uniform (0.78, 1.08);
    // The keeper: hats most of the time, the ride for bigger sections.
    const double r = w.uniform (0.0, 1.0);
    // Before the style has its say: 60% closed hats, 24% ride, 9% open-hat wash, 4% floor tom and
    // 3% shaker.
    s.keeper = r < 0.6 ? 0 : r < 0.84 ? 1
                         : r < 0.93   ? 2
                         : r < 0.97   ? 3
                                      : 4;
    // Gives 55% eighths, 27% sixteenths and 18% quarters.
    s.step = w.chance (0.55) ? 2 : w.chance (0.6) ? 1
                                                  : 4;
    switch (style)
    {
        case sFunk:
        case sTrap:
            s.step = w.chance (0.75) ? 1 : 2;
            break;
        case sJazz:
            // On the ride, writeBar plays its own jazz figure and ignores step; step counts only
            // when the hats keep time.
            s.keeper = w.chance (0.85) ? 1 : 0;
            break;
        case sShuffle:
        case sOneDrop:
            s.step = 2;
            break;
        case sFourFloor:
            s.keeper = w.chance (0.5) ? 2 : 0;
            s.step = w.chance (0.5) ? 1 : 2;
            break;
        case sDoubleTime:
            s.step = w.chance (0.6) ? 4 : 2;
            break;
        default:
            break;
    }
    const bool machine = w.kit.electronic;
    const double b = w.uniform (0.0, 1.0);
    // A machine gets 35% snare, 40% clap and 25% both; an acoustic kit 82% snare, 8% both, 5% clap
    // and 5% side stick.
    s.backbeat = machine ? (b < 0.35 ? 0 : b < 0.75 ? 1
                                                    : 2)
                         : (b < 0.82 ? 0 : b < 0.9 ? 2
                                       : b < 0.95  ? 1
                                                   : 3);
    // Reuses b. On an electronic kit a snare alone needs b below 0.35, so here it always gives way
    // to the clap or to both, until the kit check below.
    if ((style == sTrap || style == sFourFloor) && b < 0.6)
        s.backbeat = w.chance (0.6) ? 1 : 2;
    if (style == sOneDrop && w.chance (0.4))
        s.backbeat = 3;
    // A backbeat the kit cannot play falls to the snare.
    if ((s.backbeat == 1 || s.backbeat == 2) && !w.kit.has[cClap])
        s.backbeat = 0;
    if (s.backbeat == 3 && !w.kit.hasOthers)
        s.backbeat = 0;
    s.ghostChance = (style == sFunk || style == sBreakbeat) ? w.uniform (0.1, 0.35) : w.chance (0.4) ? w.uniform (0.04, 0.2)
                                                                                                     : 0.0;
    if (style == sJazz)
        s.ghostChance = w.uniform (0.1, 0.25);
    s.shaker = w.chance (style == sFourFloor || style == sPop ? 0.4 : 0.18);
    s.shakerStep = w.chance (0.5) ? 1 : 2;
    // Barks, bell and pedal belong to certain keepers, so they are drawn after the keeper is final
    // for the section.
    s.barks = s.keeper == 0 && w.chance (0.35);
    s.bell = s.keeper == 1 && w.chance (0.3);
    s.pedal = (s.keeper == 1 || s.keeper == 3) && w.chance (style == sJazz ? 0.9 : 0.45);
    s.others = w.chance (0.12);
    // Must stay within the four figures in writeBar; the number also serves as the role of those
    // hits.
    s.otherPattern = w.pick (4);
    s.rolls = style == sTrap && w.chance (0.7);
    // Sections of a song keep some of what came before.
    if (previous != nullptr && w.chance (0.45))
    {
        // Copied after the kit checks. The previous section passed the same checks with the same
        // kit, so its backbeat is still playable.
        s.kick = previous->kick;
        s.snare = previous->snare;
        s.backbeat = previous->backbeat;
    }
    return s;
}

// A fill over the bar's steps from `from` to its end.
void writeFill (Writer& w, double barBeat, int from, double intensity)
{
    // Without toms only the snare roll remains, since the other types rely on them.
    const int type = w.kit.numToms > 0 ? w.pick (6) : 3;
    const bool kickUnder = w.chance (0.4);
    const int steps = 16 - from;
    for (int i = 0; i < steps; ++i)
    {
        const int step = from + i;
        const double beat = barBeat + w.stepBeat (step);
        // Rises from 85 to 115 over the fill before intensity: four steps give 85, 95, 105 and
        // 115. The inner max avoids dividing by zero in a fill of one step.
        const int vel = (int)(std::min (127.0, (85 + 30 * i / std::max (1, steps - 1)) * intensity));
        // Walk down the toms as the fill goes on.
        const int role = std::min (5, i * 6 / std::max (1, steps));
        switch (type)
        {
            case 0: // sixteenths on the toms, a snare to start
                w.add (beat, i < 2 ? cSnare : cToms, vel, false, role);
                break;
            case 1: // eighths on the toms
                if (step % 2 == 0)
                    w.add (beat, cToms, vel, false, role);
                break;
            case 2: // sixteenth triplets: six strokes a beat
                // The six strokes are written at once from the beat's first step and spaced
                // evenly, so the swing does not touch them.
                if (step % 4 == 0)
                    for (int k = 0; k < 6; ++k)
                        w.add (barBeat + step / 4 + k / 6.0, k < 2 ? cSnare : cToms, vel - 8 + 4 * k, false, std::min (5, role + k / 3));
                break;
            case 3: // a snare roll that swells
                // Adds a second rise to vel: four steps at intensity 1 give 45, 65, 85 and 105.
                // Roughly the first third counts as ghosts, here one stroke.
                w.add (beat, cSnare, std::clamp (vel - 40 + 40 * i / std::max (1, steps), 30, 127), i < steps / 3);
                break;
            case 4: // snare and toms in turn, flammed now and then
                if (step % 2 == 0)
                {
                    const int cls = (step / 2) % 2 == 0 ? cSnare : cToms;
                    // The grace note goes in before the main stroke on the same beat, and its
                    // negative offset makes it sound 15 to 35 ms earlier.
                    if (w.chance (0.3))
                        w.add (beat, cls, vel / 2, true, role, -w.uniform (0.015, 0.035));
                    w.add (beat, cls, vel, false, role);
                }
                break;
            default: // eighths of kick and snare together, then toms
                if (step % 2 == 0)
                {
                    w.add (beat, i < steps / 2 ? cSnare : cToms, vel, false, role);
                    w.add (beat, cKick, vel);
                }
                break;
        }
        // Type 5 already has a kick on each eighth, so another one here would double it.
        if (kickUnder && step % 4 == 0 && type != 5)
            w.add (beat, cKick, 95);
    }
}

// Writes the steps before fillFrom and leaves the rest to writeFill: 16 means a full bar, 0 only a
// possible crash with its kick.
void writeBar (Writer& w, int style, const Section& s, double barBeat, int fillFrom, bool sectionStart)
{
    const double in = s.intensity;
    auto vel = [&] (double v)
    { return (int)std::clamp (v * in, 10.0, 127.0); };
    // A local copy, so the section keeps its own choice. The order of the checks matters: without
    // closed hats or ride the keeper becomes 2, and without open hats it returns to 0, whose hits
    // add then drops.
    int keeper = s.keeper;
    // A keeper the kit cannot play falls back to one it can.
    if (keeper == 0 && !w.kit.has[cHat])
        keeper = w.kit.has[cRide] ? 1 : 2;
    if (keeper == 1 && !w.kit.has[cRide])
        keeper = w.kit.has[cHat] ? 0 : 2;
    if (keeper == 2 && !w.kit.has[cOpenHat])
        keeper = 0;
    if (keeper == 3 && w.kit.numToms == 0)
        keeper = 0;
    if (keeper == 4 && !w.kit.has[cShaker])
        keeper = 0;

    if (sectionStart)
    {
        // A crash on a kick opens the section.
        const int role = w.chance (0.75) ? 0 : w.chance (0.7) ? 1
                                                              : 2;
        // The role is the main crash in 75% of cases, the second in 17.5% and the splash or china
        // in 7.5%.
        w.add (barBeat, cCrash, vel (w.uniform (100, 125)), false, role);
        w.add (barBeat, cKick, vel (115));
    }
    else if (w.chance (0.05))
    {
        w.add (barBeat, cCrash, vel (w.uniform (90, 115)), false, w.chance (0.5) ? 0 : 2);
        w.add (barBeat, cKick, vel (110));
    }

    // -1 means no bark in this bar. Steps 14 and 6 are the off-beat eighths after beats 4 and 2.
    int barkStep = -1;
    if (s.barks && w.chance (0.45))
        barkStep = w.chance (0.6) ? 14 : 6;
    // Drawn once per bar, so the hats that follow a bark agree on foot or stick.
    const bool barkPedal = w.kit.hasPedal && w.chance (0.5);
    const bool rollBeat = s.rolls && w.chance (0.5);
    const int rollAt = w.pick (4);

    for (int step = 0; step < fillFrom; ++step)
    {
        const double beat = barBeat + w.stepBeat (step);
        const bool onBeat = step % 4 == 0, onEighth = step % 2 == 0;

        // Time keeping.
        if (style == sJazz && keeper == 1)
        {
            // The ride's swing: every beat, and the skip note before 2 and 4.
            if (onBeat || step == 6 || step == 14)
                w.add (beat, cRide, vel (onBeat ? ((step / 4) % 2 == 1 ? 100 : 88) : 75), false, s.bell && onBeat && w.chance (0.3) ? 1 : 0);
        }
        else if (rollBeat && step / 4 == rollAt && (keeper == 0 || keeper == 2))
        {
            // A hat roll: thirty-seconds or sixteenth triplets over one beat.
            if (onBeat)
            {
                // Eight strokes lie 1/8 beat apart, six lie 1/6 apart, swelling from 60 to about
                // 90 before intensity. The beat's other three steps also enter this branch and add
                // nothing, which keeps the regular hats out of the roll.
                const int n = w.chance (0.5) ? 8 : 6;
                for (int k = 0; k < n; ++k)
                    w.add (barBeat + step / 4 + k / (double)n, cHat, vel (60 + 35.0 * k / n));
            }
        }
        else if (step % s.step == 0)
        {
            const double accent = onBeat ? 105 : onEighth ? 82
                                                          : 66;
            switch (keeper)
            {
                case 0:
                    // After a bark at step 6, hats up to step 10 may take the pedal role.
                    if (step == barkStep)
                        w.add (beat, cOpenHat, vel (105));
                    else // the hat after a bark closes it, often with the foot
                        w.add (beat, cHat, vel (accent), false, barkStep >= 0 && step > barkStep && step <= barkStep + 4 && barkPedal ? 1 : 0);
                    break;
                case 1:
                    w.add (beat, cRide, vel (accent - 5), false, s.bell && onBeat ? 1 : 0);
                    break;
                case 2:
                    // Open hats take the off-beat eighths and closed hats the beats; only
                    // four-on-the-floor also fills the sixteenths between.
                    if (step % 4 == 2)
                        w.add (beat, cOpenHat, vel (100));
                    else if (style == sFourFloor || onBeat)
                        w.add (beat, cHat, vel (accent - 8), false, onBeat && w.kit.hasPedal && w.chance (0.3) ? 1 : 0);
                    break;
                case 3:
                    // Sixteenths are left out even when step is 1. Role 5 is the lowest tom.
                    if (onEighth)
                        w.add (beat, cToms, vel (onBeat ? 100 : 80), false, 5);
                    break;
                default:
                    w.add (beat, cShaker, vel (accent - 10));
                    break;
            }
        }
        // The foot plays beats 2 and 4. The keeper is tested again because a ride or tom keeper
        // may have fallen back to closed hats above, which would then share the beat.
        if (s.pedal && (step == 4 || step == 12) && keeper != 0)
            w.add (beat, cHat, vel (style == sJazz ? 70 : 85), false, w.kit.hasPedal ? 1 : 0);

        // Kick.
        const char k = s.kick[step];
        // The crash at a section's start already brought its kick, so step 0 is passed over there.
        // Rests gain a stray kick 2.5% of the time, except in four-on-the-floor and jazz, whose
        // kick patterns stay as written.
        if (k != '.' && !(sectionStart && step == 0))
            w.add (beat, cKick, k == 'X' ? vel (122) : k == 'g' ? vel (45)
                                                                : vel (w.uniform (95, 120)),
                   k == 'g');
        else if (style != sFourFloor && style != sJazz && k == '.' && w.chance (0.025))
            w.add (beat, cKick, vel (95));

        // Backbeat and ghosts.
        const char sn = s.snare[step];
        // Both letters count as a backbeat. Random ghosts fall only off the beat where kick and
        // snare both rest, and a side-stick section has no ghosts.
        if (sn == 'x' || sn == 'X')
        {
            const bool flam = !w.kit.electronic && w.chance (0.04);
            if (s.backbeat == 0 || s.backbeat == 2)
            {
                if (flam)
                    w.add (beat, cSnare, vel (w.uniform (40, 60)), true, 0, -w.uniform (0.015, 0.035));
                w.add (beat, cSnare, vel (w.uniform (105, 127)), false, w.chance (0.1) ? 1 : 0);
            }
            if (s.backbeat == 1 || s.backbeat == 2)
                w.add (beat, cClap, vel (w.uniform (100, 125)));
            if (s.backbeat == 3)
                w.add (beat, cOther, vel (100), false, 0);
        }
        else if (sn == 'g' && s.backbeat != 3)
            w.add (beat, cSnare, vel (w.uniform (25, 48)), true);
        else if (s.ghostChance > 0 && !onBeat && k == '.' && s.backbeat != 3 && w.chance (s.ghostChance))
            w.add (beat, cSnare, (int)w.uniform (20, 45), true);

        // Keeper 4 already plays the shaker, so this part would double it. The off-beat eighths
        // are the loud ones.
        if (s.shaker && keeper != 4 && step % s.shakerStep == 0)
            w.add (beat, cShaker, vel (onEighth && !onBeat ? 90 : 65));

        // A side-stick backbeat uses this same class, so the two are kept apart.
        if (s.others && s.backbeat != 3)
        {
            // A cowbell on the beats, a clave-like figure or a conga part.
            static const char* const figures[] = {"x...x...x...x...", "x..x..x...x.x...", "..x...x...xx..x.", "x.....x...x....."};
            if (figures[s.otherPattern][step] == 'x')
                w.add (beat, cOther, vel (w.uniform (60, 95)), false, s.otherPattern);
        }
    }
}
} // namespace

// Integrates the beat length, secondsPerBeat * (1 + sine + ramp). Subtracting from cos (phase)
// makes beat 0 fall exactly on firstDownbeat. With no sine, ramp 0.04 over 100 beats of 0.5 s,
// beat 100 gives x = 102 and falls 51 s after the first downbeat.
double TempoMap::time (double beat) const
{
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    double x = beat;
    if (depth != 0.0)
        x += depth * period / twoPi * (std::cos (phase) - std::cos (twoPi * beat / period + phase));
    if (ramp != 0.0)
        x += ramp * beat * beat / (2.0 * rampBeats);
    return firstDownbeat + secondsPerBeat * x;
}

// stretch is the derivative of x in time(), so a change to one curve must be made in both. A
// positive ramp lengthens the beats: 0.5 s stretched by 1.04 gives about 115.4 BPM instead of 120.
double TempoMap::bpmAt (double beat) const
{
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    const double stretch = 1.0 + depth * std::sin (twoPi * beat / period + phase) + ramp * beat / rampBeats;
    return 60.0 / (secondsPerBeat * stretch);
}

Groove makeGroove (std::mt19937& rng, const GrooveKit& kit, double seconds)
{
    Groove g;
    // The writer appends straight into g.hits, so that vector must stay in place until the bars
    // are written.
    Writer w{rng, kit, g.hits};
    const int style = pickStyle (w, kit.electronic, kit.brushes);
    const double bpm = pickBpm (w, style);
    g.bpm = bpm;

    // Feel.
    if (style == sShuffle || style == sJazz)
        w.swing = w.uniform (0.6, 0.7);
    else if (style == sFunk || style == sBreakbeat || style == sPop || style == sTrap)
    {
        // These styles swing their sixteenths 30% of the time and otherwise stay straight.
        if (w.chance (0.3))
        {
            w.swing = w.uniform (0.54, 0.64);
            w.swingSixteenths = true;
        }
    }
    else if (w.chance (0.08))
        w.swing = w.uniform (0.55, 0.66);

    // Timing: a drummer leans on some pieces and drifts; a machine does neither.
    const bool machine = kit.electronic && w.chance (0.75);
    // Machine timing is exact in 60% of cases and otherwise varies by 0.5 to 2 ms; human timing
    // varies by 2 to 11 ms. An electronic kit can still get human timing.
    w.looseness = machine ? (w.chance (0.6) ? 0.0 : w.uniform (0.0005, 0.002)) : w.uniform (0.002, 0.011);
    // Drawn once per song, so a piece sits early or late by the same amount throughout.
    if (!machine)
        for (auto& l : w.lean)
            l = w.uniform (-0.006, 0.006);

    auto& t = g.tempo;
    t.secondsPerBeat = 60.0 / bpm;
    if (!machine && w.chance (0.85))
    {
        t.depth = w.uniform (0.003, 0.03);
        t.period = w.uniform (12.0, 64.0);
        t.phase = w.uniform (0.0, 2.0 * juce::MathConstants<double>::pi);
    }
    // About the number of beats in the song, so the ramp reaches its full value near the end: 180
    // s at 120 BPM gives 360 beats.
    t.rampBeats = std::max (16.0, seconds / t.secondsPerBeat);
    if (!machine && w.chance (0.5))
        t.ramp = w.uniform (-0.04, 0.04);
    // The song starts on its first downbeat or somewhere inside the music.
    t.firstDownbeat = w.chance (0.45) ? w.uniform (0.02, 1.2) : -w.uniform (0.0, 12.0) * t.secondsPerBeat;

    const int barsPerSection = bpm > 140 || w.chance (0.4) ? 8 : 4;
    const double fillChance = w.uniform (0.35, 0.85);
    // Bars that sound within the song (and a little before it).
    const int firstBar = (int)std::floor ((-2.0 - t.firstDownbeat) / (4.0 * t.secondsPerBeat * 0.9)) - 1;
    // Counts bars as 10% shorter than nominal, because drift and ramp can shorten beats by up to
    // 7%. For 180 s of 2 s bars it allows 100 instead of 90; the break in the loop drops the
    // surplus.
    const int lastBar = (int)std::ceil ((seconds - t.firstDownbeat) / (4.0 * t.secondsPerBeat * 0.9));
    Section section;
    bool haveSection = false;
    for (int bar = firstBar; bar <= lastBar; ++bar)
    {
        const double barBeat = 4.0 * bar;
        // Time grows with the beat at these small drifts, so later bars would start past the end
        // too.
        if (t.time (barBeat) > seconds)
            break;
        // % keeps the sign of a negative bar, so the length is added before the second %: bar -3
        // of 8 gives -3, then 5.
        const int inSection = ((bar % barsPerSection) + barsPerSection) % barsPerSection;
        const bool sectionStart = inSection == 0;
        // The first bar may lie inside a section, so one is drawn there whatever its position.
        if (sectionStart || !haveSection)
        {
            section = newSection (w, style, haveSection ? &section : nullptr);
            haveSection = true;
        }
        int fillFrom = 16;
        // A section's last bar may end in a fill: 12% take the whole bar, 44% its second half and
        // 44% its last beat. The middle of a section gets at most a two-step fill.
        if (inSection == barsPerSection - 1 && w.chance (fillChance))
            fillFrom = w.chance (0.12) ? 0 : w.chance (0.5) ? 8
                                                            : 12;
        else if (inSection == barsPerSection / 2 - 1 && w.chance (0.2))
            fillFrom = 14;
        // The first bar written is no change of section, so it gets no forced crash.
        writeBar (w, style, section, barBeat, fillFrom, sectionStart && bar != firstBar);
        if (fillFrom < 16)
            writeFill (w, barBeat, fillFrom, section.intensity);
    }
    // Rolls and triplets are written a beat at a time, ahead of other strokes in that beat, so the
    // list needs sorting. Stability keeps a grace note before its main stroke. Offsets are
    // ignored, so the sounding times may be slightly out of order.
    std::stable_sort (g.hits.begin(), g.hits.end(), [] (const GrooveHit& a, const GrooveHit& b)
                      { return a.beat < b.beat; });

    g.description = juce::String (kStyleNames[style]) + juce::String::formatted (", %.1f BPM", bpm);
    // Drawn swings start at 0.54, so this separates them from the default of 0.5.
    if (w.swing > 0.52)
        g.description += juce::String::formatted (", shuffled %s %.2f", w.swingSixteenths ? "sixteenths" : "eighths", w.swing);
    else
        g.description += ", straight";
    if (t.depth > 0.0 || t.ramp != 0.0)
        g.description += juce::String::formatted (", drift %.1f%% ramp %+.1f%%", 100.0 * t.depth, 100.0 * t.ramp);
    g.description += machine ? ", machine timing" : juce::String::formatted (", human timing %.1f ms", 1000.0 * w.looseness);
    return g;
}
} // namespace tamril::test
