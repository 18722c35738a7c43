#pragma once

#include "extractor/ExtractorBox.h"

#include <array>
#include <optional>

// Where everything of the sample extractor view goes, for a view of a given
// size, in both presentations: the painted regions and the bounds of every
// control the view places itself. Computed without components so that it can
// be checked number by number.
namespace tamril::extractor
{
struct ExtractorLayout
{
    // Painted regions (zero when the presentation does not use them).
    Box libraryPanelArea, samplePanelArea, sampleWaveformArea, controlsArea;
    Box timelinePanelArea, timelineTitleArea, hitNavigatorArea, timelineArea;
    Box inspectorPanelArea, inspectorTitleArea, inspectorWaveformArea;
    Box versionCardsArea;
    std::array<Box, 3> knobCardAreas{};

    // Controls of both presentations.
    IntBox gainSlider, panSlider, pitchSlider, fineSlider, widthSlider, driveSlider, punchSlider, toneSlider;
    IntBox normalizeButton, reverseButton, eqComponent, eqTitleLabel;
    std::array<IntBox, 16> pads{};
    std::array<bool, 16> padShown{}; // placed and visible in this layout
    bool inspectLabelShown = false;

    // Full view only.
    IntBox libraryHeaderLabel, browserScrollBar, hitBrowser, inspectWaveformLabel;
    IntBox timelineUndoButton, timelineRedoButton;
    IntBox browseCaption, browseFilterCombo, validValueLabel, validCaption, totalValueLabel, totalCaption;
    IntBox prevHitButton, hitCounterLabel, nextHitButton;
    IntBox overviewStrip; // in the view's own coordinates
    IntBox setAsRawButton, downloadSampleButton, exportDragButton;
    IntBox startSlider, startLabel, endSlider, endLabel;

    // The pad column of the full view; absent when the view is too narrow
    // for one, and the view then keeps what the previous layout gave these.
    struct PadColumn
    {
        IntBox undoButton, redoButton, selectedInstrumentCaption, instrumentDisplay, versionCaption, versionDisplay,
            lengthCaption, lengthDisplay, downloadAllButton, exportAllButton;
        std::array<IntBox, 4> versionButtons{};
        Box versionCardsArea, padCard, versionCard;
    };
    std::optional<PadColumn> padColumn;
};

// The pads of the full view's 3 x 3 grid, row by row, and of the summary
// view's 4 x 2 block.
inline constexpr std::array<int, 9> kFullGridPads{12, 14, 8, 9, 11, 7, 4, 0, 1};
inline constexpr std::array<int, 8> kSummaryGridPads{12, 14, 9, 11, 4, 8, 0, 1};

ExtractorLayout layOutExtractor (int width, int height, bool summary);
} // namespace tamril::extractor
