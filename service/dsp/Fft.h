#pragma once

#include <complex>
#include <vector>

namespace tamril::service
{
// Complex discrete Fourier transform of a power-of-two size, radix 4 (with
// one radix-2 step for odd orders) in Stockham's self-sorting order: each
// step reads one buffer and writes the other in natural order, so no bit
// reversal is needed and the inner loops run over contiguous samples. The
// twiddle factors of every step are computed once, in double precision.
// A plan is immutable, so several threads may share one.
class Fft
{
public:
    using Complex = std::complex<float>;

    explicit Fft (int order);

    int getSize() const noexcept { return size; }

    // Transforms size values of in into out (X[k] = sum x[n] e^(-2 pi i n k / size),
    // or with e^(+...) for the inverse, unscaled). work holds size values of
    // scratch; in is overwritten. in, out and work must not overlap.
    void forward (Complex* in, Complex* out, Complex* work) const { perform (in, out, work, false); }
    void inverse (Complex* in, Complex* out, Complex* work) const { perform (in, out, work, true); }

private:
    void perform (Complex* in, Complex* out, Complex* work, bool inverse) const;

    int order = 0, size = 1;
    // Per radix-4 step (length n, n / 4 butterflies): w^p, w^2p, w^3p for p < n / 4.
    std::vector<std::vector<Complex>> twiddles;
};
} // namespace tamril::service
