/*
 * Does the blocking HTTP work of an analysis job and manages its temporary files. Requests report
 * trouble through a status or flags in their result, with status 0 where no response came, so
 * callers must look at these before using a body or file. Uploads have two implementations with
 * the same signature, chosen when compiling: one streams from disk through libcurl, the other
 * loads the body into memory first. Downloads go straight to disk and leave no file behind when
 * they break off.
 */
#include "cloud/CloudHttp.h"

#if JUCE_USE_CURL && (JUCE_LINUX || JUCE_BSD)
// Decides which of the two putStream definitions is compiled. Both must keep the same signature
// and meaning, as callers do not know which one they get.
#define TAMRIL_UPLOAD_WITH_CURL 1
#include <curl/curl.h>
#include <mutex>
#else
#define TAMRIL_UPLOAD_WITH_CURL 0
#endif

namespace tamril::cloud
{
// The status is written through the pointer while the stream is being opened, and "answered" is
// set only once there is a stream. The two can disagree, so a caller that needs the body must test
// both. The body is read whatever the status is.
HttpReply postJson (const juce::String& address, const juce::String& json, int timeoutMs)
{
    HttpReply reply;
    auto stream = juce::URL (address)
                      .withPOSTData (json)
                      .createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                                              .withExtraHeaders ("Content-Type: application/json\r\n")
                                              .withConnectionTimeoutMs (timeoutMs)
                                              .withStatusCode (&reply.status));
    if (stream != nullptr)
    {
        reply.answered = true;
        reply.body = stream->readEntireStreamAsString();
    }
    return reply;
}

#if TAMRIL_UPLOAD_WITH_CURL
namespace
{
// JUCE's URL builds every request body in memory (twice over), so an
// upload of up to 500 MB goes through libcurl directly, read from the file
// as it is sent. The settings mirror what JUCE uses for its own requests.
size_t readBody (char* buffer, size_t size, size_t count, void* userData)
{
    // The request is capped at 1048576 bytes so that it fits the int that read takes. Returning 0
    // tells libcurl the body has ended, so a read error must be turned into an abort, or it would
    // pass for the end of the file.
    auto* in = static_cast<juce::InputStream*> (userData);
    const auto wanted = (int)std::min<size_t> (size * count, 1 << 20);
    const auto got = in->read (buffer, wanted);
    return got < 0 ? (size_t)CURL_READFUNC_ABORT : (size_t)got;
}

// libcurl calls this when it has to send the body again, for instance after a redirect. It needs
// only positions counted from the start; others are declined.
int seekBody (void* userData, curl_off_t offset, int origin)
{
    auto* in = static_cast<juce::InputStream*> (userData);
    if (origin == SEEK_SET && in->setPosition ((juce::int64)offset))
        return CURL_SEEKFUNC_OK;
    return CURL_SEEKFUNC_CANTSEEK;
}

// Without a callback libcurl would print the reply to standard output. All bytes must be reported
// as taken, since a smaller number counts as a write error and ends the transfer.
size_t discardReply (char*, size_t size, size_t count, void*)
{
    return size * count;
}
} // namespace

// Blocks until the upload ends and returns the HTTP status, or 0 when the address is no web
// address, no handle could be made or no response came. The body is read from its current
// position, and numBytes must match what is left in it.
int putStream (const juce::String& address, juce::InputStream& body, juce::int64 numBytes,
               const juce::String& contentType, int timeoutMs)
{
    if (!isHttpAddress (address))
        return 0;

    // The global setup must not run twice at once, and several workers may start their first
    // upload together; call_once makes the others wait for it.
    static std::once_flag initialised;
    std::call_once (initialised, []
                    { curl_global_init (CURL_GLOBAL_ALL); });

    auto* curl = curl_easy_init();
    if (curl == nullptr)
        return 0;

    // libcurl keeps only a pointer to this list, so it must stay alive until the transfer is over
    // and is freed after the handle.
    curl_slist* headers = nullptr;
    headers = curl_slist_append (headers, ("Content-Type: " + contentType).toRawUTF8());
    headers = curl_slist_append (headers, "Expect:"); // no "100-continue" round trip

    // Rounded up to whole seconds, as the options below take no fractions: 1500 ms gives 2 and 1
    // ms gives 1 rather than 0, while 0 stays 0.
    const long timeoutSecs = ((long)timeoutMs + 999) / 1000;
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    curl_easy_setopt (curl, CURLOPT_URL, address.toRawUTF8());
#if LIBCURL_VERSION_NUM >= 0x075500
    // The second option covers redirects: the test at the top sees only the first address, and a
    // server could otherwise point the upload at another protocol.
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#endif
    // Keeps libcurl from using signals for its timeouts, which do not work well in a program with
    // several threads.
    curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
    // For an HTTP address this makes the request a PUT. The size set next is announced as the
    // content length.
    curl_easy_setopt (curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt (curl, CURLOPT_INFILESIZE_LARGE, (curl_off_t)numBytes);
    curl_easy_setopt (curl, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt (curl, CURLOPT_READDATA, &body);
    curl_easy_setopt (curl, CURLOPT_SEEKFUNCTION, seekBody);
    curl_easy_setopt (curl, CURLOPT_SEEKDATA, &body);
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, discardReply);
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt (curl, CURLOPT_USERAGENT, userAgent.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (curl, CURLOPT_MAXREDIRS, 5L);
    // There is no limit on the total time, since a large file on a slow line may rightly take
    // long. The transfer ends only if connecting takes too long or the speed stays under 100 bytes
    // per second for the whole period. With a timeout of 0 or less, libcurl's own defaults apply.
    if (timeoutSecs > 0)
    {
        curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT, timeoutSecs);
        curl_easy_setopt (curl, CURLOPT_LOW_SPEED_LIMIT, 100L);
        curl_easy_setopt (curl, CURLOPT_LOW_SPEED_TIME, timeoutSecs);
    }

    curl_easy_perform (curl);

    // The status is read whatever the transfer's own result was; it stays 0 if the server never
    // responded, and after redirects it is that of the last response.
    long status = 0;
    if (curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        status = 0;

    curl_easy_cleanup (curl);
    curl_slist_free_all (headers);
    return (int)status;
}
#else
int putStream (const juce::String& address, juce::InputStream& body, juce::int64 numBytes,
               const juce::String& contentType, int timeoutMs)
{
    if (!isHttpAddress (address))
        return 0;

    // Without libcurl the platform's own HTTP layer needs the body in memory.
    juce::MemoryBlock data;
    body.readIntoMemoryBlock (data, (juce::ssize_t)numBytes);

    int status = 0;
    // The address is used exactly as given. Parsing it would take the query parameters out of the
    // address, and with inPostData they would no longer be sent as part of it.
    auto stream = juce::URL::createWithoutParsing (address)
                      .withPOSTData (data)
                      .createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                                              .withHttpRequestCmd ("PUT")
                                              .withExtraHeaders ("Content-Type: " + contentType)
                                              .withConnectionTimeoutMs (timeoutMs)
                                              .withStatusCode (&status));
    return stream != nullptr ? status : 0;
}
#endif

// The target is touched only after a 200. The flags tell the cases apart: "answered" for a
// response, couldNotCreate and writeFailed for trouble on the local disk, cutShort for a lost
// connection.
DownloadReply downloadToFile (const juce::String& address, const juce::File& target, int timeoutMs)
{
    DownloadReply reply;
    auto stream = juce::URL::createWithoutParsing (address)
                      .createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                              .withConnectionTimeoutMs (timeoutMs)
                                              .withStatusCode (&reply.status));
    if (stream == nullptr)
    {
        // A 200 that came but broke off while its first bytes were on the
        // way: the connection was lost, as with a break later on.
        reply.cutShort = reply.status == 200;
        return reply;
    }

    reply.answered = true;
    if (reply.status != 200)
        return reply;

    // The inner block closes the output file before the deletion further down, because Windows
    // does not delete a file that is still open.
    constexpr int bufferSize = 16384;
    {
        // JUCE opens an existing file at its end and adds to it, so the target must be a new name,
        // such as one from newCacheFile.
        juce::FileOutputStream out (target, bufferSize);
        if (out.failedToOpen())
        {
            reply.couldNotCreate = true;
            return reply;
        }

        juce::HeapBlock<char> buffer (bufferSize);
        juce::int64 received = 0;
        for (;;)
        {
            // 0 means the end of the stream and a negative value an error. Both end the loop, and
            // the checks after it decide which it was.
            const auto got = stream->read (buffer.get(), bufferSize);
            if (got <= 0)
                break;
            received += got;
            if (!out.write (buffer.get(), (size_t)got))
            {
                reply.writeFailed = true;
                break;
            }
        }

        // A stream simply stops when the connection drops or stalls: only
        // the announced length and the transfer's own error tell a partial
        // archive from a whole one.
        if (!reply.writeFailed)
        {
            // The length is -1 when the server announced none; then only the stream's error flag
            // can show a break. With 1000000 bytes announced and 950000 received, the download
            // counts as cut short.
            const auto announced = stream->getTotalLength();
            const auto* web = dynamic_cast<juce::WebInputStream*> (stream.get());
            reply.cutShort = (announced >= 0 && received != announced) || (web != nullptr && web->isError());
        }

        // The last bytes may still be in the buffer, so a full disk can show up only at this
        // point.
        out.flush();
        if (out.getStatus().failed())
            reply.writeFailed = true;
    }

    // Removes the partial file, so that a file at the target means a complete download.
    if (reply.writeFailed || reply.cutShort)
        target.deleteFile();
    return reply;
}

bool isHttpAddress (const juce::String& address)
{
    const auto lower = address.toLowerCase();
    return lower.startsWith ("http://") || lower.startsWith ("https://");
}

// Works byte by byte on the UTF-8 text: a space becomes "%20", "/" becomes "%2F" and "é" becomes
// "%C3%A9". A "%" is escaped as well, so text must not be passed through twice. The bytes are read
// as unsigned because a negative char would index outside the digit table.
juce::String escapePathSegment (const juce::String& text)
{
    static const char* hex = "0123456789ABCDEF";
    juce::String out;
    const auto* utf8 = text.toRawUTF8();
    for (auto* p = reinterpret_cast<const unsigned char*> (utf8); *p != 0; ++p)
    {
        const auto c = *p;
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out << (char)c;
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out;
}

juce::File cacheFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("TAMRIL_Cache");
}

// Creates the folder but not the file; the random name keeps callers from meeting each other's
// files. The extension must include its dot.
juce::File newCacheFile (const juce::String& extension)
{
    auto folder = cacheFolder();
    folder.createDirectory();
    return folder.getChildFile (juce::Uuid().toString() + extension);
}

// Compares the name of the direct parent folder, so a file in a subfolder of the cache does not
// count.
bool isInCacheFolder (const juce::File& file)
{
    return file != juce::File() && file.getParentDirectory().getFileName() == "TAMRIL_Cache";
}

// The folder test is what protects the user's own audio, which is the upload file when compression
// failed. An empty or missing file is ignored.
void deleteTemporaryUpload (const juce::File& file)
{
    if (file.existsAsFile() && isInCacheFolder (file))
        file.deleteFile();
}
} // namespace tamril::cloud
