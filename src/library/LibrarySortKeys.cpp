/*
 * Turns column texts into values and compares those, so that rows follow their numbers and not
 * their spelling. The tempo and duration comparisons first settle whether each text holds a value,
 * and compare values only when both do. Two texts without a value are equal, which keeps the order
 * consistent for a sort.
 */
#include "library/LibrarySortKeys.h"

namespace tamril::library
{
namespace
{
template <typename T>
int threeWay (T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool hasDigit (const juce::String& s)
{
    return s.containsAnyOf ("0123456789");
}
} // namespace

int compareRowNumbers (const juce::String& a, const juce::String& b)
{
    return threeWay (a.getLargeIntValue(), b.getLargeIntValue());
}

int compareNaturalText (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b, false);
}

int compareBpmTexts (const juce::String& a, const juce::String& b)
{
    const bool da = hasDigit (a), db = hasDigit (b);
    if (da && db)
        return threeWay (a.getDoubleValue(), b.getDoubleValue());
    if (da != db)
        return da ? -1 : 1;
    return 0;
}

juce::int64 durationSeconds (const juce::String& text)
{
    const int colon = text.indexOfChar (':');
    if (colon < 0)
        return -1;
    // "3:05" gives 3 * 60 + 5 = 185. A second colon stays in the seconds part and fails the digit
    // test, so "1:02:03" gives -1.
    const auto minutes = text.substring (0, colon).trim();
    const auto seconds = text.substring (colon + 1).trim();
    static const char* digits = "0123456789";
    if (!minutes.containsOnly (digits) || !seconds.containsOnly (digits))
        return -1;
    // Ten digits of minutes already pass any real song; longer runs are cut
    // rather than overflowing.
    return minutes.substring (0, 10).getLargeIntValue() * 60 + seconds.substring (0, 12).getLargeIntValue();
}

int compareDurationTexts (const juce::String& a, const juce::String& b)
{
    const auto sa = durationSeconds (a), sb = durationSeconds (b);
    const bool va = sa >= 0, vb = sb >= 0;
    if (va && vb)
        return threeWay (sa, sb);
    if (va != vb)
        return va ? -1 : 1;
    return 0;
}
} // namespace tamril::library
