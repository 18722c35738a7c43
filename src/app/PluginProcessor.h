#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>

// One lane of the step sequencer: its one-shot and 32 voices that play it.
struct SequencerLane
{
    static constexpr int numVoices = 32;

    juce::AudioBuffer<float> oneShot;               // empty = silent lane
    std::array<std::atomic<int>, numVoices> voicePos; // samples into the one-shot, -1 idle
    std::atomic<int> nextVoice { 0 };                 // next voice slot, wraps at 32

    SequencerLane()
    {
        for (auto& v : voicePos)
            v.store (-1);
    }
};

// The program's one audio processor. JUCE's standalone host creates it before
// any window exists and keeps it for the whole run; editors come and go around
// it. Everything the editor and the audio thread share is a member here: every
// scalar is an atomic, arrays are replaced whole under spin locks that the
// audio thread only ever try-locks.
class VexlorAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numStems = 4;       // drums, bass, other, vocals
    static constexpr int numLanes = 9;       // AnalysisInstrument order
    static constexpr int numSequencerSteps = 32;
    static constexpr int analyserSize = 2048;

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
    void loadAudioFile (const juce::String& path);
    void loadStemFiles (const juce::String& drums, const juce::String& bass,
                        const juce::String& other, const juce::String& vocals);
    void loadDrumStems (const juce::StringArray& pathsInAnalysisOrder);
    void loadDrumStemIntoMemory (int laneIndex, const juce::String& path);
    void clearAllAudioSources();
    void setPlaybackState (bool play);
    void setPlaybackPosition (double seconds);
    void stopPreview();
    void stopAllPlayback();

    // Step sequencer (message thread).
    void setSequencerPattern (const int hits[numLanes][numSequencerSteps]);
    void setSequencerPlaying (bool play);

    // Metronome: rebuilds both click buffers; 0 or less = the current rate.
    void loadMetronomeFiles (double sampleRate);

    // Library location; need no processor.
    static juce::File getCustomLibraryConfigFile();
    static juce::File resolveLibraryFolder();

    //==========================================================================
    // Transport and stems
    juce::AudioFormatManager formatManager;
    std::array<juce::AudioTransportSource, numStems> stemTransports;
    std::array<std::unique_ptr<juce::AudioFormatReaderSource>, numStems> stemReaderSources;
    std::array<double, numStems> stemHeadroomDb { 6.0, 6.0, 6.0, 6.0 };
    std::array<std::atomic<bool>, numStems> stemOn;
    std::array<std::atomic<float>, numStems> stemGain;
    std::array<std::atomic<float>, numStems> stemPan;
    std::array<std::atomic<float>, numStems> stemMeter;
    std::atomic<bool> isPlaying { false };
    std::atomic<bool> drumLaneMode { false };
    std::array<juce::AudioBuffer<float>, 1 + numLanes> memoryBuffers;

    // Drum lanes (AnalysisInstrument order)
    std::array<juce::AudioTransportSource, numLanes> laneTransports;
    std::array<std::unique_ptr<juce::AudioFormatReaderSource>, numLanes> laneReaderSources;
    std::array<std::atomic<bool>, numLanes> laneMute;
    std::array<std::atomic<bool>, numLanes> laneSolo;
    std::array<std::atomic<float>, numLanes> lanePan;
    std::array<std::atomic<float>, numLanes> laneAttackMs;
    std::array<std::atomic<float>, numLanes> laneReleaseMs;
    std::array<std::atomic<float>, numLanes> laneThreshold;
    std::array<juce::Array<double>, numLanes> laneEnvelope;       // guarded by laneEnvelopeLock
    std::array<float, numLanes> laneEnvelopePeak;                 // guarded by laneEnvelopeLock
    juce::SpinLock laneEnvelopeLock;
    std::array<std::atomic<float>, numLanes> laneGateGain;
    std::array<std::atomic<int>, numLanes> laneHoldSamples;

    // Seek, loop and fades
    std::atomic<double> pendingSeekSeconds { -1.0 };
    std::atomic<bool> seekPending { false };
    std::atomic<bool> loopEnabled { false };
    std::atomic<double> loopStartSeconds { 0.0 };
    std::atomic<double> loopEndSeconds { 0.0 };
    std::atomic<float> seekFadeGain { 1.0f };
    std::atomic<float> startFadeGain { 1.0f };

    // Sample caches (message thread only)
    std::map<juce::String, juce::Array<juce::AudioBuffer<float>>> padVersionBuffers;
    std::map<juce::String, juce::Array<juce::AudioBuffer<float>>> originalPadVersionBuffers;
    std::map<juce::String, juce::AudioBuffer<float>> rawSampleBuffers;
    std::map<juce::String, juce::AudioBuffer<float>> originalRawSampleBuffers;
    std::map<juce::String, double> customV1Times;
    std::map<juce::String, double> originalV1Times;

    // Previews
    juce::AudioBuffer<float> previewBuffer;   // guarded by previewLock
    juce::SpinLock previewLock;
    std::atomic<int> previewPosition { -1 };
    std::atomic<bool> previewFeedsAnalyser { true };
    juce::AudioTransportSource previewTransport;
    std::unique_ptr<juce::AudioFormatReaderSource> previewReaderSource;

    // Step sequencer (SequencerRow order), guarded by sequencerLock
    std::array<SequencerLane, numLanes> sequencerLanes;
    int sequencerHits[numLanes][numSequencerSteps] {};
    std::atomic<int> sequencerLength { 16 };
    std::atomic<double> sequencerPosition { 0.0 };
    std::atomic<bool> sequencerPlaying { false };
    juce::SpinLock sequencerLock;

    // Metronome
    juce::AudioBuffer<float> clickHigh, clickLow;   // guarded by clickLock
    juce::SpinLock clickLock;
    double clickSampleRate = 44100.0;
    int clickHighPosition = -1, clickLowPosition = -1;   // audio thread only
    std::atomic<bool> clickRestartRequest { false };
    std::atomic<bool> metronomeOn { false };
    std::atomic<float> metronomeVolume { 1.0f };
    juce::Array<double> metronomeBeatTimes;   // guarded by beatTimesLock
    double beatTimesOffset = 0.0;             // guarded by beatTimesLock
    juce::SpinLock beatTimesLock;
    std::atomic<double> bpm { 120.0 };

    // Analyser tap
    std::array<float, analyserSize> analyserRing {};
    int analyserWriteIndex = 0;
    std::array<float, analyserSize * 2> analyserFftBuffer {};
    std::atomic<bool> analyserReady { false };

    // Meters, load and rates
    std::atomic<float> outputPeakLeft { 0.0f }, outputPeakRight { 0.0f };
    double currentSampleRate = 44100.0;
    std::atomic<float> cpuLoadPercent { 0.0f };
    double cpuLoadSmoothed = 0.0;
    std::atomic<juce::int64> lastBlockTicks { 0 };
    std::atomic<double> materialSampleRate { 0.0 };
    std::atomic<bool> adoptDeviceRate { false };
    std::atomic<bool> sampleRateChangePending { false };
    std::atomic<double> previousSampleRate { 0.0 }, newSampleRate { 0.0 };

    // Session snapshot
    juce::String sessionJson;            // guarded by sessionLock
    juce::CriticalSection sessionLock;   // recursive; never taken by the audio thread
    std::atomic<bool> pendingSessionRestore { false };

private:
    void resetLaneAndStemSettings();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexlorAudioProcessor)
};
