/*
 * Takes a song through ticket, stored upload, queued job and stored result. createTicket() hands
 * out a token, completeUpload() files the audio under it, startJob() queues a job, a worker thread
 * runs it through AnalysisPipeline, and status() reports on it until removeOld() drops it. The
 * store's lock guards the maps, the queue and the slot count; each job has its own lock for its
 * status and finish time. Where both are held, the store's is taken first.
 */
#include "JobStore.h"

#include "Naming.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamril::service
{
namespace
{
bool isHex (const juce::String& s, int length)
{
    return s.length() == length && s.containsOnly ("0123456789abcdef");
}

// Names this service gives its own files; nothing else in the data folder is ever removed.
bool isOurUpload (const juce::File& f)
{
    // The part before the first dot is the upload's token, so this covers both the ".part" file
    // and the finished one.
    return isHex (f.getFileName().upToFirstOccurrenceOf (".", false, false), 32);
}

bool isOurJobFolder (const juce::File& f)
{
    return f.isDirectory() && isHex (f.getFileName(), 16);
}

juce::String extensionFor (const juce::String& fileName, const juce::String& contentType)
{
    if (contentType.trim().equalsIgnoreCase ("audio/flac"))
        return ".flac";
    // Keep the source file's own extension so every decoder can recognise it.
    const auto ext = fileName.fromLastOccurrenceOf (".", false, false).toLowerCase();
    // Without a dot, fromLastOccurrenceOf returns the whole name, so "drums" would otherwise
    // become ".drums". "Song.MP3" gives ".mp3"; an ending that is too long or holds other
    // characters falls through to ".bin".
    if (fileName.containsChar ('.') && ext.length() <= 5 && ext.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789"))
        return "." + ext;
    return ".bin";
}

// Writes a file whole under a temporary name and renames it into place, so
// it is either there complete or not at all (a full disk fails the write).
bool writeWhole (const juce::File& file, const juce::String& text)
{
    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile());
        if (!out.openedOk() || !out.writeText (text, false, false, nullptr))
            return false;
        // The stream buffers, so a full disk may show only at the flush. The block then closes the
        // file before the rename.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

// JSON has no NaN or infinity, so such numbers become 0 in place, at any depth of arrays and
// objects.
void sanitise (juce::var& v)
{
    if (v.isDouble() && !std::isfinite ((double)v))
        v = 0.0;
    else if (auto* a = v.getArray())
        for (auto& e : *a)
            sanitise (e);
    else if (auto* o = v.getDynamicObject())
        for (int i = 0; i < o->getProperties().size(); ++i)
            sanitise (*o->getProperties().getVarPointerAt (i));
}
} // namespace

juce::int64 JobStore::nowMs()
{
    return juce::Time::currentTimeMillis();
}

JobStore::JobStore (const Options& o)
    : options (o)
{
    // Leftovers of an earlier run belong to jobs nobody can ask about any more.
    uploadsFolder().createDirectory();
    jobsFolder().createDirectory();
    for (const auto& f : uploadsFolder().findChildFiles (juce::File::findFiles, false))
        if (isOurUpload (f))
            f.deleteFile();
    for (const auto& f : jobsFolder().findChildFiles (juce::File::findDirectories, false))
        if (isOurJobFolder (f))
            f.deleteRecursively();

    // Threads start only after the folders are swept, so the sweep cannot meet a new job's files.
    // A worker count of 0 still gives one worker, as queued jobs would otherwise never run.
    for (int i = 0; i < std::max (1, options.workers); ++i)
        workers.emplace_back ([this]
                              { workerLoop(); });
    janitor = std::thread ([this]
                           { janitorLoop(); });
}

// Jobs still queued are dropped, and running ones get their cancelled flag set. join() also waits
// for a worker inside beforeJob, so whoever holds jobs there must let them go first.
JobStore::~JobStore()
{
    {
        std::lock_guard<std::mutex> l (lock);
        stopping = true;
        for (auto& [name, job] : jobsBySong)
            job->cancelled = true;
    }
    wake.notify_all();
    janitorWake.notify_all();
    for (auto& t : workers)
        t.join();
    janitor.join();
}

JobStore::Ticket JobStore::createTicket (const juce::String& fileName)
{
    std::lock_guard<std::mutex> l (lock);
    Ticket t;
    // Draws again while the key or a job's song name is taken, since startJob() would mistake an
    // existing job of that name for this upload's own.
    do
    {
        t.key = naming::objectKey (naming::randomHex (8), fileName);
        t.songName = naming::songNameFromKey (t.key);
    } while (ticketsByKey.count (t.key) > 0 || jobsBySong.count (t.songName) > 0);
    t.token = naming::randomHex (32);
    t.fileName = fileName;
    t.createdMs = nowMs();
    ticketsByKey[t.key] = t;
    keysByToken[t.token] = t.key;
    return t;
}

std::optional<JobStore::Ticket> JobStore::ticketForToken (const juce::String& token) const
{
    std::lock_guard<std::mutex> l (lock);
    auto k = keysByToken.find (token);
    if (k == keysByToken.end())
        return std::nullopt;
    auto t = ticketsByKey.find (k->second);
    if (t == ticketsByKey.end())
        return std::nullopt;
    return t->second;
}

juce::File JobStore::partialUploadFile (const juce::String& token) const
{
    return uploadsFolder().getChildFile (token + ".part");
}

bool JobStore::completeUpload (const juce::String& token, const juce::File& partial, const juce::String& contentType)
{
    std::lock_guard<std::mutex> l (lock);
    auto k = keysByToken.find (token);
    if (k == keysByToken.end())
        return false;
    auto& ticket = ticketsByKey[k->second];
    const auto target = uploadsFolder().getChildFile (token + extensionFor (ticket.fileName, contentType));
    // A repeated upload with another content type can get another extension, which would leave the
    // earlier file behind.
    if (ticket.uploaded && ticket.upload != target)
        ticket.upload.deleteFile();
    target.deleteFile();
    if (!partial.moveFileTo (target))
        return false;
    ticket.upload = target;
    ticket.uploaded = true;
    return true;
}

juce::Result JobStore::startJob (const ProcessRequest& request, juce::String& songName, bool& busy)
{
    busy = false;
    std::lock_guard<std::mutex> l (lock);
    auto t = ticketsByKey.find (request.key);
    if (t == ticketsByKey.end())
        return juce::Result::fail ("unknown r2_object_key");
    const auto& ticket = t->second;
    songName = ticket.songName;
    // Tested before the capacity check, so a repeated request succeeds even when every slot is
    // taken. Finished jobs count too while they are kept; the new request's settings are not used.
    if (jobsBySong.count (songName) > 0)
        return juce::Result::ok(); // already processing this upload
    if (!ticket.uploaded)
        return juce::Result::fail ("no audio has been uploaded for this r2_object_key");
    if (activeJobs >= options.maxJobs)
    {
        busy = true;
        return juce::Result::fail ("all analysis slots are busy; try again shortly");
    }

    auto job = std::make_shared<Job>();
    job->id = naming::randomHex (16);
    job->songName = songName;
    job->songFolder = naming::songFolderName (ticket.fileName);
    job->key = ticket.key;
    job->request = request;
    job->upload = ticket.upload;
    job->folder = jobsFolder().getChildFile (job->id);
    job->status.message = "Queued...";
    jobsBySong[songName] = job;
    queue.push_back (job);
    // Counted here, not when a worker picks the job up, so waiting jobs take slots too: with
    // maxJobs 12 and 3 running, 9 may wait.
    ++activeJobs;
    wake.notify_one();
    return juce::Result::ok();
}

bool JobStore::isFull() const
{
    std::lock_guard<std::mutex> l (lock);
    return activeJobs >= options.maxJobs;
}

std::optional<JobStore::Status> JobStore::status (const juce::String& songName) const
{
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> l (lock);
        auto j = jobsBySong.find (songName);
        if (j == jobsBySong.end())
            return std::nullopt;
        // The shared pointer keeps the job alive if removeOld() drops it meanwhile, and the
        // store's lock is released before the job's is taken.
        job = j->second;
    }
    std::lock_guard<std::mutex> l (job->lock);
    return job->status;
}

void JobStore::workerLoop()
{
    for (;;)
    {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> l (lock);
            wake.wait (l, [this]
                       { return stopping || !queue.empty(); });
            if (stopping)
                return;
            job = queue.front();
            queue.pop_front();
        }
        runJob (*job);
    }
}

void JobStore::runJob (Job& job)
{
    // No lock is held and the state is still queued, so a job held here keeps showing "Queued..."
    // while it occupies a slot and a worker.
    if (options.beforeJob)
        options.beforeJob (job.songName);
    {
        std::lock_guard<std::mutex> l (job.lock);
        job.status.state = Status::State::running;
        job.status.message = "Starting analysis...";
    }
    job.folder.createDirectory();

    AnalysisPipeline::Request request;
    request.audioFile = job.upload;
    request.mode = job.request.mode;
    request.preTrimmed = job.request.preTrimmed;
    request.trimStart = job.request.trimStart;
    request.trimEnd = job.request.trimEnd;
    request.wholeSong = job.request.wholeSong;
    request.songFolder = job.songFolder;
    request.workFolder = job.folder;
    request.drumNet = options.drumNet.get();

    auto outcome = AnalysisPipeline::run (
        request, [&job] (double fraction, const juce::String& message)
        {
        std::lock_guard<std::mutex> l (job.lock);
        // Progress does not go back and stays at or below 0.95 until the results are stored: after
        // 0.40, a report of 0.30 leaves 0.40, and 0.99 gives 0.95.
        job.status.progress = std::clamp (fraction, job.status.progress, 0.95);
        job.status.message = message; },
        &job.cancelled);

    const auto body = job.folder.getChildFile ("final_status.json");
    if (outcome.ok)
    {
        sanitise (outcome.analysis);
        if (!writeWhole (body, juce::JSON::toString (outcome.analysis, true)))
        {
            // Without its stored JSON the job counts as failed, so its archive goes too.
            outcome.ok = false;
            outcome.error = "The service could not store the results.";
            outcome.archive.deleteFile();
        }
        // Frees the result tree before the memory is trimmed below.
        outcome.analysis = juce::var();
    }

    // The upload and the working copy of the results are not needed any
    // more; by the time the job shows as ended, all it held is given back.
    job.upload.deleteFile();
    job.folder.getChildFile ("library").deleteRecursively();
#if defined(__GLIBC__)
    // A job's working memory is large (near a gigabyte for a 10-minute
    // song). What glibc does not hand back by itself stays free in the
    // arenas of the threads that used it; give it back now, so the service
    // idles small between jobs.
    malloc_trim (0);
#endif

    {
        // The slot is free before the job shows as ended, so a client that
        // starts its next job right away is not told the service is busy.
        std::lock_guard<std::mutex> l (lock);
        --activeJobs;
    }
    {
        // One lock covers the whole change, so status() sees either the running job or its
        // complete ending, not a mix.
        std::lock_guard<std::mutex> l (job.lock);
        if (outcome.ok)
        {
            // The archive is complete before progress 1.0 is ever reported.
            job.status.archive = outcome.archive;
            job.status.finalBody = body;
            job.status.message = "Analysis complete";
            job.status.progress = 1.0;
            job.status.state = Status::State::done;
        }
        else
        {
            job.status.message = outcome.error;
            job.status.progress = -1.0;
            job.status.state = Status::State::failed;
        }
        // A value above 0 marks the job as ended for removeOld() and starts its keep time.
        job.finishedMs = nowMs();
    }
}

// Jobs go first, with their tickets, then tickets without a job, then tokens left without a
// ticket. Age counts from the job's end or the ticket's creation: with the default keepMs of
// 10,800,000, a job that ended three hours ago goes, while queued and running jobs stay.
void JobStore::removeOld (juce::int64 olderThanMs)
{
    const auto now = nowMs();
    std::vector<juce::File> toDelete;
    {
        std::lock_guard<std::mutex> l (lock);
        for (auto it = jobsBySong.begin(); it != jobsBySong.end();)
        {
            bool old;
            {
                std::lock_guard<std::mutex> jl (it->second->lock);
                old = it->second->finishedMs > 0 && now - it->second->finishedMs >= olderThanMs;
            }
            if (old)
            {
                toDelete.push_back (it->second->folder);
                ticketsByKey.erase (it->second->key);
                it = jobsBySong.erase (it);
            }
            else
                ++it;
        }
        for (auto it = ticketsByKey.begin(); it != ticketsByKey.end();)
        {
            if (jobsBySong.count (it->second.songName) == 0 && now - it->second.createdMs >= olderThanMs)
            {
                if (it->second.uploaded)
                    toDelete.push_back (it->second.upload);
                toDelete.push_back (partialUploadFile (it->second.token));
                keysByToken.erase (it->second.token);
                it = ticketsByKey.erase (it);
            }
            else
                ++it;
        }
        // Tokens of tickets that went with their job.
        for (auto it = keysByToken.begin(); it != keysByToken.end();)
            it = ticketsByKey.count (it->second) == 0 ? keysByToken.erase (it) : std::next (it);
    }
    // Files are deleted after the lock is released, so slow disk work does not hold up requests.
    for (const auto& f : toDelete)
        f.isDirectory() ? (void)f.deleteRecursively() : (void)f.deleteFile();
}

void JobStore::janitorLoop()
{
    std::unique_lock<std::mutex> l (lock);
    while (!stopping)
    {
        janitorWake.wait_for (l, std::chrono::seconds (60), [this]
                              { return stopping; });
        if (stopping)
            return;
        // removeOld() takes the same lock, and one thread cannot lock a std::mutex twice.
        l.unlock();
        removeOld (options.keepMs);
        l.lock();
    }
}
} // namespace tamril::service
