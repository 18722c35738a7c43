// A test program in miniature for the service tests: starts the analysis
// service, writes the service's process id to a file and then ends without
// stopping it, the way its first argument names:
//
//   kill  by SIGKILL, as a program that is killed or times out ends;
//   exit  by _exit (1) with nothing torn down, as a sanitizer ends a program
//         it stopped.
//
// Usage: service_parent_probe kill|exit <pid file>

#include "service/ServiceProcess.h"

#include <csignal>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const auto how = juce::String::fromUTF8 (argv[1]);
    const auto pidFile = juce::File (juce::String::fromUTF8 (argv[2]));
    if (how != "kill" && how != "exit")
        return 2;

    tamril::test::ServiceProcess service;
    if (!service.start())
        return 3;
    if (!pidFile.replaceWithText (juce::String (service.getPid())))
        return 4;

    if (how == "kill")
        std::raise (SIGKILL);
    std::_Exit (1);
}
