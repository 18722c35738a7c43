/*
 * Computes the boxes of the extractor's controls from a width and a height, for a full and a
 * summary presentation. One of two routines fills the panels and then calls layOutSoundControls,
 * which reads controlsArea and, in the full presentation, also the waveform, sample panel and
 * label boxes, so these must be set before it. There it also narrows the waveform and its label to
 * make room for the pad column. Rows are cut from a remaining span with takeFrom, so in a small
 * window the later ones shrink to nothing.
 */
#include "extractor/ExtractorLayout.h"

#include <algorithm>
#include <cmath>

namespace tamril::extractor
{
namespace
{
// p of x, truncated.
int part (int x, float p)
{
    return (int)((float)x * p);
}
int nearest (double v)
{
    return (int)std::lround (v);
}
Box toBox (int x, int y, int w, int h)
{
    return makeBox ((float)x, (float)y, (float)w, (float)h);
}

// Removes up to n from the top of a span; returns what was removed.
int takeFrom (int& available, int n)
{
    // Asking for 20 when 12 are left returns 12 and leaves 0; a span that is already negative
    // gives 0 and stays unchanged.
    const int taken = std::max (0, std::min (n, available));
    available -= taken;
    return taken;
}

// The knob grid, the two action buttons and the equaliser's left edge,
// shared by both presentations.
void layOutSoundControls (ExtractorLayout& l, bool summary)
{
    const auto& c = l.controlsArea;
    const int x = nearest (c.x), y = nearest (c.y), w = nearest (c.w), h = nearest (c.h);
    const int midY = y + h / 2;

    int gridX = 0, k = 0, upper = 0, lower = 0;
    double g = 0.0;
    if (!summary)
    {
        // Four 50 pixel knobs with 1 pixel gaps take 203 of these 297, which leaves 5 pixels
        // before the buttons and 4 after them.
        gridX = x + w - 297;
        k = 50;
        g = 1.0;
        // The row centres are 50 apart, the size of a knob, so the two rows touch without
        // overlapping.
        upper = midY - 23;
        lower = midY + 27;
        l.normalizeButton = makeBox (x + w - 89, midY - 40, 85, 34);
        l.reverseButton = makeBox (x + w - 89, midY + 10, 85, 34);
    }
    else
    {
        // This is the same share of the width that the equaliser takes at the end of this
        // function, plus a gap of 15, so the two must change together.
        gridX = x + part (w, 0.34f) + 15;
        const int a = std::max (x + w - 4 - gridX, 220);
        // Height and width each suggest a scale; the smaller wins and is held between 0.95 and
        // 2.2. With h 115 and a 572 it is 1.1, giving knobs of 53 and buttons of 90 by 36.
        double s = std::min ((double)h / 115.0 * 1.1, (double)a / 286.0);
        s = s < 0.95 ? 0.95 : std::min (s, 2.2);
        const int bw = nearest (82.0 * s), bh = nearest (33.0 * s);
        k = nearest (48.0 * s);
        // Spare width is shared out: with knobs of 53, buttons of 90 and a of 572, 270 are free
        // and each gap gets 59.4. With nothing to spare the gap is 2 and the buttons are pinned to
        // the right edge.
        const int free = a - (4 * k + bw);
        int buttonsX = 0;
        if (free > 0)
        {
            g = 0.22 * free;
            buttonsX = nearest (gridX + a - bw);
        }
        else
        {
            g = 2.0;
            buttonsX = x + w - 4 - bw;
        }
        // The rows end up about 1.08 knobs apart. A knob of 53 gives an offset of 29, so the
        // centres are 58 apart with 5 pixels between the rows.
        const int offset = nearest (0.54 * k);
        upper = midY + 2 - offset;
        lower = midY + 2 + offset;
        l.normalizeButton = makeBox (buttonsX, upper - bh / 2, bw, bh);
        l.reverseButton = makeBox (buttonsX, lower - bh / 2, bw, bh);
    }

    IntBox* columns[4][2] = {{&l.gainSlider, &l.panSlider},
                             {&l.pitchSlider, &l.fineSlider},
                             {&l.widthSlider, &l.driveSlider},
                             {&l.punchSlider, &l.toneSlider}};
    for (int j = 0; j < 4; ++j)
    {
        // Truncating the whole product, not the pitch, keeps rounding from adding up: a pitch of
        // 112.4 gives 0, 112, 224 and 337.
        const int cx = gridX + (int)(j * (k + g));
        *columns[j][0] = makeBox (cx, upper - k / 2, k, k);
        *columns[j][1] = makeBox (cx, lower - k / 2, k, k);
    }

    if (!summary)
    {
        const int eqWidth = std::max (60, part (w, 0.16f));
        l.eqComponent = makeBox (gridX - eqWidth - 5, y + 15, eqWidth, std::max (h - 30, 0));

        // START and END faders left of the equaliser.
        const int faderX = std::max (gridX - eqWidth - 93, x);
        l.startSlider = makeBox (faderX, midY - 32, 32, 90);
        l.startLabel = makeBox (faderX - 10, midY - 47, 52, 12);
        l.endSlider = makeBox (faderX + 46, midY - 32, 32, 90);
        l.endLabel = makeBox (faderX + 36, midY - 47, 52, 12);
        l.knobCardAreas[2] = toBox (faderX, y + 5, (x + w - 8) - faderX, h - 10);

        // The pad column's right edge.
        const int padRight = std::max (gridX - eqWidth - 125, x);
        const int pw = padRight - (int)l.sampleWaveformArea.x;
        // Without room for the pad column, the waveform and its label keep the width layOutFull
        // gave them, and neither the pads nor padColumn are filled in.
        if (pw <= 0)
            return;

        ExtractorLayout::PadColumn pc;
        // The origin is copied now because sampleWaveformArea is overwritten below, while the
        // version buttons still need the old left edge.
        const int x0 = (int)l.sampleWaveformArea.x, y0 = (int)l.sampleWaveformArea.y;
        // The inner maximum keeps the pitch from going negative. A width of 321 gives a pitch of
        // 100 and pads 99 wide, the missing pixel being the gap.
        const int colPitch = (std::max (pw, 21) - 21) / 3;
        const int rowPitch = ((int)l.sampleWaveformArea.h - 15) / 3;
        for (size_t i = 0; i < kFullGridPads.size(); ++i)
        {
            // The loop index gives the cell, row by row, and the table says which pad sits there;
            // boxes are stored by pad number, not by cell.
            const int col = (int)i % 3, row = (int)i / 3;
            const auto pad = (size_t)kFullGridPads[i];
            l.pads[pad] = makeBox (x0 + 7 + col * colPitch, y0 + 15 + row * rowPitch, colPitch - 1, rowPitch - 1);
            l.padShown[pad] = true;
        }

        const int gridRight = x0 + 7 + 3 * colPitch;
        pc.padCard = toBox (x0 + 7, y0 + 15, 3 * colPitch, 3 * rowPitch);
        const float panelRight = l.samplePanelArea.right();
        // The waveform now begins 40 right of the grid, ends 15 before the panel's edge and has
        // the same top and height as the pad card.
        l.sampleWaveformArea = makeBox ((float)gridRight + 40.0f, (float)y0 + 15.0f, panelRight - (float)gridRight - 55.0f,
                                        (float)(3 * rowPitch));

        // The header row over the waveform.
        const auto label = l.inspectWaveformLabel;
        l.inspectWaveformLabel = makeBox (gridRight + 15, label.y, (int)(panelRight - 10.0f - (float)(gridRight + 15)), label.h);
        const int rowY = label.y + (label.h - 20) / 2;
        const int X = gridRight + 15;
        pc.undoButton = makeBox (X + 15, rowY, 20, 20);
        pc.redoButton = makeBox (X + 37, rowY, 20, 20);
        pc.selectedInstrumentCaption = makeBox (X + 65, rowY, 155, 20);
        pc.instrumentDisplay = makeBox (X + 223, rowY, 80, 20);
        pc.versionCaption = makeBox (X + 305, rowY, 65, 20);
        pc.versionDisplay = makeBox (X + 373, rowY, 45, 20);
        pc.lengthCaption = makeBox (X + 421, rowY, 60, 20);
        pc.lengthDisplay = makeBox (X + 484, rowY, 70, 20);
        // E lies as far right of the pad grid as the grid starts inside the panel, 17 pixels with
        // the origins from layOutFull, so the two buttons follow the grid and not the waveform.
        const int E = (int)((float)(2 * (x0 + 7) + 3 * colPitch) - l.samplePanelArea.x);
        pc.downloadAllButton = makeBox (E - 54, rowY, 20, 20);
        pc.exportAllButton = makeBox (E - 30, rowY, 20, 20);

        // The version buttons, 2 x 2 under their header.
        pc.versionCardsArea = toBox (x0 + 7, y + 10, 3 * colPitch, h - 15);
        pc.versionCard = toBox (x0 + 7, y + 45, 3 * colPitch, std::max (h - 50, 0));
        const int cardH = (int)pc.versionCard.h;
        // The right column takes the odd pixel: a width of 300 splits into 147 and 148 around the
        // gap of 5.
        const int c1 = (3 * colPitch - 5) / 2, c2 = 3 * colPitch - c1 - 5, rowH = (cardH - 5) / 2;
        pc.versionButtons[0] = makeBox (x0 + 7, y + 45, c1, rowH);
        pc.versionButtons[1] = makeBox (x0 + 7 + c1 + 5, y + 45, c2, rowH);
        pc.versionButtons[2] = makeBox (x0 + 7, y + 45 + rowH + 5, c1, rowH);
        pc.versionButtons[3] = makeBox (x0 + 7 + c1 + 5, y + 45 + rowH + 5, c2, rowH);

        l.versionCardsArea = pc.versionCardsArea;
        l.knobCardAreas[0] = pc.padCard;
        l.knobCardAreas[1] = pc.versionCard;
        l.padColumn = pc;
    }
    else
    {
        l.eqComponent = makeBox (x, y, std::max (100, part (w, 0.34f)), h);
    }
}

void layOutFull (ExtractorLayout& l, int W, int H)
{
    // Top part and bottom part.
    const int areaH = std::max (0, H - 10);
    // The share is truncated and the bottom part takes the rest, so the two always fill areaH: 800
    // splits into 440 and 360.
    const int t = part (areaH, 0.55f);
    const int r = areaH - t;

    // Library panel.
    int rest = W;
    const int lw = takeFrom (rest, 155);
    l.libraryPanelArea = toBox (0, 5, lw, t);
    {
        // The 20 are a margin of 10 above and below, so the content starts at 15, below the
        // panel's own top of 5.
        int b = std::max (0, t - 20);
        const int hh1 = takeFrom (b, 20);
        l.libraryHeaderLabel = makeBox (36, 5, lw - 46, hh1 + 10);
        const int gap = takeFrom (b, 6);
        const int y = 15 + hh1 + gap;
        const int inner = std::max (0, lw - 20);
        const int sw = std::min (8, inner);
        l.browserScrollBar = makeBox (10, y + 2, sw, b - 4);
        const int used = std::min (inner, sw + 2);
        l.hitBrowser = makeBox (10 + used, y, inner - used, b);
    }

    // Sample panel.
    l.samplePanelArea = toBox (lw + 8, 5, W - lw - 8, t);
    {
        const int x0 = lw + 18, wp = std::max (0, W - lw - 28);
        int b = std::max (0, t - 20);
        // An odd pixel goes to the lower half, which holds the controls.
        const int half = (int)((float)b * 0.5f);
        b -= half;
        int upper = half;
        const int hh2 = takeFrom (upper, 20);
        l.inspectWaveformLabel = makeBox (x0, 5, wp, hh2 + 10);
        l.sampleWaveformArea = toBox (x0, 15 + hh2, wp, upper);
        const int gap = takeFrom (b, 10);
        l.controlsArea = toBox (x0, 15 + half + gap, wp, b);
    }

    // Timeline panel.
    const int bw = part (W, 0.66f);
    l.timelinePanelArea = toBox (0, t + 15, bw, r - 10);
    const int tw = std::max (0, bw - 20);
    // The content starts 6 below the panel's top and ends 10 above its bottom.
    int column = std::max (0, r - 26);
    const int th = takeFrom (column, 20);
    l.timelineTitleArea = toBox (10, t + 21, tw, th);
    l.timelineUndoButton = makeBox (10, t + 21, 20, 20);
    l.timelineRedoButton = makeBox (34, t + 21, 20, 20);
    const int gap5 = takeFrom (column, 5);
    const int navY = t + 21 + th + gap5;
    const int nh = takeFrom (column, 28);
    l.hitNavigatorArea = toBox (10, navY, tw, nh);
    {
        // Both sides draw on this one remaining width, so their boxes cannot overlap. In a narrow
        // window the left items, asked for first, keep their size and the right ones shrink.
        int rowW = std::max (0, tw - 10);
        const int rowX = 15, rowY = navY + 4, rowH = nh - 8;
        int left = rowX;
        auto fromLeft = [&] (int n)
        {
            const int taken = takeFrom (rowW, n);
            const auto box = makeBox (left, rowY, taken, rowH);
            left += taken;
            return box;
        };
        // The right edge must be fixed before the first take, while rowW is still the full width.
        int right = rowX + rowW;
        auto fromRight = [&] (int n)
        {
            const int taken = takeFrom (rowW, n);
            right -= taken;
            return makeBox (right, rowY, taken, rowH);
        };
        l.browseCaption = fromLeft (65);
        fromLeft (2);
        l.browseFilterCombo = fromLeft (90);
        // Items on the right are placed from the outside in, so they read in the reverse of this
        // order. A call whose result is dropped only leaves a gap.
        l.validValueLabel = fromRight (32);
        l.validCaption = fromRight (46);
        fromRight (4);
        l.totalValueLabel = fromRight (32);
        l.totalCaption = fromRight (48);

        // The previous button, counter and next button are 24, 162 and 24 wide, 210 together,
        // centred on the panel regardless of the items beside them. With tw 610 they run from 210
        // to 420.
        const double cx = 10.0 + (tw - 210) * 0.5;
        const double cy = navY + (nh - 22) * 0.5 + 1.0;
        l.prevHitButton = makeBox (nearest (cx), nearest (cy), 24, 20);
        l.hitCounterLabel = makeBox (nearest (cx + 24), nearest (cy), 162, 20);
        l.nextHitButton = makeBox (nearest (cx + 186), nearest (cy), 24, 20);
    }
    const int gap8 = takeFrom (column, 8);
    const int yT = navY + nh + gap8, hT = column;
    l.timelineArea = toBox (10, yT, tw, hT);
    // This is the same strip height as in timelineBands; if they differed, the inspector's
    // waveform would no longer start level with the pan band.
    const int strips = std::min (28, hT);
    // The strip fills what is left below the first 12 rows, up to 16: a timeline 20 high leaves it
    // 8.
    l.overviewStrip = makeBox (10, yT + std::min (12, hT), tw, std::max (0, std::min (16, hT - 12)));

    // Inspector panel; its waveform lines up with the timeline's body.
    l.inspectorPanelArea = toBox (bw + 8, t + 15, W - bw - 8, r - 10);
    const int ix = bw + 18, iw = std::max (0, W - bw - 28);
    l.inspectorTitleArea = toBox (ix, t + 21, iw, th);
    const int bodyTop = yT + strips, bodyH = hT - strips;
    l.inspectorWaveformArea = toBox (ix, bodyTop, iw, bodyH);
    const int buttonsTop = std::min (t + 21 + th, bodyTop);
    const int buttonsH = std::max (bodyTop - (t + 21 + th), 0);
    // The 24 are 12 above, 6 between and 6 below the two button rows. At full height 69 are
    // available, so each row gets 22.
    const int rh = std::max (0, (buttonsH - 24) / 2);
    l.setAsRawButton = makeBox (ix, buttonsTop + 12, iw, rh);
    const int secondY = buttonsTop + 12 + rh + 6;
    const int dw = std::max (0, std::min (iw, (iw - 6) / 2));
    l.downloadSampleButton = makeBox (ix, secondY, dw, rh);
    l.exportDragButton = makeBox (ix + dw + 6, secondY, iw - dw - 6, rh);

    l.inspectLabelShown = false;
    // This comes last because it reads the sample panel, waveform, label and controls boxes set
    // above and replaces some of them.
    layOutSoundControls (l, false);
}

void layOutSummary (ExtractorLayout& l, int W, int H)
{
    const int Wi = std::max (W - 20, 0), Hi = std::max (H - 10, 0);
    const int t = part (Hi, 0.48f);
    // The pad grid is at least 100 wide. With Wi 600 it is 204, so the four columns have a pitch
    // of 51 and pads of 50.
    const int m = std::max (100, part (Wi, 0.34f));
    for (size_t i = 0; i < kSummaryGridPads.size(); ++i)
    {
        const int col = (int)i % 4, row = (int)i / 4;
        const auto pad = (size_t)kSummaryGridPads[i];
        l.pads[pad] = makeBox (10 + col * (m / 4), row == 0 ? 5 : 5 + t / 2, m / 4 - 1, t / 2 - 1);
        l.padShown[pad] = true;
    }
    l.inspectLabelShown = false;
    // The waveform starts 15 right of the pad grid's span and ends at Wi + 10, flush with the
    // controls below it.
    l.sampleWaveformArea = toBox (m + 25, 5, Wi - m - 15, t);
    const int gap = std::min (10, Hi - t);
    l.controlsArea = toBox (10, 5 + t + gap, Wi, Hi - t - gap);
    layOutSoundControls (l, true);
}
} // namespace

ExtractorLayout layOutExtractor (int width, int height, bool summary)
{
    ExtractorLayout l;
    if (summary)
        layOutSummary (l, width, height);
    else
        layOutFull (l, width, height);
    // The title is derived from the finished equaliser box, so this has to follow either layout
    // routine.
    const auto& eq = l.eqComponent;
    l.eqTitleLabel = makeBox (eq.x + 5, eq.y - 15, std::max (eq.w - 5, 0), 15);
    return l;
}
} // namespace tamril::extractor
