#pragma once

#include <array>

namespace tamril::service
{
// The network's sizes, stored in the model file with its weights.
struct DrumNetConfig
{
    int numBands = 0;       // spectrogram bands in
    int frontChannels = 16; // channels of the first convolution pair (the second pair has twice as many)
    int width = 64;         // channels of the temporal stack
    int layers = 8;         // dilated blocks, dilation 1, 2, 4, ... (each doubles the context)
    int kernel = 3;         // temporal kernel of each block
    int pooling = 3;        // frequency pooling after each convolution pair
    double dropout = 0.1;   // training only

    static constexpr int numOutputs = 11; // nine drum onsets, beat, downbeat
    static constexpr int numValues = 7;   // what toArray holds

    std::array<double, numValues> toArray() const
    {
        return {(double)numBands, (double)frontChannels, (double)width, (double)layers, (double)kernel, (double)pooling, dropout};
    }
    static DrumNetConfig fromArray (const double* v)
    {
        DrumNetConfig c;
        c.numBands = (int)v[0];
        c.frontChannels = (int)v[1];
        c.width = (int)v[2];
        c.layers = (int)v[3];
        c.kernel = (int)v[4];
        c.pooling = (int)v[5];
        c.dropout = v[6];
        return c;
    }
    bool valid() const
    {
        return numBands >= 9 && numBands <= 512 && frontChannels >= 1 && frontChannels <= 256 && width >= 1 && width <= 1024 && layers >= 1 && layers <= 16 && kernel >= 1 && kernel <= 15 && kernel % 2 == 1 && pooling >= 1 && pooling <= 8 && numBands / pooling / pooling >= 1 && dropout >= 0.0 && dropout < 1.0;
    }
};

} // namespace tamril::service
