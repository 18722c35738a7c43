/*
 * Explains a magnitude spectrogram as a product of spectral templates W and activations H, part of
 * them tied to known hit times, and returns how much of each bin the tied parts account for. Hit
 * times first become per-class gates, which then seed the drum parts and limit where they may be
 * active. The loop updates activations and templates in turn by multiplication, so an entry that
 * is zero stays zero; the seeds therefore carry small floors. Templates are brought back to a sum
 * of 1 after each round, because the activation update relies on it. The last step compares the
 * drum and accompaniment models bin by bin.
 */
#include "dsp/GatedDrumFactorisation.h"

#include <algorithm>
#include <cmath>

namespace tamril::service
{
// Spectrogram data is stored frame by frame, t * B + f, while W, H and support are stored part by
// part. mag must hold at least frames * bins values, and nothing is kept between calls.
std::vector<float> GatedDrumFactorisation::drumShare (const std::vector<float>& mag, int frames, int bins,
                                                      double frameCentre0, double frameStep,
                                                      const std::vector<std::vector<double>>& hitTimes,
                                                      const Options& options,
                                                      std::vector<std::vector<float>>* classShares)
{
    std::vector<float> share ((size_t)frames * (size_t)bins, 0.0f);
    // Sized before the early returns, so the caller finds one entry per class of hitTimes even
    // when there is nothing to explain.
    if (classShares != nullptr)
        classShares->assign (hitTimes.size(), {});
    if (frames <= 0 || bins <= 0 || frameStep <= 0.0)
        return share;

    // The gates of the drum parts: open from 15 ms before each hit until ringSeconds after.
    std::vector<std::vector<float>> gates;
    // These lists and gates run in parallel and hold only classes with at least one open frame;
    // gatedClass leads back to the index in hitTimes.
    std::vector<std::vector<double>> gatedHits;
    std::vector<double> gatedRings;
    std::vector<size_t> gatedClass;
    for (size_t cls = 0; cls < hitTimes.size(); ++cls)
    {
        const auto& hits = hitTimes[cls];
        // rings may be shorter than hitTimes; classes past its end take the common ring time.
        const double ring = cls < options.rings.size() ? options.rings[cls] : options.ringSeconds;
        std::vector<float> g ((size_t)frames, 0.0f);
        bool any = false;
        for (const double t : hits)
        {
            // Rounding outwards keeps frames that straddle the edges. With frame 0 at 0 s, a step
            // of 0.02 s, a hit at 1.0 s and a ring of 0.05 s, the bounds 49.25 and 52.5 open
            // frames 49 to 53. A hit outside the signal gives k0 > k1 and opens none.
            const int k0 = std::max (0, (int)std::floor ((t - 0.015 - frameCentre0) / frameStep));
            const int k1 = std::min (frames - 1, (int)std::ceil ((t + ring - frameCentre0) / frameStep));
            for (int k = k0; k <= k1; ++k)
            {
                g[(size_t)k] = 1.0f;
                any = true;
            }
        }
        if (any)
        {
            gates.push_back (std::move (g));
            gatedHits.push_back (hits);
            gatedRings.push_back (ring);
            gatedClass.push_back (cls);
        }
    }
    if (gates.empty())
        return share;

    const int T = frames, B = bins;
    const int numDrum = (int)gates.size() * options.partsPerDrum;
    const int K = numDrum + options.accompanimentParts;

    // Scaled so that the mean frame sums to 1, which makes the smoothness
    // weight independent of the song's level.
    double total = 0.0;
    for (const float v : mag)
        total += v;
    // A silent spectrogram has nothing to share out, and the scale below would divide by zero.
    if (total <= 1.0e-12)
        return share;
    const auto scale = (float)(T / total);
    std::vector<float> V (mag.size());
    for (size_t i = 0; i < mag.size(); ++i)
        V[i] = mag[i] * scale;

    // Drum parts come first, partsPerDrum per gated class, then the accompaniment parts, so k <
    // numDrum tells the two kinds apart.
    std::vector<float> W ((size_t)K * (size_t)B), H ((size_t)K * (size_t)T, 0.0f), support ((size_t)numDrum * (size_t)T);
    // The small floor keeps a bin that is silent on average from starting at zero in the
    // accompaniment templates.
    std::vector<float> meanSpec ((size_t)B, 1.0e-6f);
    for (int t = 0; t < T; ++t)
        for (int f = 0; f < B; ++f)
            meanSpec[(size_t)f] += V[(size_t)t * (size_t)B + (size_t)f] / (float)T;

    // Drum parts: templates from the frames at the hits (the first part) and
    // just after them (the second, the ring); activations decaying from each hit.
    for (size_t c = 0; c < gates.size(); ++c)
        for (int p = 0; p < options.partsPerDrum; ++p)
        {
            const int k = (int)c * options.partsPerDrum + p;
            float* w = W.data() + (size_t)k * (size_t)B;
            // Without this floor a bin that is empty in the sampled frames could never enter the
            // template, and hits whose sampled frames fall outside the signal would leave it all
            // zero.
            std::fill (w, w + B, 1.0e-3f);
            // The first part samples 30 ms after the hit, the second 130 ms after it.
            const double delay = 0.03 + 0.1 * p;
            for (const double t : gatedHits[c])
            {
                const int frame = (int)std::lround ((t + delay - frameCentre0) / frameStep);
                if (frame >= 0 && frame < T)
                    for (int f = 0; f < B; ++f)
                        w[f] += V[(size_t)frame * (size_t)B + (size_t)f];
            }
            // Each part of a class gets its own copy of the gate, so the update can look it up by
            // part.
            std::copy (gates[c].begin(), gates[c].end(), support.begin() + (std::ptrdiff_t) ((size_t)k * (size_t)T));
            float* h = H.data() + (size_t)k * (size_t)T;
            const double decay = 0.05 + 0.15 * p;
            for (const double t : gatedHits[c])
            {
                // These are the same bounds as the gate's, so no starting activation lies outside
                // the support.
                const int k0 = std::max (0, (int)std::floor ((t - 0.015 - frameCentre0) / frameStep));
                const int k1 = std::min (T - 1, (int)std::ceil ((t + gatedRings[c] - frameCentre0) / frameStep));
                for (int j = k0; j <= k1; ++j)
                {
                    // Frames before the hit count as being at it and start at 0.5; 50 ms later the
                    // first part has fallen to 0.5 / e, about 0.18. Taking the maximum keeps close
                    // hits from piling up.
                    const double dt = std::max (0.0, frameCentre0 + j * frameStep - t);
                    h[j] = std::max (h[j], (float)(0.5 * std::exp (-dt / decay)));
                }
            }
        }

    // Accompaniment parts: the mean spectrum leaning towards one region each.
    for (int a = 0; a < options.accompanimentParts; ++a)
    {
        const int k = numDrum + a;
        float* w = W.data() + (size_t)k * (size_t)B;
        // The parts need different starts, since equal ones would receive equal updates and stay
        // equal. With 16 parts over 64 bins the centres lie at 2, 6, 10 and so on; the 0.2 below
        // leaves each part some of the whole mean spectrum.
        const float centre = (a + 0.5f) * (float)B / (float)options.accompanimentParts;
        for (int f = 0; f < B; ++f)
        {
            const float d = ((float)f - centre) / 1.5f;
            w[f] = meanSpec[(size_t)f] * (0.2f + std::exp (-d * d));
        }
        float* h = H.data() + (size_t)k * (size_t)T;
        std::fill (h, h + T, 1.0f / (float)options.accompanimentParts);
    }
    // Moves each template's sum into its activations, which leaves the product W * H as it was.
    auto normaliseTemplates = [&]
    {
        for (int k = 0; k < K; ++k)
        {
            float* w = W.data() + (size_t)k * (size_t)B;
            float s = 0.0f;
            for (int f = 0; f < B; ++f)
                s += w[f];
            // An all-zero template has no sum to divide by and is left alone.
            if (s <= 1.0e-20f)
                continue;
            for (int f = 0; f < B; ++f)
                w[f] /= s;
            float* h = H.data() + (size_t)k * (size_t)T;
            for (int t = 0; t < T; ++t)
                h[t] *= s;
        }
    };
    normaliseTemplates();

    std::vector<float> ratio ((size_t)T * (size_t)B), numer ((size_t)B);
    auto computeRatio = [&]
    {
        // The model of each frame, summed part by part in the same order as
        // a sum per bin would, but along the bins (which vectorises) and
        // skipping the parts that are silent in the frame (most drum parts).
        for (int t = 0; t < T; ++t)
        {
            float* l = ratio.data() + (size_t)t * (size_t)B;
            // The tiny start value keeps the division below finite where no part sounds.
            std::fill (l, l + B, 1.0e-9f);
            for (int k = 0; k < K; ++k)
            {
                const float h = H[(size_t)k * (size_t)T + (size_t)t];
                if (h == 0.0f)
                    continue;
                const float* w = W.data() + (size_t)k * (size_t)B;
                for (int f = 0; f < B; ++f)
                    l[f] += w[f] * h;
            }
            const float* v = V.data() + (size_t)t * (size_t)B;
            for (int f = 0; f < B; ++f)
                l[f] = v[f] / l[f];
        }
    };

    const float alpha = options.smoothness;
    // New activations are collected here first, because the smoothness term reads h[t - 1] and h[t
    // + 1] and must see the old values of both.
    std::vector<float> newH ((size_t)T);
    for (int it = 0; it < options.iterations; ++it)
    {
        // One ratio serves the activations of all parts, so their order in the loop does not
        // matter.
        computeRatio();
        // Activations (templates sum to 1, so the KL denominator is 1).
        for (int k = 0; k < K; ++k)
        {
            const float* w = W.data() + (size_t)k * (size_t)B;
            float* h = H.data() + (size_t)k * (size_t)T;
            const bool drum = k < numDrum;
            for (int t = 0; t < T; ++t)
            {
                // Outside its gate a drum part is held at exactly zero, which is also what lets
                // computeRatio skip it.
                if (drum && support[(size_t)k * (size_t)T + (size_t)t] == 0.0f)
                {
                    newH[(size_t)t] = 0.0f;
                    continue;
                }
                float g = 0.0f;
                const float* r = ratio.data() + (size_t)t * (size_t)B;
                for (int f = 0; f < B; ++f)
                    g += w[f] * r[f];
                if (drum)
                    newH[(size_t)t] = h[t] * g;
                else
                {
                    // Frame-to-frame change costs alpha (h[t] - h[t-1])^2, split
                    // into the parts of its gradient that push up and down.
                    float neighbours = 0.0f, own = 0.0f;
                    // The first and last frame have only one neighbour, and own counts just the
                    // neighbours that exist.
                    if (t > 0)
                    {
                        neighbours += h[t - 1];
                        own += h[t];
                    }
                    if (t + 1 < T)
                    {
                        neighbours += h[t + 1];
                        own += h[t];
                    }
                    // With alpha 10 and g 1, a value of 0.5 between two neighbours of 0.5 gets the
                    // factor 21 / 21 and stays; between two zeros it gets 1 / 21 and drops to
                    // about 0.024.
                    newH[(size_t)t] = h[t] * (g + 2.0f * alpha * neighbours) / (1.0f + 2.0f * alpha * own);
                }
            }
            std::copy (newH.begin(), newH.end(), h);
        }

        // The activations have changed, so the ratio must be computed again before the templates
        // use it.
        computeRatio();
        // Templates.
        for (int k = 0; k < K; ++k)
        {
            float* w = W.data() + (size_t)k * (size_t)B;
            const float* h = H.data() + (size_t)k * (size_t)T;
            // Starts just above zero so that a part silent in all frames does not divide by zero.
            float hs = 1.0e-12f;
            std::fill (numer.begin(), numer.begin() + B, 0.0f);
            for (int t = 0; t < T; ++t)
            {
                if (h[t] == 0.0f)
                    continue;
                hs += h[t];
                const float* r = ratio.data() + (size_t)t * (size_t)B;
                for (int f = 0; f < B; ++f)
                    numer[(size_t)f] += h[t] * r[f];
            }
            for (int f = 0; f < B; ++f)
                w[f] *= numer[(size_t)f] / hs;
        }
        normaliseTemplates();
    }

    const size_t numGated = gates.size();
    // Only gated classes get storage; the others keep their empty entry.
    if (classShares != nullptr)
        for (size_t c = 0; c < numGated; ++c)
            (*classShares)[gatedClass[c]].assign ((size_t)T * (size_t)B, 0.0f);
    std::vector<float> perClass (numGated);
    for (int t = 0; t < T; ++t)
        for (int f = 0; f < B; ++f)
        {
            float d = 0.0f, a = 0.0f;
            std::fill (perClass.begin(), perClass.end(), 0.0f);
            for (int k = 0; k < K; ++k)
            {
                const float v = W[(size_t)k * (size_t)B + (size_t)f] * H[(size_t)k * (size_t)T + (size_t)t];
                (k < numDrum ? d : a) += v;
                // Integer division leads from part to gate: with two parts per drum, parts 2 and 3
                // belong to gate 1.
                if (k < numDrum)
                    perClass[(size_t)(k / options.partsPerDrum)] += v;
            }
            // With exponent 2, a drum model of 3 against an accompaniment of 1 gives 9 / 10. Where
            // both are next to nothing the share is 0.
            const float d2 = std::pow (d, options.shareExponent), a2 = std::pow (a, options.shareExponent);
            share[(size_t)t * (size_t)B + (size_t)f] = d2 + a2 > 1.0e-20f ? d2 / (d2 + a2) : 0.0f;
            if (classShares != nullptr)
            {
                float sum = 0.0f;
                // Squares the entries in place while adding them up, so classes at 2 and 1 get 0.8
                // and 0.2. Bins without drum energy keep their zeros.
                for (auto& v : perClass)
                    sum += (v = v * v);
                if (sum > 1.0e-20f)
                    for (size_t c = 0; c < numGated; ++c)
                        (*classShares)[gatedClass[c]][(size_t)t * (size_t)B + (size_t)f] = perClass[c] / sum;
            }
        }
    return share;
}
} // namespace tamril::service
