/*
 * Parses a RIFF sound font into zone tables and mixes single notes from it into a caller's buffer.
 * load maps the file and turns its preset, instrument and sample records into groups of zones,
 * which do not change afterwards. For a note, voicesFor matches key and velocity against the
 * preset's zones, then against the zones of the instruments they link to, and merges the
 * generators into one voice per match. render runs each voice through pitch, filter, envelope and
 * pan, taking its samples from decoded, which fills a lock-guarded cache on first use.
 */
#include "service/SoundFont.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <set>

namespace tamril::test
{
namespace
{
// Generator numbers used here.
enum Gen
{
    gStartOffset = 0,
    gEndOffset = 1,
    gLoopStartOffset = 2,
    gLoopEndOffset = 3,
    gStartCoarse = 4,
    gFilterFc = 8,
    gFilterQ = 9,
    gEndCoarse = 12,
    gPan = 17,
    gDelayVol = 33,
    gAttackVol = 34,
    gHoldVol = 35,
    gDecayVol = 36,
    gSustainVol = 37,
    gReleaseVol = 38,
    gInstrument = 41,
    gKeyRange = 43,
    gVelRange = 44,
    gLoopStartCoarse = 45,
    gKeynum = 46,
    gVelocity = 47,
    gAttenuation = 48,
    gLoopEndCoarse = 50,
    gCoarseTune = 51,
    gFineTune = 52,
    gSampleId = 53,
    gSampleModes = 54,
    gScaleTuning = 56,
    gExclusiveClass = 57,
    gRootKey = 58
};

// The amount that counts when no zone sets a generator. -12000 timecents stands for no time at all
// (see timecents), 13500 cents puts the cut-off near 19.9 kHz, and -1 means "not set", so that
// render falls back to the sample's own pitch for the root key.
int defaultOf (int gen)
{
    switch (gen)
    {
        case gFilterFc:
            return 13500;
        case gDelayVol:
        case gAttackVol:
        case gHoldVol:
        case gDecayVol:
        case gReleaseVol:
            return -12000;
        case gScaleTuning:
            return 100;
        case gRootKey:
        case gKeynum:
        case gVelocity:
            return -1;
        default:
            return 0;
    }
}

// Generators a preset zone does not add to (they select or are absolute).
bool notAdditive (int gen)
{
    // voicesFor drops a preset's amount for these instead of adding it to the instrument's.
    static const std::set<int> set{gInstrument, gKeyRange, gVelRange, gSampleId, gSampleModes, gExclusiveClass,
                                   gRootKey, gKeynum, gVelocity, gStartOffset, gEndOffset, gLoopStartOffset,
                                   gLoopEndOffset, gStartCoarse, gEndCoarse, gLoopStartCoarse, gLoopEndCoarse};
    return set.count (gen) != 0;
}

// Copies the bytes out because records such as the 46-byte sample headers leave fields unaligned;
// the file is little-endian on every host.
juce::uint32 u32 (const char* p)
{
    juce::uint32 v;
    std::memcpy (&v, p, 4);
    return juce::ByteOrder::swapIfBigEndian (v);
}
juce::uint16 u16 (const char* p)
{
    juce::uint16 v;
    std::memcpy (&v, p, 2);
    return juce::ByteOrder::swapIfBigEndian (v);
}
juce::int16 s16 (const char* p)
{
    return (juce::int16)u16 (p);
}

// A name may fill all 20 bytes without a terminator, so the length is bounded before a string is
// made.
juce::String name20 (const char* p)
{
    return juce::String (juce::CharPointer_ASCII (std::string (p, strnlen (p, 20)).c_str())).trim();
}

// offset counts from the start of the file and points past the 8-byte id and size, at the chunk's
// data.
struct Chunk
{
    std::string id;
    size_t offset = 0, size = 0;
};

// The sub-chunks of a RIFF list between offset and end. Sizes are taken as
// written: some banks leave out the pad byte after an odd-sized chunk.
std::vector<Chunk> chunksOf (const char* data, size_t offset, size_t end)
{
    // A chunk that claims to run past end stops the walk, and those found before it are kept. With
    // a 5-byte chunk at offset 12 the data ends at 25; if byte 25 is zero and byte 26 a letter,
    // the next chunk is read from 26, otherwise from 25.
    std::vector<Chunk> out;
    while (offset + 8 <= end)
    {
        Chunk c;
        c.id.assign (data + offset, 4);
        c.size = u32 (data + offset + 4);
        c.offset = offset + 8;
        if (c.offset + c.size > end)
            break;
        out.push_back (c);
        offset = c.offset + c.size;
        // Skip a pad byte when the next chunk id starts after it.
        if ((c.size & 1) != 0 && offset + 9 <= end && data[offset] == 0 && std::isalpha ((unsigned char)data[offset + 1]))
            ++offset;
    }
    return out;
}

// 0 gives 1 s, 1200 gives 2 s and -1200 half a second; -12000 and below give exactly 0 so that a
// stage can be skipped.
double timecents (int tc)
{
    return tc <= -12000 ? 0.0 : std::pow (2.0, tc / 1200.0);
}
} // namespace

std::unique_ptr<SoundFont> SoundFont::load (const juce::File& path, juce::String* error)
{
    auto fail = [error] (const juce::String& m) -> std::unique_ptr<SoundFont>
    {
        if (error != nullptr)
            *error = m;
        return nullptr;
    };
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<SoundFont> sf (new SoundFont());
    sf->mapped = std::make_unique<juce::MemoryMappedFile> (path, juce::MemoryMappedFile::readOnly);
    const char* d = (const char*)sf->mapped->getData();
    size_t size = sf->mapped->getSize();
    if (d == nullptr)
    {
        // Where the file cannot be mapped, it is read whole.
        if (!path.loadFileAsData (sf->copy))
            return fail ("cannot read " + path.getFullPathName());
        d = (const char*)sf->copy.getData();
        size = sf->copy.getSize();
    }
    // The signature checks below read bytes 0 to 11.
    if (size < 12)
        return fail ("cannot read " + path.getFullPathName());
    // Points into the mapping or into copy, both owned by this object, so it stays valid as long
    // as the font does.
    sf->fileData = d;
    if (std::memcmp (d, "RIFF", 4) != 0 || std::memcmp (d + 8, "sfbk", 4) != 0)
        return fail (path.getFileName() + " is not a sound font");

    std::map<std::string, Chunk> pdta;
    // The first 12 bytes are the RIFF id, its size and the form type. The walk is bounded by the
    // real file size, not by the size written in the header.
    for (const auto& c : chunksOf (d, 12, size))
    {
        if (c.id != "LIST" || c.size < 4)
            continue;
        // A LIST begins with a four-letter type, and its sub-chunks follow those four bytes.
        const std::string type (d + c.offset, 4);
        for (const auto& s : chunksOf (d, c.offset + 4, c.offset + c.size))
        {
            if (type == "sdta" && s.id == "smpl")
            {
                sf->smplOffset = s.offset;
                sf->smplSize = s.size;
            }
            if (type == "pdta")
                pdta[s.id] = s;
        }
    }
    // Once these are known to exist, the lookups by id below cannot insert an empty table.
    for (const char* id : {"phdr", "pbag", "pgen", "inst", "ibag", "igen", "shdr"})
        if (pdta.count (id) == 0)
            return fail (path.getFileName() + " lacks its " + id + " table");
    if (sf->smplSize == 0)
        return fail (path.getFileName() + " holds no samples");

    // Whole records only: the division drops a partial one at the end of a table.
    auto records = [&] (const char* id, size_t recordSize)
    { return pdta[id].size / recordSize; };
    auto at = [&] (const char* id, size_t recordSize, size_t i)
    { return d + pdta[id].offset + i * recordSize; };

    // The last record of each header table is a terminator and not an entry. Writing the test as i
    // + 1 < count also copes with an empty table, where count - 1 would wrap round.
    const size_t numShdr = records ("shdr", 46);
    for (size_t i = 0; i + 1 < numShdr; ++i)
    {
        const char* p = at ("shdr", 46, i);
        SampleHeader h;
        h.name = name20 (p);
        h.start = u32 (p + 20);
        h.end = u32 (p + 24);
        h.loopStart = u32 (p + 28);
        h.loopEnd = u32 (p + 32);
        // A rate of zero would give render a step of zero, and the voice would never move through
        // its sample.
        h.rate = std::max<juce::uint32> (1, u32 (p + 36));
        h.originalPitch = (unsigned char)p[40];
        h.correction = (signed char)p[41];
        h.type = u16 (p + 44);
        // The same bit makes decoded treat start and end as byte offsets of an Ogg Vorbis stream.
        if ((h.type & 0x10) != 0)
            sf->compressed = true;
        sf->samples.push_back (h);
    }

    // Bags and generators of presets or instruments into groups of zones.
    auto readGroups = [&] (const char* headerId, size_t headerSize, size_t bagField, const char* bagId, const char* genId,
                           int linkGen, std::vector<std::pair<Group, size_t>>& out)
    {
        // Each header holds only the index of its first bag, and each bag the index of its first
        // generator; the end comes from the following record. Headers with bag indices 3 and 5
        // give the first group bags 3 and 4. The terminators supply the end of the last real
        // entry.
        const size_t numHeaders = records (headerId, headerSize);
        const size_t numBags = records (bagId, 4), numGens = records (genId, 4);
        for (size_t i = 0; i + 1 < numHeaders; ++i)
        {
            const char* h = at (headerId, headerSize, i);
            const char* next = at (headerId, headerSize, i + 1);
            const size_t bag0 = u16 (h + bagField), bag1 = u16 (next + bagField);
            Group g;
            g.name = name20 (h);
            // Bag b + 1 must exist because its generator index closes this zone.
            for (size_t b = bag0; b < bag1 && b + 1 < numBags; ++b)
            {
                const size_t gen0 = u16 (at (bagId, 4, b)), gen1 = u16 (at (bagId, 4, b + 1));
                Zone z;
                for (size_t k = gen0; k < gen1 && k < numGens; ++k)
                {
                    const char* gp = at (genId, 4, k);
                    const int oper = u16 (gp);
                    if (oper == gKeyRange)
                    {
                        // A range packs two bytes, low then high: 36 and 38 cover keys 36 to 38.
                        z.keyLo = (unsigned char)gp[2];
                        z.keyHi = (unsigned char)gp[3];
                    }
                    else if (oper == gVelRange)
                    {
                        z.velLo = (unsigned char)gp[2];
                        z.velHi = (unsigned char)gp[3];
                    }
                    else if (oper == linkGen)
                        z.link = u16 (gp + 2);
                    else
                        z.gens[oper] = s16 (gp + 2);
                }
                // A zone that links to nothing makes no sound itself. As the first of its group it
                // holds defaults for the other zones; anywhere else it is dropped.
                if (z.link < 0)
                {
                    if (b == bag0)
                        g.global = z;
                }
                else
                    g.zones.push_back (z);
            }
            // The header index goes along so that the preset pass can return to its record for
            // bank and program.
            out.push_back ({g, i});
        }
    };

    std::vector<std::pair<Group, size_t>> insts;
    readGroups ("inst", 22, 20, "ibag", "igen", gSampleId, insts);
    // Groups without zones are kept too, since preset zones link to instruments by their position
    // in the table.
    for (auto& g : insts)
        sf->instruments.push_back (g.first);

    std::vector<std::pair<Group, size_t>> presets;
    readGroups ("phdr", 38, 24, "pbag", "pgen", gInstrument, presets);
    for (auto& p : presets)
    {
        const char* h = at ("phdr", 38, p.second);
        PresetId id{(int)u16 (h + 22), (int)u16 (h + 20)};
        // When two presets share a bank and program, the first in the file wins.
        if (sf->presetTable.count (id) == 0)
            sf->presetTable[id] = p.first;
    }
    return sf;
}

bool SoundFont::hasPreset (int bank, int program) const
{
    return presetTable.count ({bank, program}) != 0;
}

juce::String SoundFont::presetName (int bank, int program) const
{
    const auto it = presetTable.find ({bank, program});
    return it == presetTable.end() ? juce::String() : it->second.name;
}

std::vector<SoundFont::PresetId> SoundFont::presets() const
{
    // The table is ordered by PresetId, so the list comes out by bank, then by program.
    std::vector<PresetId> out;
    for (const auto& p : presetTable)
        out.push_back (p.first);
    return out;
}

std::vector<SoundFont::Voice> SoundFont::voicesFor (int bank, int program, int key, int velocity) const
{
    std::vector<Voice> out;
    const auto it = presetTable.find ({bank, program});
    if (it == presetTable.end())
        return out;
    const auto& preset = it->second;
    for (const auto& pz : preset.zones)
    {
        // Both ends of a range are inclusive, and a note may match several zones, which then sound
        // together.
        if (key < pz.keyLo || key > pz.keyHi || velocity < pz.velLo || velocity > pz.velHi)
            continue;
        if (pz.link < 0 || pz.link >= (int)instruments.size())
            continue;
        // Within one level a zone's amount replaces that of the global zone; only the step from
        // preset to instrument adds.
        std::map<int, int> presetGens = preset.global.gens;
        for (const auto& g : pz.gens)
            presetGens[g.first] = g.second;
        const auto& inst = instruments[(size_t)pz.link];
        for (const auto& iz : inst.zones)
        {
            if (key < iz.keyLo || key > iz.keyHi || velocity < iz.velLo || velocity > iz.velHi)
                continue;
            if (iz.link < 0 || iz.link >= (int)samples.size())
                continue;
            Voice v;
            // The pointer stays valid because the sample list is filled in load and not touched
            // again.
            v.sample = &samples[(size_t)iz.link];
            v.sampleIndex = iz.link;
            v.instrument = pz.link;
            v.gens = inst.global.gens;
            for (const auto& g : iz.gens)
                v.gens[g.first] = g.second;
            // Preset amounts are offsets: attenuation 50 in the instrument and 30 in the preset
            // give 80. Where the instrument sets nothing, the offset goes on the default, so a
            // preset filter amount of -1200 gives 13500 - 1200 = 12300.
            for (const auto& g : presetGens)
                if (!notAdditive (g.first))
                    v.gens[g.first] = (v.gens.count (g.first) ? v.gens[g.first] : defaultOf (g.first)) + g.second;
            out.push_back (v);
        }
    }
    return out;
}

const SoundFont::Decoded& SoundFont::decoded (int index) const
{
    // Held through the decoding, so two threads cannot decode the same sample twice. The returned
    // reference outlives the lock because a std::map does not move its entries when others are
    // added. index must be valid, which voicesFor has checked.
    const juce::ScopedLock l (cacheLock);
    auto it = cache.find (index);
    if (it != cache.end())
        return it->second;
    Decoded out;
    const auto& h = samples[(size_t)index];
    const char* smpl = fileData + smplOffset;
    if ((h.type & 0x10) != 0)
    {
        // Ogg Vorbis: start and end are byte offsets, loops count from the decoded start.
        if (h.end > h.start && h.end <= smplSize)
        {
            // The stream reads the font's bytes in place, without a copy. If no reader can be
            // made, data stays empty; that result is cached as well, and render skips the voice.
            juce::OggVorbisAudioFormat ogg;
            std::unique_ptr<juce::AudioFormatReader> reader (
                ogg.createReaderFor (new juce::MemoryInputStream (smpl + h.start, h.end - h.start, false), true));
            if (reader != nullptr)
            {
                juce::AudioBuffer<float> b (1, (int)reader->lengthInSamples);
                reader->read (&b, 0, b.getNumSamples(), 0, true, false);
                out.data.assign (b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples());
            }
        }
        out.loopStart = h.loopStart;
        out.loopEnd = h.loopEnd;
    }
    else
    {
        // Here start and end count 16-bit samples from the start of the whole chunk. Clamping both
        // to count, and end to at least start, turns a bad range into a short or empty one.
        const size_t count = smplSize / 2;
        const size_t s = std::min<size_t> (h.start, count), e = std::min<size_t> (std::max (h.start, h.end), count);
        out.data.resize (e - s);
        for (size_t i = s; i < e; ++i)
            out.data[i - s] = s16 (smpl + 2 * i) / 32768.0f;
        // Loop points are rebased to the decoded data: start 1000 and loopStart 1500 give 500.
        // They may fall outside it, which render checks.
        out.loopStart = (juce::int64)h.loopStart - (juce::int64)h.start;
        out.loopEnd = (juce::int64)h.loopEnd - (juce::int64)h.start;
    }
    return cache.emplace (index, std::move (out)).first->second;
}

int SoundFont::exclusiveClass (int bank, int program, int key, int velocity) const
{
    // The first voice with a non-zero class decides.
    for (const auto& v : voicesFor (bank, program, key, velocity))
        if (v.gens.count (gExclusiveClass) && v.gens.at (gExclusiveClass) != 0)
            return v.gens.at (gExclusiveClass);
    return 0;
}

juce::StringArray SoundFont::soundNames (int bank, int program, int key, int velocity) const
{
    juce::StringArray out;
    // Zones that share both instrument and sample give one entry.
    for (const auto& v : voicesFor (bank, program, key, velocity))
        out.addIfNotAlreadyThere (instruments[(size_t)v.instrument].name + ": " + v.sample->name);
    return out;
}

int SoundFont::render (const Note& note, juce::AudioBuffer<float>& out, double outRate, double chokeAt) const
{
    int exclusive = 0;
    // Velocity 0 plays as 1 instead of dropping out of the zones' ranges.
    const int velocity = std::clamp (note.velocity, 1, 127);
    for (const auto& v : voicesFor (note.bank, note.program, note.key, velocity))
    {
        auto gen = [&v] (int g)
        { const auto it = v.gens.find (g); return it == v.gens.end() ? defaultOf (g) : it->second; };
        // Noted before the sample is checked, so a note reports its class even when its data is
        // empty.
        if (gen (gExclusiveClass) != 0)
            exclusive = gen (gExclusiveClass);
        const auto& data = decoded (v.sampleIndex);
        if (data.data.empty())
            continue;

        // Coarse offsets count blocks of 32768 samples: coarse 1 and fine 100 give 32868.
        juce::int64 start = gen (gStartOffset) + 32768LL * gen (gStartCoarse);
        juce::int64 end = (juce::int64)data.data.size() + gen (gEndOffset) + 32768LL * gen (gEndCoarse);
        juce::int64 loopStart = data.loopStart + gen (gLoopStartOffset) + 32768LL * gen (gLoopStartCoarse);
        juce::int64 loopEnd = data.loopEnd + gen (gLoopEndOffset) + 32768LL * gen (gLoopEndCoarse);
        // The data is not empty here, so these clamps leave at least one sample between start and
        // end.
        start = std::clamp<juce::int64> (start, 0, (juce::int64)data.data.size() - 1);
        end = std::clamp<juce::int64> (end, start + 1, (juce::int64)data.data.size());
        const int modes = gen (gSampleModes) & 3;
        // A loop that is too short or reaches outside the played range is ignored, and the voice
        // runs once to its end.
        const bool loops = (modes == 1 || modes == 3) && loopEnd > loopStart + 1 && loopStart >= start && loopEnd <= end;

        // The zone's root key wins, then the sample's pitch; a pitch above 127 is no key, so 60 is
        // used.
        int root = gen (gRootKey);
        if (root < 0)
            root = v.sample->originalPitch <= 127 ? v.sample->originalPitch : 60;
        // Key 62 on root 60 at scale 100 is 200 cents, a ratio of 1.1225. A 44100 Hz sample in a
        // 48000 Hz buffer then steps about 1.031 samples per output sample. A scale of 0 gives
        // every key the same pitch.
        const double cents = (note.key - root) * gen (gScaleTuning) + gen (gCoarseTune) * 100.0 + gen (gFineTune) + v.sample->correction + note.cents;
        const double step = std::pow (2.0, cents / 1200.0) * v.sample->rate / outRate;

        // Level: attenuation (scaled as most players do), velocity on a concave curve.
        const double attenuationDb = 0.04 * std::max (0, gen (gAttenuation));
        const double vel = velocity / 127.0;
        const double level = note.gain * std::pow (10.0, -attenuationDb / 20.0) * vel * vel;

        const double delay = timecents (gen (gDelayVol)), attack = timecents (gen (gAttackVol));
        const double hold = timecents (gen (gHoldVol)), decay = timecents (gen (gDecayVol));
        // Tenths of a decibel below full level: 200 gives -20 dB.
        const double sustainDb = -std::clamp (gen (gSustainVol), 0, 1440) / 10.0;
        // The floor avoids a click and a division by zero in the release ramp.
        double release = std::max (0.005, timecents (gen (gReleaseVol)));
        double offTime = note.seconds;
        // chokeAt is on the same clock as note.time. For a note at 1.0 s held 0.3 s, a choke at
        // 1.1 s moves the key's release to 0.1 s and fades within 60 ms. A choke at or before the
        // note's start, or after its key is up, changes nothing.
        if (chokeAt > note.time && chokeAt - note.time < offTime)
        {
            offTime = chokeAt - note.time;
            release = std::min (release, 0.06);
        }

        // Low-pass: the zone's cut-off, lowered for soft notes.
        const double fcCents = gen (gFilterFc) - 2400.0 * (1.0 - vel);
        const double fc = 8.176 * std::pow (2.0, fcCents / 1200.0);
        // At the default of 13500, full velocity skips the filter, while velocity 64 lowers the
        // cut-off by about 1191 cents to roughly 10 kHz.
        const bool filtered = fc < 0.45 * outRate && fcCents < 13500;
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        if (filtered)
        {
            // Resonance is in tenths of a decibel, and 0 gives 0.7071, a response without a peak.
            // The coefficients are divided by a0 here so that the sample loop need not do it.
            const double q = std::pow (10.0, std::max (0, gen (gFilterQ)) / 200.0) * 0.7071;
            const double w = 2.0 * juce::MathConstants<double>::pi * fc / outRate;
            const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w), a0 = 1.0 + alpha;
            b0 = (1.0 - c) / 2.0 / a0;
            b1 = (1.0 - c) / a0;
            b2 = b0;
            a1 = -2.0 * c / a0;
            a2 = (1.0 - alpha) / a0;
        }
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        // Zone pan runs from -500 to 500. The cosine and sine keep the power even across the
        // field, and 1.4142 brings the centre back to 1 on each side. A mono buffer ignores pan.
        double pan = std::clamp (gen (gPan) / 500.0 + note.pan, -1.0, 1.0);
        const double angle = (pan + 1.0) * juce::MathConstants<double>::pi / 4.0;
        const float gl = out.getNumChannels() > 1 ? (float)std::cos (angle) * 1.4142f : 1.0f;
        const float gr = (float)std::sin (angle) * 1.4142f;

        const auto first = (juce::int64)std::llround (note.time * outRate);
        double pos = (double)start;
        double releaseStartDb = 0.0;
        bool released = false;
        const juce::int64 total = out.getNumSamples();
        float* left = out.getWritePointer (0);
        float* right = out.getNumChannels() > 1 ? out.getWritePointer (1) : nullptr;
        double gain = 0.0;
        // The loop has no count of its own: it ends when the envelope reaches silence, the sample
        // runs out or the buffer is full.
        for (juce::int64 i = 0;; ++i)
        {
            // The envelope, updated every 32 samples (under a millisecond).
            if ((i & 31) == 0)
            {
                const double t = i / outRate;
                double db;
                const bool decaying = t >= delay + attack + hold;
                // The attack rises linearly in amplitude, so halfway is -6 dB; its floor keeps the
                // logarithm finite. With attack 0 that branch cannot be reached, hence no division
                // by zero. The decay falls 100 dB per decay time until it meets the sustain: with
                // 2 s and -20 dB it arrives after 0.4 s.
                if (t < delay)
                    db = -200.0;
                else if (t < delay + attack)
                    db = 20.0 * std::log10 (std::max (1.0e-6, (t - delay) / attack));
                else if (!decaying)
                    db = 0.0;
                else
                    db = decay <= 0.0 ? sustainDb : std::max (sustainDb, -100.0 * (t - delay - attack - hold) / decay);
                // A voice that decays to silence ends there; one still in its
                // delay or attack starts from silence and must not.
                if (decaying && sustainDb <= -100.0 && db <= -100.0)
                    break;
                if (t >= offTime)
                {
                    // The level at release is kept once and the ramp falls from it at 100 dB per
                    // release time; from -20 dB with 0.5 s, silence comes after 0.4 s. Taking the
                    // lower of the two levels stops a note released during its attack from still
                    // rising.
                    if (!released)
                    {
                        released = true;
                        releaseStartDb = db;
                    }
                    db = std::min (db, releaseStartDb - 100.0 * (t - offTime) / release);
                    if (db <= -100.0)
                        break;
                }
                gain = level * std::pow (10.0, db / 20.0);
                if (note.damping > 0.0)
                    gain *= std::exp (-t / note.damping);
            }

            // Sample position with the loop while the key is held (mode 1) or throughout (mode 3 until release).
            if (loops && (modes == 1 || !released) && pos >= (double)loopEnd)
                pos -= (double)(loopEnd - loopStart);
            // Interpolation needs the following sample, so the voice stops before the last one.
            if (pos >= (double)end - 1)
                break;
            const auto ip = (juce::int64)pos;
            const double frac = pos - (double)ip;
            const double a = data.data[(size_t)ip], b = data.data[(size_t)std::min (ip + 1, end - 1)];
            double s = a + (b - a) * frac;
            pos += step;
            if (filtered)
            {
                const double y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = s;
                y2 = y1;
                y1 = y;
                s = y;
            }
            const auto o = first + i;
            if (o >= total)
                break;
            // A note that starts before the buffer still advances its position, filter and
            // envelope here, and so enters at the right point.
            if (o < 0)
                continue;
            const float value = (float)(s * gain);
            left[o] += value * gl;
            if (right != nullptr)
                right[o] += value * gr;
        }
    }
    return exclusive;
}
} // namespace tamril::test
