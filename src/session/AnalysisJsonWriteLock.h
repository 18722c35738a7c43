#pragma once

#include <juce_core/juce_core.h>

namespace tamril::session
{
// The one lock held by every read-modify-write of a song's
// "analysis_data.json" (saving edits, the library tempo, a reset, the tags
// added after a download) and by the replacement of a project folder, from
// reading the file to writing it back. Taken before the processor's session
// lock, never after it.
juce::CriticalSection& getAnalysisJsonWriteLock();
} // namespace tamril::session
