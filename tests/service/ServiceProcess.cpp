#include "service/ServiceProcess.h"

namespace tamril::test
{
ServiceProcess::ServiceProcess() : ServiceProcess (Options {}) {}

ServiceProcess::ServiceProcess (const Options& o) : options (o)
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
    if (! executable().existsAsFile())
        return false;

    juce::StringArray args { executable().getFullPathName(), "--port", "0",
                             "--port-file", portFile.getFullPathName(),
                             "--data-dir", dataFolder.getFullPathName() };
    if (options.faultInjection)
        args.add ("--fault-injection");

    process = std::make_unique<juce::ChildProcess>();
    if (! process->start (args, 0))
    {
        process.reset();
        return false;
    }

    // The service writes the port file in one step once it listens.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (portFile.existsAsFile())
        {
            port = portFile.loadFileAsString().trim().getIntValue();
            if (port > 0)
                return true;
        }
        if (! process->isRunning())
            break;
        juce::Thread::sleep (5);
    }
    stop();
    return false;
}

void ServiceProcess::stop()
{
    if (process != nullptr)
    {
        if (process->isRunning())
            process->kill();
        process->waitForProcessToFinish (5000);
        process.reset();
    }
    port = 0;
}

bool ServiceProcess::isRunning() const
{
    return process != nullptr && process->isRunning();
}
} // namespace tamril::test
