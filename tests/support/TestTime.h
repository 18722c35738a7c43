#pragma once

#include <cmath>
#include <cstdlib>

namespace tamril::test
{
// How much slower than a plain build this test run is allowed to be: the
// value of TAMRIL_TEST_TIME_SCALE (at least 1; sanitizer runs set it), or 1.
inline double testTimeScale()
{
    static const double scale = []
    {
        const char* text = std::getenv ("TAMRIL_TEST_TIME_SCALE");
        const double value = text != nullptr ? std::atof (text) : 1.0;
        return value >= 1.0 ? value : 1.0;
    }();
    return scale;
}

// A time-out in milliseconds, stretched for slow runs. Every fixed wait of a
// test (for a worker, a server, a child process) goes through this, so that a
// test that passes in a plain build does not fail only because a sanitizer
// made the work slower.
inline int scaledTimeout (int milliseconds)
{
    return (int)std::lround (milliseconds * testTimeScale());
}
} // namespace tamril::test
