#include "service/ServiceProcess.h"
#include "support/TestTime.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tamril::test
{
ServiceProcess::ServiceProcess()
    : ServiceProcess (Options{}) {}

ServiceProcess::ServiceProcess (const Options& o)
    : options (o)
{
    scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("tamril_service_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()), {}, false);
    scratch.createDirectory();
    dataFolder = options.dataFolder == juce::File() ? scratch.getChildFile ("data") : options.dataFolder;
    portFile = scratch.getChildFile ("port");
}

ServiceProcess::~ServiceProcess()
{
    stop();
    scratch.deleteRecursively();
}

juce::File ServiceProcess::executable()
{
    return juce::File (TAMRIL_SERVICE_EXECUTABLE);
}

bool ServiceProcess::start (int timeoutMs)
{
    stop();
    portFile.deleteFile();
    const auto program = options.program == juce::File() ? executable() : options.program;
    if (!program.existsAsFile())
        return false;

    juce::StringArray args{program.getFullPathName(), "--port", "0",
                           "--port-file", portFile.getFullPathName(),
                           "--data-dir", dataFolder.getFullPathName()};
    if (options.faultInjection)
        args.add ("--fault-injection");
    if (options.maxJobs > 0)
        args.addArray ({"--max-jobs", juce::String (options.maxJobs)});
    args.addArray (options.arguments);

    std::vector<std::string> argStrings;
    for (const auto& a : args)
        argStrings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    // The child starts with default signal handling and nothing blocked,
    // whatever the test process has set for itself; it keeps the test's
    // standard output and error. It asks the kernel for SIGTERM when the
    // thread that started it ends, so the service never outlives a test
    // program that ends without stopping it (stopped by a sanitizer, killed,
    // crashed), and still ends by the signal it handles, with its own exit
    // checks. Between fork and exec the child only makes plain system calls.
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid == 0)
    {
        for (int s : {SIGTERM, SIGINT, SIGPIPE})
            ::signal (s, SIG_DFL);
        sigset_t none;
        sigemptyset (&none);
        ::sigprocmask (SIG_SETMASK, &none, nullptr);
        ::prctl (PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have ended before the request above was made.
        if (::getppid() != parent)
            ::_exit (1);
        ::execve (argv[0], argv.data(), environ);
        ::_exit (127);
    }
    if (pid < 0)
    {
        pid = -1;
        return false;
    }
    ended = false;
    status = 0;

    // The service writes the port file in one step once it listens.
    const auto end = juce::Time::getMillisecondCounterHiRes() + scaledTimeout (timeoutMs);
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (portFile.existsAsFile())
        {
            port = portFile.loadFileAsString().trim().getIntValue();
            if (port > 0)
                return true;
        }
        if (!poll())
            break;
        juce::Thread::sleep (5);
    }
    stop();
    return false;
}

bool ServiceProcess::poll()
{
    if (ended)
        return false;
    if (::waitpid (pid, &status, WNOHANG) == pid)
        ended = true;
    return !ended;
}

bool ServiceProcess::stop()
{
    port = 0;
    if (pid < 0)
        return true;

    bool killed = false;
    if (poll())
    {
        ::kill (pid, SIGTERM);
        const auto end = juce::Time::getMillisecondCounterHiRes() + scaledTimeout (10000);
        while (poll() && juce::Time::getMillisecondCounterHiRes() < end)
            juce::Thread::sleep (5);
        if (poll())
        {
            killed = true;
            ::kill (pid, SIGKILL);
            if (::waitpid (pid, &status, 0) == pid)
                ended = true;
        }
    }

    const bool clean = !killed && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    if (!clean)
    {
        std::cerr << "tamril-analysis-service (pid " << pid << ") ";
        if (killed)
            std::cerr << "did not end after SIGTERM and was killed";
        else if (WIFSIGNALED (status))
            std::cerr << "died of signal " << WTERMSIG (status);
        else
            std::cerr << "exited with status " << WEXITSTATUS (status);
        std::cerr << std::endl;
    }
    pid = -1;
    ended = true;
    return clean;
}

void ServiceProcess::kill()
{
    port = 0;
    if (pid < 0)
        return;
    if (poll())
    {
        ::kill (pid, SIGKILL);
        if (::waitpid (pid, &status, 0) == pid)
            ended = true;
    }
    pid = -1;
    ended = true;
}

bool ServiceProcess::setFileSizeLimit (juce::int64 bytes)
{
    if (!isRunning())
        return false;
    rlimit limit{};
    limit.rlim_cur = bytes > 0 ? (rlim_t)bytes : RLIM_INFINITY;
    limit.rlim_max = RLIM_INFINITY;
    return ::prlimit (pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

juce::int64 ServiceProcess::statusFigure (const char* name) const
{
    if (pid < 0 || ended)
        return -1;
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (":", false, false) == name)
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return -1;
}

juce::int64 ServiceProcess::residentKilobytes() const
{
    return statusFigure ("VmRSS");
}

juce::int64 ServiceProcess::peakResidentKilobytes() const
{
    return statusFigure ("VmHWM");
}

int ServiceProcess::openFileCount() const
{
    if (pid < 0 || ended)
        return -1;
    // Each entry is a link to a file, socket or pipe, many of them to no
    // path that exists: count the entries themselves.
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it ("/proc/" + std::to_string (pid) + "/fd", error), end; !error && it != end; it.increment (error))
        ++count;
    return error ? -1 : count;
}

bool ServiceProcess::isRunning()
{
    return pid >= 0 && poll();
}
} // namespace tamril::test
