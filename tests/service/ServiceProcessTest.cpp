// The service a test starts never outlives the test program that started it.

#include "service/ServiceProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

extern char** environ;

using namespace tamril::test;

namespace
{
// Makes this process the one that a dead child's children are handed to, so
// that the test can collect the status of a service whose parent died.
class ScopedSubreaper
{
public:
    ScopedSubreaper()
    {
        ::prctl (PR_GET_CHILD_SUBREAPER, &previous);
        ::prctl (PR_SET_CHILD_SUBREAPER, 1);
    }
    ~ScopedSubreaper() { ::prctl (PR_SET_CHILD_SUBREAPER, previous); }
    ScopedSubreaper (const ScopedSubreaper&) = delete;
    ScopedSubreaper& operator= (const ScopedSubreaper&) = delete;

private:
    int previous = 0;
};

pid_t spawn (const juce::StringArray& args)
{
    std::vector<std::string> strings;
    for (const auto& a : args)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);
    pid_t pid = -1;
    return posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

juce::String describe (int status)
{
    if (WIFSIGNALED (status))
        return "died of signal " + juce::String (WTERMSIG (status));
    return "exited with status " + juce::String (WEXITSTATUS (status));
}
} // namespace

// Before, a test program that a sanitizer stopped (or that was killed) left
// the service it had started running on.
TEST (ServiceProcess, EndsWithTheProgramThatStartedItHoweverThatEnds)
{
    const ScopedSubreaper adoptsOrphans;
    struct Case
    {
        const char* how;
        juce::String probeEnd; // how the probe itself must have ended
    };
    const Case cases[] = {
        {"kill", "died of signal " + juce::String (SIGKILL)},
        {"exit", "exited with status 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        TempDir dir ("service_parent");
        const auto pidFile = dir["service.pid"];
        const pid_t probe = spawn ({TAMRIL_SERVICE_PARENT_PROBE, c.how, pidFile.getFullPathName()});
        ASSERT_GT (probe, 0);
        int probeStatus = 0;
        ASSERT_TRUE (pumpUntil ([&]
                                { return ::waitpid (probe, &probeStatus, WNOHANG) == probe; },
                                40000));
        ASSERT_EQ (describe (probeStatus), c.probeEnd);

        // The probe's service is this process's child now.
        const pid_t service = pidFile.loadFileAsString().getIntValue();
        ASSERT_GT (service, 0);
        int status = 0;
        const bool ended = pumpUntil ([&]
                                      { return ::waitpid (service, &status, WNOHANG) == service; },
                                      10000);
        if (!ended)
        {
            ::kill (service, SIGKILL);
            ::waitpid (service, &status, 0);
        }
        ASSERT_TRUE (ended) << "the service outlived the program that started it";
        // It was ended by the signal it handles: it shut down in order and
        // its exit checks (a sanitizer's leak check) passed.
        EXPECT_EQ (describe (status), "exited with status 0");
    }
}
