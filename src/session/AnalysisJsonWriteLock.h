#pragma once

#include <juce_core/juce_core.h>

// The one process-wide lock held by every read-modify-write of a song's
// "analysis_data.json", from reading the file to writing it back. Taken
// before the processor's session lock, never after it.
juce::CriticalSection& getAnalysisJsonWriteLock();
