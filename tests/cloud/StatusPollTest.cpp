/*
 * Runs StatusPoll against a scripted loopback server and real files in temporary folders, then
 * checks the outcome, the requests sent, the library and the cache. The fixture starts from a job
 * that succeeds, with a finished status reply and a ZIP of a three-file project, and tests replace
 * the answer or hook they are about. The hooks record what was trashed and completed, and use a
 * Trash folder inside the test's own directory. The SongFolderCompletion tests at the end need no
 * server: they call the functions that add audio, tags and pictures to a song folder directly.
 */
#include "cloud/CloudFixtures.h"
#include "cloud/FakeCloudServer.h"
#include "cloud/SongFolderCompletion.h"
#include "cloud/StatusPoll.h"
#include "library/SongFolderPictures.h"
#include "support/TagFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include <juce_events/juce_events.h>

using namespace tamril;
using namespace tamril::cloud;
using test::FakeCloudServer;
using Reply = FakeCloudServer::Reply;

namespace
{
// Relative to the library and three folders deep. The archive's entries and the drums path in the
// status reply both start with it.
const juce::String kProject = "Isolated_Drums/My Song/Whole_Song";

// The progress of 1.0 is what makes the poll go on to a download. extra is pasted in before the
// closing brace, so it has to bring its own leading comma. Neither argument is escaped, so quotes
// in them become part of the JSON.
juce::String finishedReply (const juce::String& drumsPath = kProject + "/drums.wav", const juce::String& extra = {})
{
    return R"({"progress": 1.0, "message": "Done", "kick_peaks": [0.5],
               "stems": {"drums": ")" +
           drumsPath + R"(", "bass": "", "other": "", "vocals": ""})" + extra + "}";
}

// Archive paths with their contents. The open-hat peaks stand only in this analysis file and not
// in finishedReply(), so finding them in an outcome proves that the unpacked file was read.
std::map<juce::String, juce::String> projectEntries()
{
    return {{kProject + "/analysis_data.json", R"({"bpm": 120, "openhats_peaks": [1.5]})"},
            {kProject + "/drums.wav", "drums"},
            {kProject + "/separated_drums/kick.wav", "kick"}};
}

class StatusPollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache folder lies outside dir and outlives a test, so leftovers would upset the
        // checks that compare its whole content.
        cacheFolder().deleteRecursively();
        tempAudio = newCacheFile (".flac");
        tempAudio.replaceWithText ("uploaded audio");
        server.on ("POST", "/status", Reply::text (200, finishedReply().toStdString()));
        server.on ("GET", "/download/", Reply::bytes (test::makeZip (projectEntries())));
        // Returns whether the move worked, which the poll takes as permission to unpack. The trash
        // folder has to exist before something can be moved into it.
        hooks.moveToTrash = [this] (const juce::File& f)
        {
            trashed.add (f);
            trash.createDirectory();
            return f.moveFileTo (trash.getChildFile (f.getFileName()));
        };
        hooks.completeSongFolder = [this] (const SongFolderInfo& info)
        { completed.push_back (info); };
    }

    // generation is a snapshot of the number the cell holds now, while generationCell is the live
    // counter shared with the test. Raising the cell afterwards turns this request into a
    // superseded one. The timeouts of one second keep the cases with a hanging server short.
    StatusPollRequest request()
    {
        StatusPollRequest r;
        r.generationCell = generation;
        r.generation = generation->load();
        r.baseUrl = server.baseUrl();
        r.songName = "My Song";
        r.libraryFolder = library;
        r.loadedFilePath = dir["source/My Song.mp3"].getFullPathName();
        r.tempAudioFile = tempAudio;
        r.timeouts.statusMs = r.timeouts.downloadMs = 1000;
        return r;
    }

    // For tests that expect an outcome. A missing one is recorded as a failure and replaced by a
    // default outcome, so the caller's checks still have something to read.
    StatusPollOutcome poll()
    {
        auto outcome = StatusPoll::run (request(), hooks);
        EXPECT_TRUE (outcome.has_value());
        return outcome.value_or (StatusPollOutcome{});
    }

    // Has to be declared before library and trash, whose initialisers take their paths from it.
    test::TempDir dir;
    juce::File library = dir["Library"];
    juce::File trash = dir["Trash"];
    juce::File tempAudio;
    FakeCloudServer server;
    // Starts at 5 rather than 0, so an outcome that merely kept a default generation would be
    // noticed.
    GenerationCell generation = std::make_shared<std::atomic<int>> (5);
    StatusPollHooks hooks;
    juce::Array<juce::File> trashed;
    std::vector<SongFolderInfo> completed;
};
} // namespace

TEST_F (StatusPollTest, AFinishedJobIsDownloadedAndUnpackedIntoTheLibrary)
{
    const auto outcome = poll();

    EXPECT_EQ (outcome.generation, 5);
    EXPECT_EQ (outcome.statusCode, 200);
    EXPECT_TRUE (outcome.downloadAttempted);
    EXPECT_TRUE (outcome.downloadSucceeded);
    EXPECT_EQ (outcome.projectFolder, library.getChildFile (kProject));
    juce::StringArray expected;
    expected.add (kProject + "/analysis_data.json");
    expected.add (kProject + "/drums.wav");
    expected.add (kProject + "/separated_drums/kick.wav");
    EXPECT_EQ (test::filesBelow (library), expected);

    const auto statusRequests = server.requests ("/status");
    ASSERT_EQ (statusRequests.size(), 1u);
    EXPECT_EQ (statusRequests[0].contentType, "application/json");
    EXPECT_EQ (statusRequests[0].json()["song_name"].toString(), "My Song");
    ASSERT_EQ (server.requests ("/download/").size(), 1u);
    // The blank in the song name shows as %20 here; the recorded path would hold it decoded.
    EXPECT_EQ (server.requests ("/download/")[0].target, "/download/My%20Song");

    // The reply is parsed; the open hats the reply lacked come from the song's file.
    EXPECT_EQ (outcome.reply.peaks[drums::analysisKick], (juce::Array<double>{0.5}));
    EXPECT_EQ (outcome.reply.peaks[drums::analysisOpenHats], (juce::Array<double>{1.5}));

    ASSERT_EQ (completed.size(), 1u);
    EXPECT_EQ (completed[0].projectFolder, library.getChildFile (kProject));
    // The hook stored a File, which is only a path, so this comparison holds although the file
    // itself has been deleted by now.
    EXPECT_EQ (completed[0].uploadedAudio, tempAudio);
    EXPECT_TRUE (trashed.isEmpty());

    // The archive and the uploaded audio are gone from the cache.
    EXPECT_TRUE (test::cacheFiles().isEmpty());
}

TEST_F (StatusPollTest, OnlyAFinishedReplyStartsADownload)
{
    // Just below 1.0, to show that progress is not rounded up to finished.
    server.on ("POST", "/status", Reply::text (200, R"({"progress": 0.999, "message": "Almost"})"));
    auto outcome = poll();
    EXPECT_FALSE (outcome.downloadAttempted);
    EXPECT_FLOAT_EQ (outcome.reply.progress, 0.999f);
    EXPECT_EQ (outcome.reply.message, "Almost");

    server.on ("POST", "/status", Reply::text (502, "bad gateway"));
    outcome = poll();
    EXPECT_EQ (outcome.statusCode, 502);
    EXPECT_EQ (outcome.body, "bad gateway");
    EXPECT_FALSE (outcome.reply.isObject);

    // The server holds the request, so the client gives up after its statusMs of 1000 and reports
    // status 0 with an empty body.
    server.on ("POST", "/status", Reply::hanging());
    outcome = poll();
    EXPECT_EQ (outcome.statusCode, 0);
    EXPECT_TRUE (outcome.body.isEmpty());

    // A refused connection also gives status 0, so the status alone does not tell it from a
    // timeout.
    auto closed = request();
    closed.baseUrl = "http://127.0.0.1:" + juce::String (test::unusedLoopbackPort());
    EXPECT_EQ (StatusPoll::run (closed, hooks)->statusCode, 0);

    // Checked once for all four polls above. The uploaded audio stays in the cache as long as no
    // download has succeeded.
    EXPECT_TRUE (server.requests ("/download/").empty());
    EXPECT_TRUE (tempAudio.existsAsFile());
}

TEST_F (StatusPollTest, DownloadAddressIsEscapedAndOnlyAWebAddressIsFetched)
{
    // Before: only blanks were escaped, so "/" or "?" in a name changed the address.
    auto r = request();
    // The bytes c3 bc are one UTF-8 letter and become %C3%BC. The slash has to become %2F to stay
    // inside the last path segment, and "?" and "#" would otherwise start a query or a fragment.
    r.songName = juce::String::fromUTF8 ("Mein Lied/\xc3\xbc?#");
    StatusPoll::run (r, hooks);
    ASSERT_EQ (server.requests ("/download/").size(), 1u);
    EXPECT_EQ (server.requests ("/download/")[0].target, "/download/Mein%20Lied%2F%C3%BC%3F%23");

    // An address given by the service is already escaped. Its %2B has to arrive unchanged:
    // escaping it again would give %252B, and decoding it would give a plus sign.
    const auto given = server.baseUrl() + "/results/x.zip?token=a%2Bb";
    server.on ("GET", "/results/", Reply::bytes (test::makeZip (projectEntries())));
    server.on ("POST", "/status", Reply::text (200, finishedReply (kProject + "/drums.wav", R"(, "download_url": ")" + given + "\"").toStdString()));
    EXPECT_TRUE (poll().downloadSucceeded);
    ASSERT_EQ (server.requests ("/results/").size(), 1u);
    EXPECT_EQ (server.requests ("/results/")[0].target, "/results/x.zip?token=a%2Bb");

    // Before: any address was fetched, a "file:" one included.
    server.on ("POST", "/status", Reply::text (200, finishedReply (kProject + "/drums.wav", R"(, "download_url": "file:///etc/passwd")").toStdString()));
    // The address is turned down without a request, yet it is reported as a failed download with a
    // code of its own.
    const auto refused = poll();
    EXPECT_FALSE (refused.downloadSucceeded);
    EXPECT_EQ (refused.errorCode, "TAMRIL-502-DOWNLOAD");
}

// Goes through a table of downloads and status replies that must all fail. No case may change the
// library or leave anything but the uploaded audio in the cache, which is why the cases can share
// one fixture.
TEST_F (StatusPollTest, BadDownloadsFailWithTheirCodeAndLeaveTheLibraryUntouched)
{
    test::TempDir linkDir;
    const auto linkTarget = linkDir["secret.txt"];
    linkTarget.replaceWithText ("secret");
    const auto link = linkDir["link"];
    ASSERT_TRUE (linkTarget.createSymbolicLink (link, true));
    juce::MemoryBlock symlinkZip;
    {
        juce::ZipFile::Builder builder;
        // JUCE's builder stores a symbolic link as a link entry and not as the content of its
        // target. The entry takes the name of a file the project is expected to have.
        builder.addFile (link, 0, kProject + "/analysis_data.json");
        // The stream trims symlinkZip to the bytes written when it is destroyed, so the enclosing
        // block has to end before the archive is used.
        juce::MemoryOutputStream out (symlinkZip, false);
        builder.writeToStream (out, nullptr);
    }

    auto hostile = projectEntries();
    // Resolved from the library folder this is dir["evil.txt"], the path the loop below looks for.
    hostile["../evil.txt"] = "escaped";

    const auto closed = "http://127.0.0.1:" + juce::String (test::unusedLoopbackPort());
    const juce::String zipError = "Could not extract analysis archive: ";

    // what names the case in failure output. An empty message means that only the code is
    // compared.
    struct Case
    {
        const char* what;
        Reply download;
        juce::String statusReply;
        const char* code;
        juce::String message;
    };
    // An archive large enough that the break comes after its first bytes
    // have arrived.
    auto largeProject = projectEntries();
    {
        // 1 MiB of random bytes becomes 2,097,152 hexadecimal digits. They carry too much
        // information for compression to bring them much below 1 MiB, so half the archive is still
        // several hundred kilobytes. The fixed seed gives the same archive in each run.
        juce::MemoryBlock noise (1 << 20);
        juce::Random random (7);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        largeProject[kProject + "/drums.wav"] = juce::String::toHexString (noise.getData(), (int)noise.getSize(), 0);
    }

    auto brokenName = projectEntries();
    // The byte e7 announces a three-byte UTF-8 character, but "x" and "y" cannot continue one.
    static const char kBadName[] = "/bad\xe7xy.wav"; // its bytes as they are: fromUTF8 asserts UTF-8
    // Built from a start and an end pointer; the end leaves out the terminating zero that sizeof
    // counts.
    brokenName[kProject + juce::String (juce::CharPointer_UTF8 (kBadName), juce::CharPointer_UTF8 (kBadName + sizeof (kBadName) - 1))] = "x";

    // The number in a DOWNLOAD code is the HTTP status: 404 as answered, 200 for an empty body,
    // 000 when the transfer got no answer or broke off. Content that arrives whole but is refused
    // at unpacking gives TAMRIL-502-ZIP. The last three cases pair a good archive with a bad drums
    // path: one climbs out of the library, one is absolute, and one has a single folder above the
    // file where kProject has three.
    const Case cases[] = {
        {"404", Reply::text (404), finishedReply(), "TAMRIL-404-DOWNLOAD", "Could not download or extract the analysis results."},
        {"no answer", Reply::text (200), finishedReply (kProject + "/drums.wav", R"(, "download_url": ")" + closed + "/x.zip\""),
         "TAMRIL-000-DOWNLOAD", "Timed out or lost connection while downloading results."},
        {"hangs", Reply::hanging(), finishedReply(), "TAMRIL-000-DOWNLOAD", "Timed out or lost connection while downloading results."},
        // Before: a transfer broken off halfway was taken as the whole archive.
        {"cut short", Reply::cutShortBytes (test::makeZip (largeProject)), finishedReply(), "TAMRIL-000-DOWNLOAD",
         "Timed out or lost connection while downloading results."},
        {"cut short before the body could be read", Reply::cutShortBytes (test::makeZip (projectEntries())), finishedReply(),
         "TAMRIL-000-DOWNLOAD", "Timed out or lost connection while downloading results."},
        {"empty 200", Reply::bytes ({}), finishedReply(), "TAMRIL-200-DOWNLOAD", "Could not download or extract the analysis results."},
        // Before: a 200 that was no ZIP, or an empty ZIP, counted as a finished download.
        {"not a zip", Reply::text (200, "<html>oops</html>"), finishedReply(), "TAMRIL-502-ZIP",
         zipError + "the download is no ZIP archive or holds no files"},
        {"empty zip", Reply::bytes (test::makeZip ({})), finishedReply(), "TAMRIL-502-ZIP", {}},
        {"entry escaping the library", Reply::bytes (test::makeZip (hostile)), finishedReply(), "TAMRIL-502-ZIP",
         zipError + "entry ../evil.txt lies outside the library folder"},
        {"symbolic link", Reply::bytes (symlinkZip), finishedReply(), "TAMRIL-502-ZIP", {}},
        // Before: an entry name of broken UTF-8 was written as a file whose
        // name JUCE's directory listing then read past the end of.
        {"entry name not UTF-8", Reply::bytes (test::makeZip (brokenName)), finishedReply(), "TAMRIL-502-ZIP", {}},
        // Before: the reply's drums path decided where files were written, wherever it led.
        {"drums outside", Reply::bytes (test::makeZip (projectEntries())), finishedReply ("../Elsewhere/A/B/drums.wav"), "TAMRIL-502-ZIP", {}},
        {"drums absolute", Reply::bytes (test::makeZip (projectEntries())), finishedReply (dir["Other/A/B/C/drums.wav"].getFullPathName()), "TAMRIL-502-ZIP", {}},
        {"drums too shallow", Reply::bytes (test::makeZip (projectEntries())), finishedReply ("Isolated_Drums/drums.wav"), "TAMRIL-502-ZIP", {}},
    };

    for (auto& c : cases)
    {
        // Replaces the route of the previous case, as on() keeps one handler for each method and
        // prefix.
        server.on ("GET", "/download/", c.download);
        server.on ("POST", "/status", Reply::text (200, c.statusReply.toStdString()));

        const auto outcome = poll();
        EXPECT_TRUE (outcome.downloadAttempted) << c.what;
        EXPECT_FALSE (outcome.downloadSucceeded) << c.what;
        EXPECT_EQ (outcome.errorCode, c.code) << c.what;
        if (c.message.isNotEmpty())
        {
            EXPECT_EQ (outcome.errorMessage, c.message) << c.what;
        }

        EXPECT_TRUE (test::filesBelow (library).isEmpty()) << c.what;
        EXPECT_FALSE (dir["evil.txt"].exists()) << c.what;
        // Equality with a list of one also proves that the archive, whole or partial, was removed.
        EXPECT_EQ (test::cacheFiles(), juce::Array<juce::File>{tempAudio}) << c.what;
        EXPECT_TRUE (completed.empty()) << c.what;
    }
}

TEST_F (StatusPollTest, AnExistingProjectOfTheSameSongGoesToTheTrashFirst)
{
    // Before: unpacking overwrote the project folder and its saved edits.
    const auto project = library.getChildFile (kProject);
    // The archive has no Samples folder, so its absence afterwards shows that the old project was
    // replaced and not merged with the new one.
    project.getChildFile ("Samples").createDirectory();
    project.getChildFile ("analysis_data.json").replaceWithText (R"({"user_bpm": 99})");
    project.getChildFile ("Samples/hit.wav").replaceWithText ("hit");
    // Another folder of the same song. It has to survive, since only the project folder itself may
    // be moved and not its parent.
    const auto sibling = library.getChildFile ("Isolated_Drums/My Song/0m10s-0m30s/analysis_data.json");
    sibling.getParentDirectory().createDirectory();
    sibling.replaceWithText ("{}");

    const auto outcome = poll();
    ASSERT_TRUE (outcome.downloadSucceeded);
    EXPECT_EQ (trashed, juce::Array<juce::File>{project});
    EXPECT_EQ (trash.getChildFile ("Whole_Song/analysis_data.json").loadFileAsString(), R"({"user_bpm": 99})");
    EXPECT_TRUE (trash.getChildFile ("Whole_Song/Samples/hit.wav").existsAsFile());
    EXPECT_FALSE (project.getChildFile ("Samples").exists());
    // The opening quote matters: the old file's "user_bpm" contains bpm" but not "bpm", so only
    // the new file matches.
    EXPECT_TRUE (project.getChildFile ("analysis_data.json").loadFileAsString().contains ("\"bpm\""));
    EXPECT_TRUE (sibling.existsAsFile());

    // When the Trash refuses, nothing is replaced.
    hooks.moveToTrash = [] (const juce::File&)
    { return false; };
    // A value found neither in the archive nor in the first version, so an overwritten file would
    // be recognised.
    project.getChildFile ("analysis_data.json").replaceWithText (R"({"user_bpm": 77})");
    const auto before = test::filesBelow (library);
    const auto refused = poll();
    EXPECT_EQ (refused.errorCode, "TAMRIL-502-ZIP");
    EXPECT_EQ (refused.errorMessage,
               "Could not extract analysis archive: the existing project folder Whole_Song could not be moved to the Trash");
    // Compares the list of paths only; the next line checks that the content stayed as well.
    EXPECT_EQ (test::filesBelow (library), before);
    EXPECT_EQ (project.getChildFile ("analysis_data.json").loadFileAsString(), R"({"user_bpm": 77})");
}

TEST_F (StatusPollTest, AFullDiskWhileUnpackingLeavesTheLibraryUntouched)
{
    auto entries = projectEntries();
    // 1 MiB of the same character compresses to a few kilobytes, so the download stays far below
    // the limit of 262,144 bytes and only the unpacked file exceeds it.
    entries[kProject + "/separated_drums/snare.wav"] = juce::String::repeatedString ("0", 1 << 20);
    server.on ("GET", "/download/", Reply::bytes (test::makeZip (entries)));

    // Declared outside the block so that the limit is lifted again before the results are checked.
    StatusPollOutcome outcome;
    {
        test::ScopedFileSizeLimit limit (256 * 1024); // the archive fits, the unpacked stem does not
        outcome = poll();
    }
    EXPECT_EQ (outcome.errorCode, "TAMRIL-502-ZIP");
    EXPECT_TRUE (outcome.errorMessage.startsWith ("Could not extract analysis archive: could not write")) << outcome.errorMessage;
    // Searches for directories too, so an empty folder left behind by the failed unpacking would
    // also fail the test.
    EXPECT_TRUE (library.findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
    EXPECT_EQ (test::cacheFiles(), juce::Array<juce::File>{tempAudio});
}

// Before: an entry was written whole before its size was compared with the
// archive's, so an archive understating its sizes could fill the disk first.
TEST_F (StatusPollTest, AnEntryLargerThanItDeclaresIsNotWrittenPastItsSize)
{
    auto entries = projectEntries();
    const juce::String stem = kProject + "/separated_drums/snare.wav";
    entries[stem] = juce::String::repeatedString ("0", 1 << 20);
    auto zip = test::makeZip (entries);

    // Every header of the stem's entry now says it unpacks to 1000 bytes.
    auto* bytes = static_cast<juce::uint8*> (zip.getData());
    const auto name = stem.toStdString();
    // 46 bytes is the fixed part of a central directory header and the longer of the two kinds; a
    // local header has 30. Reserving 46 plus the name keeps each read below inside the archive for
    // both.
    for (size_t i = 0; i + 46 + name.size() <= zip.getSize(); ++i)
    {
        const bool local = bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 3 && bytes[i + 3] == 4;
        const bool central = bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 1 && bytes[i + 3] == 2;
        // The name follows the fixed part directly. When neither signature matched, this offset
        // goes unused because the condition stops before memcmp.
        const size_t nameAt = local ? i + 30 : i + 46;
        if ((local || central) && std::memcmp (bytes + nameAt, name.data(), name.size()) == 0)
        {
            // The unpacked size is a four-byte little-endian field at offset 22 of a local header
            // and 24 of a central one. 1000 is 0x03e8, so the bytes become e8 03 00 00. Both
            // headers have to be changed so that they agree with each other.
            auto* size = bytes + (local ? i + 22 : i + 24);
            size[0] = 1000 & 0xff;
            size[1] = 1000 >> 8;
            size[2] = size[3] = 0;
        }
    }
    server.on ("GET", "/download/", Reply::bytes (zip));

    StatusPollOutcome outcome;
    {
        // Unpacking the entry in full would run into this limit, while the declared 1000 bytes
        // stay far below it.
        test::ScopedFileSizeLimit limit (256 * 1024); // the archive fits, the whole stem does not
        outcome = poll();
    }
    EXPECT_EQ (outcome.errorCode, "TAMRIL-502-ZIP");
    EXPECT_EQ (outcome.errorMessage, "Could not extract analysis archive: entry " + stem + " is damaged or could not be written whole");
    EXPECT_TRUE (library.findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
    EXPECT_EQ (test::cacheFiles(), juce::Array<juce::File>{tempAudio});
}

// Before: a path the archive held twice got the second entry's bytes appended to the first's.
TEST_F (StatusPollTest, APathTheArchiveHoldsTwiceKeepsTheLaterEntry)
{
    // Built by hand because the map that makeZip takes cannot hold one path twice.
    juce::ZipFile::Builder builder;
    const juce::String drums = kProject + "/drums.wav";
    // The builder owns the streams and reads them only in writeToStream(), after this temporary
    // map is gone. The true makes each stream keep its own copy of the text.
    for (const auto& [path, content] : projectEntries())
        builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 9, path, juce::Time::getCurrentTime());
    // Added last, so it follows the first drums.wav in the archive. 11 is the length of the text.
    builder.addEntry (new juce::MemoryInputStream ("later drums", 11, true), 9, drums, juce::Time::getCurrentTime());
    juce::MemoryOutputStream zip;
    ASSERT_TRUE (builder.writeToStream (zip, nullptr));
    server.on ("GET", "/download/", Reply::bytes (zip.getMemoryBlock()));

    const auto outcome = poll();
    EXPECT_TRUE (outcome.downloadSucceeded) << outcome.errorMessage;
    EXPECT_EQ (library.getChildFile (drums).loadFileAsString(), "later drums");
}

TEST_F (StatusPollTest, ASupersededPollPostsNothingAndUnpacksNothing)
{
    server.on ("GET", "/download/", [this] (const FakeCloudServer::Request&)
               {
        // Runs on a server thread while the poll waits for the archive; the cell is atomic and
        // goes from 5 to 6. The request still carries 5, so the poll returns no outcome although
        // its download worked.
        ++*generation; // a Retry while the archive downloads
        return Reply::bytes (test::makeZip (projectEntries())); });
    EXPECT_FALSE (StatusPoll::run (request(), hooks).has_value());
    EXPECT_TRUE (test::filesBelow (library).isEmpty());
    // The superseded poll removes its archive but leaves the uploaded audio alone.
    EXPECT_EQ (test::cacheFiles(), juce::Array<juce::File>{tempAudio});

    auto stale = request();
    stale.generation = 5; // the cell is at 6 now
    EXPECT_FALSE (StatusPoll::run (stale, hooks).has_value());
    // The one request comes from the first run. The stale poll compared its generation before
    // sending anything.
    EXPECT_EQ (server.requests ("/status").size(), 1u);
}

TEST_F (StatusPollTest, LaunchedPollPostsItsOutcome)
{
    std::optional<StatusPollOutcome> received;
    // callAsync moves the outcome to the message thread, the one pumpUntil() serves, so received
    // is written and read on the same thread and needs no lock. The inner lambda copies o because
    // the parameter is gone by the time it runs.
    ASSERT_TRUE (StatusPoll::launch (request(), hooks, [&received] (StatusPollOutcome o)
                                     { juce::MessageManager::callAsync ([&received, o]
                                                                        { received = o; }); }));
    ASSERT_TRUE (test::pumpUntil ([&]
                                  { return received.has_value(); }));
    EXPECT_TRUE (received->downloadSucceeded);
}

TEST (SongFolderCompletion, UploadedAudioIsCopiedOnceUnderTheSourceName)
{
    test::TempDir dir;
    const auto project = dir["project"];
    project.createDirectory();
    // The name and the extension come from different files: "My Song.mp3" supplies the name and
    // "1234.flac" the extension, which gives "My Song.flac".
    const auto upload = dir["cache/1234.flac"];
    upload.create();
    upload.replaceWithText ("flac");

    const auto copy = copyUploadedAudio (project, dir["My Song.mp3"].getFullPathName(), upload);
    EXPECT_EQ (copy, project.getChildFile ("My Song.flac"));
    EXPECT_EQ (copy.loadFileAsString(), "flac");

    upload.replaceWithText ("newer");
    // An empty File is the answer when nothing was copied.
    EXPECT_EQ (copyUploadedAudio (project, dir["My Song.mp3"].getFullPathName(), upload), juce::File());
    EXPECT_EQ (copy.loadFileAsString(), "flac"); // an existing file stays

    // A whole-file upload keeps its own format.
    const auto source = dir["Take.wav"];
    source.replaceWithText ("wav");
    // Here the source and the upload are the same file, so both name and extension come from it.
    EXPECT_EQ (copyUploadedAudio (project, source.getFullPathName(), source), project.getChildFile ("Take.wav"));
}

TEST (SongFolderCompletion, TagsAreWrittenOnlyWhenThereAreAny)
{
    test::TempDir dir;
    const auto file = dir["analysis_data.json"];
    // The line breaks and the nested object make a rewrite visible: parsing and saving again could
    // change the layout, and dropping unknown keys would lose user_edits.
    file.replaceWithText ("{\n  \"bpm\": 120,\n  \"user_edits\": {\"x\": 1}\n}");
    const auto original = file.loadFileAsString();

    EXPECT_FALSE (writeTrackTags (dir.get(), {}, {}, {}));
    EXPECT_EQ (file.loadFileAsString(), original); // byte for byte

    // With an empty album the third value takes its place, so "1999" ends up under album.
    EXPECT_TRUE (writeTrackTags (dir.get(), "Artist", {}, "1999"));
    const auto json = juce::JSON::parse (file);
    EXPECT_EQ (json["artist"].toString(), "Artist");
    EXPECT_EQ (json["album"].toString(), "1999");
    EXPECT_EQ ((int)json["user_edits"]["x"], 1);

    // The root is an array and cannot take keys, so the tags are refused and the file stays as it
    // was.
    file.replaceWithText ("[1]");
    EXPECT_FALSE (writeTrackTags (dir.get(), "Artist", "Album", {}));
    EXPECT_EQ (file.loadFileAsString(), "[1]");
}

// A finished analysis once added only the uploaded audio; the cover, the
// artist and album and the waveform thumbnail now join it.
TEST (SongFolderCompletion, CoverTagsAndThumbnailAreAdded)
{
    using namespace test::tags;
    test::TempDir dir;
    const auto project = dir["Full_Mixes/Song/Whole_Song"];
    project.createDirectory();
    const auto analysis = project.getChildFile ("analysis_data.json");
    analysis.replaceWithText (R"({"bpm": 120})");

    const auto source = dir["import/Song.mp3"];
    // The tag holds an artist, a year and a picture but no album frame, so the year is what should
    // appear as the album.
    ASSERT_TRUE (write (source, id3Tag (3, 0, join ({id3Frame ("TPE1", latin1 ("Artist")), id3Frame ("TYER", latin1 ("1999")), id3Frame ("APIC", apic (3, pngPicture (4, 4)))}))));
    const auto upload = dir["TAMRIL_Cache/upload.flac"];
    ASSERT_TRUE (test::writeAudioFile (upload, test::makeSine (110.0, 0.5, 8000.0, 1), 8000.0, 16));

    completeSongFolder ({project, source.getFullPathName(), upload}, library::songFolderPictures());

    EXPECT_TRUE (project.getChildFile ("Song.flac").existsAsFile());
    const auto cover = juce::ImageFileFormat::loadFrom (project.getChildFile ("cover.jpg"));
    // A missing or unreadable cover would load as an invalid image with width 0, so this also
    // proves that the file decodes. 4 is the width of the embedded picture.
    EXPECT_EQ (cover.getWidth(), 4);
    const auto json = juce::JSON::parse (analysis);
    EXPECT_EQ (json["artist"].toString(), "Artist");
    EXPECT_EQ (json["album"].toString(), "1999");
    const auto waveform = juce::ImageFileFormat::loadFrom (project.getChildFile ("waveform.png"));
    // The thumbnail has a fixed size that does not depend on the audio's length.
    EXPECT_EQ (waveform.getWidth(), 400);
    EXPECT_EQ (waveform.getHeight(), 120);

    // A source without artwork or tags adds no cover and leaves the analysis
    // file byte for byte.
    const auto plainProject = dir["Full_Mixes/Plain/Whole_Song"];
    plainProject.createDirectory();
    plainProject.getChildFile ("analysis_data.json").replaceWithText ("{ \"bpm\": 1 }");
    const auto plain = dir["import/Plain.wav"];
    ASSERT_TRUE (test::writeAudioFile (plain, test::makeSine (110.0, 0.5, 8000.0, 1), 8000.0, 16));
    // Uses the same upload as before, so completing the first project must not have moved or
    // deleted it.
    completeSongFolder ({plainProject, plain.getFullPathName(), upload}, library::songFolderPictures());
    EXPECT_FALSE (plainProject.getChildFile ("cover.jpg").exists());
    EXPECT_EQ (plainProject.getChildFile ("analysis_data.json").loadFileAsString(), "{ \"bpm\": 1 }");
    EXPECT_TRUE (plainProject.getChildFile ("waveform.png").existsAsFile());
}
