/*
 * Shows a live spectrum under a three-node response curve and lets the mouse move the nodes. A 16
 * ms timer takes a finished analyser block when the flag is up, folds it into the display levels
 * and repaints if something moved. Mouse drags write straight into the bands and report through
 * the callbacks; paint only reads the bands, the levels and the dragged index. Timer, mouse and
 * paint all run on the message thread, so only the analyser block needs the flag to be shared with
 * the audio thread.
 */
#include "extractor/InteractiveEQComponent.h"
#include "extractor/EqMaths.h"

#include <array>

namespace eqm = tamril::extractor::eq;

namespace
{
// The band array is taken by reference to keep its length of three in the type, and is split into
// the plain arrays that the eqm functions take.
std::array<float, 3> frequenciesOf (const InteractiveEQComponent::Band (&b)[3])
{
    return {b[0].frequency, b[1].frequency, b[2].frequency};
}
std::array<float, 3> gainsOf (const InteractiveEQComponent::Band (&b)[3])
{
    return {b[0].gainDb, b[1].gainDb, b[2].gainDb};
}
} // namespace

InteractiveEQComponent::InteractiveEQComponent()
{
    // An opaque component must cover its whole area, which the gradient fill at the start of paint
    // does.
    setOpaque (true);
    // The levels get their fixed size before the first tick, since updateSpectrum and paint loop
    // over whatever size the array has.
    spectrum.insertMultiple (0, 0.0f, eqm::spectrumSize);
    startTimer (16);
}

InteractiveEQComponent::~InteractiveEQComponent()
{
    stopTimer();
}

void InteractiveEQComponent::clearSpectrum()
{
    // A block already waiting would otherwise raise the zeroed levels again on the next tick.
    if (analyserReady != nullptr)
        analyserReady->store (false);
    spectrum.fill (0.0f);
    repaint();
}

bool InteractiveEQComponent::updateSpectrum()
{
    bool changed = false;
    if (analyserReady != nullptr && analyserBuffer != nullptr && analyserReady->load())
    {
        // The block is ours until the flag is cleared.
        window.multiplyWithWindowingTable (analyserBuffer, (size_t)eqm::fftSize);
        // The transform works in place and needs room for twice its 2048 points, hence the block
        // of 4096 floats. It leaves magnitudes there for spectrumLevel to read.
        fft.performFrequencyOnlyForwardTransform (analyserBuffer);
        for (int i = 0; i < spectrum.size(); ++i)
        {
            const float target = eqm::spectrumLevel (analyserBuffer, i);
            // A block can only raise a level; falling is left to the decay below, so short peaks
            // stay visible for a while.
            if (target > spectrum.getUnchecked (i))
            {
                spectrum.setUnchecked (i, target);
                changed = true;
            }
        }
        // This comes after the last read, because the audio thread may overwrite the block as soon
        // as the flag drops.
        analyserReady->exchange (false);
    }
    for (auto& level : spectrum)
        changed = eqm::decayLevel (level) || changed;
    if (changed)
        repaint();
    return changed;
}

void InteractiveEQComponent::timerCallback()
{
    updateSpectrum();
}

// The start callback runs before a node is picked or moved, so a listener can still store the
// values from before the drag.
void InteractiveEQComponent::mouseDown (const juce::MouseEvent& e)
{
    // Every press is one undo point, whether or not it grabs a node.
    if (onDragStart)
        onDragStart();
    draggedBand = eqm::bandAt (frequenciesOf (bands), gainsOf (bands), (float)getWidth(), (float)getHeight(),
                               e.position.x, e.position.y);
    repaint();
}

void InteractiveEQComponent::mouseDrag (const juce::MouseEvent& e)
{
    // A press that grabbed no node moves nothing and reports no band change.
    if (!juce::isPositiveAndBelow (draggedBand, 3))
        return;
    auto& band = bands[draggedBand];
    // The limit is worked out from the frequencies as they were before this move, the dragged
    // band's own included.
    band.frequency = eqm::limitBandFrequency (draggedBand, eqm::xToFrequency (e.position.x, (float)getWidth()),
                                              frequenciesOf (bands));
    band.gainDb = eqm::yToGain (e.position.y, (float)getHeight());
    repaint();
    if (onBandChanged)
        onBandChanged();
}

void InteractiveEQComponent::mouseUp (const juce::MouseEvent&)
{
    // The index is reset before the callback, so a listener sees no drag in progress. The end is
    // reported even when no node was grabbed, matching the start callback.
    draggedBand = -1;
    if (onDragEnd)
        onDragEnd();
    repaint();
}

void InteractiveEQComponent::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    const juce::Colour cyan (0xff66fcf1), teal (0xff45a29e);

    // Painting runs from back to front: background, frames, grid, spectrum, curve, nodes. Moving a
    // step changes what covers what.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff060c14), 0.0f, 0.0f, juce::Colour (0xff0f1a24), 0.0f, H, false));
    g.fillAll();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x33));
    for (int y = 0; (float)y < H; y += 4)
        g.fillRect (0, y, getWidth(), 1);

    // Bevel and frames.
    g.setColour (juce::Colour (0xff020203));
    g.fillRect (0, 0, getWidth(), 1);
    g.fillRect (0, 0, 1, getHeight());
    g.setColour (juce::Colour (0xff2a2d35));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
    g.setColour (cyan.withAlpha ((juce::uint8)0x47));
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (teal.withAlpha ((juce::uint8)0x24));
    g.drawRect (2, 2, getWidth() - 4, getHeight() - 4, 1);

    // Frequency grid and the 0 dB line.
    g.setFont (juce::FontOptions ("Arial", 9.0f, juce::Font::plain));
    const std::pair<float, const char*> grid[] = {{100.0f, "100"}, {500.0f, "500"}, {1000.0f, "1k"}, {5000.0f, "5k"}, {10000.0f, "10k"}};
    for (auto [f, label] : grid)
    {
        const int x = (int)eqm::frequencyToX (f, W);
        g.setColour (cyan.withAlpha ((juce::uint8)0x26));
        g.fillRect (x, 0, 1, getHeight());
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x8c));
        // The 30 pixel box starts 15 to the left, which centres the label on its grid line.
        g.drawText (label, x - 15, getHeight() - 14, 30, 12, juce::Justification::centredBottom, false);
    }
    const int zeroY = (int)(H / 2.0f);
    g.setColour (cyan.withAlpha ((juce::uint8)0x4c));
    g.fillRect (0, zeroY, getWidth(), 1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x8c));
    g.drawText ("0 dB", 4, zeroY - 14, 30, 12, juce::Justification::centredLeft, false);

    // The spectrum behind the curve.
    if (spectrum.size() > 1)
    {
        juce::Path p;
        // The outline starts and ends on the bottom edge so that the fill closes there. A full
        // level reaches 90 percent of the height: at 200 pixels, a level of 0.5 is drawn at y 110.
        p.startNewSubPath (0.0f, H);
        const int n = spectrum.size();
        for (int i = 0; i < n; ++i)
            p.lineTo ((float)i / (float)(n - 1) * W, H - 0.9f * H * spectrum.getUnchecked (i));
        p.lineTo (W, H);
        p.closeSubPath();
        g.setColour (teal.withAlpha ((juce::uint8)0x52));
        g.fillPath (p);
        g.setColour (cyan.withAlpha ((juce::uint8)0xd9));
        g.strokePath (p, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // The response curve, a display model of the three bands.
    const auto fr = frequenciesOf (bands);
    const auto gains = gainsOf (bands);
    juce::Path curve;
    // One point every two pixels; at an odd width the last one falls a pixel short of the right
    // edge.
    for (float x = 0.0f; x <= W; x += 2.0f)
    {
        const float y = eqm::gainToY (eqm::responseGain (eqm::xToFrequency (x, W), fr, gains), H);
        if (x == 0.0f)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }
    // Below a width of 2 the path holds only its starting point, which counts as empty.
    if (!curve.isEmpty())
    {
        // The fill uses a copy closed along the 0 dB line, so boosts fill downwards and cuts
        // upwards, while the stroke follows the open curve without that closing edge.
        auto area = curve;
        area.lineTo (W, H / 2.0f);
        area.lineTo (0.0f, H / 2.0f);
        area.closeSubPath();
        g.setColour (cyan.withAlpha ((juce::uint8)0x47));
        g.fillPath (area);
        g.setColour (cyan);
        g.strokePath (curve, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    // The nodes; the one being dragged wears a halo.
    for (int b = 0; b < 3; ++b)
    {
        // A node sits at its own band's gain, whereas the curve is computed from all three bands,
        // so the node need not lie on it.
        const juce::Point<float> c (eqm::frequencyToX (bands[b].frequency, W), eqm::gainToY (bands[b].gainDb, H));
        if (b == draggedBand)
        {
            g.setColour (cyan.withAlpha ((juce::uint8)0x8c));
            g.fillEllipse (juce::Rectangle<float> (20.0f, 20.0f).withCentre (c));
            const auto dot = juce::Rectangle<float> (8.5f, 8.5f).withCentre (c);
            g.setColour (cyan);
            g.fillEllipse (dot);
            g.setColour (juce::Colours::white);
            g.drawEllipse (dot, 1.8f);
        }
        else
        {
            const auto dot = juce::Rectangle<float> (6.5f, 6.5f).withCentre (c);
            g.setColour (cyan);
            g.fillEllipse (dot);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0xe6));
            g.drawEllipse (dot, 1.3f);
        }
    }
}
