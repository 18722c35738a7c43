#pragma once

// The drum network as a libtorch module, shared by the service's runner
// (DrumNet.cpp) and the training program. It pulls in libtorch's headers,
// which take long to compile: include it only where the network is built.

#include "dsp/DrumNetConfig.h"

#include <torch/torch.h>

namespace tamril::service
{
// A log spectrogram (batch x frames x bands) in, per frame eleven logits
// out (batch x 11 x frames). Two channels go into the convolutions: the
// spectrogram and its rise since the frame before (what an onset is). Two
// pairs of 3x3 convolutions, each pair followed by pooling across frequency,
// find the shapes of strokes; a stack of dilated temporal convolutions with
// residual connections then looks up to a few seconds around each frame
// (what was struck before and after tells a tom from a snare, and beats
// need bars of context).
struct DrumNetModuleImpl : torch::nn::Module
{
    explicit DrumNetModuleImpl (const DrumNetConfig& c)
        : config (c)
    {
        using namespace torch::nn;
        const int c1 = c.frontChannels, c2 = 2 * c.frontChannels;
        conv1 = register_module ("conv1", Conv2d (Conv2dOptions (2, c1, 3).padding (1).bias (false)));
        norm1 = register_module ("norm1", BatchNorm2d (c1));
        conv2 = register_module ("conv2", Conv2d (Conv2dOptions (c1, c1, 3).padding (1).bias (false)));
        norm2 = register_module ("norm2", BatchNorm2d (c1));
        conv3 = register_module ("conv3", Conv2d (Conv2dOptions (c1, c2, 3).padding (1).bias (false)));
        norm3 = register_module ("norm3", BatchNorm2d (c2));
        conv4 = register_module ("conv4", Conv2d (Conv2dOptions (c2, c2, 3).padding (1).bias (false)));
        norm4 = register_module ("norm4", BatchNorm2d (c2));
        const int pooledBands = c.numBands / c.pooling / c.pooling;
        project = register_module ("project", Conv1d (Conv1dOptions (c2 * pooledBands, c.width, 1)));
        for (int i = 0; i < c.layers; ++i)
        {
            const int dilation = 1 << i;
            const int pad = dilation * (c.kernel - 1) / 2;
            blocks->push_back (Conv1d (Conv1dOptions (c.width, c.width, c.kernel).padding (pad).dilation (dilation)));
            mixes->push_back (Conv1d (Conv1dOptions (c.width, c.width, 1)));
        }
        register_module ("blocks", blocks);
        register_module ("mixes", mixes);
        out = register_module ("out", Conv1d (Conv1dOptions (c.width, DrumNetConfig::numOutputs, 1)));
    }

    torch::Tensor forward (torch::Tensor spectrogram)
    {
        using namespace torch::indexing;
        auto x = spectrogram.unsqueeze (1); // B x 1 x T x F
        auto rise = torch::relu (x - torch::nn::functional::pad (x, torch::nn::functional::PadFuncOptions ({0, 0, 1, 0}).mode (torch::kReplicate)).index ({Slice(), Slice(), Slice (None, -1), Slice()}));
        x = torch::cat ({x, rise}, 1);
        x = torch::relu (norm1 (conv1 (x)));
        x = torch::relu (norm2 (conv2 (x)));
        x = torch::max_pool2d (x, {1, config.pooling});
        x = torch::dropout (x, config.dropout, is_training());
        x = torch::relu (norm3 (conv3 (x)));
        x = torch::relu (norm4 (conv4 (x)));
        x = torch::max_pool2d (x, {1, config.pooling});
        x = torch::dropout (x, config.dropout, is_training());
        const auto b = x.size (0), ch = x.size (1), t = x.size (2), f = x.size (3);
        x = x.permute ({0, 1, 3, 2}).reshape ({b, ch * f, t});
        x = torch::relu (project (x));
        for (size_t i = 0; i < blocks->size(); ++i)
        {
            auto y = torch::relu (blocks[i]->as<torch::nn::Conv1d>()->forward (x));
            y = mixes[i]->as<torch::nn::Conv1d>()->forward (torch::dropout (y, config.dropout, is_training()));
            x = torch::relu (x + y);
        }
        return out (x);
    }

    DrumNetConfig config;
    torch::nn::Conv2d conv1{nullptr}, conv2{nullptr}, conv3{nullptr}, conv4{nullptr};
    torch::nn::BatchNorm2d norm1{nullptr}, norm2{nullptr}, norm3{nullptr}, norm4{nullptr};
    torch::nn::Conv1d project{nullptr}, out{nullptr};
    torch::nn::ModuleList blocks, mixes;
};
TORCH_MODULE (DrumNetModule);
} // namespace tamril::service
