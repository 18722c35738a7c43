// The test support's own promises that the suite relies on.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace tamril::test;

namespace
{
// Sets (or, with nullptr, unsets) an environment variable and puts back what
// it was when this object goes.
class ScopedEnvValue
{
public:
    ScopedEnvValue (const char* n, const char* value)
        : name (n)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }
    ~ScopedEnvValue()
    {
        if (previous)
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }
    ScopedEnvValue (const ScopedEnvValue&) = delete;
    ScopedEnvValue& operator= (const ScopedEnvValue&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// Runs in another working folder, as CTest runs each test program in its own.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }
    ScopedWorkingFolder (const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator= (const ScopedWorkingFolder&) = delete;

private:
    juce::File previous = juce::File::getCurrentWorkingDirectory();
};
} // namespace

// Before, a relative TAMRIL_SCREENSHOT_DIR went to juce::File as it was: a
// JUCE assertion in Debug builds, and otherwise a picture folder inside each
// test program's own working folder instead of the one the run named.
TEST (SaveScreenshot, RelativeFolderLiesWhereTheRunStarted)
{
    TempDir started ("run_start"), working ("test_folder"), elsewhere ("shots_elsewhere");
    const auto startPath = started.get().getFullPathName();

    struct Case
    {
        const char* what;
        std::optional<juce::String> pwd; // the run's start folder, as PWD names it
        juce::String named;              // TAMRIL_SCREENSHOT_DIR
        juce::File expectedFolder;
    };
    const Case cases[] = {
        {"a plain name", startPath, "shots", started["shots"]},
        {"a deeper name with ./", startPath, "./shots/run 2", started["shots/run 2"]},
        {"an absolute folder", startPath, elsewhere.get().getFullPathName(), elsewhere.get()},
        {"no PWD: the working folder", std::nullopt, "shots", working["shots"]},
        {"a relative PWD: the working folder", juce::String ("not/absolute"), "shots", working["shots"]},
    };

    juce::Component component;
    component.setSize (4, 3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ScopedWorkingFolder inTestFolder (working.get());
        const ScopedEnvValue pwd ("PWD", c.pwd ? c.pwd->toRawUTF8() : nullptr);
        const ScopedEnvValue dir ("TAMRIL_SCREENSHOT_DIR", c.named.toRawUTF8());

        const auto file = saveScreenshot (component, "probe");
        EXPECT_EQ (file.getFullPathName(), c.expectedFolder.getChildFile ("probe.png").getFullPathName());
        EXPECT_TRUE (file.existsAsFile());
        if (c.expectedFolder != working["shots"])
        {
            EXPECT_FALSE (working["shots"].exists());
        }
        file.deleteFile();
        working["shots"].deleteRecursively();
    }
}
