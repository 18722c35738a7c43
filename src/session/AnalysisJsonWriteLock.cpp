/*
 * One re-entrant lock for the whole process, created on first use.
 */
#include "session/AnalysisJsonWriteLock.h"

namespace tamril::session
{
juce::CriticalSection& getAnalysisJsonWriteLock()
{
    static juce::CriticalSection lock;
    return lock;
}
} // namespace tamril::session
