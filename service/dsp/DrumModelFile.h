#pragma once

#include "dsp/DrumNetConfig.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string>

namespace tamril::service
{
// The drum model file: a small header of ours around the network's weights
// (libtorch's own archive, kept as opaque bytes here).
//
//   "TAMRILDM"                      8 bytes
//   format version                  4 bytes, little-endian (1)
//   header length h                 4 bytes, little-endian
//   weights length w                8 bytes, little-endian
//   checksum                        8 bytes: FNV-1a (64 bit) over what follows
//   header                          h bytes of JSON: "config" (the network's
//                                   sizes), "thresholds" (11 numbers), "description"
//   weights                         w bytes
//
// The checksum lets a damaged or truncated file be told at once, before any
// of it reaches the weights' reader.
namespace DrumModelFile
{
struct Header
{
    DrumNetConfig config;
    std::array<float, DrumNetConfig::numOutputs> thresholds{};
    juce::String description;
};

constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

// False with a message naming the file when it is missing, unreadable,
// damaged or not a drum model of this format.
bool read (const juce::File& file, Header& header, std::string& weights, juce::String& error);

// Writes the file in one step (a temporary beside it, then renamed).
bool write (const juce::File& file, const Header& header, const std::string& weights, juce::String& error);

juce::uint64 checksum (const void* data, size_t size, juce::uint64 seed = 0xcbf29ce484222325ull);
} // namespace DrumModelFile
} // namespace tamril::service
