// Layout of the main window (its painting is in EditorPaint*.cpp).

#include "editor/PluginEditor.h"

namespace
{
using Rect = juce::Rectangle<int>;

// Widths and heights never go below 0.
void place (juce::Component& c, int x, int y, int w, int h)
{
    // Lets callers subtract margins freely: a row 3 px high less 8 gives height 0, not -5. The
    // position is not limited.
    c.setBounds (x, y, juce::jmax (0, w), juce::jmax (0, h));
}

// A w x h box centred in a slot; a slot narrower than the box gives a
// negative offset, so the box keeps its size and overlaps its neighbours.
void centreIn (juce::Component& c, Rect slot, int w, int h)
{
    // Example: the 40 px metronome button in its 45 px slot starts 2 px in. With no room left in
    // the strip, the 85 px tempo box gets a slot of width 0 and starts 42 px to its left.
    place (c, slot.getX() + (slot.getWidth() - w) / 2, slot.getY() + (slot.getHeight() - h) / 2, w, h);
}
} // namespace

// Everything here follows from the window size, appState, activeTab and activeSubTab, so it has to
// run again after any of them changes, not only on a resize. Rectangles are cut off a shrinking
// area, which makes the order of the cuts the order on screen. Several areas set here are not
// components but plain rectangles that the mouse handlers test against.
void VexlorAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    const int S = appState;
    const int T = (int)activeTab;
    const int U = activeSubTab;
    auto area = getLocalBounds();

    // Menu bar.
    auto bar = area.removeFromTop (25);
    fileMenuButton.setBounds (bar.removeFromLeft (60));
    settingsMenuButton.setBounds (bar.removeFromLeft (80));
    libraryMenuButton.setBounds (bar.removeFromLeft (70));
    helpMenuButton.setBounds (bar.removeFromLeft (60));
    aboutMenuButton.setBounds (bar.removeFromLeft (60));
    // These three stay usable in every state, while the settings and library menus are locked
    // during analysis.
    for (auto* b : {&fileMenuButton, &helpMenuButton, &aboutMenuButton})
        b->setEnabled (true);
    settingsMenuButton.setEnabled (S != AppState::analysing);
    libraryMenuButton.setEnabled (S != AppState::analysing);
    // mouseMove and mouseDown test this same rectangle. The 4.5 centres 16 px in the 25 px menu
    // bar.
    notificationsIconArea = {(float)W - 60.0f, 4.5f, 16.0f, 16.0f}; // where paint draws the bell

    // Content.
    area.removeFromBottom (15);
    area.removeFromTop (2);
    area.removeFromLeft (15);
    area.removeFromRight (15);
    // contentArea keeps the whole inner region, while the copy below is cut up step by step.
    contentArea = area;
    auto content = area;

    // Library panel, below everything but the results.
    if (S == AppState::results)
    {
        // These are plain rectangles, so hiding the tables would not clear them; left alone they
        // would keep the positions of the last layout.
        libraryPanelArea = {};
        libraryTrashAreas = {};
        fullMixesTable.setVisible (false);
        isolatedDrumsTable.setVisible (false);
    }
    else
    {
        // The library takes 45 % of the height, rounded down: a window 800 px high leaves 758 px
        // of content, of which 341 go to the library.
        const int h = juce::jmin (content.getHeight(), (int)((float)content.getHeight() * 0.45f));
        libraryPanelArea = content.removeFromBottom (h);
        auto inner = libraryPanelArea.reduced (10);
        inner.removeFromTop (35); // column headings, painted
        const int half = inner.getWidth() / 2;
        fullMixesTable.setBounds (inner.removeFromLeft (half));
        // The second table takes whatever is left, so an odd width loses no pixel: 1001 splits
        // into 500 and 501.
        isolatedDrumsTable.setBounds (inner);
        fullMixesTable.setVisible (true);
        isolatedDrumsTable.setVisible (true);
    }
    const int libraryTop = content.getBottom();

    // Top row: brand, song title, tabs.
    auto row = content.removeFromTop (40);
    const auto brand = row.removeFromLeft (185);
    wordmarkArea = Rect (brand.getX(), brand.getY() + (brand.getHeight() - 26) / 2, 165, 26).toFloat();
    // Tabs are cut from the right, so the last one comes first; on screen they read summary,
    // editor, extractor. Reducing by 8 leaves buttons 24 px high in the 40 px row.
    extractorTabButton.setBounds (row.removeFromRight (145).reduced (0, 8));
    row.removeFromRight (5);
    editorTabButton.setBounds (row.removeFromRight (145).reduced (0, 8));
    row.removeFromRight (5);
    summaryTabButton.setBounds (row.removeFromRight (145).reduced (0, 8));
    // What remains between the wordmark and the tabs; the title shrinks with it as the window
    // narrows.
    headerRowArea = row;
    songTitleLabel.setBounds (row.reduced (10, 0));

    // Transport strip: fixed-size controls left to right, the tab's tools
    //    at the right end.
    controlsStripArea = content.removeFromTop (50).expanded (5, 0);
    // Only the editor tab fills these two, so they are emptied first or they would survive a
    // change of tab.
    lowerStripArea = {};
    editorToolsArea = {};
    auto strip = controlsStripArea.reduced (10);
    // Each call cuts its slot from the shared strip, so moving a line below moves the control.
    // With the right-hand version the first call ends up outermost.
    auto left = [&strip] (juce::Component& c, int slot, int w, int h)
    { centreIn (c, strip.removeFromLeft (slot), w, h); };
    auto right = [&strip] (juce::Component& c, int slot, int w, int h)
    { centreIn (c, strip.removeFromRight (slot), w, h); };
    auto gapLeft = [&strip] (int n)
    { strip.removeFromLeft (n); };
    auto gapRight = [&strip] (int n)
    { strip.removeFromRight (n); };

    // The slots and gaps from here to the CPU read-out add up to 705 px, whatever the tab.
    // Widening one shrinks freeStrip and raises the window width at which the extractor's view
    // buttons fit into it.
    left (playButton, 45, 45, 30);
    gapLeft (5);
    left (stopButton, 45, 45, 30);
    gapLeft (5);
    left (repeatButton, 45, 45, 30);
    gapLeft (15);
    left (bpmCaptionLabel, 35, 35, 30);
    left (bpmBox, 85, 85, 26);
    // Empty bounds keep these controls off the strip without touching their visibility. The
    // metronome slider below is even made visible later, yet shows nothing for this reason.
    averageBpmLabel.setBounds ({});
    matchBpmButton.setBounds ({});
    gapLeft (5);
    left (metronomeButton, 45, 40, 30);
    metronomeVolumeSlider.setBounds ({});
    gapLeft (5);
    left (timeCaptionLabel, 35, 35, 30);
    left (timeDisplayLabel, 85, 85, 26);
    gapLeft (5);
    left (outCaptionLabel, 30, 30, 30);
    left (outputMeter, 120, 120, 26);
    gapLeft (10);
    left (cpuCaptionLabel, 35, 35, 30);
    left (cpuValueLabel, 50, 50, 26);

    if (T == sampleExtractorTab)
    {
        right (resetAllButton, 75, 75, 24);
        gapRight (10);
        right (reanalyzeSamplesButton, 140, 140, 24);
    }
    else if (T == editorExportTab)
    {
        // These buttons are members of drumEditor but are placed in the main window's coordinates,
        // outside drumEditor's own bounds.
        right (drumEditor.resetEditorButton, 95, 95, 24);
        gapRight (10);
        right (drumEditor.magnetButton, 112, 112, 24);
    }
    else
    {
        right (resetGridButton, 85, 85, 24);
        gapRight (8);
        right (dynamicGridButton, 115, 115, 24);
        bpmDebugButton.setBounds ({});
    }
    const auto freeStrip = strip; // between the CPU read-out and the tools

    // What lies below the strip.
    content.removeFromTop (10);
    auto rest = content;
    // Taken before any band is cut from rest, so these keep describing the full space under the
    // strip.
    const int x = rest.getX(), y = rest.getY(), w = rest.getWidth(), h = rest.getHeight();
    // All areas start empty and each state fills only its own. While analysing, no branch below
    // applies, so the timeline areas stay empty and inTimeline() finds nothing to hit.
    fullTrackTimelineArea = zoomedWaveformArea = mixerArea = summaryTimelineArea = {};
    extractorOverviewArea = extractorWaveformArea = patternGridArea = samplePanelArea = {};

    // By state.
    if (S == AppState::empty)
    {
        fullTrackTimelineArea = rest;
        // Anchored to the library's top edge and not to the timeline: 30 px up with a height of 26
        // leaves a 4 px gap.
        place (importCardButton, x + w / 2 - 60, libraryTop - 30, 120, 26);
    }
    else if (S == AppState::fileLoaded || S == AppState::modeChosen)
    {
        // The bands of 15, 20, 15 and 75 px repeat those of the summary tab's 125 px block, so the
        // waveform keeps its proportions once results arrive. All four share one left edge and
        // width, which timelineView() depends on.
        extractorOverviewArea = rest.removeFromTop (15);
        extractorWaveformArea = rest.removeFromTop (20);
        extractorOverviewBar.setBounds (extractorWaveformArea);
        zoomedWaveformArea = rest.removeFromTop (15);
        fullTrackTimelineArea = rest.removeFromTop (75);
        // Centres the 50 px buttons in the space left, then lowers them by 5: with 150 px left
        // they start 55 px down.
        const int top = rest.getY() + (rest.getHeight() - 50) / 2 + 5;
        if (S == AppState::modeChosen)
        {
            place (startAnalysisButton, x + (w - 230) / 2, top, 230, 50);
        }
        else
        {
            // Two cards of 210 px and a gap of 20 make 440, hence the second card's offset of 230.
            const int cardsLeft = x + (w - 440) / 2;
            place (fullMixCardButton, cardsLeft, top, 210, 50);
            place (drumOnlyCardButton, cardsLeft + 230, top, 210, 50);
        }
    }
    else if (S == AppState::results)
    {
        // Results, by tab.
        if (T == sampleExtractorTab)
        {
            for (auto* c : std::initializer_list<juce::Component*>{&drumsMidiTabButton, &instrumentalMidiTabButton, &drumEditor})
                c->setBounds ({});

            // The two view-mode buttons sit in the strip between the CPU
            // read-out and the tools. Where that space is too narrow for them
            // (below about 1240 pixels of width) they would cover both, so
            // they take a row of their own above the extractor instead.
            auto extractorArea = Rect (x - 5, y, w + 10, h);
            // The pair spans from 125 px left of the centre to 135 px right of it, 260 px in all.
            // At a width of 270 it starts 10 px in and ends exactly at the right edge, so a lower
            // limit would let it cover the tools.
            if (freeStrip.getWidth() >= 270)
            {
                const int c = freeStrip.getX() + freeStrip.getWidth() / 2;
                const int modeY = freeStrip.getY() + (freeStrip.getHeight() - 26) / 2;
                place (sampleExtractor.aiBuilderButton, c - 125, modeY, 110, 26);
                place (sampleExtractor.editorExportButton, c + 5, modeY, 130, 26);
            }
            else
            {
                const auto modeRow = extractorArea.removeFromTop (30);
                place (sampleExtractor.aiBuilderButton, x, modeRow.getY(), 110, 26);
                place (sampleExtractor.editorExportButton, x + 120, modeRow.getY(), 130, 26);
            }
            // Set after the branch above, because the narrow layout has taken 30 px off the top by
            // then.
            sampleExtractor.setBounds (extractorArea);
            sampleExtractor.instrumentCaptionLabel.setBounds ({});
            sampleExtractor.instrumentCombo.setBounds ({});
        }
        else if (T == editorExportTab)
        {
            lowerStripArea = rest.removeFromTop (50).expanded (5, 0);
            const int top = lowerStripArea.getY();
            auto tools = Rect (x + 5, top, w - 10, 50);
            // Slots centre sideways only; dy is the distance from the top of the 50 px row. The
            // values used centre each height: 15 for 20 px, 14 for 22 px and 12 for 26 px.
            auto slotLeft = [&tools] (juce::Component& c, int slot, int cw, int ch, int dy)
            {
                const auto s = tools.removeFromLeft (slot);
                place (c, s.getX() + (s.getWidth() - cw) / 2, s.getY() + dy, cw, ch);
            };
            auto slotRight = [&tools] (juce::Component& c, int slot, int cw, int ch, int dy)
            {
                const auto s = tools.removeFromRight (slot);
                place (c, s.getX() + (s.getWidth() - cw) / 2, s.getY() + dy, cw, ch);
            };

            slotLeft (drumEditor.undoButton, 24, 20, 20, 15);
            slotLeft (drumEditor.redoButton, 24, 20, 20, 15);
            tools.removeFromLeft (10);
            slotLeft (drumsMidiTabButton, 130, 125, 26, 12);
            slotLeft (instrumentalMidiTabButton, 150, 144, 26, 12);
            tools.removeFromLeft (10);
            slotLeft (drumEditor.rangeCombo, 55, 55, 22, 14);
            tools.removeFromLeft (8);
            // The group is exactly filled: 22 + 166 + 22 = 210. The shift group below works alike
            // with 22 + 81 + 22 = 125, so a changed label width needs its group and the offset of
            // the right button changed too.
            const auto barGroup = tools.removeFromLeft (210);
            place (drumEditor.prevButton, barGroup.getX(), top + 14, 22, 22);
            place (drumEditor.measureLabel, barGroup.getX() + 22, top + 14, 166, 22);
            place (drumEditor.nextButton, barGroup.getX() + 188, top + 14, 22, 22);
            tools.removeFromLeft (8);
            const auto shiftGroup = tools.removeFromLeft (125);
            place (drumEditor.shiftLeftButton, shiftGroup.getX(), top + 14, 22, 22);
            place (drumEditor.offsetLabel, shiftGroup.getX() + 22, top + 14, 81, 22);
            place (drumEditor.shiftRightButton, shiftGroup.getX() + 103, top + 14, 22, 22);
            slotRight (drumEditor.exportDragButton, 24, 20, 20, 15);
            tools.removeFromRight (4);
            slotRight (drumEditor.downloadButton, 24, 20, 20, 15);

            editorToolsArea = rest.expanded (5, 0);
            // The area is set although the main window ignores the mouse on this tab; see
            // timelineMouseOff().
            fullTrackTimelineArea = rest;
            // On any sub-tab but the first the drum editor shrinks to nothing, while its buttons
            // in the strips above keep their places.
            drumEditor.setBounds (U == 0 ? rest : Rect());
        }
        else if (T == aiSummaryTab)
        {
            for (auto* c : std::initializer_list<juce::Component*>{&drumsMidiTabButton, &instrumentalMidiTabButton, &drumEditor})
                c->setBounds ({});

            // The height has to equal the sum of the four bands cut from it: 15 + 20 + 15 + 75.
            auto block = rest.removeFromTop (125);
            summaryTimelineArea = block;
            extractorOverviewArea = block.removeFromTop (15);
            extractorWaveformArea = block.removeFromTop (20);
            extractorOverviewBar.setBounds (extractorWaveformArea);
            zoomedWaveformArea = block.removeFromTop (15);
            fullTrackTimelineArea = block.removeFromTop (75);
            rest.removeFromTop (5);
            mixerArea = rest.removeFromTop (115);
            // setTop keeps the bottom edge, so the panels grow by 5 px instead of moving. The
            // mixer's controls end at least 13 px above its bottom edge and stay uncovered.
            rest.setTop (rest.getY() - 5); // the panels overlap the mixer's bottom edge

            const int px = rest.getX(), py = rest.getY(), pw = rest.getWidth(), ph = rest.getHeight();
            const int half = pw / 2;
            // Each panel stops 5 px short of the middle, giving a 10 px gap. For an odd width of
            // 1001 the panels are 495 and 496 px wide.
            patternGridArea = Rect (px, py, juce::jmax (0, half - 5), ph);
            samplePanelArea = Rect (px + half + 5, py, juce::jmax (0, pw - half - 5), ph);

            // Both panels' header rows: export and download icons and the jump
            // button on the right, undo and redo on the left, the title between.
            auto panelHeader = [py] (Rect header, juce::Component& exportButton, juce::Component& downloadButton,
                                     juce::Component& jumpButton, juce::Component& undoButton,
                                     juce::Component& redoButton, juce::Component& title)
            {
                // Icons come in two sizes, 22 and 18 px; the offsets of 4 and 6 centre them in the
                // 30 px header.
                auto icon = [py] (juce::Component& c, Rect slot, int size)
                { place (c, slot.getX() + (slot.getWidth() - size) / 2, py + (size == 22 ? 4 : 6), size, size); };
                icon (exportButton, header.removeFromRight (26), 22);
                icon (downloadButton, header.removeFromRight (26), 22);
                header.removeFromRight (5);
                const auto jump = header.removeFromRight (160);
                place (jumpButton, jump.getX(), py + 4, 160, 22);
                icon (undoButton, header.removeFromLeft (22), 18);
                icon (redoButton, header.removeFromLeft (22), 18);
                // The title comes last because it takes what the fixed parts leave: they use 261
                // px of the panel's width.
                title.setBounds (header);
            };

            // Pattern panel: header row, then the preview row.
            {
                const int L = half - 5;
                panelHeader (Rect (px, py, juce::jmax (0, L), 30), patternExportButton, patternDownloadButton,
                             jumpToEditorButton, patternUndoButton, patternRedoButton, patternsTitleLabel);

                // Starts 10 px inside the panel's left edge and ends 10 px inside its right one.
                auto second = Rect (px + 10, py + 30, juce::jmax (0, half - 25), 35);
                auto slot = [py] (juce::Component& c, Rect s)
                { place (c, s.getX(), py + 36, s.getWidth(), 22); };
                slot (sequencerPlayButton, second.removeFromLeft (30));
                slot (midiModeButton, second.removeFromLeft (45));
                slot (audioModeButton, second.removeFromLeft (50));
                // Page 2 is cut first so that page 1 ends up to its left.
                slot (patternPage2Button, second.removeFromRight (30));
                slot (patternPage1Button, second.removeFromRight (30));
                second.removeFromRight (8);
                slot (timeSignatureCombo, second.removeFromRight (45));

                // The pattern stepper is centred on the panel by itself and not fitted between the
                // slots cut above. With a half of 585 px, g is 178 px in and the previous button
                // 188 px in.
                const int g = px + (juce::jmax (half, 25) - 229) / 2;
                place (patternPrevButton, g + 10, py + 36, 22, 22);
                place (patternInfoLabel, g + 32, py + 36, 160, 22);
                place (patternNextButton, g + 192, py + 36, 22, 22);

                // One row button per step-grid row, in the shown order.
                const int gy = py + 65, gh = juce::jmax (0, ph - 65);
                // Whole pixels only: 400 px give nine rows of 44, and the last 4 px stay free
                // below them. The nine rows thus never need more than gh.
                const int q = gh / 9;
                const auto order = getPatternRowDisplayOrder();
                int rowTop = gy, remaining = gh;
                for (int k = 0; k < 9; ++k)
                {
                    const int rowH = juce::jmin (q, remaining);
                    // order turns the position on screen into the lane's index, so each button
                    // keeps its lane when the display order changes. A 44 px row gets a button of
                    // 36 px; rows under 8 px get one of height 0.
                    place (sequencerLaneButtons[order[(size_t)k]], px + 2, rowTop + 4, juce::jmin (L, 75) - 4, rowH - 8);
                    rowTop += rowH;
                    remaining -= rowH;
                }
            }

            // Sample panel: header row, the read-out row, the extractor.
            {
                // The same left edge and width as samplePanelArea, but without its limit at 0; the
                // calls below apply that themselves.
                const int x0 = px + half + 5, R = pw - half - 5;
                panelHeader (Rect (x0, py, juce::jmax (0, R), 30), samplesExportButton, samplesDownloadButton,
                             jumpToExtractorButton, samplesUndoButton, samplesRedoButton, bestSamplesTitleLabel);

                auto second = Rect (x0, py + 30, juce::jmax (0, R - 10), 35);
                auto slot = [py] (juce::Component& c, Rect s)
                { place (c, s.getX(), py + 36, s.getWidth(), 22); };
                // Counts down because slots are cut from the right, so the buttons read 0 to 3
                // from left to right.
                for (int v = 3; v >= 0; --v)
                    slot (versionButtons[(size_t)v], second.removeFromRight (30));
                second.removeFromRight (5);
                slot (versionsCaptionLabel, second.removeFromRight (70));
                second.removeFromLeft (2);
                slot (instrumentCaptionLabel, second.removeFromLeft (85));
                slot (instrumentLedBox, second.removeFromLeft (65));
                second.removeFromLeft (2);
                slot (lengthCaptionLabel, second.removeFromLeft (65));
                slot (lengthLedBox, second.removeFromLeft (60));

                // The extractor tab shows this same component across the full width; here it gets
                // only what lies under the two header rows, 30 and 35 px high.
                place (sampleExtractor, x0, py + 65, R, ph - 65);
            }

            // Stem mixer: four strips, meter behind toggle and knobs.
            {
                const int mx = mixerArea.getX(), my = mixerArea.getY(), mw = mixerArea.getWidth(), mh = mixerArea.getHeight();
                // The 16 px held back match the inset of the controls within a strip. With a mixer
                // 1000 px wide each strip is 246 px.
                const int s = juce::jmax (0, (mw - 16) / 4);
                for (int i = 0; i < 4; ++i)
                {
                    const int sx = mx + i * s;
                    const int half16 = (s - 16) / 2;
                    // The meter reaches 3 px beyond the button and the knobs on every outer side,
                    // so it frames them. Changing one of the insets 13 and 16 alone would break
                    // that frame.
                    place (stemMeters[(size_t)i], sx + 13, my + 13, s - 10, mh - 26);
                    place (stemButtons[(size_t)i], sx + 16, my + 16, s - 16, 22);
                    place (stemVolumeSliders[(size_t)i], sx + 16, my + 41, half16, mh - 57);
                    // Pan takes the remainder of the division: a strip of 247 px gives volume 115
                    // px and pan 116 px.
                    place (stemPanSliders[(size_t)i], sx + 16 + half16, my + 41, (s - 16) - half16, mh - 57);
                }
            }
        }
    }

    // What the state shows in the header and strip.
    const bool notEmpty = S != AppState::empty;
    // Bounds were set above even in the empty state; visibility alone decides whether this row
    // shows.
    for (auto* c : std::initializer_list<juce::Component*>{&summaryTabButton, &editorTabButton, &extractorTabButton, &songTitleLabel,
                                                           &playButton, &stopButton, &repeatButton, &bpmCaptionLabel, &bpmBox,
                                                           &metronomeButton, &metronomeVolumeSlider, &timeCaptionLabel,
                                                           &timeDisplayLabel, &outCaptionLabel, &outputMeter, &cpuCaptionLabel,
                                                           &cpuValueLabel})
        c->setVisible (notEmpty);
    const bool results = S == AppState::results;
    // A tab's tools are positioned only while that tab is active and otherwise keep their old
    // bounds, so hiding them is what keeps them from covering another tab's tools.
    resetGridButton.setVisible (results && T == aiSummaryTab);
    dynamicGridButton.setVisible (results && T == aiSummaryTab);
    resetAllButton.setVisible (results && T == sampleExtractorTab);
    reanalyzeSamplesButton.setVisible (results && T == sampleExtractorTab);

    // Overlays cover the whole editor; the flyout hangs under the menu bar.
    for (auto* overlay : std::initializer_list<juce::Component*>{&settingsOverlay, &aboutOverlay, &sampleRateChangeOverlay,
                                                                 &analysisErrorOverlay, &quickStartOverlay, &whatsNewOverlay,
                                                                 &updateAvailableOverlay})
        overlay->setBounds (0, 0, W, H);
    // The 25 is the height of the menu bar. The flyout stays against the right edge, below the
    // bell at W - 60, and keeps its size in any window.
    notificationsFlyout.setBounds (W - 296, 25, 296, 188);
}
