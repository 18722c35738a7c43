// Accuracy of the local analysis service on songs with exact ground truth.
// The kits of the system's sound packages fall into three groups that share
// no recording (tests/service/KitCatalogue.h); each group is played alone
// (DRUMS_ONLY) and under a band (FULL_MIX). Runs the real service program
// over its HTTP protocol on loopback and prints, per group and mode and as
// the mean over the groups, the F-measure of each drum class's hits within
// +-30 ms (found and played hits paired one to one; ghost notes count
// neither for nor against it and are reported apart); the tempo within 4 %;
// whether bar 1 sits on a true downbeat (+-30 ms); the SDR of the drum stem
// in full mixes (against the same song's drums rendered alone); and the
// real-time factor (processing time / audio length).
//
//     service_accuracy_bench [--songs N] [--seconds S] [--groups 0,1,2]
//                            [--mode both|drums|mix] [--service PROGRAM]
//                            [--keep DIR] [--verbose]
//
// --service runs another service program (an older build, say) on the same
// songs, for a comparison. The songs' seeds are the benchmark's own: no test
// plays them. For the 2-core figure run it under taskset -c 0,1 (the service
// inherits it).

#include "StemSdr.h"
#include "service/TrainingSong.h"
#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

using namespace tamril::test;

namespace
{
using tamril::bench::sdr;

// Indexed by drum class, so both tables must keep the class order. These keys, with _peaks added,
// are the fields read from the service's status, so they must match its spelling; they also label
// the matrices. kNames is only for the printed class tables.
const char* const kKeys[kNumDrumClasses] = {"kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker"};
const char* const kNames[kNumDrumClasses] = {"kick", "snare", "closed hi-hat", "toms", "open hat", "ride", "clap", "crash", "shaker"};

struct Counts
{
    // Pairs, found hits without a played one, and played hits that were not found.
    int tp = 0, fp = 0, fn = 0;
    int ghosts = 0, ghostsFound = 0; // ghost notes played, and found (neither right nor wrong in the F)
    // Sums raw counts, so that an F taken afterwards weighs each hit alike and not each song.
    void add (const Counts& o)
    {
        tp += o.tp;
        fp += o.fp;
        fn += o.fn;
        ghosts += o.ghosts;
        ghostsFound += o.ghostsFound;
    }
    // The F-measure straight from the counts: tp 8, fp 2 and fn 4 give 16 / 22 = 0.727. A class
    // neither played nor found scores 1, since nothing was wrong; without any pair but with errors
    // it scores 0.
    double f() const { return tp == 0 ? (fp + fn == 0 ? 1.0 : 0.0) : 2.0 * tp / (2.0 * tp + fp + fn); }
};

// Pairs found hits one to one with hits played within the tolerance, as many
// pairs as there can be: each found hit in time order takes the earliest hit
// played that is still open in its window. Returns the found hits left over.
std::vector<double> pairUp (const std::vector<double>& found, const std::vector<double>& truth, int& paired, double tolerance)
{
    // Both lists must ascend, because j only moves forward. Taking the earliest open hit, not the
    // nearest, is what gets the most pairs: with hits at 1.00 and 1.03 and finds at 1.02 and 1.04,
    // the first find takes 1.00 and leaves 1.03 for the second. Taking the nearest would leave
    // 1.04 without a partner.
    std::vector<double> left;
    size_t j = 0;
    paired = 0;
    for (const double d : found)
    {
        // Hits before this window are also before the window of each later find, so they can be
        // passed for good.
        while (j < truth.size() && truth[j] < d - tolerance)
            ++j;
        if (j < truth.size() && truth[j] <= d + tolerance)
        {
            ++paired;
            ++j;
        }
        else
            left.push_back (d);
    }
    return left;
}

// Found hits against the hits played (ascending). Ghost notes (a subset of
// truth) are optional: a found hit at one counts neither way, a missed one is
// no miss; they are counted apart. With no ghosts given every hit counts.
Counts match (const std::vector<double>& found, const std::vector<double>& truth, const std::vector<double>& ghosts = {},
              std::vector<double>* falseHits = nullptr, double tolerance = 0.03)
{
    // The hits that must be found. The difference compares times exactly, so a ghost note has to
    // carry the very same value in both lists, and both must be sorted.
    std::vector<double> strokes;
    std::set_difference (truth.begin(), truth.end(), ghosts.begin(), ghosts.end(), std::back_inserter (strokes));
    Counts c;
    // Real strokes go first, so a find near both a stroke and a ghost note counts as right; only
    // leftovers may be excused by a ghost note. Hits at 1.0, 1.2 (ghost) and 1.4 with finds at
    // 1.01, 1.21 and 1.6 give tp 1, ghostsFound 1, fp 1 and fn 1.
    const auto rest = pairUp (found, strokes, c.tp, tolerance);
    const auto wrong = pairUp (rest, ghosts, c.ghostsFound, tolerance);
    c.fp = (int)wrong.size();
    if (falseHits != nullptr)
        *falseHits = wrong;
    c.fn = (int)strokes.size() - c.tp;
    c.ghosts = (int)ghosts.size();
    return c;
}

// Turns a JSON array into sorted times. Anything that is not an array, such as an absent field,
// gives an empty list, so the class then counts as not found at all.
std::vector<double> numbers (const juce::var& v)
{
    std::vector<double> out;
    if (auto* a = v.getArray())
        for (const auto& x : *a)
            out.push_back ((double)x);
    // Pairing and the binary searches in run() rely on ascending times, so the order in the reply
    // does not matter.
    std::sort (out.begin(), out.end());
    return out;
}

juce::MemoryBlock flac (const juce::AudioBuffer<float>& audio, double rate)
{
    juce::MemoryBlock block;
    {
        // The writer owns the memory stream. The inner scope destroys both before the block is
        // returned, so that the encoder's last data has reached it.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::FlacAudioFormat().createWriterFor (
            new juce::MemoryOutputStream (block, false), rate, (unsigned int)audio.getNumChannels(), 24, {}, 3));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return block;
}

// Decodes one FLAC entry of the result archive. Returns an empty buffer if the entry is absent,
// cannot be opened or is not readable as FLAC.
juce::AudioBuffer<float> decode (juce::ZipFile& zip, const juce::String& name)
{
    juce::AudioBuffer<float> out;
    const int index = zip.getIndexOfFileName (name);
    if (index < 0)
        return out;
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
    if (stream == nullptr)
        return out;
    juce::MemoryBlock data;
    stream->readIntoMemoryBlock (data);
    std::unique_ptr<juce::AudioFormatReader> reader (juce::FlacAudioFormat().createReaderFor (new juce::MemoryInputStream (data, true), true));
    if (reader == nullptr)
        return out;
    // The buffer takes the channel count and length of the file, so the stem arrives as the
    // service delivered it.
    out.setSize ((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    return out;
}

struct SongResult
{
    juce::String kit, description;
    int group = 0;
    // ok stays false until run() has got through all its steps; the tables skip results without
    // it.
    bool fullMix = false, ok = false;
    juce::String error;
    std::array<Counts, kNumDrumClasses> counts{};    // ghost notes optional
    std::array<Counts, kNumDrumClasses> allCounts{}; // every hit played counts
    double bpm = 0, trueBpm = 0;
    // tempoOctave also accepts double and half the true tempo and includes the exact case, so it
    // holds whenever tempoRight does.
    bool tempoRight = false, tempoOctave = false;
    double anchorError = 0; // seconds to the nearest true downbeat
    // Set for full mixes only. mixSdr scores the untouched mix as if it were the drum stem, the
    // baseline that drumSdr is to be read against.
    double drumSdr = 0, mixSdr = 0;
    // Length of the audio and time the service took, both in seconds; their ratio is the real-time
    // factor.
    double seconds = 0, processing = 0;
    // Per class played, how often each class was found within 30 ms (last column: none).
    std::array<std::array<int, kNumDrumClasses + 1>, kNumDrumClasses> confusion{};
    // Per class found, its false hits with each class played within 30 ms (last column: none).
    std::array<std::array<int, kNumDrumClasses + 1>, kNumDrumClasses> falseHits{};
};

struct Client
{
    int port;

    // Takes one song through the service as a client would: ask for an upload place, upload, start
    // the job, poll it, download the archive. Then it scores the reply against the song's ground
    // truth. On a failed step it returns false with r.error set and r.ok still false. drumsAlone
    // is used only as the reference for full mixes.
    bool run (const RenderedSong& p, const juce::AudioBuffer<float>& drumsAlone, bool fullMix, const juce::String& name, SongResult& r,
              const juce::File& keep)
    {
        const auto& audio = p.audio;
        const double seconds = audio.getNumSamples() / p.sampleRate;
        r.seconds = seconds;
        const auto data = flac (audio, p.sampleRate);
        // The reply carries both the address to upload to and the object key that the process
        // request has to name.
        const auto ticket = postJson (port, "/get_upload_url", obj ({{"filename", name + ".flac"}, {"duration", seconds}}));
        if (ticket.status != 200)
            return fail (r, "ticket " + juce::String (ticket.status));
        if (put (port, pathOf (ticket.json()["upload_url"].toString()), data, "audio/flac").status != 200)
            return fail (r, "upload failed");
        // The clock starts after the upload and stops before the download, so the real-time factor
        // covers the job from its request to the status that reports it done.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        // The trim range spans the whole song, so the times found can be compared with the ground
        // truth without an offset.
        const auto processed = postJson (port, "/process", obj ({{"r2_object_key", ticket.json()["r2_object_key"]}, {"mode", fullMix ? "FULL_MIX" : "DRUMS_ONLY"}, {"trim_start", 0.0}, {"trim_end", seconds}, {"is_pre_trimmed", true}, {"is_whole_song", true}, {"duration", seconds}}));
        if (processed.status != 200)
            return fail (r, "process " + juce::String (processed.status) + " " + juce::String (processed.body));
        const auto song = processed.json()["song_name"].toString();
        juce::var status;
        for (;;)
        {
            status = postJson (port, "/status", obj ({{"song_name", song}})).json();
            // Below 0 means failed and 1 or more means done. A reply without this field reads as
            // 0, so polling goes on until the time limit.
            const double progress = status["progress"];
            if (progress < 0)
                return fail (r, "job failed: " + status["message"].toString());
            if (progress >= 1.0)
                break;
            // Short against a job's length, since the wait between two polls adds to the measured
            // processing time.
            juce::Thread::sleep (10);
            // Gives up after 600000 ms, that is ten minutes, so that a stuck job cannot hold up
            // the benchmark for ever.
            if (juce::Time::getMillisecondCounterHiRes() - started > 600000)
                return fail (r, "job timed out");
        }
        r.processing = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        const auto download = get (port, pathOf (status["download_url"].toString()));
        if (download.status != 200)
            return fail (r, "download " + juce::String (download.status));
        const juce::MemoryBlock zipData (download.body.data(), download.body.size());
        if (keep != juce::File())
            keep.getChildFile (name + ".zip").replaceWithData (zipData.getData(), zipData.getSize());
        // The stream reads zipData in place without a copy, so zipData must outlive the archive;
        // being declared earlier, it does.
        juce::ZipFile zip (new juce::MemoryInputStream (zipData, false), true);

        // Kept for all classes, because the confusion count further down looks up each played hit
        // among the finds of each class.
        std::array<std::vector<double>, kNumDrumClasses> found;
        for (int c = 0; c < kNumDrumClasses; ++c)
        {
            found[(size_t)c] = numbers (status[juce::Identifier (juce::String (kKeys[c]) + "_peaks")]);
            std::vector<double> wrong;
            // Scored twice: here with ghost notes optional, which also yields the false hits, and
            // on the next line with each ghost note required like any other hit.
            r.counts[(size_t)c] = match (found[(size_t)c], p.hits[(size_t)c], p.ghosts[(size_t)c], &wrong);
            r.allCounts[(size_t)c] = match (found[(size_t)c], p.hits[(size_t)c]);
            for (const double t : wrong)
            {
                bool any = false;
                for (int d = 0; d < kNumDrumClasses; ++d)
                {
                    const auto& played = p.hits[(size_t)d];
                    // The first hit played at or after the start of the window; it is inside if it
                    // is also no later than the end. For a false hit at 2.00 that means a hit from
                    // 1.97 to 2.03.
                    const auto it = std::lower_bound (played.begin(), played.end(), t - 0.03);
                    if (it != played.end() && *it <= t + 0.03)
                    {
                        // The class itself can turn up here too: a second find at a stroke that is
                        // already paired is a false hit next to its own class.
                        ++r.falseHits[(size_t)c][(size_t)d];
                        any = true;
                    }
                }
                if (!any)
                    ++r.falseHits[(size_t)c][kNumDrumClasses];
            }
        }
        // Unlike match(), this does not pair one to one. Hits at 1.00 and 1.02 with a single find
        // at 1.01 both count as found here, while tp would be 1, so the diagonal can exceed the
        // true positives.
        for (int c = 0; c < kNumDrumClasses; ++c)
            for (const double t : p.hits[(size_t)c])
            {
                bool any = false;
                for (int d = 0; d < kNumDrumClasses; ++d)
                {
                    const auto it = std::lower_bound (found[(size_t)d].begin(), found[(size_t)d].end(), t - 0.03);
                    if (it != found[(size_t)d].end() && *it <= t + 0.03)
                    {
                        ++r.confusion[(size_t)c][(size_t)d];
                        any = true;
                    }
                }
                if (!any)
                    ++r.confusion[(size_t)c][kNumDrumClasses];
            }
        r.trueBpm = p.bpm;
        r.bpm = status["bpm"];
        // Relative to the true tempo: at 120 bpm, 115.2 to 124.8 pass.
        r.tempoRight = std::abs (r.bpm / p.bpm - 1.0) <= 0.04;
        // At a true 120 bpm a result of 61 passes through the factor 0.5, as 61 / 60 is 1.7 % off.
        for (const double f : {1.0, 2.0, 0.5})
            r.tempoOctave = r.tempoOctave || std::abs (r.bpm / (p.bpm * f) - 1.0) <= 0.04;
        const double anchor = status["anchor_time"];
        // Stays this large if the song has no downbeats, and then counts as off the downbeat.
        r.anchorError = 1.0e9;
        for (const double d : p.downbeats)
            r.anchorError = std::min (r.anchorError, std::abs (anchor - d));

        juce::String project;
        // The stems lie beside analysis_data.json in the archive, so its entry name gives their
        // folder, slash included: song/analysis_data.json leads to song/drums.flac.
        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (zip.getEntry (i)->filename.endsWith ("analysis_data.json"))
                project = zip.getEntry (i)->filename.upToLastOccurrenceOf ("/", true, false);
        if (fullMix)
        {
            const auto drums = decode (zip, project + "drums.flac");
            // The reference is the same song rendered without the band. Songs played as drums
            // alone skip this and keep both values at 0, which the tables leave out.
            r.drumSdr = sdr (drumsAlone, drums);
            r.mixSdr = sdr (drumsAlone, p.audio);
        }
        // Set last, so that a song that failed on the way never enters the tables with half its
        // values.
        r.ok = true;
        return true;
    }

    // Lets run() record the reason and leave in one return statement.
    static bool fail (SongResult& r, const juce::String& m)
    {
        r.error = m;
        return false;
    }
};

// Takes a copy because it sorts. With an even number of values it gives the upper middle one: 3
// for 1, 2, 3 and 4. An empty list gives 0.
double median (std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

struct Summary
{
    // False when not a single song of the group and mode succeeded; printMeans then leaves the
    // group out instead of averaging in zeros.
    bool any = false;
    std::array<double, kNumDrumClasses> f{};
    // Marks classes with at least one hit other than ghost notes. The F of the others says nothing
    // about finding them, so it must not enter the mean over the groups.
    std::array<bool, kNumDrumClasses> played{};
    double tempo = 0, anchor = 0, drumSdr = 0, rtf = 0, worstRtf = 0;
    bool hasMixes = false;
};

// An empty list gives 0 rather than a division by zero, so callers check beforehand where 0 could
// pass for a result.
double mean (const std::vector<double>& v)
{
    double s = 0;
    for (const double x : v)
        s += x;
    return v.empty() ? 0.0 : s / (double)v.size();
}

// Prints the Markdown tables for a set of results and returns the figures that printMeans
// averages. matrices adds the two class-by-class tables.
Summary printTable (const std::vector<SongResult>& results, const juce::String& title, bool matrices)
{
    Summary summary;
    std::array<Counts, kNumDrumClasses> total{}, totalAll{};
    int songs = 0, right = 0, octave = 0, anchorsOnDownbeat = 0;
    std::vector<double> anchors, drumSdr, mixSdr, rtf;
    for (const auto& r : results)
    {
        if (!r.ok)
            continue;
        ++songs;
        for (int c = 0; c < kNumDrumClasses; ++c)
        {
            // Counts are pooled before the F is taken. A song with 10 hits all found and one with
            // 2 hits both missed give 20 / 22 = 0.909, where the mean of their F values would be
            // 0.5.
            total[(size_t)c].add (r.counts[(size_t)c]);
            totalAll[(size_t)c].add (r.allCounts[(size_t)c]);
        }
        right += r.tempoRight ? 1 : 0;
        octave += r.tempoOctave ? 1 : 0;
        // Kept in milliseconds for printing, while the test below compares the original seconds.
        anchors.push_back (r.anchorError * 1000.0);
        anchorsOnDownbeat += r.anchorError <= 0.03 ? 1 : 0;
        if (r.fullMix)
        {
            drumSdr.push_back (r.drumSdr);
            mixSdr.push_back (r.mixSdr);
        }
        rtf.push_back (r.processing / r.seconds);
    }
    // Prints nothing when no song succeeded. Past this point songs is at least 1 and rtf is not
    // empty, which the percentages and max_element rely on.
    if (songs == 0)
        return summary;
    std::printf ("\n### %s (%d songs)\n\n", title.toRawUTF8(), songs);
    std::printf ("| class | F (+-30 ms) | precision | recall | hits played | ghost notes found | F, ghost notes counted |\n"
                 "|---|---|---|---|---|---|---|\n");
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        const auto& t = total[(size_t)c];
        // Both fall back to 0 where there is nothing to divide by.
        const double p = t.tp + t.fp > 0 ? t.tp / (double)(t.tp + t.fp) : 0.0, rc = t.tp + t.fn > 0 ? t.tp / (double)(t.tp + t.fn) : 0.0;
        const auto ghosts = t.ghosts > 0 ? juce::String (t.ghostsFound) + " of " + juce::String (t.ghosts) : juce::String ("-");
        // The number of hits played is tp + fn and so leaves out ghost notes, which have their own
        // column.
        std::printf ("| %s | %.3f | %.3f | %.3f | %d | %s | %.3f |\n", kNames[c], t.f(), p, rc, t.tp + t.fn, ghosts.toRawUTF8(),
                     totalAll[(size_t)c].f());
        summary.f[(size_t)c] = t.f();
        summary.played[(size_t)c] = t.tp + t.fn > 0;
    }
    // Sums one of the two matrices over the successful songs. The pointer to member picks which,
    // since both have the same shape: a row per class and one more column for none.
    auto printMatrix = [&results] (auto member, const char* heading, const char* rowName)
    {
        std::array<std::array<int, kNumDrumClasses + 1>, kNumDrumClasses> sum{};
        for (const auto& r : results)
            if (r.ok)
                for (int c = 0; c < kNumDrumClasses; ++c)
                    for (int d = 0; d <= kNumDrumClasses; ++d)
                        sum[(size_t)c][(size_t)d] += (r.*member)[(size_t)c][(size_t)d];
        std::printf ("\n%s:\n\n| %s |", heading, rowName);
        for (int d = 0; d < kNumDrumClasses; ++d)
            std::printf (" %s |", kKeys[d]);
        // Ends the heading and starts the rule with the row-name column; the loop adds one cell
        // for each class and one for none.
        std::printf (" none |\n|---|");
        for (int d = 0; d <= kNumDrumClasses; ++d)
            std::printf ("---|");
        std::printf ("\n");
        for (int c = 0; c < kNumDrumClasses; ++c)
        {
            std::printf ("| %s |", kKeys[c]);
            for (int d = 0; d <= kNumDrumClasses; ++d)
                std::printf (" %d |", sum[(size_t)c][(size_t)d]);
            std::printf ("\n");
        }
    };
    if (matrices)
    {
        printMatrix (&SongResult::confusion, "Found within 30 ms of each hit played (rows: played; a hit may be found as several classes)", "played");
        printMatrix (&SongResult::falseHits, "False hits and what was played within 30 ms of them (rows: found; several classes may be near)", "found");
    }
    std::printf ("\n| measure | value |\n|---|---|\n");
    std::printf ("| tempo within 4 %% | %d of %d (%.0f %%) |\n", right, songs, 100.0 * right / songs);
    std::printf ("| tempo within 4 %%, double or half allowed | %d of %d (%.0f %%) |\n", octave, songs, 100.0 * octave / songs);
    std::printf ("| anchor on a true downbeat (+-30 ms) | %d of %d |\n", anchorsOnDownbeat, songs);
    std::printf ("| anchor error to nearest downbeat, median / mean | %.1f ms / %.1f ms |\n", median (anchors), mean (anchors));
    // Only with full mixes present, as a mean over no songs would print as 0 dB.
    if (!drumSdr.empty())
        std::printf ("| drums SDR in full mixes, mean (the mix itself: %.1f dB) | %.2f dB |\n", mean (mixSdr), mean (drumSdr));
    std::printf ("| real-time factor, mean / worst | %.3f / %.3f |\n", mean (rtf), *std::max_element (rtf.begin(), rtf.end()));
    summary.any = true;
    summary.tempo = (double)right / songs;
    summary.anchor = (double)anchorsOnDownbeat / songs;
    summary.hasMixes = !drumSdr.empty();
    summary.drumSdr = mean (drumSdr);
    summary.rtf = mean (rtf);
    summary.worstRtf = *std::max_element (rtf.begin(), rtf.end());
    return summary;
}

// The mean over the groups of each group's figures.
void printMeans (const std::vector<Summary>& groups, const juce::String& title)
{
    // Points into the caller's vector, which must stay unchanged while this runs. Each group then
    // weighs the same, however many of its songs succeeded.
    std::vector<const Summary*> s;
    for (const auto& g : groups)
        if (g.any)
            s.push_back (&g);
    if (s.empty())
        return;
    std::printf ("\n### %s: mean over %zu groups\n\n| measure | value |\n|---|---|\n", title.toRawUTF8(), s.size());
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        std::vector<double> f;
        // Each class is averaged over the groups that played it, so its mean may rest on fewer
        // groups than the heading names. A dash means that none did.
        for (const auto* g : s)
            if (g->played[(size_t)c])
                f.push_back (g->f[(size_t)c]);
        std::printf ("| F %s | %s |\n", kNames[c], f.empty() ? "-" : juce::String (mean (f), 3).toRawUTF8());
    }
    std::vector<double> tempo, anchor, sdrs, rtf, worst;
    for (const auto* g : s)
    {
        tempo.push_back (g->tempo);
        anchor.push_back (g->anchor);
        if (g->hasMixes)
            sdrs.push_back (g->drumSdr);
        rtf.push_back (g->rtf);
        worst.push_back (g->worstRtf);
    }
    std::printf ("| tempo within 4 %% | %.0f %% of songs |\n| anchor on a true downbeat | %.0f %% of songs |\n", 100.0 * mean (tempo),
                 100.0 * mean (anchor));
    if (!sdrs.empty())
        std::printf ("| drum stem SDR in full mixes | %.2f dB |\n", mean (sdrs));
    // The worst factor is the largest of the groups' worst values, not their mean.
    std::printf ("| real-time factor, mean / worst | %.3f / %.3f |\n", mean (rtf), *std::max_element (worst.begin(), worst.end()));
}
} // namespace

// For each group, starts a service, renders its songs, sends them in the chosen modes and stops
// the service; all tables are printed at the end from the collected results. Returns 1 if a
// service does not start or a song cannot be rendered.
int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    // Returns the argument after the name, or the fallback if the name is absent or comes last.
    // The first occurrence wins, and unknown options are ignored.
    auto option = [&args] (const juce::String& name, const juce::String& fallback)
    {
        const int i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const int songsPerMode = option ("--songs", "8").getIntValue();
    const double seconds = option ("--seconds", "30").getDoubleValue();
    const auto mode = option ("--mode", "both");
    const bool verbose = args.contains ("--verbose");
    const auto here = juce::File::getCurrentWorkingDirectory();
    // Without the option this stays an empty File, which the heading reports as the service of
    // this build.
    const auto program = option ("--service", {}).isNotEmpty() ? here.getChildFile (option ("--service", {})) : juce::File();
    std::vector<int> groups;
    for (const auto& g : juce::StringArray::fromTokens (option ("--groups", "0,1,2"), ",", {}))
        if (g.trim().isNotEmpty())
            groups.push_back (g.getIntValue());
    juce::File keep;
    if (option ("--keep", {}).isNotEmpty())
    {
        keep = here.getChildFile (option ("--keep", {}));
        keep.createDirectory();
    }

    auto& fonts = SoundFontLibrary::shared();
    std::vector<SongResult> results;
    std::printf ("## Analysis service accuracy: %d songs of %.0f s per group and mode; service %s\n", songsPerMode, seconds,
                 program == juce::File() ? "of this build" : program.getFullPathName().toRawUTF8());
    std::fflush (stdout);
    for (const int group : groups)
    {
        ServiceProcess::Options o;
        o.program = program;
        // Each group gets a service process of its own, which ends with the loop's turn.
        ServiceProcess service (o);
        if (!service.start (60000))
        {
            std::fprintf (stderr, "could not start the service for group %d\n", group);
            return 1;
        }
        Client client{service.getPort()};
        for (int i = 0; i < songsPerMode; ++i)
        {
            SongSpec spec;
            // Gives each group a range of 10000 seeds, so groups do not share a seed as long as
            // there are no more songs than that: group 2, song 3 is 770020003. The seeds do not
            // depend on the options, so two runs compare the same songs.
            spec.seed = 770000000u + (unsigned int)(group * 10000 + i);
            spec.groups = {group};
            spec.seconds = seconds;
            RenderedSong drums;
            juce::String error;
            // Rendered even with --mode mix, because full mixes need the drums alone as the
            // reference for the SDR.
            if (!renderSong (spec, fonts, drums, &error))
            {
                std::fprintf (stderr, "%s\n", error.toRawUTF8());
                return 1;
            }
            for (const bool fullMix : {false, true})
            {
                if ((mode == "drums" && fullMix) || (mode == "mix" && !fullMix))
                    continue;
                RenderedSong mixed;
                if (fullMix)
                {
                    // Changes only the mode and keeps the seed, so that the mix holds the same
                    // drums as the render above. The spec is made anew for each song, so the flag
                    // does not carry over.
                    spec.fullMix = true;
                    if (!renderSong (spec, fonts, mixed, &error))
                    {
                        std::fprintf (stderr, "%s\n", error.toRawUTF8());
                        return 1;
                    }
                }
                const auto& p = fullMix ? mixed : drums;
                SongResult r;
                r.kit = p.kit;
                r.group = group;
                r.fullMix = fullMix;
                r.description = p.description;
                // For example g1_song03_mix. It names the upload as well as the kept files, so
                // mode and group must be part of it.
                const auto name = juce::String::formatted ("g%d_song%02d_", group, i) + (fullMix ? "mix" : "drums");
                if (keep != juce::File())
                {
                    juce::WavAudioFormat wav;
                    std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (keep.getChildFile (name + ".wav")),
                                                                                     p.sampleRate, 2, 24, {}, 0));
                    if (w != nullptr)
                        w->writeFromAudioSampleBuffer (p.audio, 0, p.audio.getNumSamples());
                    keep.getChildFile (name + ".txt").replaceWithText (p.description);
                }
                // A song that fails here is reported and the run goes on; its result is still
                // stored, but with ok false.
                if (!client.run (p, drums.audio, fullMix, name, r, keep))
                    std::fprintf (stderr, "%s: %s\n", name.toRawUTF8(), r.error.toRawUTF8());
                else if (verbose)
                {
                    std::printf ("%s  %s  bpm %.1f/%.1f anchor %.0f ms", name.toRawUTF8(), r.kit.toRawUTF8(), r.bpm, r.trueBpm, r.anchorError * 1000);
                    for (int c = 0; c < kNumDrumClasses; ++c)
                        if (r.counts[(size_t)c].tp + r.counts[(size_t)c].fn + r.counts[(size_t)c].fp > 0)
                            std::printf (" %s %.2f(%d/%d/%d)", kKeys[c], r.counts[(size_t)c].f(), r.counts[(size_t)c].tp, r.counts[(size_t)c].fp,
                                         r.counts[(size_t)c].fn);
                    if (fullMix)
                        std::printf (" SDR %.1f", r.drumSdr);
                    std::printf (" rtf %.3f\n", r.processing / r.seconds);
                    std::fflush (stdout);
                }
                results.push_back (r);
            }
        }
        if (!service.stop())
            std::fprintf (stderr, "the service for group %d did not exit cleanly\n", group);
    }

    printTable (results, "All songs", true);
    std::array<std::vector<Summary>, 3> perMode; // both, drums alone, full mix
    for (const int group : groups)
    {
        // Splits the group's results in the order of perMode: slot 0 takes each of them, and slot
        // 1 or 2 takes it again by its mode.
        std::array<std::vector<SongResult>, 3> of;
        for (const auto& r : results)
            if (r.group == group)
            {
                of[0].push_back (r);
                of[r.fullMix ? 2 : 1].push_back (r);
            }
        // A mode that was not run has no results, so its table prints nothing and its summary is
        // skipped by printMeans.
        perMode[1].push_back (printTable (of[1], "Group " + juce::String (group) + ", DRUMS_ONLY", false));
        perMode[2].push_back (printTable (of[2], "Group " + juce::String (group) + ", FULL_MIX", false));
        perMode[0].push_back (printTable (of[0], "Group " + juce::String (group) + ", both modes", false));
    }
    printMeans (perMode[1], "DRUMS_ONLY");
    printMeans (perMode[2], "FULL_MIX");
    printMeans (perMode[0], "Both modes");
    return 0;
}
