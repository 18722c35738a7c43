#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include "app/ReadAheadSource.h"
#include "app/SequencerLane.h"
#include "drums/DrumInstruments.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>

// The program's one audio processor. JUCE's standalone host creates it before
// any window exists and keeps it for the whole run; editors come and go around
// it. Everything the editor and the audio thread share is a member here: every
// scalar is an atomic, arrays are replaced whole under spin locks that the
// audio thread only ever try-locks.
//
// Its code is split by the thread that may enter it: PluginProcessor.cpp holds
// the shell (construction, device set-up, host state), ProcessorLoading.cpp
// the message thread's operations and hand-overs, ProcessorRendering.cpp the
// audio thread's render pipeline. Whatever the editor hands to the audio
// thread goes through one method here that prepares the data outside the spin
// lock and only swaps it inside, so nothing is allocated or freed under it.
class VexlorAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numStems = 4; // drums, bass, other, vocals
    static constexpr int numLanes = 9; // AnalysisInstrument order
    static constexpr int numSequencerSteps = 32;
    static constexpr int analyserSize = 2048;

    // Per-lane arrays take only an AnalysisInstrument, sequencer arrays only
    // a SequencerRow.
    using Lane = tamril::drums::AnalysisInstrument;
    using Row = tamril::drums::SequencerRow;
    template <typename T>
    using LaneArray = tamril::drums::ByAnalysis<T>;
    template <typename T>
    using RowArray = tamril::drums::ByRow<T>;
    using SequencerPattern = RowArray<std::array<int, numSequencerSteps>>;

    // One lane's mixer and gate settings, handed over together.
    struct LaneSettings
    {
        float gain = 1.0f;       // linear
        float pan = 0.0f;        // -1 left .. +1 right
        float threshold = 0.05f; // fraction of the envelope peak
        float attackMs = 2.0f;
        float releaseMs = 50.0f;
        bool mute = false;
        bool solo = false;
    };

    // File sources are read ahead on a background thread by this many samples,
    // so the audio thread never reads or decodes a file itself.
    static constexpr int readAheadSamples = 65536;

    VexlorAudioProcessor();
    ~VexlorAudioProcessor() override;

    //==========================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    // Loading and transport (message thread).
    // The loaders return false when a non-empty path could not be read (that
    // stem or lane then stays silent); the other files load all the same.
    bool loadAudioFile (const juce::String& path);
    bool loadStemFiles (const juce::String& drums, const juce::String& bass,
                        const juce::String& other, const juce::String& vocals);
    bool loadDrumStems (const juce::StringArray& pathsInAnalysisOrder);
    bool loadDrumStemIntoMemory (int laneIndex, const juce::String& path);
    void clearAllAudioSources();
    void setPlaybackState (bool play);
    void setPlaybackPosition (double seconds);
    void stopPreview();
    void stopAllPlayback();

    // Step sequencer (message thread).
    void setSequencerPattern (const SequencerPattern& hits);
    void setSequencerPlaying (bool play);
    // 16 steps a bar; a position at or past the new length wraps into it.
    void setSequencerLength (int steps);

    // Metronome: rebuilds both click buffers; 0 or less = the current rate.
    void loadMetronomeFiles (double sampleRate);

    //==========================================================================
    // Hand-overs to the audio thread (message thread). Each prepares its data
    // before taking the spin lock and lets the old data go after leaving it.

    // The metronome's switch and beat grid (empty = fixed-tempo clicks), with
    // the offset added to every beat.
    void setMetronomeGrid (bool on, juce::Array<double> beatTimes, double offset = 0.0);
    // A lane's onset envelope and the value the gate divides it by.
    void setLaneEnvelope (Lane lane, juce::Array<double> envelope, float peak);
    void setLaneSettings (Lane lane, const LaneSettings& settings);
    LaneSettings getLaneSettings (Lane lane) const;
    // The loop region; it only acts when enabled and longer than 0.05 s.
    void setLoopRegion (bool enabled, double startSeconds, double endSeconds);
    // Plays a one-shot from its first sample (a copy is taken).
    void playPreviewBuffer (const juce::AudioBuffer<float>& buffer, bool feedsAnalyser);
    // Plays a file through the file preview from its start; false when it
    // cannot be read.
    bool startFilePreview (const juce::File& file);
    // The session snapshot text, replaced whole.
    void setSessionSnapshot (const juce::String& json);
    juce::String getSessionSnapshot() const;

    // For an offline render (tests, exports): waits up to timeoutMs until
    // every attached file source has its next numSamples read ahead. False
    // when one is still short at the time-out.
    bool waitForReadAhead (int numSamples, int timeoutMs);

    // Library location; need no processor.
    static juce::File getCustomLibraryConfigFile();
    static juce::File resolveLibraryFolder();

    //==========================================================================
    // Transport and stems
    juce::AudioFormatManager formatManager;
    std::array<juce::AudioTransportSource, numStems> stemTransports;
    std::array<std::unique_ptr<juce::AudioFormatReaderSource>, numStems> stemReaderSources;
    std::array<double, numStems> stemHeadroomDb{6.0, 6.0, 6.0, 6.0};
    std::array<std::atomic<bool>, numStems> stemOn;
    std::array<std::atomic<float>, numStems> stemGain;
    std::array<std::atomic<float>, numStems> stemPan;
    std::array<std::atomic<float>, numStems> stemMeter;
    std::atomic<bool> isPlaying{false};
    std::atomic<bool> drumLaneMode{false};
    std::array<juce::AudioBuffer<float>, 1 + numLanes> memoryBuffers;

    // Drum lanes (AnalysisInstrument order)
    LaneArray<juce::AudioTransportSource> laneTransports;
    LaneArray<std::unique_ptr<juce::AudioFormatReaderSource>> laneReaderSources;
    // Lane volume (linear). Applied by the audio thread with the gate; the lane
    // transports themselves always run at unity gain, because their own gain
    // is a plain float that the audio thread would read unsynchronised.
    LaneArray<std::atomic<float>> laneGain;
    LaneArray<std::atomic<bool>> laneMute;
    LaneArray<std::atomic<bool>> laneSolo;
    LaneArray<std::atomic<float>> lanePan;
    LaneArray<std::atomic<float>> laneAttackMs;
    LaneArray<std::atomic<float>> laneReleaseMs;
    LaneArray<std::atomic<float>> laneThreshold;
    LaneArray<juce::Array<double>> laneEnvelope; // guarded by laneEnvelopeLock
    LaneArray<float> laneEnvelopePeak;           // guarded by laneEnvelopeLock
    juce::SpinLock laneEnvelopeLock;
    LaneArray<std::atomic<float>> laneGateGain;
    LaneArray<std::atomic<int>> laneHoldSamples;

    // Seek, loop and fades
    std::atomic<double> pendingSeekSeconds{-1.0};
    std::atomic<bool> seekPending{false};
    std::atomic<bool> loopEnabled{false};
    std::atomic<double> loopStartSeconds{0.0};
    std::atomic<double> loopEndSeconds{0.0};
    std::atomic<float> seekFadeGain{1.0f};
    std::atomic<float> startFadeGain{1.0f};

    // Sample caches (message thread only)
    std::map<juce::String, juce::Array<juce::AudioBuffer<float>>> padVersionBuffers;
    std::map<juce::String, juce::Array<juce::AudioBuffer<float>>> originalPadVersionBuffers;
    std::map<juce::String, juce::AudioBuffer<float>> rawSampleBuffers;
    std::map<juce::String, juce::AudioBuffer<float>> originalRawSampleBuffers;
    std::map<juce::String, double> customV1Times;
    std::map<juce::String, double> originalV1Times;

    // Previews
    juce::AudioBuffer<float> previewBuffer; // guarded by previewLock
    juce::SpinLock previewLock;
    std::atomic<int> previewPosition{-1};
    std::atomic<bool> previewFeedsAnalyser{true};
    juce::AudioTransportSource previewTransport;
    std::unique_ptr<juce::AudioFormatReaderSource> previewReaderSource;

    // Step sequencer (SequencerRow order), guarded by sequencerLock
    RowArray<SequencerLane> sequencerLanes;
    SequencerPattern sequencerHits{};
    std::atomic<int> sequencerLength{16};
    std::atomic<double> sequencerPosition{0.0};
    std::atomic<bool> sequencerPlaying{false};
    juce::SpinLock sequencerLock;

    // Metronome
    juce::AudioBuffer<float> clickHigh, clickLow; // guarded by clickLock
    juce::SpinLock clickLock;
    double clickSampleRate = 44100.0;
    int clickHighPosition = -1, clickLowPosition = -1; // audio thread only
    std::atomic<bool> clickRestartRequest{false};
    std::atomic<bool> metronomeOn{false};
    std::atomic<float> metronomeVolume{1.0f};
    juce::Array<double> metronomeBeatTimes; // guarded by beatTimesLock
    double beatTimesOffset = 0.0;           // guarded by beatTimesLock
    juce::SpinLock beatTimesLock;
    std::atomic<double> bpm{120.0};

    // Analyser tap
    std::array<float, analyserSize> analyserRing{};
    int analyserWriteIndex = 0;
    std::array<float, analyserSize * 2> analyserFftBuffer{};
    std::atomic<bool> analyserReady{false};

    // Meters, load and rates
    std::atomic<float> outputPeakLeft{0.0f}, outputPeakRight{0.0f};
    double currentSampleRate = 44100.0;
    std::atomic<float> cpuLoadPercent{0.0f};
    double cpuLoadSmoothed = 0.0;
    std::atomic<juce::int64> lastBlockTicks{0};
    std::atomic<double> materialSampleRate{0.0};
    std::atomic<bool> adoptDeviceRate{false};
    std::atomic<bool> sampleRateChangePending{false};
    std::atomic<double> previousSampleRate{0.0}, newSampleRate{0.0};

    // Session snapshot
    juce::String sessionJson;                  // guarded by sessionLock
    mutable juce::CriticalSection sessionLock; // recursive; never taken by the audio thread
    std::atomic<bool> pendingSessionRestore{false};

private:
    void resetLaneAndStemSettings();

    // Loading helpers (message thread).
    struct SourceRate
    {
        double fileRate = 0.0;  // the attached file's sample rate
        bool corrected = false; // the transport resamples it to the device rate
    };
    using ReadAheadSlot = std::unique_ptr<tamril::engine::ReadAheadSource>;
    bool attachFile (juce::AudioTransportSource& transport, std::unique_ptr<juce::AudioFormatReaderSource>& slot,
                     ReadAheadSlot& readAhead, std::atomic<bool>& loaded, SourceRate& rate,
                     std::unique_ptr<juce::AudioFormatReader> reader, bool alwaysResample = false);
    void matchDeviceRate (juce::AudioTransportSource& transport, juce::PositionableAudioSource* source, SourceRate& rate,
                          double positionSeconds);
    static void detach (juce::AudioTransportSource& transport, std::unique_ptr<juce::AudioFormatReaderSource>& slot,
                        ReadAheadSlot& readAhead, std::atomic<bool>& loaded);
    double loadingSampleRate() const;
    bool anyTransportPlaying() const;
    void cancelPendingSeek();
    void startModeTransports();

    // Render pipeline (audio thread).
    void renderChunk (float* const* output, int numChannels, int startSample, int numSamples);
    juce::AudioTransportSource* positionMaster();
    void repositionAll (double seconds);
    bool jumpToLoopStartIfDue (bool drumMode);
    void renderSequencer (juce::AudioBuffer<float>& out, double tempo, bool clicksOn, int& clickHighIndex, int& clickLowIndex);
    void placeSongClicks (int numSamples, bool drumMode, double tempo, int& clickHighIndex, int& clickLowIndex);
    void mixClicks (juce::AudioBuffer<float>& out, bool clicksOn, float volume, int clickHighIndex, int clickLowIndex);
    void mixPreviews (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& analyser);
    void feedAnalyser (const juce::AudioBuffer<float>& analyser);
    bool applyFades (juce::AudioBuffer<float>& out); // true when a faded seek repositioned
    bool isHosted() const;

    double blockRate() const noexcept { return currentSampleRate > 0.0 ? currentSampleRate : 44100.0; }

    // Which transports have a source, for the audio thread (the reader
    // source pointers themselves belong to the message thread).
    std::array<std::atomic<bool>, numStems> stemLoaded;
    LaneArray<std::atomic<bool>> laneLoaded;

    // A file at the device rate is played without JUCE's resampler (which
    // would only copy it, at a cost, through its interpolation); prepareToPlay
    // switches the resampler in or out when the device rate changes.
    std::array<SourceRate, numStems> stemRates;
    LaneArray<SourceRate> laneRates;

    // Reads every file source ahead of the audio thread; declared before the
    // read-ahead buffers that are its clients, so it outlives them.
    juce::TimeSliceThread readAheadThread{"TAMRIL read-ahead"};

    // The read-ahead buffer in front of each file source; the transport plays
    // it, and it reads its reader source on readAheadThread.
    std::array<ReadAheadSlot, numStems> stemReadAhead;
    LaneArray<ReadAheadSlot> laneReadAhead;
    ReadAheadSlot previewReadAhead;

    // Hands a faded seek from the message thread to the audio thread. Every
    // writer of the seek target and its pending flag holds it; the audio
    // thread only tries it when it takes the target, so a new target can
    // never fall between its read of the target and its clearing of the flag.
    juce::SpinLock seekLock;

    // Scratch buffers of the render pipeline, sized in prepareToPlay. A device
    // block longer than them is rendered in chunks, so the audio thread never
    // allocates.
    static constexpr int minScratchSamples = 4096;
    juce::AudioBuffer<float> analyserBus, stemRender, laneRender, filePreviewRender;
    juce::HeapBlock<float> gateGains;
    int scratchSamples = 0, scratchChannels = 0;

    // Per device block, the largest stem meter over its chunks.
    std::array<float, numStems> blockStemPeak{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexlorAudioProcessor)
};
