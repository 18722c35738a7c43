/*
 * Loads the drum model once per process and shares it by reference; if loading fails, the error is
 * printed and the process aborts, so callers need no null check.
 */
#include "service/TestDrumNet.h"

#include <cstdio>
#include <cstdlib>

namespace tamril::test
{
juce::File committedDrumModelFile()
{
    return juce::File (TAMRIL_DRUM_MODEL_FILE);
}

const service::DrumNet& testDrumNet()
{
    static const auto net = []
    {
        juce::String error;
        auto loaded = service::DrumNet::load (committedDrumModelFile(), error);
        if (loaded == nullptr)
        {
            std::fprintf (stderr, "%s\n", error.toRawUTF8());
            std::abort();
        }
        return loaded;
    }();
    return *net;
}
} // namespace tamril::test
