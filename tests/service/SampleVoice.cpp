/*
 * Mixes one recorded sample into a buffer as a note, with pitch, loop, pan and an envelope in
 * decibels. renderSampleVoice works in blocks of 32 output samples: it advances an EnvelopeState,
 * turns its level into a linear gain and reads the sample by linear interpolation while ramping to
 * that gain. The envelope runs its segments until release is called at key-up or choke, and
 * advance returns false when the voice is over. Read position, loop direction and envelope carry
 * over, so blocks must follow in order from the note's start. Separate helpers convert GUS
 * envelope values and find a sound's onset.
 */
#include "service/SampleVoice.h"

#include <cmath>

namespace tamril::test
{
namespace
{
constexpr double kSilentDb = -100.0;

// The envelope, stepped once per block of samples.
struct EnvelopeState
{
    const SampleVoice& v;
    double level;
    size_t segment = 0, releaseSegment = 0;
    bool released = false, fast = false;
    double fadeDbPerSecond = 0.0;

    explicit EnvelopeState (const SampleVoice& voice)
        : v (voice), level (voice.startDb) {}

    // Moves level towards the segment's target and returns true on arrival, leaving the unspent
    // time in seconds for the next segment. From -100 to 0 dB at 1000 dB per second needs 0.1 s;
    // given 0.03 s it stops at -70 and returns false.
    static bool move (double& level, const SampleVoice::Segment& s, double& seconds)
    {
        const double distance = std::abs (s.db - level);
        const double need = distance / std::max (1.0e-9, s.dbPerSecond);
        if (need <= seconds)
        {
            level = s.db;
            seconds -= need;
            return true;
        }
        level += (s.db > level ? 1.0 : -1.0) * s.dbPerSecond * seconds;
        seconds = 0.0;
        return false;
    }

    void release (bool choked)
    {
        released = true;
        fast = choked;
        // The speed is set so that the fade reaches the floor in the given time from the current
        // level: from -20 dB in 0.01 s it is 8000 dB per second. A choke takes at most 0.06 s, and
        // the lower bound prevents a division by zero.
        fadeDbPerSecond = (std::max (level, kSilentDb) - kSilentDb) / std::max (1.0e-4, choked ? std::min (0.06, v.releaseSeconds) : v.releaseSeconds);
    }

    // Advances by seconds; false once the voice is silent for good.
    bool advance (double seconds)
    {
        if (!released)
        {
            while (seconds > 0.0 && segment < v.segments.size())
                if (move (level, v.segments[segment], seconds))
                    ++segment;
            // A sustaining voice stays alive even at silence, since its key is still down.
            if (segment >= v.segments.size() && !v.sustains && level <= kSilentDb)
                return false;
            return true;
        }
        if (fast || v.release.empty())
        {
            level -= fadeDbPerSecond * seconds;
            return level > kSilentDb;
        }
        while (seconds > 0.0 && releaseSegment < v.release.size())
            if (move (level, v.release[releaseSegment], seconds))
                ++releaseSegment;
        // The last release stage ends the voice wherever it leaves the level.
        return level > kSilentDb && releaseSegment < v.release.size();
    }
};
} // namespace

int soundStart (const juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    if (n == 0)
        return -1;
    // The threshold is relative to this peak, so a louder sound later in the buffer would move the
    // onset; the note has to be alone in it.
    const float peak = buffer.getMagnitude (0, 0, n);
    if (peak <= 1.0e-6f)
        return -1;
    const float threshold = peak * kOnsetThreshold;
    const float* d = buffer.getReadPointer (0);
    for (int i = 0; i < n; ++i)
        if (std::abs (d[i]) >= threshold)
            return i;
    return -1;
}

double gusEnvelopeDb (int offset)
{
    // The envelope runs on a logarithmic scale of 1024 steps for 96 dB.
    return offset <= 0 ? kSilentDb : 6.02 * (4.0 * offset - 1023.0) / 64.0;
}

double gusEnvelopeDbPerSecond (int rate)
{
    // Six bits of increment, scaled down by 8 for each of the two range bits.
    const int range = (rate >> 6) & 3;
    const double increment = (double)((rate & 63) << (3 * (3 - range)));
    // Rate 63 has range 0 and increment 63 << 9 = 32256, about 65300 dB per second. The minimum of
    // 1 lets a stage with a zero increment still finish.
    return std::max (1.0, increment * 6.02 / (2048.0 * 64.0) * 44100.0);
}

void renderSampleVoice (const SampleVoice& v, const SoundFont::Note& note, juce::AudioBuffer<float>& out, double outRate,
                        double chokeAt)
{
    if (v.left == nullptr || v.length < 2)
        return;
    const double step = v.pitchRatio * std::pow (2.0, note.cents / 1200.0) * v.sampleRate / outRate;
    const double vel = std::clamp (note.velocity, 1, 127) / 127.0;
    // Velocity acts squared: 64 gives about 0.25, or -12 dB.
    const double level = (double)note.gain * v.gain * vel * vel;

    double offTime = note.seconds;
    bool choked = false;
    // A choke counts if it falls after the note's start and before key-up, so the default of -1 is
    // ignored.
    if (chokeAt > note.time && chokeAt - note.time < offTime)
    {
        offTime = chokeAt - note.time;
        choked = true;
    }

    const double pan = std::clamp ((double)note.pan + v.balance, -1.0, 1.0);
    // Equal-power pan: the angle runs from 0 to a quarter turn, and the factor 1.4142 makes both
    // channels 1 at the centre.
    const double angle = (pan + 1.0) * juce::MathConstants<double>::pi / 4.0;
    const bool stereoOut = out.getNumChannels() > 1;
    const float gl = stereoOut ? (float)std::cos (angle) * 1.4142f : 1.0f;
    const float gr = stereoOut ? (float)std::sin (angle) * 1.4142f : 1.0f;

    float* left = out.getWritePointer (0);
    float* right = stereoOut ? out.getWritePointer (1) : nullptr;
    const juce::int64 total = out.getNumSamples();
    const auto first = (juce::int64)std::llround (note.time * outRate);
    const bool loops = v.loops && v.loopEnd > v.loopStart + 1.0 && v.loopEnd <= (double)v.length;

    EnvelopeState env (v);
    constexpr int kBlock = 32;
    const double blockSeconds = kBlock / outRate;
    double gainStart = level * std::pow (10.0, env.level / 20.0);
    double pos = 0.0, direction = 1.0;
    bool alive = true;
    for (juce::int64 block = 0; alive; ++block)
    {
        const double t0 = block * blockSeconds;
        // At 32000 Hz a block is 1 ms; a key-up at 10.25 ms splits block 10 into 0.25 ms held and
        // 0.75 ms released.
        if (!env.released && t0 + blockSeconds > offTime)
        {
            // The key goes up inside this block: hold until then, then release.
            env.advance (std::max (0.0, offTime - t0));
            env.release (choked);
            alive = env.advance (std::max (0.0, t0 + blockSeconds - offTime));
        }
        else
            alive = env.advance (blockSeconds);
        double gainEnd = alive ? level * std::pow (10.0, env.level / 20.0) : 0.0;
        // Damping uses the time since the note's start and is applied to a gain freshly taken from
        // the envelope, so it does not compound from block to block.
        if (note.damping > 0.0)
            gainEnd *= std::exp (-(t0 + blockSeconds) / note.damping);

        for (int k = 0; k < kBlock; ++k)
        {
            const bool looping = loops && (!env.released || v.loopsInRelease);
            if (looping)
            {
                if (v.pingPong)
                {
                    // Reflecting keeps the fraction of the position: with loopEnd 100, 99.4 turns
                    // into 98.6.
                    if (direction > 0 && pos >= v.loopEnd - 1.0)
                    {
                        pos = 2.0 * (v.loopEnd - 1.0) - pos;
                        direction = -1.0;
                    }
                    else if (direction < 0 && pos < v.loopStart)
                    {
                        pos = 2.0 * v.loopStart - pos;
                        direction = 1.0;
                    }
                }
                else if (pos >= v.loopEnd)
                    pos -= v.loopEnd - v.loopStart;
            }
            // A loop may run to the sample's last point; its next point is then the loop's start.
            if (pos < 0.0 || pos >= (looping ? v.loopEnd : (double)(v.length - 1)))
                return;
            const auto ip = (juce::int64)pos;
            auto next = ip + 1;
            if (looping && (double)next >= v.loopEnd)
                next = (juce::int64)v.loopStart;
            next = std::min (next, v.length - 1);
            const float frac = (float)(pos - (double)ip);
            const float g = (float)(gainStart + (gainEnd - gainStart) * (k + 0.5) / kBlock);
            const float a = v.left[ip] + (v.left[next] - v.left[ip]) * frac;
            const float b = v.right != nullptr ? v.right[ip] + (v.right[next] - v.right[ip]) * frac : a;
            pos += step * direction;
            const auto o = first + block * kBlock + k;
            if (o >= total)
                return;
            // The position has already moved on, so a note that starts before the buffer enters it
            // partway through.
            if (o < 0)
                continue;
            // A mono buffer gets the average of both channels, without pan.
            if (right != nullptr)
            {
                left[o] += a * g * gl;
                right[o] += b * g * gr;
            }
            else
                left[o] += 0.5f * (a + b) * g;
        }
        gainStart = gainEnd;
    }
}
} // namespace tamril::test
