#pragma once

#include <juce_core/juce_core.h>

namespace tamril::cloud
{
// Connection time-outs of the analysis service's requests. The defaults are
// the program's; tests shorten them to meet a silent server quickly.
struct CloudTimeouts
{
    int ticketMs = 10000;
    int uploadMs = 600000;
    int processMs = 60000;
    int statusMs = 15000;
    int downloadMs = 60000;
};

// What came back from a request: the HTTP status (0 when no response came),
// whether a response stream existed and the whole reply text.
struct HttpReply
{
    int status = 0;
    bool answered = false;
    juce::String body;
};

// POST of a JSON text with the one header "Content-Type: application/json".
HttpReply postJson (const juce::String& address, const juce::String& json, int timeoutMs);

// PUT of a body streamed from the given stream (numBytes long) with only a
// "Content-Type" header; returns the HTTP status, 0 when no response came.
// The body is never held in memory whole. Only http and https addresses are
// used; anything else gets no request and 0.
int putStream (const juce::String& address, juce::InputStream& body, juce::int64 numBytes,
               const juce::String& contentType, int timeoutMs);

// GET of an address without extra headers. With status 200 the body is
// streamed into target through a 16384-byte buffer.
struct DownloadReply
{
    int status = 0;
    bool answered = false;       // a response stream existed
    bool couldNotCreate = false; // status 200, but the target could not be opened
    bool writeFailed = false;    // status 200, but writing the target failed (it is deleted)
    bool cutShort = false;       // status 200, but the transfer broke off before the body's end (it is deleted)
};
DownloadReply downloadToFile (const juce::String& address, const juce::File& target, int timeoutMs);

// True for an absolute http or https address (scheme compared ignoring case).
bool isHttpAddress (const juce::String& address);

// Percent-escapes everything in a text but letters, digits and "-._~", so it
// can stand as one path segment of an address.
juce::String escapePathSegment (const juce::String& text);

// "TAMRIL_Cache" in the system's temporary folder (not created here).
juce::File cacheFolder();

// A new file name in the cache folder (created when missing): a random UUID
// as 32 lower-case hexadecimal digits followed by the extension (".flac").
juce::File newCacheFile (const juce::String& extension);

// True when the file's parent folder is named exactly "TAMRIL_Cache": only
// such temporary uploads are ever deleted (never a user's own source file).
bool isInCacheFolder (const juce::File& file);

// Deletes a temporary upload when it is a file inside a "TAMRIL_Cache" folder.
void deleteTemporaryUpload (const juce::File& file);
} // namespace tamril::cloud
