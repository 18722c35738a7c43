#pragma once

#include "dsp/DrumNet.h"

namespace tamril::test
{
// The service's committed drum model, loaded once for tests that run the
// analysis in-process; a test fails outright if it cannot be loaded.
const service::DrumNet& testDrumNet();

// Where the committed model lives in the source tree.
juce::File committedDrumModelFile();
} // namespace tamril::test
