#include "dsp/Fft.h"

#include <algorithm>
#include <cmath>

namespace tamril::service
{
namespace
{
struct Cf
{
    float re, im;
};

inline Cf add (Cf a, Cf b)
{
    return {a.re + b.re, a.im + b.im};
}
inline Cf sub (Cf a, Cf b)
{
    return {a.re - b.re, a.im - b.im};
}
inline Cf mul (Cf a, Cf w)
{
    return {a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re};
}
// a times i (the forward transform's twiddles turn the other way, so it takes -i).
template <bool inverse>
inline Cf rotate (Cf a)
{
    return inverse ? Cf{a.im, -a.re} : Cf{-a.im, a.re};
}
template <bool inverse>
inline Cf twiddle (const std::complex<float>& w)
{
    return inverse ? Cf{w.real(), -w.imag()} : Cf{w.real(), w.imag()};
}

// One radix-4 step: length n, stride s (n * s is the transform's size).
template <bool inverse>
void radix4 (const Cf* x, Cf* y, int n, int s, const std::complex<float>* tw)
{
    const int m = n / 4;
    for (int p = 0; p < m; ++p)
    {
        const Cf w1 = twiddle<inverse> (tw[3 * p]), w2 = twiddle<inverse> (tw[3 * p + 1]), w3 = twiddle<inverse> (tw[3 * p + 2]);
        const Cf* xa = x + (size_t)s * (size_t)p;
        const Cf* xb = xa + (size_t)s * (size_t)m;
        const Cf* xc = xb + (size_t)s * (size_t)m;
        const Cf* xd = xc + (size_t)s * (size_t)m;
        Cf* y0 = y + (size_t)s * (size_t)(4 * p);
        Cf* y1 = y0 + s;
        Cf* y2 = y1 + s;
        Cf* y3 = y2 + s;
        for (int q = 0; q < s; ++q)
        {
            const Cf a = xa[q], b = xb[q], c = xc[q], d = xd[q];
            const Cf apc = add (a, c), amc = sub (a, c), bpd = add (b, d);
            // (b - d) turned by a quarter: -i for the forward transform, +i for the inverse.
            const Cf jbmd = rotate<inverse> (sub (b, d));
            y0[q] = add (apc, bpd);
            y1[q] = mul (sub (amc, jbmd), w1);
            y2[q] = mul (sub (apc, bpd), w2);
            y3[q] = mul (add (amc, jbmd), w3);
        }
    }
}

// The last step of an odd order: length 2, stride s.
void radix2 (const Cf* x, Cf* y, int s)
{
    for (int q = 0; q < s; ++q)
    {
        const Cf a = x[q], b = x[q + s];
        y[q] = add (a, b);
        y[q + s] = sub (a, b);
    }
}
} // namespace

Fft::Fft (int fftOrder)
    : order (std::max (0, fftOrder)), size (1 << order)
{
    for (int n = size; n >= 4; n /= 4)
    {
        const int m = n / 4;
        std::vector<Complex> tw ((size_t)(3 * m));
        for (int p = 0; p < m; ++p)
            for (int j = 1; j <= 3; ++j)
            {
                const double a = -2.0 * 3.14159265358979323846 * (double)(j * p) / (double)n;
                tw[(size_t)(3 * p + j - 1)] = Complex ((float)std::cos (a), (float)std::sin (a));
            }
        twiddles.push_back (std::move (tw));
    }
}

void Fft::perform (Complex* in, Complex* out, Complex* work, bool inverse) const
{
    static_assert (sizeof (Complex) == sizeof (Cf), "std::complex<float> is two floats");
    if (size == 1)
    {
        out[0] = in[0];
        return;
    }
    const int steps = order / 2 + order % 2;
    // Each step writes the buffer the previous one did not; the last writes out.
    auto* x = reinterpret_cast<Cf*> (in);
    Cf* targets[2] = {reinterpret_cast<Cf*> (out), reinterpret_cast<Cf*> (steps % 2 == 1 ? in : work)};
    int n = size, s = 1;
    for (int step = 0; step < steps; ++step)
    {
        Cf* y = targets[(steps - 1 - step) % 2];
        if (n >= 4)
        {
            const auto* tw = twiddles[(size_t)step].data();
            if (inverse)
                radix4<true> (x, y, n, s, tw);
            else
                radix4<false> (x, y, n, s, tw);
            n /= 4;
            s *= 4;
        }
        else
        {
            radix2 (x, y, s);
            n /= 2;
            s *= 2;
        }
        x = y;
    }
}
} // namespace tamril::service
