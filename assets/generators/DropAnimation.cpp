#include "DropAnimation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace tamril::assets
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The drop zone and the landing point, in frame pixels.
const juce::Rectangle<float> zone{150.0f, 110.0f, 300.0f, 170.0f};
constexpr float zoneCorner = 18.0f;
constexpr float centreX = 300.0f;
constexpr float landingY = 195.0f;

// Moments of the loop, as fractions of it. The landing sits on frame 200,
// where the editor plays the animation at its slowest.
constexpr float fallStart = 0.30f, landing = 0.50f, squashEnd = 0.56f;
constexpr float cardGoneAt = 0.66f;
constexpr float stemsOutFrom = 0.52f, stemsOutTo = 0.68f, stemsFadeFrom = 0.80f, stemsFadeTo = 0.90f;

const juce::Colour teal (0xff45a29e);
const juce::Colour cyan (0xff66fcf1);

float smoothStep (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

void drawMarchingDashes (juce::Graphics& g, const juce::Path& outline, float offset)
{
    constexpr float dash = 12.0f, period = 21.0f, step = 1.5f;
    const auto length = outline.getLength();
    juce::Path dashes;
    for (float start = -std::fmod (offset, period); start < length; start += period)
    {
        const auto from = std::max (start, 0.0f);
        const auto to = std::min (start + dash, length);
        if (to <= from)
            continue;
        dashes.startNewSubPath (outline.getPointAlongPath (from));
        for (float d = from + step; d < to; d += step)
            dashes.lineTo (outline.getPointAlongPath (d));
        dashes.lineTo (outline.getPointAlongPath (to));
    }
    g.strokePath (dashes, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawZone (juce::Graphics& g, float t)
{
    const auto flash = t >= landing ? 0.20f * std::exp (-(t - landing) / 0.05f) : 0.0f;
    g.setColour (teal.withAlpha (0.05f + flash));
    g.fillRoundedRectangle (zone, zoneCorner);

    juce::Path outline;
    outline.addRoundedRectangle (zone, zoneCorner);
    g.setColour (teal.withAlpha (0.80f));
    drawMarchingDashes (g, outline, t * 6.0f * 21.0f); // six dash periods per loop: seamless
}

void drawArrow (juce::Graphics& g, float t)
{
    const auto alpha = 1.0f - smoothStep (0.25f, 0.31f, t) + smoothStep (0.86f, 0.96f, t);
    if (alpha <= 0.0f)
        return;
    const auto y = 186.0f + 6.0f * std::sin (2.0f * pi * 8.0f * t); // eight bobs per loop
    juce::Path arrow;
    arrow.addRoundedRectangle (centreX - 5.0f, y - 34.0f, 10.0f, 36.0f, 3.0f);
    arrow.addTriangle (centreX - 22.0f, y - 2.0f, centreX + 22.0f, y - 2.0f, centreX, y + 24.0f);
    g.setColour (cyan.withAlpha (0.18f * alpha));
    g.strokePath (arrow, juce::PathStrokeType (8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (cyan.withAlpha (0.95f * alpha));
    g.fillPath (arrow);
}

// The falling audio file: a page with a folded corner and a small waveform.
void drawCard (juce::Graphics& g, float t)
{
    if (t < fallStart || t >= cardGoneAt)
        return;

    constexpr float w = 70.0f, h = 88.0f, startY = -60.0f;
    float cy = landingY, scaleX = 1.0f, scaleY = 1.0f;
    if (t < landing)
    {
        const auto p = (t - fallStart) / (landing - fallStart);
        cy = startY + (landingY - startY) * p * p; // falling under gravity
        // Speed streaks above the card.
        g.setColour (cyan.withAlpha (0.35f * p));
        for (int i = -1; i <= 1; ++i)
            g.fillRoundedRectangle (centreX + 18.0f * (float)i - 1.5f, cy - h / 2.0f - 50.0f * p, 3.0f, 42.0f * p,
                                    1.5f);
    }
    else if (t < squashEnd)
    {
        const auto s = std::sin (pi * (t - landing) / (squashEnd - landing));
        scaleX = 1.0f + 0.12f * s;
        scaleY = 1.0f - 0.12f * s;
    }
    const auto alpha = 1.0f - smoothStep (squashEnd, cardGoneAt, t);

    // Squashed about the card's bottom edge.
    const auto bottom = cy + h / 2.0f;
    const juce::Rectangle<float> body (centreX - w * scaleX / 2.0f, bottom - h * scaleY, w * scaleX, h * scaleY);
    const auto fold = 18.0f * scaleX;

    juce::Path page;
    page.startNewSubPath (body.getX(), body.getY());
    page.lineTo (body.getRight() - fold, body.getY());
    page.lineTo (body.getRight(), body.getY() + fold);
    page.lineTo (body.getRight(), body.getBottom());
    page.lineTo (body.getX(), body.getBottom());
    page.closeSubPath();

    g.setColour (juce::Colour (0xff0c0e12).withAlpha (0.92f * alpha));
    g.fillPath (page);
    g.setColour (cyan.withAlpha (alpha));
    g.strokePath (page, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered));

    juce::Path corner;
    corner.addTriangle (body.getRight() - fold, body.getY(), body.getRight() - fold, body.getY() + fold,
                        body.getRight(), body.getY() + fold);
    g.setColour (teal.withAlpha (alpha));
    g.fillPath (corner);

    static constexpr float bars[]{0.30f, 0.55f, 0.85f, 0.60f, 1.00f, 0.70f, 0.45f, 0.80f, 0.35f};
    const auto barW = body.getWidth() / 15.0f;
    const auto midY = body.getCentreY() + 8.0f * scaleY;
    g.setColour (cyan.withAlpha (0.9f * alpha));
    for (int i = 0; i < 9; ++i)
    {
        const auto bh = bars[i] * 36.0f * scaleY;
        g.fillRoundedRectangle (body.getX() + barW * (float)(2 + i * 1.25f), midY - bh / 2.0f, barW * 0.8f, bh, 1.0f);
    }
}

void drawRippleAndSparks (juce::Graphics& g, float t)
{
    if (t < landing || t > landing + 0.22f)
        return;
    const auto q = (t - landing) / 0.22f;
    g.setColour (cyan.withAlpha (0.7f * (1.0f - q) * (1.0f - q)));
    g.drawRoundedRectangle (zone.expanded (4.0f + 26.0f * q), zoneCorner + 4.0f + 26.0f * q, 2.0f);

    if (q < 0.55f)
    {
        const auto k = q / 0.55f;
        g.setColour (juce::Colours::white.withAlpha (0.9f * (1.0f - k)));
        for (int i = 0; i < 10; ++i)
        {
            const auto angle = pi * (1.05f + 0.9f * (float)i / 9.0f); // a fan over the landing point
            const auto r = 20.0f + 90.0f * k;
            const auto x = centreX + r * std::cos (angle) * 1.6f;
            const auto y = landingY + 44.0f + r * std::sin (angle);
            g.fillEllipse (x - 2.5f, y - 2.5f, 5.0f, 5.0f);
        }
    }
}

// Four stem waves unfolding from the landed file across the zone.
void drawStems (juce::Graphics& g, float t)
{
    const auto reveal = smoothStep (stemsOutFrom, stemsOutTo, t) * 128.0f;
    const auto alpha = 1.0f - smoothStep (stemsFadeFrom, stemsFadeTo, t);
    if (reveal <= 0.5f || alpha <= 0.0f)
        return;

    struct Stem
    {
        juce::uint32 colour;
        float y, amplitude, cycles;
    };
    static constexpr Stem stems[]{{0xff00e5ff, 146.0f, 10.0f, 7.0f},
                                  {0xff1a5bff, 176.0f, 7.0f, 3.0f},
                                  {0xffff8c00, 206.0f, 6.0f, 5.0f},
                                  {0xffff1493, 236.0f, 8.0f, 4.0f}};
    for (const auto& s : stems)
    {
        juce::Path wave;
        for (float x = -reveal; x <= reveal; x += 2.0f)
        {
            const auto taper = std::sin (pi * (x + reveal) / (2.0f * reveal));
            const auto y = s.y + s.amplitude * taper * std::sin (2.0f * pi * (s.cycles * x / 256.0f + 3.0f * t));
            if (x <= -reveal)
                wave.startNewSubPath (centreX + x, y);
            else
                wave.lineTo (centreX + x, y);
        }
        const auto colour = juce::Colour (s.colour);
        g.setColour (colour.withAlpha (0.22f * alpha));
        g.strokePath (wave, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (wave, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void appendLiteral (std::string& out, const juce::uint8* bytes, size_t count)
{
    // Three-digit octal escapes keep a following digit from joining the
    // escape; printable characters stay as they are to keep the source small.
    out += '"';
    size_t lineLength = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const auto c = bytes[i];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?')
        {
            out += (char)c;
            ++lineLength;
        }
        else
        {
            out += '\\';
            out += (char)('0' + ((c >> 6) & 7));
            out += (char)('0' + ((c >> 3) & 7));
            out += (char)('0' + (c & 7));
            lineLength += 4;
        }
        if (lineLength >= 120 && i + 1 < count)
        {
            out += "\"\n    \"";
            lineLength = 0;
        }
    }
    out += '"';
}
} // namespace

void drawDropAnimationFrame (juce::Graphics& g, int index)
{
    const auto t = (float)index / (float)dropAnimationFrameCount;
    drawZone (g, t);
    drawArrow (g, t);
    drawStems (g, t);
    drawCard (g, t);
    drawRippleAndSparks (g, t);
}

std::vector<juce::MemoryBlock> renderDropAnimationFrames()
{
    std::vector<juce::MemoryBlock> frames ((size_t)dropAnimationFrameCount);
    std::atomic<int> next{0};
    auto work = [&]
    {
        for (int i = next++; i < dropAnimationFrameCount; i = next++)
        {
            juce::Image image (juce::Image::ARGB, dropAnimationWidth, dropAnimationHeight, true,
                               juce::SoftwareImageType());
            {
                juce::Graphics g (image);
                drawDropAnimationFrame (g, i);
            }
            juce::MemoryOutputStream png (frames[(size_t)i], false);
            juce::PNGImageFormat().writeImageToStream (image, png);
        }
    };
    const auto threads = (int)juce::jlimit (1u, 8u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back (work);
    work();
    for (auto& th : pool)
        th.join();
    return frames;
}

std::string dropAnimationSource (const std::vector<juce::MemoryBlock>& pngFrames)
{
    juce::MemoryBlock joined;
    std::string offsets, sizes;
    for (size_t i = 0; i < pngFrames.size(); ++i)
    {
        const auto sep = i % 10 == 0 ? "\n    " : " ";
        offsets += sep + std::to_string (joined.getSize()) + ",";
        sizes += sep + std::to_string (pngFrames[i].getSize()) + ",";
        joined.append (pngFrames[i].getData(), pngFrames[i].getSize());
    }

    const auto* bytes = static_cast<const juce::uint8*> (joined.getData());
    const auto total = joined.getSize();
    std::string chunks, table;
    chunks.reserve (total * 2);
    int numChunks = 0;
    for (size_t pos = 0; pos < total; pos += (size_t)dropAnimationChunkSize, ++numChunks)
    {
        const auto n = std::min ((size_t)dropAnimationChunkSize, total - pos);
        const auto name = "chunk" + std::to_string (numChunks);
        chunks += "const unsigned char " + name + "[] =\n    ";
        appendLiteral (chunks, bytes + pos, n);
        chunks += ";\n\n";
        table += "\n    { " + name + ", " + std::to_string (n) + " },";
    }

    std::string src;
    src.reserve (chunks.size() + 16384);
    src += "// Generated at build time by tamril_assetgen from assets/generators. Do not edit.\n";
    src += "// " + std::to_string (pngFrames.size()) + " frames, " + std::to_string (total) + " bytes in " +
           std::to_string (numChunks) + " chunks.\n";
    src += "#include \"lookandfeel/DropItAnimData.h\"\n\nnamespace\n{\n";
    src += chunks;
    src += "} // namespace\n\nnamespace DropItAnimData\n{\n";
    src += "const std::vector<Chunk> blobChunks {" + table + "\n};\n\n";
    src += "const std::vector<juce::uint32> offsets {" + offsets + "\n};\n\n";
    src += "const std::vector<juce::uint32> sizes {" + sizes + "\n};\n";
    src += "} // namespace DropItAnimData\n";
    return src;
}
} // namespace tamril::assets
