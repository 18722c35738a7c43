#include "dsp/DrumModel.h"

namespace tamril::service
{
namespace
{
#include "dsp/DrumModelTable.h"
} // namespace

const std::array<float, DrumModel::numBands + 1>& DrumModel::bandEdges()
{
    // About a third of an octave wide from 400 Hz up; below, each band holds
    // at least one bin of the ~23 ms analysis window at any sample rate.
    static const std::array<float, numBands + 1> edges{30, 75, 120, 165, 210, 260, 320, 390, 470, 560, 670, 800,
                                                       950, 1130, 1340, 1590, 1890, 2240, 2660, 3160, 3750, 4450,
                                                       5280, 6270, 7440, 8830, 10480, 12440, 14760, 17500, 20000};
    return edges;
}

const DrumModel& DrumModel::fitted()
{
    static const DrumModel model = []
    {
        DrumModel m;
        for (int c = 0; c < numClasses; ++c)
            m.onsetLag[(size_t)c] = table::onsetLag[c];
        for (int c = 0; c < numClasses; ++c)
            for (int j = 0; j < templatesPerClass; ++j)
                for (int b = 0; b < numBands; ++b)
                    m.templates[(size_t)c][(size_t)j][(size_t)b] = table::templates[c][j][b];
        for (int c = 0; c < numClasses; ++c)
        {
            const auto& row = table::detectors[c];
            auto& d = m.detectors[(size_t)c];
            d.partner = row.partner;
            for (int i = 0; i < numFeatures; ++i)
            {
                d.mean[(size_t)i] = row.mean[i];
                d.scale[(size_t)i] = row.scale[i];
            }
            for (int h = 0; h < numHidden; ++h)
            {
                for (int i = 0; i < numFeatures; ++i)
                    d.hidden[(size_t)h][(size_t)i] = row.hidden[h][i];
                d.hiddenBias[(size_t)h] = row.hiddenBias[h];
                d.output[(size_t)h] = row.output[h];
            }
            d.bias = row.bias;
        }
        return m;
    }();
    return model;
}
} // namespace tamril::service
