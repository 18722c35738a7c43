// tamril-analysis-service: the local stand-in for the cloud analysis service.

#include "AnalysisServer.h"
#include "ServiceOptions.h"

#include <csignal>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <thread>

using namespace tamril::service;

int main (int argc, char** argv)
{
#if defined(__GLIBC__)
    // Jobs allocate big buffers (a selection's audio, its spectra: hundreds
    // of megabytes for a 10-minute song) on a few worker threads. glibc
    // raises its mmap threshold after each big buffer freed, so later ones
    // come from the thread's heap, whose free top it then gives back only
    // past a threshold it raises as well: the idle service would keep the
    // peak of every worker's largest job. Fixed thresholds keep buffers of
    // 256 KB and more in mappings of their own, which go back to the system
    // as soon as they are freed, and a heap's free top beyond 512 KB too.
    mallopt (M_MMAP_THRESHOLD, 256 << 10);
    mallopt (M_TRIM_THRESHOLD, 512 << 10);
#endif

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    ServiceOptions options;
    const auto parsed = ServiceOptions::parse (args, options);
    if (parsed.failed())
    {
        std::cerr << "tamril-analysis-service: " << parsed.getErrorMessage() << std::endl;
        return 2;
    }
    if (options.help)
    {
        std::cout << ServiceOptions::helpText();
        return 0;
    }

    // SIGINT and SIGTERM end the service through one thread that waits for them.
    sigset_t signals;
    sigemptyset (&signals);
    sigaddset (&signals, SIGINT);
    sigaddset (&signals, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);
    std::signal (SIGPIPE, SIG_IGN);
    // A write past the file-size limit (ulimit -f) must fail like a full disk
    // does, so the upload or job at hand fails and the service goes on;
    // by default the signal would end the whole service.
    std::signal (SIGXFSZ, SIG_IGN);

    if (!options.dataFolder.createDirectory())
    {
        std::cerr << "tamril-analysis-service: cannot create " << options.dataFolder.getFullPathName() << std::endl;
        return 1;
    }

    // The drum model is the service's ear: without it no job could succeed,
    // so a missing or damaged model stops the service here, by name.
    juce::String modelError;
    std::shared_ptr<const DrumNet> drumNet = DrumNet::load (
        options.modelFile != juce::File() ? options.modelFile : DrumNet::defaultFile(), modelError);
    if (drumNet == nullptr)
    {
        std::cerr << "tamril-analysis-service: " << modelError << std::endl;
        return 1;
    }

    AnalysisServer::Options so;
    so.drumNet = drumNet;
    so.host = options.host;
    so.port = options.port;
    so.dataFolder = options.dataFolder;
    so.faultInjection = options.faultInjection;
    if (options.maxJobs > 0)
        so.maxJobs = options.maxJobs;
    AnalysisServer server (so);

    const int port = server.bind();
    if (port <= 0)
    {
        std::cerr << "tamril-analysis-service: cannot listen on " << options.host << ":" << options.port << std::endl;
        return 1;
    }

    if (options.portFile != juce::File())
    {
        // Written whole in one step, so a reader never sees half a number.
        juce::TemporaryFile temp (options.portFile);
        if (!temp.getFile().replaceWithText (juce::String (port)) || !temp.overwriteTargetFileWithTemporary())
        {
            std::cerr << "tamril-analysis-service: cannot write " << options.portFile.getFullPathName() << std::endl;
            return 1;
        }
    }

    std::cout << "tamril-analysis-service listening on http://" << options.host << ":" << port
              << (options.faultInjection ? " (fault injection enabled)" : "") << std::endl;

    std::thread signalWaiter ([&server, signals]
                              {
        int received = 0;
        sigwait (&signals, &received);
        server.stop(); });

    server.run();
    // The server is stopped (by the waiter, or it ended on its own): wake the
    // waiter if no signal came, and let it finish before the server goes.
    pthread_kill (signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return 0;
}
