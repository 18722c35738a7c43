#include "dsp/DrumNet.h"

#include "dsp/DrumModelFile.h"
#include "dsp/DrumNetModule.h"

#include <cmath>
#include <mutex>
#include <sstream>

namespace tamril::service
{
namespace
{
// Frames the network runs at once on a long song, and the context each
// piece is given on either side so that its kept middle sees exactly what
// it would see in one pass (more than the temporal stack's reach).
constexpr int kPieceFrames = 3000;

int contextFrames (const DrumNetConfig& c)
{
    int reach = 2; // the convolutions' own
    for (int i = 0; i < c.layers; ++i)
        reach += (1 << i) * (c.kernel - 1) / 2;
    return reach + 8;
}
} // namespace

struct DrumNet::Impl
{
    DrumNetModule module{nullptr};
    DrumModelFile::Header header;
    std::mutex lock; // one forward pass at a time: libtorch's threads serve it
};

DrumNet::DrumNet (std::unique_ptr<Impl> i)
    : impl (std::move (i)) {}

DrumNet::~DrumNet() = default;

juce::File DrumNet::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (fileName);
}

std::unique_ptr<DrumNet> DrumNet::load (const juce::File& file, juce::String& error)
{
    auto impl = std::make_unique<Impl>();
    std::string payload;
    if (!DrumModelFile::read (file, impl->header, payload, error))
        return nullptr;
    const auto& config = impl->header.config;
    try
    {
        impl->module = DrumNetModule (config);
        std::istringstream in (payload);
        torch::serialize::InputArchive archive;
        archive.load_from (in);
        impl->module->load (archive);
        impl->module->eval();
        for (const auto& p : impl->module->parameters())
            if (!torch::isfinite (p).all().item<bool>())
                throw std::runtime_error ("a weight is not a finite number");
    }
    catch (const std::exception& e)
    {
        error = "The drum model " + file.getFullPathName() + " is damaged: its weights do not load (" + juce::String (e.what()).upToFirstOccurrenceOf ("\n", false, false) + ").";
        return nullptr;
    }
    return std::unique_ptr<DrumNet> (new DrumNet (std::move (impl)));
}

DrumNet::Activations DrumNet::run (const std::vector<float>& features, int numFrames) const
{
    Activations a;
    const int bands = numBands();
    if (numFrames <= 0 || features.size() < (size_t)numFrames * (size_t)bands)
        return a;
    a.numFrames = numFrames;
    for (auto& o : a.outputs)
        o.assign ((size_t)numFrames, 0.0f);

    const int context = contextFrames (impl->header.config);
    std::lock_guard<std::mutex> guard (impl->lock);
    torch::InferenceMode inference;
    for (int begin = 0; begin < numFrames; begin += kPieceFrames)
    {
        const int end = std::min (numFrames, begin + kPieceFrames);
        const int from = std::max (0, begin - context), to = std::min (numFrames, end + context);
        auto input = torch::from_blob (const_cast<float*> (features.data()) + (size_t)from * (size_t)bands,
                                       {1, to - from, bands}, torch::kFloat32);
        const auto logits = impl->module->forward (input);
        const auto probabilities = torch::sigmoid (logits).contiguous();
        const float* p = probabilities.data_ptr<float>();
        const int length = to - from;
        for (int o = 0; o < numOutputs; ++o)
            std::copy (p + (size_t)o * (size_t)length + (begin - from), p + (size_t)o * (size_t)length + (end - from),
                       a.outputs[(size_t)o].begin() + begin);
    }
    return a;
}

float DrumNet::threshold (int output) const
{
    return impl->header.thresholds[(size_t)std::clamp (output, 0, numOutputs - 1)];
}

int DrumNet::numBands() const
{
    return impl->header.config.numBands;
}

juce::String DrumNet::description() const
{
    return impl->header.description;
}
} // namespace tamril::service
