// The analysis protocol against the running program, over HTTP on loopback.

#include "service/DrumLoopSynth.h"
#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
using namespace tamril::test;

// These names start the reply's keys, as in kick_onset and kick_peaks. The list below names the
// files in the archive's separated_drums folder, and several differ by a plural: hihats in the
// reply, hihat.flac in the archive.
const char* const kStems[] = {"kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker"};
const char* const kDrumFiles[] = {"kick", "snare", "hihat", "tom", "openhat", "ride", "clap", "crash", "shaker"};

// One service process serves the whole suite. GoogleTest builds a new fixture object for each
// test, so the process and its port are static. Jobs and uploads of one test are therefore still
// in the service when the next one runs, and no test may count on an empty data folder.
class ServiceProtocol : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Started with default options, so without fault injection; the first test relies on that
        // when it expects 404 from /_faults.
        service = std::make_unique<ServiceProcess>();
        ASSERT_TRUE (service->start()) << "could not start " << ServiceProcess::executable().getFullPathName();
        // The service picks a free port itself, so the number is known only once start() has
        // returned true. If the start fails, the assertion above leaves this function and port
        // stays 0.
        port = service->getPort();
    }

    static void TearDownTestSuite()
    {
        // The service ends by the signal it handles and must exit cleanly
        // (under a sanitizer this is where its leak check speaks).
        if (service != nullptr)
        {
            // Stopped explicitly because the destructor could end the process too but could not
            // report how it exited.
            EXPECT_TRUE (service->stop());
        }
        service.reset();
    }

    // Encodes the buffer as a complete audio file in memory, 16-bit FLAC or 24-bit WAV, with as
    // many channels as the buffer has.
    static juce::MemoryBlock encode (const juce::AudioBuffer<float>& audio, double rate, bool flac)
    {
        juce::MemoryBlock block;
        {
            // The writer owns this stream and deletes it. The inner scope ends both before block
            // is returned: only then are the file's header and the block's size final. Returning
            // from inside the scope would hand out an unfinished file.
            auto* stream = new juce::MemoryOutputStream (block, false);
            std::unique_ptr<juce::AudioFormatWriter> writer;
            if (flac)
                writer.reset (juce::FlacAudioFormat().createWriterFor (stream, rate, (unsigned int)audio.getNumChannels(), 16, {}, 5));
            else
                writer.reset (juce::WavAudioFormat().createWriterFor (stream, rate, (unsigned int)audio.getNumChannels(), 24, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        return block;
    }

    // Reads an audio file back into floats. When no registered format recognises the data, the
    // result is an empty buffer and *rate keeps the caller's value, so a caller notices by
    // comparing lengths or rates.
    static juce::AudioBuffer<float> decode (const juce::MemoryBlock& data, double* rate = nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // The stream reads straight from data without copying it, which holds because the reader
        // does not outlive this call.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, false)));
        juce::AudioBuffer<float> out;
        if (reader == nullptr)
            return out;
        out.setSize ((int)reader->numChannels, (int)reader->lengthInSamples);
        reader->read (&out, 0, out.getNumSamples(), 0, true, true);
        if (rate != nullptr)
            *rate = reader->sampleRate;
        return out;
    }

    // Ticket, upload and processing request; returns the song name.
    static juce::String submit (const juce::String& fileName, const juce::MemoryBlock& audio, const std::string& type,
                                const juce::var& processBody)
    {
        // The three requests must come in this order: the ticket gives the address and the key,
        // the upload fills that address, and /process refuses a key that has no upload yet. The
        // checks are EXPECTs since GoogleTest's fatal assertions cannot be used in a function that
        // returns a value.
        auto ticket = postJson (port, "/get_upload_url", obj ({{"filename", fileName}, {"duration", 12.0}}));
        EXPECT_EQ (ticket.status, 200);
        const auto uploadUrl = ticket.json()["upload_url"].toString();
        const auto key = ticket.json()["r2_object_key"].toString();
        // The upload address must lead back to this service, because only its path is used for the
        // upload below.
        EXPECT_TRUE (uploadUrl.startsWith ("http://127.0.0.1:" + juce::String (port) + "/"));
        EXPECT_TRUE (key.startsWith ("uploads/"));

        EXPECT_EQ (put (port, pathOf (uploadUrl), audio, type).status, 200);

        // A juce::var shares its DynamicObject, so this also changes the caller's object, const
        // reference or not. Callers must pass a var that holds an object; they may leave its key
        // empty, as it is replaced here.
        processBody.getDynamicObject()->setProperty ("r2_object_key", key);
        const auto processed = postJson (port, "/process", processBody);
        EXPECT_EQ (processed.status, 200) << processed.body;
        // For example, the key uploads/ab12_Song.wav must give the song name ab12_Song.
        const auto name = processed.json()["song_name"].toString();
        // The name the client derives from the key: its last element without the extension.
        EXPECT_EQ (name, key.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false));
        return name;
    }

    // Polls until the job ends; every running reply must be well formed.
    static juce::var waitForJob (const juce::String& song)
    {
        // Kept outside the lambda so that the last reply survives the polling. After a time-out it
        // is still a running reply, and the caller's own check of progress fails as well.
        juce::var last;
        const bool ended = pumpUntil ([&]
                                      {
            const auto r = postJson (port, "/status", obj ({ { "song_name", song } }));
            EXPECT_EQ (r.status, 200);
            last = r.json();
            // A reply without the member reads as 0.0 and so counts as running: polling goes on
            // until the time-out rather than ending early.
            const double progress = last["progress"];
            EXPECT_FALSE (last["download_url"].toString().isEmpty());
            // The address must already be percent-encoded; a plain blank from a song name such as
            // "My Song" would fail here.
            EXPECT_TRUE (last["download_url"].toString().containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/.-_~%"));
            // Negative means failed and exactly 1.0 means done. A running job stays within 0.0 to
            // 0.95, so a reply of 0.97 is an error: a client could not tell it from a job that is
            // nearly but not quite finished.
            EXPECT_TRUE (progress < 0 || progress == 1.0 || (progress >= 0.0 && progress <= 0.95)) << progress;
            if (progress < 0 || progress >= 1.0)
                return true;
            pumpFor (30);
            return false; },
                                      60000);
        EXPECT_TRUE (ended);
        return last;
    }

    static std::unique_ptr<ServiceProcess> service;
    static int port;
};

std::unique_ptr<ServiceProcess> ServiceProtocol::service;
int ServiceProtocol::port = 0;

// Anything that is not an array, a missing key included, gives an empty vector.
std::vector<double> numbers (const juce::var& v)
{
    std::vector<double> out;
    if (auto* a = v.getArray())
        for (const auto& x : *a)
            out.push_back ((double)x);
    return out;
}

// Equal neighbours pass, and so does an empty list: {1, 1, 2} is ascending, {2, 1} is not. Where a
// list must have content, that needs a check of its own, as for the grid below.
bool ascending (const std::vector<double>& v)
{
    return std::is_sorted (v.begin(), v.end());
}
} // namespace

TEST_F (ServiceProtocol, ConnectionTestVersionAndUnknownRoutes)
{
    // GET on this route is the plain connection test; a job's progress is asked for with POST on
    // the same route.
    EXPECT_EQ (get (port, "/status").status, 200);
    const auto version = get (port, "/version");
    EXPECT_EQ (version.status, 200);
    EXPECT_EQ (version.json()["latest_version"].toString(), "1.0.0");
    EXPECT_EQ (get (port, "/nothing/here").status, 404);
    // The fault control exists only when the service was started for it.
    EXPECT_EQ (postJson (port, "/_faults", obj ({{"route", "/status"}, {"status", 500}})).status, 404);
    // The refused rule would have made this route answer 500, so a 200 shows that it was not taken
    // on.
    EXPECT_EQ (get (port, "/status").status, 200);
}

TEST_F (ServiceProtocol, DrumsOnlyJobFromTicketToDownload)
{
    // The loop's 12 seconds must agree with trim_end and duration in the request, and the frame
    // count, the time text and the stem lengths checked further down follow from it.
    DrumLoopOptions o;
    o.seconds = 12.0;
    o.withBassAndPad = false;
    const auto loop = synthesiseDrumLoop (o);
    // The client uploads the trimmed selection as FLAC under the source file's name.
    const auto song = submit ("My Song.mp3", encode (loop.drums, o.sampleRate, true), "audio/flac",
                              obj ({{"mode", "DRUMS_ONLY"}, {"trim_start", 0.0}, {"trim_end", 12.0}, {"is_pre_trimmed", true}, {"is_whole_song", true}, {"duration", 12.0}}));
    // The service puts a prefix and an underscore before the name and drops the extension. The
    // .mp3 stays without effect although the uploaded bytes are FLAC.
    ASSERT_TRUE (song.endsWith ("_My Song"));

    const auto status = waitForJob (song);
    ASSERT_EQ ((double)status["progress"], 1.0) << status["message"].toString();

    // Every analysis key, well formed.
    const int frames = (int)std::lround (12.0 * 187.5);
    // 12.0 * 187.5 gives 2250 values. Each stem's onset curve below must have the same length, so
    // one index means the same moment in all of them.
    EXPECT_EQ (numbers (status["onset_env"]).size(), (size_t)frames);
    EXPECT_TRUE (ascending (numbers (status["raw_peaks"])));
    for (const char* stem : kStems)
    {
        const auto onset = numbers (status[juce::Identifier (juce::String (stem) + "_onset")]);
        EXPECT_EQ (onset.size(), (size_t)frames) << stem;
        EXPECT_LE (*std::max_element (onset.begin(), onset.end()), 1.0);
        EXPECT_TRUE (ascending (numbers (status[juce::Identifier (juce::String (stem) + "_peaks")]))) << stem;
    }
    EXPECT_GE ((double)status["bpm"], 30.0);
    EXPECT_LE ((double)status["bpm"], 240.0);
    const auto grid = numbers (status["grid"]);
    EXPECT_TRUE (ascending (grid));
    EXPECT_FALSE (grid.empty());
    // Compared exactly, without a tolerance: the anchor must be one of the grid's own values,
    // written with the same digits in the reply.
    EXPECT_TRUE (std::find (grid.begin(), grid.end(), (double)status["anchor_time"]) != grid.end());
    EXPECT_EQ (status["time"].toString(), "0:12");
    // The path is made of the mode, the song without its prefix, and the selection. A range gives
    // a different last folder, as the full-mix test shows.
    EXPECT_EQ (status["stems"]["drums"].toString(), "Isolated_Drums/My Song/Whole_Song/drums.flac");
    EXPECT_TRUE (status["stems"]["bass"].toString().isEmpty()); // a drums-only song
    // Every final reply names a key; before, a drums-only reply lacked the member.
    EXPECT_TRUE (status.getDynamicObject()->hasProperty ("key"));
    EXPECT_TRUE (status["key"].isString());
    // The members must be absent altogether; hasProperty would also find one that is present but
    // null.
    for (const char* clientKey : {"artist", "album", "library_bpm", "user_edits", "user_bpm"})
        EXPECT_FALSE (status.getDynamicObject()->hasProperty (clientKey)) << clientKey;

    // The archive by the given address and by name (blanks percent-encoded) is the same.
    const auto byUrl = get (port, pathOf (status["download_url"].toString()));
    const auto byName = get (port, "/download/" + song.replace (" ", "%20").toStdString());
    ASSERT_EQ (byUrl.status, 200);
    ASSERT_EQ (byName.status, 200);
    EXPECT_EQ (byUrl.body, byName.body);

    // The archive is read in place from this block, so the block has to stay alive as long as zip
    // does. It is declared first and thus destroyed last. zip itself owns and deletes the stream.
    const juce::MemoryBlock zipData (byUrl.body.data(), byUrl.body.size());
    juce::ZipFile zip (new juce::MemoryInputStream (zipData, false), true);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto name = zip.getEntry (i)->filename;
        names.add (name);
        EXPECT_TRUE (name.startsWith ("Isolated_Drums/My Song/Whole_Song/")) << name;
        // The prefix alone is not enough: an entry Isolated_Drums/My Song/Whole_Song/../../x would
        // pass the check above and still unpack outside the project folder.
        EXPECT_FALSE (name.contains ("..") || name.containsChar ('\\') || name.startsWithChar ('/')) << name;
        EXPECT_FALSE (zip.getEntry (i)->isSymbolicLink) << name;
    }
    const juce::String project ("Isolated_Drums/My Song/Whole_Song/");
    EXPECT_TRUE (names.contains (project + "analysis_data.json"));
    EXPECT_TRUE (names.contains (project + "drums.flac"));
    for (const char* f : kDrumFiles)
        EXPECT_TRUE (names.contains (project + "separated_drums/" + f + ".flac")) << f;

    // The analysis file holds exactly the keys of the final reply.
    auto readEntry = [&zip] (const juce::String& name)
    {
        // A name that is not in the archive gives no stream and so an empty block, which then
        // fails as JSON or as audio in the checks that use it.
        juce::MemoryBlock data;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (zip.getIndexOfFileName (name)));
        if (in != nullptr)
            in->readIntoMemoryBlock (data);
        return data;
    };
    const auto fileJson = juce::JSON::parse (readEntry (project + "analysis_data.json").toString());
    ASSERT_NE (fileJson.getDynamicObject(), nullptr);
    // Values are compared as JSON text because two juce::var objects are equal only if they share
    // the same DynamicObject, and nested ones such as stems come from two separate parses. This
    // loop finds wrong values and extra keys in the file.
    for (const auto& p : fileJson.getDynamicObject()->getProperties())
        EXPECT_EQ (juce::JSON::toString (p.value, true), juce::JSON::toString (status[p.name], true)) << p.name.toString();
    // The other direction: each member of the reply must be in the file, apart from the three that
    // describe the job and not the song. Without this loop a key missing from the file would go
    // unnoticed.
    for (const auto& p : status.getDynamicObject()->getProperties())
    {
        if (!juce::StringArray{"progress", "message", "download_url"}.contains (p.name.toString()))
        {
            EXPECT_TRUE (fileJson.getDynamicObject()->hasProperty (p.name)) << p.name.toString();
        }
    }

    // Stems: as long as the selection, at its rate and channel count.
    for (const auto& name : {project + "drums.flac", project + "separated_drums/crash.flac"})
    {
        // Starts at 0 so that a stem that could not be decoded cannot match the expected rate.
        double rate = 0;
        const auto audio = decode (readEntry (name), &rate);
        EXPECT_EQ (rate, o.sampleRate) << name;
        EXPECT_EQ (audio.getNumChannels(), 2) << name;
        EXPECT_EQ (audio.getNumSamples(), loop.drums.getNumSamples()) << name;
    }
}

// Unlike the drums-only test, the client sends the uncut file here, so the service itself must
// find the right samples. Adding the stems up again shows both that the cut is in the right place
// and that the separation loses nothing.
TEST_F (ServiceProtocol, FullMixRangeCutByTheService)
{
    DrumLoopOptions o;
    o.seconds = 14.0;
    auto loop = synthesiseDrumLoop (o);
    loop.mix.applyGain (0.5f); // well inside full scale, so the upload holds it unclipped
    // The whole source file in its own format; the service cuts [1.0, 12.5).
    const auto song = submit ("Full Track.wav", encode (loop.mix, o.sampleRate, false), "application/octet-stream",
                              obj ({{"mode", "FULL_MIX"}, {"trim_start", 1.0}, {"trim_end", 12.5}, {"is_pre_trimmed", false}, {"is_whole_song", false}, {"duration", 11.5}}));
    const auto status = waitForJob (song);
    ASSERT_EQ ((double)status["progress"], 1.0) << status["message"].toString();
    EXPECT_FALSE (status["key"].toString().isEmpty());
    // The selection lasts 11.5 seconds and the text says 0:11, so the seconds are cut off and not
    // rounded.
    EXPECT_EQ (status["time"].toString(), "0:11");

    // The range in the folder name has two decimals, so 1.0 and 12.5 become 1.00s-12.50s.
    const juce::String project ("Full_Mixes/Full Track/Range_1.00s-12.50s/");
    for (const char* stem : {"drums", "bass", "other", "vocals"})
        EXPECT_EQ (status["stems"][stem].toString(), project + stem + ".flac");

    const auto zipReply = get (port, pathOf (status["download_url"].toString()));
    ASSERT_EQ (zipReply.status, 200);
    const juce::MemoryBlock zipData (zipReply.body.data(), zipReply.body.size());
    juce::ZipFile zip (new juce::MemoryInputStream (zipData, false), true);

    // The four stems add up to the selection.
    const int start = (int)std::lround (1.0 * o.sampleRate), length = (int)std::lround (11.5 * o.sampleRate);
    // Start and length are in samples: at 44100 Hz, for instance, they would be 44100 and 507150.
    juce::AudioBuffer<float> sum (2, length);
    sum.clear();
    for (const char* stem : {"drums", "bass", "other", "vocals"})
    {
        juce::MemoryBlock data;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (zip.getIndexOfFileName (project + stem + ".flac")));
        // Fatal, as a missing stem leaves nothing to read from in the next step.
        ASSERT_NE (in, nullptr) << stem;
        in->readIntoMemoryBlock (data);
        const auto audio = decode (data);
        // Must hold before the addition below, which reads length samples from the decoded stem.
        ASSERT_EQ (audio.getNumSamples(), length) << stem;
        for (int c = 0; c < 2; ++c)
            sum.addFrom (c, 0, audio, c, 0, length);
    }
    // The largest difference over both channels decides, so a single wrong sample is enough to
    // fail. The sum begins at the selection, hence sum[0] is compared with mix[start].
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            worst = std::max (worst, std::abs (sum.getSample (c, i) - loop.mix.getSample (c, start + i)));
    // The tolerance is a thousandth of full scale, which leaves room for the rounding of samples
    // in the encoded files.
    EXPECT_LT (worst, 1.0e-3f);
}

TEST_F (ServiceProtocol, BadInputIsRefusedAndTheServiceKeepsServing)
{
    // The hostile name is not refused: the ticket is granted, and what matters is the key made
    // from it.
    const auto ticket = postJson (port, "/get_upload_url", obj ({{"filename", "../../outside/escape.wav"}, {"duration", 12.0}}));
    ASSERT_EQ (ticket.status, 200);
    const auto key = ticket.json()["r2_object_key"].toString();
    // The file name cannot add path elements to the key.
    EXPECT_EQ (key.fromFirstOccurrenceOf ("uploads/", false, false).containsChar ('/'), false) << key;

    // Builds a request that is valid apart from what a case changes on purpose; duration always
    // follows from the two ends of the selection.
    auto processBody = [&] (const juce::String& k, const juce::String& mode, double from, double to)
    {
        return obj ({{"r2_object_key", k}, {"mode", mode}, {"trim_start", from}, {"trim_end", to}, {"is_pre_trimmed", true}, {"is_whole_song", true}, {"duration", to - from}});
    };

    struct Case
    {
        const char* what;
        Reply reply;
        int expected;
    };
    // The requests are sent while this list is being built, in the order written, and the replies
    // are checked only afterwards. Keep the order in mind when adding a case: those using key
    // expect that no upload has succeeded for it, and the empty one is refused.
    const Case cases[] = {
        {"ticket body that is not JSON", post (port, "/get_upload_url", "filename=x"), 400},
        {"ticket without a file name", postJson (port, "/get_upload_url", obj ({{"duration", 3.0}})), 400},
        {"upload to an unknown address", put (port, "/upload/0123456789abcdef0123456789abcdef", juce::MemoryBlock (10, true), "audio/flac"), 404},
        {"empty upload", put (port, pathOf (ticket.json()["upload_url"].toString()), {}, "audio/flac"), 400},
        {"unknown key", postJson (port, "/process", processBody ("uploads/none.mp3", "FULL_MIX", 0, 20)), 400},
        {"unknown mode", postJson (port, "/process", processBody (key, "KARAOKE", 0, 20)), 400},
        {"selection under 10 s", postJson (port, "/process", processBody (key, "FULL_MIX", 0, 9.5)), 400},
        {"selection over 600.05 s", postJson (port, "/process", processBody (key, "FULL_MIX", 0, 600.2)), 400},
        {"processing before the upload", postJson (port, "/process", processBody (key, "FULL_MIX", 0, 20)), 400},
        {"oversized body", post (port, "/process", std::string (200000, ' ')), 400},
        // Before: the parser went one stack level deeper per "[", and this body ended the service.
        {"body nested deeper than any request", post (port, "/status", std::string (64 * 1024, '[')), 400},
        {"status without a body", post (port, "/status", ""), 400},
        {"song name with path characters", postJson (port, "/status", obj ({{"song_name", "../../etc/passwd"}})), 400},
        {"download with path characters", get (port, "/download/..%2F..%2Fetc%2Fpasswd"), 400},
        {"status of an unknown song", postJson (port, "/status", obj ({{"song_name", "12345678_Nobody"}})), 404},
        {"download of an unknown song", get (port, "/download/12345678_Nobody"), 404},
        // Before: the name's bytes were taken as UTF-8 unchecked: a lead byte stepped the service past the
        // end of the text, and an overlong "/" (C0 AF) read as a path character.
        {"download of a name that is no UTF-8", get (port, "/download/12345678_%AB%FF%B1%B8"), 404},
        {"download of an overlong slash", get (port, "/download/12345678_%C0%AFx"), 404},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.reply.status, c.expected) << c.what;
        // A refusal must explain itself in a JSON body as well, whether it is a 400 or a 404.
        EXPECT_NE (c.reply.json()["error"].toString(), "") << c.what << ": " << c.reply.body;
    }

    // An upload that is not audio, and audio shorter than its claimed selection, fail as jobs.
    const juce::String text ("this is no audio at all");
    // The upload and the processing request are both accepted with 200, which submit() checks;
    // that the bytes are no audio comes out only in the job. The empty key is filled in by
    // submit().
    const auto notAudio = submit ("notes.mp3", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), "application/octet-stream",
                                  processBody ({}, "DRUMS_ONLY", 0, 12));
    const auto failed = waitForJob (notAudio);
    EXPECT_EQ ((double)failed["progress"], -1.0);
    EXPECT_TRUE (failed["message"].toString().contains ("not audio")) << failed["message"].toString();

    // The request claims 12 seconds and so passes the limit of 10, but the file holds only 6. The
    // length that counts is the one found in the audio, and the job fails on it.
    DrumLoopOptions o;
    o.seconds = 6.0;
    o.withBassAndPad = false;
    const auto shortLoop = synthesiseDrumLoop (o);
    const auto tooShort = submit ("short.flac", encode (shortLoop.drums, o.sampleRate, true), "audio/flac",
                                  processBody ({}, "DRUMS_ONLY", 0, 12));
    const auto shortStatus = waitForJob (tooShort);
    EXPECT_EQ ((double)shortStatus["progress"], -1.0);
    EXPECT_TRUE (shortStatus["message"].toString().contains ("shorter than 10 seconds"));

    // Still serving, and nothing was written beside its data folder.
    EXPECT_EQ (get (port, "/status").status, 200);
    // With default options the data folder sits in a temporary folder next to the port file, so
    // data and port are the only names allowed there.
    const auto scratch = service->getDataFolder().getParentDirectory();
    for (const auto& f : scratch.findChildFiles (juce::File::findFilesAndDirectories, false))
        EXPECT_TRUE (f.getFileName() == "data" || f.getFileName() == "port") << f.getFullPathName();
    // Where the name's two steps up would lead depends on the folder they start from. From
    // data/uploads they reach this temporary folder, which the loop above covers; from data they
    // reach its parent, which is looked at here.
    EXPECT_FALSE (scratch.getParentDirectory().getChildFile ("outside").exists());
}

TEST (ServiceCommandLine, HelpDocumentsTheOptions)
{
    juce::ChildProcess p;
    ASSERT_TRUE (p.start (juce::StringArray{ServiceProcess::executable().getFullPathName(), "--help"}));
    // The output is read to its end before the wait. A child that fills the pipe while nobody
    // reads would block and not finish.
    const auto text = p.readAllProcessOutput();
    p.waitForProcessToFinish (5000);
    for (const char* option : {"--port", "--data-dir", "--port-file", "--fault-injection", "--host", "--max-jobs", "/_faults", "/_jobs", "hostile_zip"})
        EXPECT_TRUE (text.contains (option)) << option;
    EXPECT_EQ (p.getExitCode(), 0u);

    juce::ChildProcess bad;
    // A port that is not a number must end the program with status 2, and not let it start on some
    // other port.
    ASSERT_TRUE (bad.start (juce::StringArray{ServiceProcess::executable().getFullPathName(), "--port", "notaport"}));
    bad.readAllProcessOutput();
    bad.waitForProcessToFinish (5000);
    EXPECT_EQ (bad.getExitCode(), 2u);
}
