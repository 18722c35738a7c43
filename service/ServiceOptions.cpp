/*
 * Reads the command line into a ServiceOptions, works out the default data folder and holds the
 * help text. The arguments are read once from left to right, and the first wrong or unknown one
 * ends the reading with an error text. Defaults declared in the struct stay where no option
 * replaces them, while the data folder is filled in after the last argument.
 */
#include "ServiceOptions.h"

#include <cstdlib>

namespace tamril::service
{
// On failure, out keeps what was set before the bad argument, so callers must check the result
// before using it. When an option is repeated, the last one wins.
juce::Result ServiceOptions::parse (const juce::StringArray& args, ServiceOptions& out)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Fetches the argument after the option and moves i past it, so the loop does not take the
        // value for an option. At the end of the list it returns false and leaves i alone.
        auto value = [&] (juce::String& v) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        juce::String v;
        // Help does not end the reading: "--help --foo" still fails on the unknown option, and
        // main reports that error instead of printing the help.
        if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--fault-injection")
            out.faultInjection = true;
        else if (a == "--port")
        {
            // The digit test bars signs and spaces but accepts an empty text, hence the isEmpty
            // test. The range is checked on a 64-bit value, so 4294967376 is refused rather than
            // cut down to 80 in an int. Zero passes and asks for a free port.
            if (!value (v) || !v.containsOnly ("0123456789") || v.isEmpty() || v.getLargeIntValue() > 65535)
                return juce::Result::fail ("--port needs a port number (0 to 65535)");
            out.port = v.getIntValue();
        }
        else if (a == "--max-jobs")
        {
            // Zero is refused because maxJobs uses it for "not given"; main then leaves the
            // server's own limit in place.
            if (!value (v) || !v.containsOnly ("0123456789") || v.isEmpty() || v.getLargeIntValue() < 1 || v.getLargeIntValue() > 1000)
                return juce::Result::fail ("--max-jobs needs a number of jobs (1 to 1000)");
            out.maxJobs = v.getIntValue();
        }
        else if (a == "--host")
        {
            if (!value (v) || v.isEmpty())
                return juce::Result::fail ("--host needs an address");
            out.host = v;
        }
        else if (a == "--data-dir")
        {
            if (!value (v) || v.isEmpty())
                return juce::Result::fail ("--data-dir needs a folder");
            // A relative path is resolved against the working directory at this moment; an
            // absolute path is taken as it is. The port file and the model file are handled the
            // same way.
            out.dataFolder = juce::File::getCurrentWorkingDirectory().getChildFile (v);
        }
        else if (a == "--port-file")
        {
            if (!value (v) || v.isEmpty())
                return juce::Result::fail ("--port-file needs a file");
            // Stays empty when the option is missing, and main then writes no port file.
            out.portFile = juce::File::getCurrentWorkingDirectory().getChildFile (v);
        }
        else if (a == "--model")
        {
            if (!value (v) || v.isEmpty())
                return juce::Result::fail ("--model needs a file");
            out.modelFile = juce::File::getCurrentWorkingDirectory().getChildFile (v);
        }
        else
            return juce::Result::fail ("unknown option " + a.quoted() + " (see --help)");
    }
    // This waits until the loop is done, since --data-dir may come anywhere in the list.
    if (out.dataFolder == juce::File())
        out.dataFolder = defaultDataFolder();
    return juce::Result::ok();
}

juce::File ServiceOptions::defaultDataFolder()
{
    // An unset or relative XDG_CACHE_HOME is passed over, so the data folder does not depend on
    // where the service is started.
    if (const char* xdg = std::getenv ("XDG_CACHE_HOME"); xdg != nullptr && juce::File::isAbsolutePath (xdg))
        return juce::File (xdg).getChildFile ("tamril-analysis-service");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache").getChildFile ("tamril-analysis-service");
}

juce::String ServiceOptions::helpText()
{
    // The raw string is printed exactly as it stands, line breaks included. The defaults in it are
    // typed by hand: a new default port or host in the struct has to be changed here too.
    return R"(tamril-analysis-service: TAMRIL's local analysis service.

Serves the analysis protocol the TAMRIL application speaks (upload ticket,
upload, processing, status, results download, version) and analyses the
audio itself: stem separation, nine drum stems, drum hits, tempo, beat grid,
first downbeat and key.

Usage: tamril-analysis-service [options]

  --port N           Port to listen on (default 47710; 0 picks a free port).
  --host ADDRESS     Address to listen on (default 127.0.0.1, loopback only).
  --data-dir DIR     Folder for uploads and results (default
                     $XDG_CACHE_HOME/tamril-analysis-service or
                     ~/.cache/tamril-analysis-service).
  --port-file FILE   Write the port in use to FILE once listening.
  --model FILE       The drum model (default: drum_model.tdm beside the
                     executable). The service does not start without it.
  --max-jobs N       Jobs queued or running at once (default 12); beyond
                     them tickets and processing requests answer 503 (busy).
  --fault-injection  Enable the fault-injection control (for tests only).
  --help             Show this text.

Fault-injection control (only with --fault-injection):
  POST   /_faults        Add a rule (JSON object, below); answers {"id": N}.
  DELETE /_faults        Remove every rule and release hanging requests
  POST   /_faults/clear  (the same).
  GET    /_faults        List the rules with their hit counts.

  Rule keys: "route" (required; a path prefix such as "/status",
  "/download", "/upload", "/process", "/get_upload_url", "/version"),
  "method" (optional), "skip" (matching requests let through first),
  "times" (requests affected; default every one), "delay_ms" (wait first),
  "hang" (true: never answer until the rules are cleared), "status" (answer
  this status), "body" and "content_type" (the body sent with "status"),
  "reply" (a canned reply: "empty", "not_object", "not_json", "fail_job"
  with "message", "not_zip", "empty_zip", "broken_zip", "hostile_zip").
  A rule with only a delay lets the request through afterwards.
  A rule on "/_jobs" (or "/_jobs/<song name>") holds jobs before their
  analysis starts: "delay_ms" or "hang" (until the rules are cleared).
)";
}
} // namespace tamril::service
