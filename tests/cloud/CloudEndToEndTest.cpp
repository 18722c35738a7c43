// The whole road against the local analysis service on a free loopback port:
// a generated loop imported, a mode chosen, START ANALYSIS, the job, the
// polls, the download into the library and the result in the editor and the
// processor; and every failure the service can be made to produce ending in
// its coded error.

#include "cloud/CloudEditorRig.h"
#include "cloud/CloudFixtures.h"
#include "drums/DrumInstruments.h"
#include "editor/ResultsViewPainter.h"
#include "service/DrumLoopSynth.h"
#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"

#include <gtest/gtest.h>

using namespace tamril;
using namespace tamril::test;
using Kind = FakePlatformServices::Kind;

namespace
{
class CloudEndToEnd : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        service = std::make_unique<ServiceProcess> (ServiceProcess::Options{true, {}});
        ASSERT_TRUE (service->start());
    }

    static void TearDownTestSuite()
    {
        // The service ends by the signal it handles and must exit cleanly
        // (under a sanitizer this is where its leak check speaks).
        if (service != nullptr)
        {
            EXPECT_TRUE (service->stop());
        }
        service.reset();
    }

    void SetUp() override { ASSERT_NE (service, nullptr); }
    void TearDown() override { clearFaults(); }

    static void clearFaults() { EXPECT_EQ (del (service->getPort(), "/_faults").status, 200); }

    static void addRule (const juce::var& rule)
    {
        const auto r = postJson (service->getPort(), "/_faults", rule);
        ASSERT_EQ (r.status, 200) << r.body;
    }

    static std::unique_ptr<ServiceProcess> service;
};

std::unique_ptr<ServiceProcess> CloudEndToEnd::service;

// A 20 s loop at 120 BPM in which all nine instruments play, each where the
// analysis can hear it: kick and snare on the beats throughout, closed
// hats on the eighths of the first bars, then a bar each of toms, claps and
// open hats, two of ride, one of crash and one of shakers, on the off-beats.
struct NineInstrumentLoop
{
    double sampleRate = 44100.0, bpm = 120.0, firstBeat = 0.3;
    juce::AudioBuffer<float> drums, mix;
    drums::ByAnalysis<std::vector<double>> hits; // AnalysisInstrument order
};

// Band-limited noise with an exponential decay; a band edge of 0 leaves that side open.
std::vector<float> noiseHit (double sr, juce::Random& rng, double lowHz, double highHz, double tau, double seconds, float gain)
{
    std::vector<float> s ((size_t)(seconds * sr));
    juce::IIRFilter hp1, hp2, lp1, lp2;
    if (lowHz > 0)
    {
        hp1.setCoefficients (juce::IIRCoefficients::makeHighPass (sr, lowHz));
        hp2.setCoefficients (juce::IIRCoefficients::makeHighPass (sr, lowHz));
    }
    if (highHz > 0)
    {
        lp1.setCoefficients (juce::IIRCoefficients::makeLowPass (sr, highHz));
        lp2.setCoefficients (juce::IIRCoefficients::makeLowPass (sr, highHz));
    }
    for (size_t i = 0; i < s.size(); ++i)
    {
        float v = rng.nextFloat() * 2.0f - 1.0f;
        if (lowHz > 0)
            v = hp2.processSingleSampleRaw (hp1.processSingleSampleRaw (v));
        if (highHz > 0)
            v = lp2.processSingleSampleRaw (lp1.processSingleSampleRaw (v));
        s[i] = gain * v * (float)std::exp (-(double)i / sr / tau);
    }
    return s;
}

// A sine gliding from `fromHz` to `toHz` with an exponential decay.
std::vector<float> toneHit (double sr, double fromHz, double toHz, double tau, double seconds, float gain)
{
    std::vector<float> s ((size_t)(seconds * sr));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = (double)i / sr;
        phase += juce::MathConstants<double>::twoPi * (toHz + (fromHz - toHz) * std::exp (-t / 0.03)) / sr;
        s[i] = gain * (float)(std::sin (phase) * std::exp (-t / tau));
    }
    return s;
}

void mixIn (juce::AudioBuffer<float>& buffer, const std::vector<float>& sound, double time, double sr)
{
    const auto start = (int)std::llround (time * sr);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (size_t i = 0; i < sound.size() && start + (int)i < buffer.getNumSamples(); ++i)
            buffer.addSample (c, start + (int)i, sound[i]);
}

NineInstrumentLoop synthesiseNineInstrumentLoop (bool fullMix)
{
    using namespace tamril::drums;
    NineInstrumentLoop loop;
    const double sr = loop.sampleRate, seconds = 20.0, beat = 60.0 / loop.bpm, bar = 4 * beat;
    loop.drums.setSize (2, (int)(seconds * sr));
    loop.drums.clear();
    juce::Random rng (1234);

    auto play = [&] (AnalysisInstrument instrument, double time, const std::vector<float>& sound)
    {
        mixIn (loop.drums, sound, time, sr);
        loop.hits[instrument].push_back (time);
    };

    for (int b = 0; b < 10; ++b)
    {
        const double t0 = loop.firstBeat + b * bar;
        for (int k = 0; k < 4; ++k)
        {
            const double t = t0 + k * beat;
            if (t + 0.3 > seconds)
                continue;
            if (k % 2 == 0)
                play (analysisKick, t, toneHit (sr, 160.0, 50.0, 0.15, 0.5, 0.8f));
            else
            {
                auto snare = toneHit (sr, 190.0, 190.0, 0.07, 0.4, 0.35f);
                const auto wires = noiseHit (sr, rng, 1000.0, 4500.0, 0.08, 0.4, 0.6f);
                for (size_t i = 0; i < snare.size(); ++i)
                    snare[i] += wires[i];
                play (analysisSnare, t, snare);
            }
        }

        const double off[4] = {t0 + 0.5 * beat, t0 + 1.5 * beat, t0 + 2.5 * beat, t0 + 3.5 * beat};
        switch (b)
        {
            case 0:
            case 1:
            case 2:
                for (int k = 0; k < 8; ++k)
                    play (analysisHiHats, t0 + k * beat / 2, noiseHit (sr, rng, 8000.0, 16000.0, 0.012, 0.08, 0.5f));
                break;
            case 3:
                for (auto t : off)
                    play (analysisToms, t, toneHit (sr, 230.0, 190.0, 0.12, 0.4, 0.7f));
                break;
            case 4:
                for (auto t : off)
                {
                    std::vector<float> clap ((size_t)(0.25 * sr), 0.0f);
                    for (int burst = 0; burst < 3; ++burst)
                    {
                        const auto part = noiseHit (sr, rng, 900.0, 4000.0, burst < 2 ? 0.004 : 0.04, 0.2, 0.7f);
                        const auto at = (size_t)(burst * 0.008 * sr);
                        for (size_t i = 0; i < part.size() && at + i < clap.size(); ++i)
                            clap[at + i] += part[i];
                    }
                    play (analysisClaps, t, clap);
                }
                break;
            case 5:
                for (auto t : {off[0], off[2]})
                    play (analysisOpenHats, t, noiseHit (sr, rng, 8000.0, 16000.0, 0.1, 0.6, 0.5f));
                break;
            case 6:
            case 7:
                play (analysisRide, off[0], noiseHit (sr, rng, 9000.0, 0.0, 1.0, 1.8, 0.5f));
                break;
            case 8:
                play (analysisCrash, off[0], noiseHit (sr, rng, 1500.0, 9000.0, 1.0, 1.8, 0.6f));
                break;
            case 9:
                for (auto t : off)
                    if (t + 0.2 < seconds)
                        play (analysisShaker, t, noiseHit (sr, rng, 5300.0, 6000.0, 0.015, 0.1, 0.5f));
                break;
            default:
                break;
        }
    }

    loop.mix.makeCopyOf (loop.drums);
    if (fullMix)
    {
        DrumLoopOptions o;
        o.seconds = seconds;
        const auto accompaniment = synthesiseDrumLoop (o);
        for (int c = 0; c < 2; ++c)
        {
            loop.mix.addFrom (c, 0, accompaniment.bass, c, 0, loop.mix.getNumSamples());
            loop.mix.addFrom (c, 0, accompaniment.pad, c, 0, loop.mix.getNumSamples());
        }
    }
    return loop;
}

struct Expected
{
    juce::String code, title, message;
};

// One analysis that must end in the given error: state 2, the warning box,
// then the overlay with code, title and message; no temporary file left and
// the library's songs untouched. `whileRunning` is called once the job runs.
void expectJobFails (CloudEditorRig& rig, const Expected& want, const juce::String& label,
                     const std::function<void()>& whileRunning = {})
{
    auto& e = rig.e();
    const auto songsBefore = [&]
    {
        juce::StringArray out;
        for (auto* category : {"Full_Mixes", "Isolated_Drums"})
            out.addArray (relativeFilesBelow (e.libraryFolder.getChildFile (category)));
        return out;
    }();
    const int notices = rig.desktop().count (Kind::notice);

    e.startAnalysisButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.appState == AppState::analysing; }))
        << label;
    if (whileRunning)
        whileRunning();
    ASSERT_TRUE (waitForJobEnd (e)) << label;

    EXPECT_EQ (e.appState, AppState::modeChosen) << label;
    ASSERT_EQ (rig.desktop().count (Kind::notice), notices + 1) << label;
    const auto* box = rig.desktop().lastOf (Kind::notice);
    EXPECT_EQ (box->title, "TAMRIL - Analysis Error") << label;
    EXPECT_TRUE (box->message.endsWith ("\nError Code: " + want.code)) << label << ": " << box->message;

    auto& overlay = e.analysisErrorOverlay;
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.isVisible(); }))
        << label;
    EXPECT_EQ (overlay.errorCode, want.code) << label;
    EXPECT_EQ (overlay.errorTitle, want.title) << label;
    // A message ending in a blank is followed by a detail that varies.
    if (want.message.endsWithChar (' '))
        EXPECT_TRUE (overlay.errorMessage.startsWith (want.message)) << label << ": " << overlay.errorMessage;
    else
        EXPECT_EQ (overlay.errorMessage, want.message) << label;

    overlay.closeErrorButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return !overlay.isVisible(); }))
        << label;

    EXPECT_TRUE (cacheFiles().isEmpty()) << label;
    EXPECT_EQ (e.tempAudioFile, juce::File()) << label;
    juce::StringArray songsAfter;
    for (auto* category : {"Full_Mixes", "Isolated_Drums"})
        songsAfter.addArray (relativeFilesBelow (e.libraryFolder.getChildFile (category)));
    EXPECT_EQ (songsAfter, songsBefore) << label;
}

struct FaultCase
{
    const char* label;
    std::vector<juce::var> rules;
    Expected expected;
};

// One job per case, each with the service made to fail one way.
void runFaultCases (CloudEditorRig& rig, const std::vector<FaultCase>& cases)
{
    for (const auto& c : cases)
    {
        CloudEndToEnd::clearFaults();
        for (const auto& rule : c.rules)
            CloudEndToEnd::addRule (rule);
        expectJobFails (rig, c.expected, c.label);
    }
}

// An editor pointed at the service through TAMRIL_SERVER_URL, with a loop
// imported and a mode chosen.
struct ServiceRig
{
    // A short drum loop for jobs that are meant to fail.
    ServiceRig (const ServiceProcess& service, const char* mode, double seconds)
    {
        DrumLoopOptions o;
        o.seconds = seconds;
        o.withBassAndPad = false;
        const auto loop = synthesiseDrumLoop (o);
        prepare (service, mode, loop.drums, loop.sampleRate, "Drum Loop.wav");
    }

    // The 20 s loop of all nine instruments, alone or in a mix.
    ServiceRig (const ServiceProcess& service, const char* mode, const NineInstrumentLoop& loop)
    {
        const bool fullMix = juce::String (mode) == "FULL_MIX";
        prepare (service, mode, fullMix ? loop.mix : loop.drums, loop.sampleRate, fullMix ? "Mix Loop.wav" : "Drum Loop.wav");
    }

    void prepare (const ServiceProcess& service, const char* mode, const juce::AudioBuffer<float>& audio, double rate,
                  const char* name)
    {
        EXPECT_EQ (rig.e().serverBaseUrl, service.getBaseUrl());
        rig.shortenTimeouts();
        source = rig.home.temp().getChildFile (name);
        EXPECT_TRUE (writeAudioFile (source, audio, rate, 16));
        EXPECT_TRUE (importAudio (rig.e(), source));

        auto& card = juce::String (mode) == "FULL_MIX" ? rig.e().fullMixCardButton : rig.e().drumOnlyCardButton;
        card.triggerClick();
        EXPECT_TRUE (pumpUntil ([&]
                                { return rig.e().appState == AppState::modeChosen; }));
        EXPECT_EQ (rig.e().analysisMode, mode);
    }

    CloudEditorRig rig;
    juce::File source;
};

juce::var rule (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    return obj (properties);
}

// Every hit of `want` has one in `got` within the tolerance.
int countMatched (const std::vector<double>& want, const std::vector<DrumNote>& got, double tolerance)
{
    int matched = 0;
    for (auto t : want)
        for (auto& n : got)
            if (std::abs (n.time - t) <= tolerance)
            {
                ++matched;
                break;
            }
    return matched;
}

// The whole road for one mode; returns the project folder.
juce::File analyseAndCheck (ServiceRig& s, const NineInstrumentLoop& loop, const juce::String& category, const juce::StringArray& stems)
{
    auto& e = s.rig.e();
    auto& p = *s.rig.processor;

    e.startAnalysisButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&]
                            { return e.appState == AppState::analysing; }));
    EXPECT_TRUE (waitForJobEnd (e, 20000));
    EXPECT_EQ (e.appState, AppState::results);
    const auto* notice = s.rig.desktop().lastOf (Kind::notice);
    EXPECT_EQ (notice, nullptr) << notice->title << ": " << notice->message;

    // The library holds <category>/<song>/Whole_Song with everything.
    const auto project = e.projectFolder;
    EXPECT_EQ (project.getFileName(), "Whole_Song");
    EXPECT_EQ (project.getParentDirectory().getFileName(), e.activeSongName);
    EXPECT_EQ (project.getParentDirectory().getParentDirectory(), e.libraryFolder.getChildFile (category));
    EXPECT_TRUE (project.getChildFile ("analysis_data.json").existsAsFile());
    for (int i = 0; i < stems.size(); ++i)
    {
        EXPECT_TRUE (juce::File (e.stemPaths[(size_t)i]).existsAsFile()) << stems[i];
        EXPECT_EQ (juce::File (e.stemPaths[(size_t)i]).getParentDirectory(), project) << stems[i];
    }
    const auto separated = project.getChildFile ("separated_drums").findChildFiles (juce::File::findFiles, false);
    EXPECT_EQ (separated.size(), 9);
    for (const auto& path : e.drumPaths)
        EXPECT_TRUE (juce::File (path).existsAsFile()) << path;

    const auto uploaded = project.getChildFile (s.source.getFileNameWithoutExtension() + ".flac");
    double rate = 0.0;
    const auto uploadedAudio = readAudioFile (uploaded, &rate);
    EXPECT_NEAR (uploadedAudio.getNumSamples() / juce::jmax (1.0, rate), 20.0, 0.01);
    EXPECT_TRUE (cacheFiles().isEmpty());
    EXPECT_EQ (e.tempAudioFile, juce::File());

    // The library thumbnail was drawn right after the download.
    const auto thumbnail = juce::ImageFileFormat::loadFrom (project.getChildFile ("waveform.png"));
    EXPECT_EQ (thumbnail.getWidth(), 400);
    EXPECT_EQ (thumbnail.getHeight(), 120);

    // The nine lanes hold what the service found. Kick, snare and hats are
    // named right almost every time; the rarer pieces here are filtered noise
    // and glides rather than recorded cymbals and drums, so for them it is
    // enough that at least half their strokes reach some lane.
    using namespace tamril::drums;
    std::vector<DrumNote> everyLane;
    for (auto a : allOf<AnalysisInstrument>)
    {
        const auto& notes = e.drumEditor.lanes[indexOf (analysisToLane[a])]->notes;
        EXPECT_EQ ((int)notes.size(), e.instrumentAnalysis[a].peaks.size()) << kAnalysisKeyStems[a];
        everyLane.insert (everyLane.end(), notes.begin(), notes.end());
    }
    for (auto a : allOf<AnalysisInstrument>)
    {
        const auto& want = loop.hits[a];
        if (indexOf (a) <= indexOf (analysisHiHats))
            EXPECT_GE (countMatched (want, e.drumEditor.lanes[indexOf (analysisToLane[a])]->notes, 0.03), (int)want.size() * 9 / 10)
                << kAnalysisKeyStems[a];
        else
            EXPECT_GE (countMatched (want, everyLane, 0.03), juce::jmax (1, ((int)want.size() + 1) / 2)) << kAnalysisKeyStems[a];
    }

    // Tempo and grid reach the processor: 120 BPM, beats half a second apart
    // through the first kick.
    EXPECT_NEAR (p.bpm.load(), 120.0, 1.0);
    juce::Array<double> beats;
    {
        const juce::SpinLock::ScopedLockType lock (p.beatTimesLock);
        beats = p.metronomeBeatTimes;
    }
    EXPECT_TRUE (p.metronomeOn.load());
    EXPECT_GE (beats.size(), 36);
    bool onFirstKick = false;
    for (int i = 1; i < beats.size(); ++i)
    {
        EXPECT_NEAR (beats[i] - beats[i - 1], 0.5, 0.02) << i;
        onFirstKick = onFirstKick || std::abs (beats[i] - loop.firstBeat) < 0.03 || std::abs (beats[0] - loop.firstBeat) < 0.03;
    }
    EXPECT_TRUE (onFirstKick);

    // The processor plays the stems and holds the drum stems.
    EXPECT_NE (p.stemReaderSources[0], nullptr);
    for (auto a : allOf<AnalysisInstrument>)
        EXPECT_NE (p.laneReaderSources[a], nullptr) << indexOf (a);
    EXPECT_GT (p.memoryBuffers[1 + (size_t)indexOf (analysisKick)].getNumSamples(), 0);
    return project;
}
} // namespace

TEST_F (CloudEndToEnd, DrumLoopDrumsOnly)
{
    ScopedEnv url ("TAMRIL_SERVER_URL", service->getBaseUrl().toRawUTF8());
    const auto loop = synthesiseNineInstrumentLoop (false);
    ServiceRig s (*service, "DRUMS_ONLY", loop);
    analyseAndCheck (s, loop, "Isolated_Drums", {"drums"});
    EXPECT_EQ (s.rig.e().analysisMode, "DRUMS_ONLY");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ (s.rig.e().stemPaths[(size_t)i], "") << i;
}

TEST_F (CloudEndToEnd, FullMix)
{
    ScopedEnv url ("TAMRIL_SERVER_URL", service->getBaseUrl().toRawUTF8());
    const auto loop = synthesiseNineInstrumentLoop (true);
    ServiceRig s (*service, "FULL_MIX", loop);
    analyseAndCheck (s, loop, "Full_Mixes", {"drums", "bass", "other", "vocals"});
    EXPECT_EQ (s.rig.e().analysisMode, "FULL_MIX");
    EXPECT_NE (s.rig.processor->stemReaderSources[1], nullptr);

    // The analysed song in the results view, on every tab: each tab shows
    // its own content, and the INSTRUMENTAL MIDI sub-tab the card that
    // stands in for it.
    auto& e = s.rig.e();
    using Tab = VexlorAudioProcessorEditor::ActiveTab;
    juce::Image previous;
    for (auto tab : {Tab::aiSummaryTab, Tab::editorExportTab, Tab::sampleExtractorTab})
    {
        e.selectResultTab (tab);
        EXPECT_TRUE (saveScreenshot (e, "results_analysed_tab" + juce::String ((int)tab)).existsAsFile());
        const auto shown = snapshot (e);
        if (previous.isValid())
        {
            EXPECT_TRUE (regionDiffers (previous, shown, e.contentArea)) << (int)tab;
        }
        previous = shown;
    }
    e.selectResultTab (Tab::editorExportTab);
    e.selectSubTab (1);
    EXPECT_TRUE (saveScreenshot (e, "results_analysed_instrumental_midi").existsAsFile());
    const auto card = snapshot (e);
    const auto badge = ResultsViewPainter::comingSoonBadge (e.fullTrackTimelineArea).getSmallestIntegerContainer();
    EXPECT_TRUE (isNear (card.getPixelAt (badge.getX() + 3, badge.getCentreY()), juce::Colour (0xff0b2421), 4));
    e.selectSubTab (0);
}

// clang-format off
TEST_F (CloudEndToEnd, TicketFailures)
{
    ScopedEnv url ("TAMRIL_SERVER_URL", service->getBaseUrl().toRawUTF8());
    ServiceRig s (*service, "DRUMS_ONLY", 10.5);
    runFaultCases (s.rig, {
        { "ticket no answer", { rule ({ { "route", "/get_upload_url" }, { "hang", true } }) },
          { "TAMRIL-000-NET", "Connection failed", "Could not reach the server. Check your internet connection." } },
        { "ticket 503", { rule ({ { "route", "/get_upload_url" }, { "status", 503 } }) },
          { "TAMRIL-503-BUSY", "Servers are currently busy", "All analysis servers are busy. Please try again in a moment." } },
        { "ticket 404", { rule ({ { "route", "/get_upload_url" }, { "status", 404 } }) },
          { "TAMRIL-404-TICKET", "Upload ticket failed", "Could not initialize upload with the server." } },
        { "ticket 200 without body", { rule ({ { "route", "/get_upload_url" }, { "status", 200 }, { "reply", "empty" } }) },
          { "TAMRIL-502-TICKET", "Invalid upload ticket", "The server returned an incomplete upload ticket." } },
    });
}

TEST_F (CloudEndToEnd, UploadAndProcessingFailures)
{
    ScopedEnv url ("TAMRIL_SERVER_URL", service->getBaseUrl().toRawUTF8());
    ServiceRig s (*service, "DRUMS_ONLY", 10.5);
    runFaultCases (s.rig, {
        { "upload 408", { rule ({ { "route", "/upload" }, { "status", 408 } }) },
          { "TAMRIL-408-UPLOAD", "Upload timed out", "Uploading the audio file timed out. Please try again." } },
        { "upload no answer", { rule ({ { "route", "/upload" }, { "hang", true } }) },
          { "TAMRIL-408-UPLOAD", "Upload timed out", "Uploading the audio file timed out. Please try again." } },
        { "upload 201", { rule ({ { "route", "/upload" }, { "status", 201 } }) },
          { "TAMRIL-201-UPLOAD", "Audio upload failed", "Could not upload the audio file to storage." } },
        { "process 504", { rule ({ { "route", "/process" }, { "status", 504 } }) },
          { "TAMRIL-504-TIMEOUT", "Request timed out", "The GPU server took too long to respond." } },
        { "process 500", { rule ({ { "route", "/process" }, { "status", 500 } }) },
          { "TAMRIL-500-GPU", "Analysis rejected", "The GPU server could not start processing this track." } },
    });
}

TEST_F (CloudEndToEnd, PollFailures)
{
    ScopedEnv url ("TAMRIL_SERVER_URL", service->getBaseUrl().toRawUTF8());
    ServiceRig s (*service, "DRUMS_ONLY", 10.5);
    runFaultCases (s.rig, {
        { "five failed polls", { rule ({ { "route", "/status" }, { "method", "POST" }, { "status", 502 } }) },
          { "TAMRIL-502-POLL", "Status check failed", "Lost connection to the server while checking analysis progress." } },
        { "progress -1 with 429", { rule ({ { "route", "/status" }, { "method", "POST" }, { "reply", "fail_job" },
                                            { "message", "All GPU slots taken (429)" } }) },
          { "TAMRIL-503-BUSY", "Servers are currently busy", "All GPU slots taken (429)" } },
    });
}

TEST_F (CloudEndToEnd, DownloadFailuresLeaveTheLibraryUntouched)
{
    ScopedEnv url ("TAMRIL_SERVER_URL", service->getBaseUrl().toRawUTF8());
    ServiceRig s (*service, "DRUMS_ONLY", 10.5);
    const auto outside = s.rig.e().libraryFolder.getParentDirectory();
    runFaultCases (s.rig, {
        { "download 404", { rule ({ { "route", "/download" }, { "status", 404 } }) },
          { "TAMRIL-404-DOWNLOAD", "Result download failed", "Could not download or extract the analysis results." } },
        { "download 200 empty", { rule ({ { "route", "/download" }, { "status", 200 }, { "reply", "empty" } }) },
          { "TAMRIL-200-DOWNLOAD", "Result download failed", "Could not download or extract the analysis results." } },
        { "download not a ZIP", { rule ({ { "route", "/download" }, { "reply", "not_zip" } }) },
          { "TAMRIL-502-ZIP", "Result download failed", "Could not extract analysis archive: " } },
        { "download hostile ZIP", { rule ({ { "route", "/download" }, { "reply", "hostile_zip" } }) },
          { "TAMRIL-502-ZIP", "Result download failed", "Could not extract analysis archive: " } },
    });

    // Nothing of the hostile archive landed beside the library.
    EXPECT_FALSE (outside.getChildFile ("TAMRIL_escaped.txt").exists());
    EXPECT_FALSE (outside.getParentDirectory().getChildFile ("TAMRIL_escaped_deeper.txt").exists());
    EXPECT_FALSE (s.rig.e().libraryFolder.getChildFile ("TAMRIL_escaped_deeper.txt").exists());
}
// clang-format on

TEST_F (CloudEndToEnd, RetryStartsANewJobAndTheOldJobsLateStepIsDropped)
{
    ScopedEnv url ("TAMRIL_SERVER_URL", service->getBaseUrl().toRawUTF8());
    ServiceRig s (*service, "DRUMS_ONLY", 10.5);
    auto& e = s.rig.e();
    auto& overlay = e.analysisErrorOverlay;

    // The first job's processing request answers late; the second job's
    // waits until the faults are cleared.
    addRule (rule ({{"route", "/process"}, {"delay_ms", 1500}, {"times", 1}}));
    addRule (rule ({{"route", "/process"}, {"hang", true}}));

    e.startAnalysisButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.analysisStatusText == "Waking up GPU..."; }));
    const auto firstSong = e.activeSongName;

    // A failure ends the first job while its request is still out; the user retries.
    e.showAnalysisError ("TAMRIL-408-TIMEOUT", "Analysis timed out", "The server took too long to finish analysis. Please try again.");
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.isVisible(); }));
    overlay.retryButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.appState == AppState::analysing && e.analysisStatusText == "Waking up GPU..."; }));
    EXPECT_FALSE (overlay.isVisible());
    const auto secondSong = e.activeSongName;
    const auto secondUpload = e.tempAudioFile;
    EXPECT_NE (secondSong, firstSong);

    // The first job's processing reply comes back now; nothing of it reaches
    // the editor (it would start polling under the first job's name).
    pumpFor (2000);
    EXPECT_FALSE (e.statusPollingActive.load());
    EXPECT_EQ (e.activeSongName, secondSong);
    EXPECT_EQ (e.tempAudioFile, secondUpload);
    EXPECT_EQ (cacheFiles(), juce::Array<juce::File> ({secondUpload}));

    // Released, the second job runs to its result.
    clearFaults();
    ASSERT_TRUE (waitForJobEnd (e));
    EXPECT_EQ (e.appState, AppState::results);
    EXPECT_EQ (e.activeSongName, "Drum Loop");
    EXPECT_EQ (s.rig.desktop().count (Kind::notice), 1);
}

// A service with as many jobs as it takes queued or running answers 503,
// and the analysis ends in the busy code: at the ticket when it is full
// already, at the processing request when the last slot went while the
// audio was on its way.
TEST_F (CloudEndToEnd, AFullServiceEndsTheJobAsBusy)
{
    // A service of its own that takes one job at a time; every job is held
    // before its analysis, so the one it took keeps it full.
    ServiceProcess full ({true, {}, 1});
    ASSERT_TRUE (full.start());
    const int port = full.getPort();
    ScopedEnv url ("TAMRIL_SERVER_URL", full.getBaseUrl().toRawUTF8());
    ServiceRig s (full, "DRUMS_ONLY", 10.5);
    ASSERT_EQ (postJson (port, "/_faults", rule ({{"route", "/_jobs"}, {"hang", true}})).status, 200);

    // Another user's job, sent straight to the service.
    juce::MemoryBlock audio;
    ASSERT_TRUE (s.source.loadFileAsData (audio));
    std::vector<juce::String> taken;
    auto anotherJob = [&]
    {
        const auto job = submitJob (port, "Another User.wav", audio, "application/octet-stream", processBody ("DRUMS_ONLY", 0.0, 10.5));
        EXPECT_TRUE (job.accepted()) << job.ticket.body << job.process.body;
        taken.push_back (job.song);
    };

    anotherJob();
    expectJobFails (s.rig, {"TAMRIL-503-BUSY", "Servers are currently busy", "All analysis servers are busy. Please try again in a moment."},
                    "full at the ticket");

    // Once that job has run, there is room at the ticket; the processing
    // request waits until another job has taken the slot.
    ASSERT_EQ (del (port, "/_faults").status, 200);
    ASSERT_TRUE (pumpUntil ([&]
                            { return jobEnded (jobStatus (port, taken.back())); },
                            30000));
    ASSERT_EQ (postJson (port, "/_faults", rule ({{"route", "/_jobs"}, {"hang", true}})).status, 200);
    ASSERT_EQ (postJson (port, "/_faults", rule ({{"route", "/process"}, {"delay_ms", 2000}, {"times", 1}})).status, 200);
    expectJobFails (s.rig, {"TAMRIL-503-BUSY", "Servers are currently busy", "All GPU analysis slots are busy. Please try again shortly."},
                    "full at the processing request", [&]
                    {
                        ASSERT_TRUE (pumpUntil ([&]
                                                { return (int)get (port, "/_faults").json()["rules"][1]["hits"] == 1; }));
                        anotherJob(); });
    EXPECT_TRUE (full.stop());
}
