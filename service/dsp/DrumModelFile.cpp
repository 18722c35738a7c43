#include "dsp/DrumModelFile.h"

#include <cmath>

namespace tamril::service::DrumModelFile
{
namespace
{
constexpr char kMagic[8] = {'T', 'A', 'M', 'R', 'I', 'L', 'D', 'M'};
constexpr juce::uint32 kVersion = 1;
constexpr size_t kFixedBytes = 8 + 4 + 4 + 8 + 8;

juce::uint32 read32 (const juce::uint8* p)
{
    return (juce::uint32)p[0] | ((juce::uint32)p[1] << 8) | ((juce::uint32)p[2] << 16) | ((juce::uint32)p[3] << 24);
}

juce::uint64 read64 (const juce::uint8* p)
{
    return (juce::uint64)read32 (p) | ((juce::uint64)read32 (p + 4) << 32);
}

void put32 (juce::MemoryOutputStream& out, juce::uint32 v)
{
    out.writeInt ((int)v); // JUCE writes little-endian
}

void put64 (juce::MemoryOutputStream& out, juce::uint64 v)
{
    out.writeInt64 ((juce::int64)v);
}
} // namespace

juce::uint64 checksum (const void* data, size_t size, juce::uint64 seed)
{
    auto h = seed;
    const auto* p = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

bool read (const juce::File& file, Header& header, std::string& weights, juce::String& error)
{
    const auto name = file.getFullPathName();
    auto fail = [&] (const juce::String& why)
    {
        error = "The drum model " + name + " " + why;
        return false;
    };
    if (!file.existsAsFile())
        return fail ("is missing.");
    const auto size = file.getSize();
    if (size < (juce::int64)kFixedBytes)
        return fail ("is damaged: it is too short to be a drum model.");
    if (size > maxFileBytes)
        return fail ("is damaged: it is far larger than a drum model.");
    juce::MemoryBlock block;
    if (!file.loadFileAsData (block) || (juce::int64)block.getSize() != size)
        return fail ("cannot be read.");
    const auto* p = static_cast<const juce::uint8*> (block.getData());
    if (std::memcmp (p, kMagic, sizeof (kMagic)) != 0)
        return fail ("is not a drum model file.");
    if (read32 (p + 8) != kVersion)
        return fail ("has a format this service does not know (version " + juce::String (read32 (p + 8)) + ").");
    const auto headerBytes = (juce::uint64)read32 (p + 12);
    const auto weightBytes = read64 (p + 16);
    if (headerBytes + weightBytes != (juce::uint64)size - kFixedBytes)
        return fail ("is damaged: it is truncated or has bytes to spare.");
    if (checksum (p + kFixedBytes, (size_t)(headerBytes + weightBytes)) != read64 (p + 24))
        return fail ("is damaged: its checksum does not match.");

    const auto json = juce::JSON::parse (juce::String::fromUTF8 ((const char*)p + kFixedBytes, (int)headerBytes));
    const auto* config = json["config"].getArray();
    const auto* thresholds = json["thresholds"].getArray();
    if (config == nullptr || config->size() != DrumNetConfig::numValues || thresholds == nullptr || thresholds->size() != DrumNetConfig::numOutputs)
        return fail ("is damaged: its header does not describe a drum network.");
    std::array<double, DrumNetConfig::numValues> values{};
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& v = (*config)[(int)i];
        if (!(v.isInt() || v.isInt64() || v.isDouble()) || !std::isfinite ((double)v))
            return fail ("is damaged: its header does not describe a drum network.");
        values[i] = (double)v;
    }
    header.config = DrumNetConfig::fromArray (values.data());
    if (!header.config.valid())
        return fail ("is damaged: the network it describes is not one this service can run.");
    for (int i = 0; i < DrumNetConfig::numOutputs; ++i)
    {
        const auto& v = (*thresholds)[i];
        const double t = (v.isInt() || v.isInt64() || v.isDouble()) ? (double)v : -1.0;
        if (!(t > 0.0 && t < 1.0))
            return fail ("is damaged: its thresholds are not between 0 and 1.");
        header.thresholds[(size_t)i] = (float)t;
    }
    header.description = json["description"].toString();
    weights.assign ((const char*)p + kFixedBytes + headerBytes, (size_t)weightBytes);
    return true;
}

bool write (const juce::File& file, const Header& header, const std::string& weights, juce::String& error)
{
    juce::DynamicObject::Ptr json = new juce::DynamicObject();
    juce::Array<juce::var> config, thresholds;
    for (const double v : header.config.toArray())
        config.add (v);
    for (const float t : header.thresholds)
        thresholds.add ((double)t);
    json->setProperty ("config", config);
    json->setProperty ("thresholds", thresholds);
    json->setProperty ("description", header.description);
    const auto text = juce::JSON::toString (juce::var (json.get()), true).toStdString();

    juce::MemoryOutputStream body;
    body.write (text.data(), text.size());
    body.write (weights.data(), weights.size());

    juce::MemoryOutputStream out;
    out.write (kMagic, sizeof (kMagic));
    put32 (out, kVersion);
    put32 (out, (juce::uint32)text.size());
    put64 (out, (juce::uint64)weights.size());
    put64 (out, checksum (body.getData(), body.getDataSize()));
    out.write (body.getData(), body.getDataSize());

    juce::TemporaryFile temp (file);
    if (!temp.getFile().replaceWithData (out.getData(), out.getDataSize()) || !temp.overwriteTargetFileWithTemporary())
    {
        error = "Could not write the drum model " + file.getFullPathName() + ".";
        return false;
    }
    return true;
}
} // namespace tamril::service::DrumModelFile
