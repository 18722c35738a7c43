// Loading files into the processor: decoding, headroom, drum stems, device
// rate changes, and what broken files do.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

using namespace tamril::test;

TEST (ProcessorSources, LoadDecodesStemZeroAtTheDeviceRateAndMeasuresHeadroom)
{
    TempDir dir;
    ProcessorRig rig (44100.0);
    auto& p = rig.processor;

    const auto song = dir["song48k.wav"];
    ASSERT_TRUE (writeAudioFile (song, makeSine (500.0, 1.0, 48000.0, 2, 0.5f), 48000.0, 24));
    const auto loud = writeConstantFile (dir, "loud.wav", 0.5, {1.5f, 0.0f});
    const auto quiet = writeConstantFile (dir, "quiet.wav", 0.5, {0.0005f});
    const auto silent = writeConstantFile (dir, "silent.wav", 0.5, {0.00005f});

    // Each stem takes a different path through the headroom measurement: a normal peak, one above
    // full scale, a very quiet one, and one so faint that it counts as silence.
    ASSERT_TRUE (p.loadStemFiles (song.getFullPathName(), loud.getFullPathName(), quiet.getFullPathName(), silent.getFullPathName()));
    EXPECT_EQ (p.memoryBuffers[0].getNumSamples(), 44100); // 48000 samples at 48 kHz for a 44.1 kHz device
    EXPECT_DOUBLE_EQ (p.materialSampleRate, 44100.0);
    EXPECT_FALSE (p.adoptDeviceRate);
    // Headroom is -20 log10 (peak): 0.5 gives 6.02 dB. A peak of 1.5 would give -3.5 dB and is
    // held at 0, and 0.0005 would give 66 dB and is held at 48. The peak of 0.00005 gets 6 dB, the
    // same value as an empty stem, instead of the upper limit.
    EXPECT_NEAR (p.stemHeadroomDb[0], 6.0206, 1.0e-3);
    EXPECT_NEAR (p.stemHeadroomDb[1], 0.0, 1.0e-6);
    EXPECT_NEAR (p.stemHeadroomDb[2], 48.0, 1.0e-6);
    EXPECT_NEAR (p.stemHeadroomDb[3], 6.0, 1.0e-6);
    // Of the ten buffers only stem 0 is filled here; stems 1 to 3 are measured but not kept
    // decoded, and the drum lanes have not been loaded.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ (p.memoryBuffers[(size_t)i].getNumSamples(), 0);

    // The transports play the files at the device rate.
    p.setPlaybackState (true);
    const auto out = rig.renderSeconds (0.1);
    // Samples 1000 to 2999 lie past the start fade and span about 22 cycles of the tone, so its
    // 0.5 peak is sure to fall inside.
    EXPECT_GT (out.getMagnitude (0, 1000, 2000), 0.4f);

    // Four empty paths: the cleared state.
    rig.whileAudioRuns ([&]
                        { EXPECT_TRUE (p.loadStemFiles ({}, {}, {}, {})); });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (p.stemHeadroomDb[(size_t)i], 6.0);
    EXPECT_EQ (p.memoryBuffers[0].getNumSamples(), 0);
    EXPECT_FALSE (p.isPlaying);
    EXPECT_EQ (rig.render (512).getMagnitude (0, 512), 0.0f);
}

TEST (ProcessorSources, MaterialLoadedBeforeAnyDeviceTakesTheFirstDeviceRate)
{
    TempDir dir;
    VexlorAudioProcessor p; // no device has run: the framework reports no rate
    ASSERT_TRUE (p.loadAudioFile (writeConstantFile (dir, "a.wav", 0.2, {0.1f}, 44100.0).getFullPathName()));
    EXPECT_TRUE (p.adoptDeviceRate);
    EXPECT_DOUBLE_EQ (p.materialSampleRate, 44100.0);
    // The 44.1 kHz used so far was only provisional, so the first device's rate replaces it
    // silently. A device that changes rate under material already tied to a rate raises
    // sampleRateChangePending instead, as the next test shows.
    p.prepareToPlay (48000.0, 512);
    EXPECT_DOUBLE_EQ (p.materialSampleRate, 48000.0);
    EXPECT_FALSE (p.sampleRateChangePending);
}

TEST (ProcessorSources, DeviceRateChangeUnderLoadedMaterial)
{
    TempDir dir;
    const auto file = writeConstantFile (dir, "a.wav", 0.2, {0.1f}).getFullPathName();
    struct Row
    {
        bool loaded;
        double newRate;
        bool raised;
    };
    // A real change is announced only when material is loaded. The half hertz of 44100.5 is within
    // the tolerance and is not taken for a change.
    for (const auto& r : {Row{true, 48000.0, true}, Row{true, 44100.5, false}, Row{false, 48000.0, false}})
    {
        // A new rig for each row, so a pending flag raised by one row can't show up in the next.
        ProcessorRig rig (44100.0);
        if (r.loaded)
        {
            ASSERT_TRUE (rig.processor.loadAudioFile (file));
        }
        rig.processor.prepareToPlay (r.newRate, 512);
        EXPECT_EQ (rig.processor.sampleRateChangePending.load(), r.raised) << r.newRate;
        if (r.raised)
        {
            EXPECT_DOUBLE_EQ (rig.processor.previousSampleRate, 44100.0);
            EXPECT_DOUBLE_EQ (rig.processor.newSampleRate, 48000.0);
        }
    }
}

TEST (ProcessorSources, PlaybackKeepsItsSpeedAcrossADeviceRateChange)
{
    // Files at the device rate play without the resampler; when the device
    // changes rate the resampler comes in, in place and still playing.
    TempDir dir;
    ProcessorRig rig (44100.0);
    auto& p = rig.processor;
    ASSERT_TRUE (p.loadAudioFile (writeConstantFile (dir, "a.wav", 5.0, {0.5f, 0.5f}).getFullPathName()));
    p.setPlaybackState (true);
    rig.render (44100);
    EXPECT_NEAR (rig.position(), 1.0, 1.0e-3);

    // Called in mid-playback with no stop before it: the transport must keep both its playing
    // state and its place in the file.
    p.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (p.stemTransports[0].isPlaying());
    EXPECT_NEAR (rig.position(), 1.0, 1.0e-3);
    const auto out = rig.render (48000);
    // Without resampling, 48000 output samples would use up 48000 file samples, about 1.088 s, and
    // the position would read 2.088. The tolerances widen from step to step because small position
    // errors add up.
    EXPECT_NEAR (rig.position(), 2.0, 2.0e-3); // a second of 48 kHz output is a second of the file
    EXPECT_NEAR (out.getSample (0, 30000), 0.5f, 1.0e-3f);

    // Back at the file's own rate, 44100 samples are one second again. The file lasts 5 s, so it
    // can't run out before the last check at 3 s.
    p.prepareToPlay (44100.0, 512);
    rig.render (44100);
    EXPECT_NEAR (rig.position(), 3.0, 3.0e-3);
}

TEST (ProcessorSources, DrumStemsAndTheirDecodedAudio)
{
    TempDir dir;
    ProcessorRig rig;
    auto& p = rig.processor;
    const auto lane = writeConstantFile (dir, "toms.wav", 0.25, {0.3f, 0.3f}).getFullPathName();

    juce::StringArray paths;
    // Only lane 3 gets a file. An empty path means a lane without audio and is not a failure, so
    // the load still returns true.
    for (int i = 0; i < 9; ++i)
        paths.add (i == 3 ? lane : juce::String());
    EXPECT_TRUE (p.loadDrumStems (paths));
    p.drumLaneMode = true;
    p.setPlaybackState (true);
    rig.render (4096);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (p.laneTransports[laneNo (i)].getLengthInSeconds() > 0.0, i == 3) << i;

    EXPECT_TRUE (p.loadDrumStemIntoMemory (3, lane));
    // Lane i is decoded into memoryBuffers[i + 1], because index 0 belongs to stem 0. So lane 3
    // lands in buffer 4, with 0.25 s * 44100 = 11025 samples.
    EXPECT_EQ (p.memoryBuffers[4].getNumSamples(), 11025);
    EXPECT_FALSE (p.loadDrumStemIntoMemory (9, lane)); // no such lane
    // An empty path is a request to empty the lane, so it succeeds, unlike a path to a file that
    // does not exist, which empties the lane but returns false.
    EXPECT_TRUE (p.loadDrumStemIntoMemory (3, {}));
    EXPECT_EQ (p.memoryBuffers[4].getNumSamples(), 0);
}

TEST (ProcessorSources, ClearingResetsLanesStemsAndPattern)
{
    ProcessorRig rig;
    auto& p = rig.processor;
    // Everything is first moved off its default, so that the checks below can tell a reset from a
    // value that was never touched. Two lanes are used for the threshold because their defaults
    // differ: 0.04 for lane 2 and 0.05 for lane 0.
    p.laneThreshold[laneNo (2)] = 0.5f;
    p.laneThreshold[laneNo (0)] = 0.5f;
    p.laneMute[laneNo (4)] = true;
    p.stemGain[1] = 0.2f;
    p.metronomeOn = true;
    p.bpm = 90.0;
    p.sequencerLength = 32;
    p.rawSampleBuffers["Kick"] = makeConstant (0.1f, 100);
    p.clearAllAudioSources();
    EXPECT_FLOAT_EQ (p.laneThreshold[laneNo (2)], 0.04f);
    EXPECT_FLOAT_EQ (p.laneThreshold[laneNo (0)], 0.05f);
    EXPECT_FALSE (p.laneMute[laneNo (4)]);
    EXPECT_FLOAT_EQ (p.stemGain[1], 1.0f);
    EXPECT_FALSE (p.metronomeOn);
    EXPECT_EQ (p.sequencerLength.load(), 16);
    EXPECT_TRUE (p.rawSampleBuffers.empty());
    EXPECT_DOUBLE_EQ (p.bpm, 90.0); // the tempo stays
}

namespace
{
// A WAV header of 44 bytes followed by `dataBytes` bytes of silence.
juce::MemoryBlock wavBytes (int channels, juce::uint32 rate, int bits, juce::uint32 dataBytes, juce::uint32 declaredDataBytes)
{
    // The real and the declared data sizes are separate so that a test can build a file that ends
    // early. MemoryOutputStream writes its integers little-endian, as WAV requires.
    juce::MemoryOutputStream out;
    const int blockAlign = channels * bits / 8;
    out.write ("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data.
    out.writeInt ((int)(36 + declaredDataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short)channels);
    out.writeInt ((int)rate);
    // The product is unsigned, so the absurd rate wraps round instead of overflowing a signed int:
    // 4000000000 * 4 is stored as 3115098112.
    out.writeInt ((int)(rate * (juce::uint32)blockAlign));
    out.writeShort ((short)blockAlign);
    out.writeShort ((short)bits);
    out.write ("data", 4);
    out.writeInt ((int)declaredDataBytes);
    out.writeRepeatedByte (0, dataBytes);
    return out.getMemoryBlock();
}
} // namespace

TEST (ProcessorSources, BrokenFilesFailCleanlyAndPlaybackGoesOn)
{
    TempDir dir;
    ProcessorRig rig;
    auto& p = rig.processor;
    const auto good = writeConstantFile (dir, "good.wav", 1.0, {0.5f, 0.5f});
    juce::MemoryBlock goodBytes;
    good.loadFileAsData (goodBytes);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The cases break at different stages: no bytes, a header cut at 30 of at least 44 bytes,
    // well-formed headers with unusable values or no audio, and WAV bytes under the extension of a
    // compressed format.
    const Case cases[] = {
        {"zero_length.wav", {}},
        {"header_cut.wav", juce::MemoryBlock (goodBytes.getData(), 30)},
        {"zero_channels.wav", wavBytes (0, 44100, 16, 1000, 1000)},
        {"absurd_rate.wav", wavBytes (2, 4000000000u, 16, 4000, 4000)},
        {"tiny_rate.wav", wavBytes (2, 3, 16, 4000, 4000)},
        {"no_samples.wav", wavBytes (2, 44100, 16, 0, 0)},
        {"garbage.mp3", juce::MemoryBlock (goodBytes.getData(), 2000)},
        {"garbage.m4a", juce::MemoryBlock (goodBytes.getData(), 2000)},
    };

    for (const auto& c : cases)
    {
        const auto f = dir[c.name];
        // In JUCE, replaceWithData with no bytes deletes the file, which would test a missing file
        // instead of an empty one, so the empty file is created explicitly.
        if (c.bytes.getSize() == 0)
            ASSERT_TRUE (f.deleteFile() && f.create());
        else
            ASSERT_TRUE (f.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // A broken song: reported, nothing plays, nothing crashes.
        ASSERT_TRUE (p.loadAudioFile (good.getFullPathName()));
        EXPECT_FALSE (p.loadAudioFile (f.getFullPathName())) << c.name;
        // The good song was loaded just before, so an empty buffer shows that the failed load
        // dropped the old audio instead of leaving it in place.
        EXPECT_EQ (p.memoryBuffers[0].getNumSamples(), 0) << c.name;
        p.setPlaybackState (true);
        EXPECT_EQ (rig.render (1024).getMagnitude (0, 1024), 0.0f) << c.name;

        // A broken drum stem leaves the lane silent and the others playing.
        juce::StringArray lanes;
        for (int i = 0; i < 9; ++i)
            lanes.add (i == 0 ? good.getFullPathName() : i == 5 ? f.getFullPathName()
                                                                : juce::String());
        // The load reports failure for lane 5 although lane 0 loaded. The result speaks for the
        // whole set and does not mean that nothing will play.
        EXPECT_FALSE (p.loadDrumStems (lanes)) << c.name;
        p.drumLaneMode = true;
        // Playback is still on from the song check. A stop waits for the audio callback, so blocks
        // have to run on the helper thread while it is made.
        rig.whileAudioRuns ([&]
                            { p.setPlaybackState (false); });
        p.setPlaybackState (true);
        // A centred lane is scaled by 0.7071, so the file's 0.5 comes out at about 0.354, just
        // above the limit. The 4096 samples leave time for the gate and the start fade to open.
        EXPECT_GT (rig.render (4096).getMagnitude (0, 4096), 0.3f) << c.name;
        // Lane mode goes off again so that the next case's song check listens to the stems and not
        // to the good lane loaded here.
        p.drumLaneMode = false;
        rig.whileAudioRuns ([&]
                            { p.setPlaybackState (false); });

        // Decoding a broken file keeps what the lane held.
        ASSERT_TRUE (p.loadDrumStemIntoMemory (2, good.getFullPathName()));
        EXPECT_FALSE (p.loadDrumStemIntoMemory (2, f.getFullPathName())) << c.name;
        // Lane 2 keeps the 44100 samples of the good file: a file that exists but can't be decoded
        // does not replace what is there.
        EXPECT_EQ (p.memoryBuffers[3].getNumSamples(), 44100) << c.name;
    }

    // Missing files, and a folder in place of a file.
    EXPECT_FALSE (p.loadAudioFile (dir["missing.wav"].getFullPathName()));
    EXPECT_FALSE (p.loadAudioFile (dir.get().getFullPathName()));
    EXPECT_FALSE (p.loadDrumStemIntoMemory (2, dir["missing.wav"].getFullPathName()));
    EXPECT_EQ (p.memoryBuffers[3].getNumSamples(), 0); // no such file: the lane's audio is emptied

    // A WAV whose data stops short of its header's promise plays what is
    // there, then silence.
    const auto shortData = dir["short_data.wav"];
    // At 4 bytes a frame, 4000 bytes are 1000 frames, while the header promises 100000, or about
    // 2.3 s. The 8820 samples rendered below therefore run well past the real data, and since that
    // data is zero too, anything audible would come from beyond its end.
    const auto bytes = wavBytes (2, 44100, 16, 4000, 400000);
    ASSERT_TRUE (shortData.replaceWithData (bytes.getData(), bytes.getSize()));
    p.loadAudioFile (shortData.getFullPathName());
    p.setPlaybackState (true);
    EXPECT_EQ (rig.renderSeconds (0.2).getMagnitude (0, 8820), 0.0f);
}
