#include "session/AnalysisJsonWriteLock.h"

juce::CriticalSection& getAnalysisJsonWriteLock()
{
    static juce::CriticalSection lock;
    return lock;
}
