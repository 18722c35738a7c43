// The processor's message-thread side: attaching files to the transports,
// decoding into memory, clearing, starting, stopping and repositioning
// playback, the step sequencer's pattern, the metronome's clicks and every
// hand-over of data to the audio thread. Message thread only, while the audio
// thread keeps rendering: shared scalars are written as atomics, and each
// spin lock is held only to swap data prepared before taking it (never two at
// once), so the audio thread, which only tries them, finds them free almost
// always and never waits.

#include "app/AudioDecoding.h"
#include "app/MetronomeClicks.h"
#include "app/OneShotLookup.h"
#include "app/PluginProcessor.h"

using namespace tamril;

// Files reach playback through attachFile, which chains a reader source, a read-ahead buffer and a
// transport; detach takes the same chain apart in reverse. Alongside that, stem 0 and the drum
// lanes can be decoded whole into memoryBuffers, with stem 0 in slot 0 and the lanes after it.
// Starting, stopping and direct moves act on the transports from here, but a move during playback
// is only posted under seekLock, and the render code carries it out once its fade has reached
// silence. loadStemFiles begins by clearing the whole session, so drum stems, patterns and
// envelopes have to be supplied after it.
double VexlorAudioProcessor::loadingSampleRate() const
{
    const double r = getSampleRate();
    // The sample rate is 0 until a host or device has prepared the processor. Decoding still needs
    // a positive rate, so 44100 stands in until then.
    return r > 0.0 ? r : 44100.0;
}

// Works on an empty slot too, so callers need not check whether something is attached. The loaded
// flag drops first, which keeps positionMaster from choosing this transport while it is being
// taken apart.
void VexlorAudioProcessor::detach (juce::AudioTransportSource& transport, std::unique_ptr<juce::AudioFormatReaderSource>& slot,
                                   ReadAheadSlot& readAhead, std::atomic<bool>& loaded)
{
    // The transport lets go of the read-ahead buffer before it is deleted,
    // and the buffer (which stops reading when deleted) before its source.
    loaded = false;
    transport.stop();
    transport.setSource (nullptr);
    readAhead.reset();
    slot.reset();
}

// Whatever was attached before is gone even when reader is null and the result is false. The
// transport keeps only a raw pointer to the read-ahead buffer, and that buffer refers to the
// reader source, so slot and readAhead must outlive the attachment; detach is what ends it.
bool VexlorAudioProcessor::attachFile (juce::AudioTransportSource& transport, std::unique_ptr<juce::AudioFormatReaderSource>& slot,
                                       ReadAheadSlot& readAhead, std::atomic<bool>& loaded, SourceRate& rate,
                                       std::unique_ptr<juce::AudioFormatReader> reader, bool alwaysResample)
{
    detach (transport, slot, readAhead, loaded);
    if (reader == nullptr)
        return false;
    rate.fileRate = reader->sampleRate;
    // A rate of 0 passed to setSource means no resampler at all. A 44100 Hz file on a 48000 Hz
    // device is attached with 44100 and resampled; on a 44100 Hz device it is attached with 0 and
    // passes straight through, unless alwaysResample asks for the resampler anyway.
    rate.corrected = alwaysResample || rate.fileRate != currentSampleRate;
    // The reader source takes ownership of the released reader and deletes it with itself.
    auto source = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    source->setLooping (false);
    // Two channels, as the output has at most two: a mono file is read into
    // both, a wider one gives its first two.
    auto buffered = std::make_unique<engine::ReadAheadSource> (*source, readAheadThread, readAheadSamples, 2);
    // Attaching prepares the read-ahead buffer and fills its first quarter
    // second, so playback can start at once.
    transport.setSource (buffered.get(), 0, nullptr, rate.corrected ? rate.fileRate : 0.0);
    // Moving the unique_ptrs leaves the objects where they are, so the pointers already held by
    // the transport and the read-ahead buffer stay valid.
    slot = std::move (source);
    readAhead = std::move (buffered);
    loaded = true;
    return true;
}

void VexlorAudioProcessor::matchDeviceRate (juce::AudioTransportSource& transport, juce::PositionableAudioSource* source,
                                            SourceRate& rate, double position)
{
    // Nothing to do while the present choice still fits. A 44100 Hz file attached without
    // correction at 44100 has corrected false; once the device runs at 48000 the rates differ, the
    // two sides of the comparison disagree, and the file is attached again with its resampler.
    if (source == nullptr || rate.corrected == (rate.fileRate != currentSampleRate))
        return;
    // Re-attaching stops and rewinds the transport: keep its place and state.
    const bool wasPlaying = transport.isPlaying();
    rate.corrected = !rate.corrected;
    transport.setSource (source, 0, nullptr, rate.corrected ? rate.fileRate : 0.0);
    transport.setPosition (position);
    if (wasPlaying)
        transport.start();
}

// All sources share one deadline, so the total wait stays near timeoutMs however many are
// attached. A source reached after the deadline is still asked, with a wait of 0, and can report
// that it is ready.
bool VexlorAudioProcessor::waitForReadAhead (int numSamples, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (0, timeoutMs);
    auto ready = [&] (engine::ReadAheadSource* source, const SourceRate& rate)
    {
        if (source == nullptr)
            return true;
        // What the transport pulls from the buffer for numSamples at the
        // device rate, with room for the resampler's look-ahead.
        const double ratio = rate.corrected && currentSampleRate > 0.0 ? rate.fileRate / currentSampleRate : 1.0;
        // 512 samples of a 96000 Hz file on a 48000 Hz device need 512 * 2 + 16 = 1040 source
        // samples. The cap at half the buffer keeps a very large block from asking for more than
        // the buffer can be expected to hold ahead.
        const int wanted = juce::jmin ((int)std::ceil (numSamples * ratio) + 16, readAheadSamples / 2);
        const auto now = juce::Time::getMillisecondCounter();
        return source->waitUntilReady (wanted, now < deadline ? deadline - now : 0);
    };

    bool all = true;
    // ready stands to the left of && so that it runs for every source. The other way round, the
    // first one that is late would end the waiting for all those after it.
    for (int i = 0; i < numStems; ++i)
        all = ready (stemReadAhead[(size_t)i].get(), stemRates[(size_t)i]) && all;
    for (auto l : drums::allOf<Lane>)
        all = ready (laneReadAhead[l].get(), laneRates[l]) && all;
    return ready (previewReadAhead.get(), SourceRate{}) && all;
}

//==============================================================================
// Loading

bool VexlorAudioProcessor::loadAudioFile (const juce::String& path)
{
    return loadStemFiles (path, {}, {}, {});
}

bool VexlorAudioProcessor::loadStemFiles (const juce::String& drums, const juce::String& bass,
                                          const juce::String& other, const juce::String& vocals)
{
    // Clearing comes before any file is opened, so a failed load does not bring the former session
    // back. Stems that do open stay attached even when another fails and the result is false; an
    // empty path is skipped and is no failure.
    clearAllAudioSources();

    bool allLoaded = true;
    const juce::String paths[numStems] = {drums, bass, other, vocals};
    for (int i = 0; i < numStems; ++i)
    {
        if (paths[i].isEmpty())
            continue;
        auto reader = engine::openAudioFile (formatManager, juce::File (paths[i]));
        if (reader == nullptr)
        {
            allLoaded = false;
            continue;
        }

        if (i == 0)
        {
            // Stem 0 is decoded whole anyway: its headroom comes from the
            // same pass, so the file is read once.
            float peak = 0.0f;
            const bool decoded = engine::readAndResampleBuffer (*reader, memoryBuffers[0], loadingSampleRate(), &peak);
            // When the full decode fails, the headroom is measured from the reader in a pass of
            // its own, and the stem is still attached for streaming.
            stemHeadroomDb[0] = decoded ? engine::headroomDbForPeak (peak) : engine::measureHeadroomDb (*reader);
            // Set when no device rate is known yet, which means the buffer above was decoded at
            // the 44100 fallback. materialSampleRate records the rate actually used.
            adoptDeviceRate = !(getSampleRate() > 0.0);
            materialSampleRate = loadingSampleRate();
            sampleRateChangePending = false;
        }
        else
        {
            stemHeadroomDb[(size_t)i] = engine::measureHeadroomDb (*reader);
        }

        // Has to come last in the loop, as it gives the reader away; the decoding and measuring
        // above still need it.
        attachFile (stemTransports[(size_t)i], stemReaderSources[(size_t)i], stemReadAhead[(size_t)i], stemLoaded[(size_t)i],
                    stemRates[(size_t)i], std::move (reader));
    }
    return allLoaded;
}

bool VexlorAudioProcessor::loadDrumStems (const juce::StringArray& paths)
{
    bool allLoaded = true;
    for (auto l : drums::allOf<Lane>)
    {
        const int i = drums::indexOf (l);
        if (i < numStems)
            stemMeter[(size_t)i] = 0.0f;
        detach (laneTransports[l], laneReaderSources[l], laneReadAhead[l], laneLoaded[l]);
        // A StringArray gives an empty string for an index past its end, so a list shorter than
        // the lanes unloads the remaining ones, just as an empty entry does. Neither counts as a
        // failure.
        const auto path = paths[i];
        if (path.isEmpty())
            continue;
        auto reader = engine::openAudioFile (formatManager, juce::File (path));
        if (reader == nullptr)
        {
            allLoaded = false;
            continue;
        }
        attachFile (laneTransports[l], laneReaderSources[l], laneReadAhead[l], laneLoaded[l], laneRates[l], std::move (reader));
    }
    return allLoaded;
}

bool VexlorAudioProcessor::loadDrumStemIntoMemory (int laneIndex, const juce::String& path)
{
    if (laneIndex < 0 || laneIndex >= numLanes)
        return false;
    // Slot 0 belongs to stem 0, so lane 0 is kept in slot 1, lane 1 in slot 2, and so on.
    auto& dest = memoryBuffers[(size_t)laneIndex + 1];
    const juce::File file (path);
    // An empty path is a request to clear the lane and succeeds. A path to a file that does not
    // exist clears it as well but returns false.
    if (path.isEmpty() || !file.existsAsFile())
    {
        dest.setSize (0, 0);
        return path.isEmpty();
    }
    auto reader = engine::openAudioFile (formatManager, file);
    if (reader == nullptr)
        return false; // keeps what it held
    // Decoded into a local buffer first, so a decode that fails halfway leaves the lane's former
    // content untouched.
    juce::AudioBuffer<float> decoded;
    if (!engine::readAndResampleBuffer (*reader, decoded, loadingSampleRate()))
        return false;
    dest = std::move (decoded);
    return true;
}

// The transports are detached before the settings and buffers are reset. Data shared with the
// audio thread is swapped into locals declared outside each lock's scope, so the old memory is
// freed only once the lock is released.
void VexlorAudioProcessor::clearAllAudioSources()
{
    for (int i = 0; i < numStems; ++i)
    {
        detach (stemTransports[(size_t)i], stemReaderSources[(size_t)i], stemReadAhead[(size_t)i], stemLoaded[(size_t)i]);
        stemHeadroomDb[(size_t)i] = 6.0;
    }
    for (auto l : drums::allOf<Lane>)
    {
        detach (laneTransports[l], laneReaderSources[l], laneReadAhead[l], laneLoaded[l]);
        memoryBuffers[(size_t)drums::indexOf (l) + 1].setSize (0, 0);
    }
    resetLaneAndStemSettings();
    for (auto l : drums::allOf<Lane>)
        setLaneEnvelope (l, {}, 1.0f);

    drumLaneMode = false;
    isPlaying = false;
    loopEnabled = false;
    loopStartSeconds = 0.0;
    loopEndSeconds = 0.0;
    // Without this, a seek posted for the former material would still be carried out by the render
    // code and would move the next one. The fade gain goes back to 1 because the cancelled seek
    // may have left it partway down.
    cancelPendingSeek();
    seekFadeGain = 1.0f;

    setMetronomeGrid (false, {});
    {
        juce::AudioBuffer<float> old;
        {
            const juce::SpinLock::ScopedLockType sl (previewLock);
            previewPosition = -1;
            std::swap (previewBuffer, old);
        }
    }
    {
        RowArray<juce::AudioBuffer<float>> oldOneShots;
        {
            const juce::SpinLock::ScopedLockType sl (sequencerLock);
            sequencerPlaying = false;
            sequencerPosition = 0.0;
            sequencerLength = 16;
            for (auto r : drums::allOf<Row>)
            {
                std::swap (sequencerLanes[r].oneShot, oldOneShots[r]);
                // A voice position of -1 marks the voice as idle, so none goes on playing from a
                // one-shot that has just been taken out.
                for (auto& v : sequencerLanes[r].voicePos)
                    v = -1;
                sequencerHits[r].fill (0);
            }
        }
    }

    padVersionBuffers.clear();
    originalPadVersionBuffers.clear();
    rawSampleBuffers.clear();
    originalRawSampleBuffers.clear();
    customV1Times.clear();
    originalV1Times.clear();
    memoryBuffers[0].setSize (0, 0);

    materialSampleRate = 0.0;
    adoptDeviceRate = false;
    sampleRateChangePending = false;
}

//==============================================================================
// Transport

void VexlorAudioProcessor::cancelPendingSeek()
{
    // Flag and target change under one lock because applyFades reads them as a pair. It also
    // ignores a negative target.
    const juce::SpinLock::ScopedLockType sl (seekLock);
    seekPending = false;
    pendingSeekSeconds = -1.0;
}

bool VexlorAudioProcessor::anyTransportPlaying() const
{
    for (auto& t : stemTransports)
        if (t.isPlaying())
            return true;
    for (auto& t : laneTransports)
        if (t.isPlaying())
            return true;
    return false;
}

// Stem 0 runs in both modes: in drum lane mode it is rendered but not mixed, and serves as the
// position the loop follows. The remaining stems and the lanes exclude each other. Lane gates
// start closed, so each opens through its own attack.
void VexlorAudioProcessor::startModeTransports()
{
    stemTransports[0].start();
    if (drumLaneMode)
    {
        for (int i = 1; i < numStems; ++i)
            stemTransports[(size_t)i].stop();
        for (auto l : drums::allOf<Lane>)
        {
            laneTransports[l].start();
            laneGateGain[l] = 0.0f;
        }
    }
    else
    {
        for (int i = 1; i < numStems; ++i)
            stemTransports[(size_t)i].start();
        for (auto l : drums::allOf<Lane>)
        {
            laneTransports[l].stop();
            laneGateGain[l] = 0.0f;
        }
    }
}

void VexlorAudioProcessor::setPlaybackState (bool play)
{
    // Must be written before the transports stop. The loop check in the render code takes a
    // stopped master as the end of the region and would start everything again while isPlaying was
    // still true.
    isPlaying = play;
    if (play)
    {
        startModeTransports();
        // Only the start fade shapes the beginning. Both gains multiply the output, so a seek fade
        // left partway would be heard on top of it. The start fade lasts 4 ms, which is 192
        // samples at 48000 Hz.
        seekFadeGain = 1.0f;
        startFadeGain = 0.0f;
        return;
    }

    cancelPendingSeek();
    for (auto& t : stemTransports)
        t.stop();
    for (auto l : drums::allOf<Lane>)
    {
        laneTransports[l].stop();
        laneGateGain[l] = 0.0f;
    }
}

// While anything plays, the move is only posted: applyFades ramps the output down over 6 ms (288
// samples at 48000 Hz), moves the transports of the sounding mode and ramps up again. A second
// call before that replaces the target, so quick successive seeks end at the last one. With
// everything stopped, the transports of both modes are moved here directly.
void VexlorAudioProcessor::setPlaybackPosition (double seconds)
{
    if (anyTransportPlaying())
    {
        const juce::SpinLock::ScopedLockType sl (seekLock);
        pendingSeekSeconds = seconds;
        seekPending = true;
        return;
    }

    // The render code serves a pending seek even when nothing plays, so an older target would
    // otherwise overwrite the position set below.
    cancelPendingSeek();
    for (auto& t : stemTransports)
        t.setPosition (seconds);
    for (auto l : drums::allOf<Lane>)
    {
        laneTransports[l].setPosition (seconds);
        laneGateGain[l] = 0.0f;
        laneHoldSamples[l] = 0;
    }

    // Reached when playback is on but no transport runs, as after the files have played to their
    // end, where a transport stops by itself. Moving back then has to start them again.
    if (isPlaying)
    {
        stemTransports[0].start();
        if (drumLaneMode)
        {
            for (auto& t : laneTransports)
                t.start();
        }
        else
        {
            for (int i = 1; i < numStems; ++i)
                stemTransports[(size_t)i].start();
        }
        startFadeGain = 0.0f;
    }
}

void VexlorAudioProcessor::stopPreview()
{
    // Ends a preview from memory without taking previewLock. The render code advances the position
    // by compare and exchange, so it cannot overwrite this -1.
    previewPosition = -1;
    // detach needs a flag to clear, but the previews have none that is read elsewhere, so a local
    // one serves.
    std::atomic<bool> loaded{false};
    detach (previewTransport, previewReaderSource, previewReadAhead, loaded);
}

void VexlorAudioProcessor::stopAllPlayback()
{
    setPlaybackState (false);
    stopPreview();
    setSequencerPlaying (false);
}

//==============================================================================
// Step sequencer

void VexlorAudioProcessor::setSequencerPattern (const SequencerPattern& hits)
{
    // The lookups copy buffers; they are done before taking the lock, and the
    // one-shots they replace are released after it, so the audio thread finds
    // the lock busy only for the swap.
    RowArray<juce::AudioBuffer<float>> oneShots;
    for (auto r : drums::allOf<Row>)
    {
        juce::StringArray names;
        for (const char* name : drums::kRowSampleNames[r])
            if (name != nullptr)
                names.add (name);
        oneShots[r] = engine::findOneShotBuffer (names, padVersionBuffers, rawSampleBuffers, originalPadVersionBuffers,
                                                 originalRawSampleBuffers);
    }

    // The lock is declared after oneShots and is therefore destroyed before it, which is what puts
    // the release of the old buffers outside the lock.
    const juce::SpinLock::ScopedLockType sl (sequencerLock);
    sequencerHits = hits;
    for (auto r : drums::allOf<Row>)
        std::swap (sequencerLanes[r].oneShot, oneShots[r]);
}

void VexlorAudioProcessor::setSequencerPlaying (bool play)
{
    const juce::SpinLock::ScopedLockType sl (sequencerLock);
    // Only the change from stopped to playing rewinds; a repeated call with true leaves the
    // pattern running where it is. Stopping silences the voices at the next block, since the
    // render code then skips the sequencer entirely.
    if (play && !sequencerPlaying)
    {
        sequencerPosition = 0.0;
        for (auto& lane : sequencerLanes)
            for (auto& v : lane.voicePos)
                v = -1;
    }
    sequencerPlaying = play;
}

void VexlorAudioProcessor::setSequencerLength (int steps)
{
    if (steps <= 0)
        return;
    const juce::SpinLock::ScopedLockType sl (sequencerLock);
    sequencerLength = steps;
    // Shortening a running pattern keeps the position in range without losing the beat: at 18.5
    // with a new length of 16 it goes on from 2.5. The guard above keeps a length of 0 out of the
    // division.
    if (sequencerPosition.load() >= steps)
        sequencerPosition = std::fmod (sequencerPosition.load(), (double)steps);
}

//==============================================================================
// Hand-overs

void VexlorAudioProcessor::setMetronomeGrid (bool on, juce::Array<double> beatTimes, double offset)
{
    // beatTimes is this method's own copy; after the swap it holds the old
    // grid, freed when it goes out of scope after the lock.
    const juce::SpinLock::ScopedLockType sl (beatTimesLock);
    metronomeOn = on;
    // An empty grid is valid: placeSongClicks then derives the clicks from the tempo instead.
    metronomeBeatTimes.swapWith (beatTimes);
    beatTimesOffset = offset;
}

void VexlorAudioProcessor::setLaneEnvelope (Lane lane, juce::Array<double> envelope, float peak)
{
    // Envelope and peak are exchanged together, so the gate never pairs the values of one with the
    // peak of another. If a block finds the lock taken, the gate runs that block without an
    // envelope.
    const juce::SpinLock::ScopedLockType sl (laneEnvelopeLock);
    laneEnvelope[lane].swapWith (envelope);
    laneEnvelopePeak[lane] = peak;
}

// The values are written one by one, so a block rendered meanwhile may see some old and some new
// ones; nothing here relies on them changing as a set. Once any lane is soloed, the render code
// goes by the solo flags alone and ignores mute.
void VexlorAudioProcessor::setLaneSettings (Lane lane, const LaneSettings& s)
{
    laneGain[lane] = s.gain;
    lanePan[lane] = s.pan;
    laneThreshold[lane] = s.threshold;
    laneAttackMs[lane] = s.attackMs;
    laneReleaseMs[lane] = s.releaseMs;
    laneMute[lane] = s.mute;
    laneSolo[lane] = s.solo;
}

VexlorAudioProcessor::LaneSettings VexlorAudioProcessor::getLaneSettings (Lane lane) const
{
    LaneSettings s;
    s.gain = laneGain[lane];
    s.pan = lanePan[lane];
    s.threshold = laneThreshold[lane];
    s.attackMs = laneAttackMs[lane];
    s.releaseMs = laneReleaseMs[lane];
    s.mute = laneMute[lane];
    s.solo = laneSolo[lane];
    return s;
}

void VexlorAudioProcessor::setLoopRegion (bool enabled, double startSeconds, double endSeconds)
{
    // The editor's timer sends the region every tick; only a change is
    // written. The loop is switched off while its ends change, so the audio
    // thread never jumps with one old and one new end.
    if (loopEnabled.load() == enabled && loopStartSeconds.load() == startSeconds && loopEndSeconds.load() == endSeconds)
        return;
    loopEnabled = false;
    // The render code jumps only if the end lies more than 0.05 s after the start. A region from
    // 2.0 to 2.5 loops, while one from 2.0 to 2.04 is stored but has no effect.
    loopStartSeconds = startSeconds;
    loopEndSeconds = endSeconds;
    loopEnabled = enabled;
}

// The samples are played one for one, without resampling, so the buffer has to be at the device
// rate already. Calling this during a preview replaces it and starts from the top; an empty buffer
// ends at the next block.
void VexlorAudioProcessor::playPreviewBuffer (const juce::AudioBuffer<float>& buffer, bool feedsAnalyser)
{
    juce::AudioBuffer<float> copy (buffer);
    {
        const juce::SpinLock::ScopedLockType sl (previewLock);
        std::swap (previewBuffer, copy);
        previewFeedsAnalyser = feedsAnalyser;
        previewPosition = 0;
    }
    // copy now holds the previous preview, released here.
}

bool VexlorAudioProcessor::startFilePreview (const juce::File& file)
{
    // The running preview ends before the new file is opened, so it is gone even if this returns
    // false.
    stopPreview();
    auto reader = engine::openAudioFile (formatManager, file);
    if (reader == nullptr)
        return false;
    std::atomic<bool> loaded{false};
    SourceRate rate;
    // rate is dropped on return, so matchDeviceRate cannot correct this attachment later. Asking
    // for the resampler in every case lets the transport adjust its own ratio when the device rate
    // changes.
    attachFile (previewTransport, previewReaderSource, previewReadAhead, loaded, rate, std::move (reader), true);
    previewTransport.start();
    return true;
}

void VexlorAudioProcessor::setSessionSnapshot (const juce::String& json)
{
    const juce::ScopedLock sl (sessionLock);
    sessionJson = json;
}

juce::String VexlorAudioProcessor::getSessionSnapshot() const
{
    // The returned copy is made before the lock is released, so the caller never sees a string
    // that is being replaced.
    const juce::ScopedLock sl (sessionLock);
    return sessionJson;
}

//==============================================================================
// Metronome

void VexlorAudioProcessor::loadMetronomeFiles (double sampleRate)
{
    double rate = sampleRate;
    // Written as a negated comparison so that a NaN falls back as well as zero or a negative rate.
    if (!(rate > 0.0))
        rate = currentSampleRate > 0.0 ? currentSampleRate : 44100.0;

    const auto library = resolveLibraryFolder().getChildFile ("Metronome");
    const auto fallback = juce::File::getSpecialLocation (juce::File::userDesktopDirectory)
                              .getChildFile ("TAMRIL_Library")
                              .getChildFile ("Metronome");

    auto loadClick = [&] (const char* fileName, bool downbeat)
    {
        // Each click is looked up by itself: library folder first, then the desktop one, then a
        // synthesised sound. One may therefore come from a file and the other not. A file that
        // opens but decodes to nothing counts as absent.
        for (const auto& folder : {library, fallback})
        {
            if (auto reader = engine::openAudioFile (formatManager, folder.getChildFile (fileName)))
            {
                juce::AudioBuffer<float> decoded;
                if (engine::readAndResampleBuffer (*reader, decoded, rate) && decoded.getNumSamples() > 0)
                    return decoded;
            }
        }
        return engine::MetronomeClicks::synthesise (downbeat, rate);
    };

    auto high = loadClick ("click_high.wav", true);
    auto low = loadClick ("click_low.wav", false);
    {
        // Both clicks change in one step. Their play positions are left alone: a click sounding
        // now goes on at the same position in the new buffer, or ends if that one is shorter.
        const juce::SpinLock::ScopedLockType sl (clickLock);
        std::swap (clickHigh, high);
        std::swap (clickLow, low);
    }
    clickSampleRate = rate;
}

// JUCE's plug-in wrappers create the processor through this hook.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The wrapper that calls this owns the returned processor and deletes it.
    return new VexlorAudioProcessor();
}
