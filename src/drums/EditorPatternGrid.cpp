// The pattern panel's step grid on the main window: drawn into a cached
// image that is reused until something it shows changes, and clicked cell by
// cell through the rectangles that drawing recorded.

#include "editor/PluginEditor.h"
#include "drums/StepGridLayout.h"

namespace
{
using namespace tamril::drums;

// Draws the pattern panel's steps and turns clicks on them into edits. stepGridKey gathers what
// the picture depends on; paintStepGrid compares it with the key of the stored image and, when
// they differ, redraws through drawCell and stores image, cell rectangles and key together.
// handleStepGridClick looks a click up in those rectangles, so a cell can be hit once it has been
// painted. Whatever else is drawn from changing state has to enter the key too, or the old image
// stays on screen.
const juce::Colour kAccent (0xff66fcf1);

void drawCell (juce::Graphics& g, juce::Rectangle<float> cell, int column, int hits, bool current, double fraction)
{
    // Bit 2 of the column is set for columns 4 to 7 and 12 to 15, so groups of four steps
    // alternate in shade.
    g.setColour (juce::Colour ((column & 4) != 0 ? 0xff323842 : 0xff1c1f26));
    g.fillRect (cell);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x99));
    g.drawRect (cell, 1.0f);

    const float dy = cell.getY() + cell.getHeight() / 4.0f - 0.5f;
    const auto idleDash = juce::Colours::black.withAlpha ((juce::uint8)0xb2);
    auto dash = [&] (float x, float w, juce::Colour c)
    {
        g.setColour (c);
        g.fillRect (x, dy, w, 1.0f);
    };

    if (hits <= 0)
    {
        dash (cell.getX() + cell.getWidth() / 4.0f, cell.getWidth() / 2.0f,
              current ? kAccent.withAlpha ((juce::uint8)0x99) : idleDash);
        return;
    }

    g.setColour (kAccent.withAlpha ((juce::uint8)0x73));
    g.fillRect (cell);
    // The subdivision under the playhead: 4 hits at fraction 0.6 give 2, the third dash. The
    // fraction has to stay below 1, or the index would pass the last one.
    const int playing = (int)(hits * fraction);
    if (hits == 1)
    {
        dash (cell.getX() + cell.getWidth() / 4.0f, cell.getWidth() / 2.0f, current ? kAccent : idleDash);
    }
    else
    {
        const float sub = cell.getWidth() / (float)hits;
        for (int k = 0; k < hits; ++k)
            dash (cell.getX() + k * sub + sub / 4.0f, sub / 2.0f, current && k == playing ? kAccent : idleDash);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x99));
        for (int k = 1; k < hits; ++k)
            g.fillRect (cell.getX() + k * sub - 0.5f, cell.getY() + 1.0f, 1.0f, cell.getHeight() - 2.0f);
    }

    if (current)
    {
        g.setColour (kAccent.withAlpha ((juce::uint8)0xcc));
        const float sub = cell.getWidth() / (float)hits;
        g.drawRect (hits == 1 ? cell : juce::Rectangle<float> (cell.getX() + playing * sub, cell.getY(), sub, cell.getHeight()),
                    1.5f);
    }
}
} // namespace

StepGridCacheKey VexlorAudioProcessorEditor::stepGridKey (float scale) const
{
    const int page = juce::jlimit (0, 1, drumEditor.currentPage);
    StepGridCacheKey key;
    key.area = patternGridArea;
    key.scaleKey = juce::roundToInt (100.0f * scale);
    key.page = page;
    key.step = sequencerCurrentStep;
    // Twelve phases to a step limit how often playing redraws the image; fraction 0.5 gives 6.
    // With no current step the phase is fixed at -1, so a leftover fraction causes no redraw.
    key.phaseKey = sequencerCurrentStep < 0 ? -1 : (int)(12.0 * sequencerStepFraction);
    key.hash = hashStepGridPage (sequencerGrid, sequencerLaneMutes, page);
    key.rowOrder = getPatternRowDisplayOrder();
    return key;
}

// False while a preview plays, even with the grid's tab open; handleStepGridClick does not ask
// this, so the cells stay clickable then.
bool VexlorAudioProcessorEditor::stepGridInPicture() const
{
    return appState == AppState::results && activeTab == aiSummaryTab && !sequencerPreviewPlaying;
}

void VexlorAudioProcessorEditor::paintStepGrid (juce::Graphics& g)
{
    const auto area = patternGridArea;
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || !g.clipRegionIntersects (area))
        return;

    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto key = stepGridKey (scale);
    const int page = key.page;

    if (!paintCache.isValid() || key != paintCacheKey)
    {
        // Sized in physical pixels, 600 wide for an area of 400 at scale 1.5, so the image stays
        // sharp on scaled displays.
        paintCache = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (area.getWidth() * scale)),
                                  juce::jmax (1, juce::roundToInt (area.getHeight() * scale)), true);
        juce::Graphics ig (paintCache);
        // Shifts first and scales second, so the drawing below and the recorded cells both use the
        // editor's coordinates.
        ig.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (scale));

        const auto fa = area.toFloat();
        ig.setColour (juce::Colour (0xff030406).withAlpha ((juce::uint8)0xd9));
        ig.fillRect (fa);
        ig.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0a));
        ig.drawRect (fa, 1.0f);
        const int h1 = juce::jmin (30, area.getHeight()), h2 = juce::jmin (35, area.getHeight() - h1);
        ig.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
        ig.fillRect ((float)area.getX(), (float)(area.getY() + h1), (float)area.getWidth(), 1.0f);
        ig.fillRect ((float)area.getX(), (float)(area.getY() + h1 + h2), (float)area.getWidth(), 1.0f);

        const auto geometry = layOutStepGrid (area, key.rowOrder);
        int position = 0;
        for (auto r : key.rowOrder)
        {
            const auto band = geometry.rows[r];
            // Stripes follow the place on screen rather than the row's number, so they alternate
            // in any row order.
            if (position++ % 2 == 1)
            {
                ig.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x04));
                ig.fillRect (band);
            }
            for (int c = 0; c < kStepsPerPage; ++c)
            {
                const int step = page * kStepsPerPage + c;
                drawCell (ig, geometry.cells[r][(size_t)c], c, sequencerGrid[r][(size_t)step], step == sequencerCurrentStep,
                          sequencerStepFraction);
            }
            // Laid over the finished cells and not fully opaque, so a muted row darkens but its
            // hits still show through.
            if (sequencerLaneMutes[r])
            {
                ig.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xbf));
                ig.fillRect (geometry.gridX, band.getY() + 2, geometry.gridWidth, juce::jmax (band.getHeight() - 4, 0));
            }
        }
        sequencerCellAreas = geometry.cells;
        paintCacheKey = key;
    }

    g.setOpacity (1.0f);
    g.drawImage (paintCache, area.toFloat());
}

bool VexlorAudioProcessorEditor::handleStepGridClick (const juce::MouseEvent& e)
{
    if (appState != AppState::results || activeTab != aiSummaryTab)
        return false;
    // The event may come from a child component, while the recorded rectangles are in the editor's
    // coordinates.
    const auto pos = e.getEventRelativeTo (this).position;
    // A click beside the cells still makes the sequencer the active play target, though the method
    // then returns false.
    if (patternGridArea.toFloat().contains (pos))
        activePlayButton = &sequencerPlayButton;

    for (auto r : allOf<SequencerRow>)
        for (int c = 0; c < kStepsPerPage; ++c)
            if (sequencerCellAreas[r][(size_t)c].contains (pos))
            {
                editPatternCell (r, c, e.mods.isLeftButtonDown(), e.mods.isRightButtonDown());
                return true;
            }
    return false;
}
