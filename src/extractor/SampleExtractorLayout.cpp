// The sample extractor's arrangement: the looks of its two presentations,
// the full view's set of controls, and where every control goes.

#include "extractor/SampleExtractorComponent.h"
#include "extractor/ExtractorLayout.h"
#include "extractor/ExtractorLooks.h"
#include "extractor/SampleExtractorGeometry.h"

namespace ext = tamril::extractor;
using namespace tamril::extractor::view;

// Sets what differs between the presentations and leaves places and visibility alone. Controls do
// not own their look, so the object behind looks must live for as long as they use it.
void SampleExtractorComponent::applyPresentationLooks (bool summary)
{
    auto& lf = *looks;
    // GAIN and PAN are knobs in both presentations.
    for (auto* s : {&gainSlider, &panSlider})
    {
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The text box is off because a rotary knob is drawn over its whole bounds; updateMode
        // makes the same choice for the full set of knobs.
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s->setLookAndFeel (&lf.rotaryKnobLF);
        s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00bcd4));
    }
    // The compact panel's pads; the full view's grid gives its own.
    for (auto* pad : padButtons)
        pad->setLookAndFeel (summary ? static_cast<juce::LookAndFeel*> (&lf.embeddedPadLF) : &lf.padGridLF);
}

// Puts the full view's controls into a known state and then lays them out. It only sets fixed
// values, so it can be called again at will, as syncComboToTree does after each choice. In the
// summary it does nothing.
void SampleExtractorComponent::updateMode()
{
    if (summaryPresentation)
        return;
    // The caption, the combo and the mode buttons live in the main window,
    // which shows and hides them itself; the layout shows the pads it places.
    // The window also decides whether the library header shows.
    for (auto* c : std::initializer_list<juce::Component*>{&hitBrowser, &runAnalysisButton, &prevHitButton, &nextHitButton,
                                                           &eqComponent, &eqTitleLabel, &normalizeButton, &reverseButton,
                                                           &startSlider, &endSlider, &startLabel, &endLabel})
        c->setVisible (true);
    // Hidden here although resized gives it a place, so its bounds alone do not mean that it
    // shows.
    inspectWaveformLabel.setVisible (false);
    // Every pad starts hidden, and resized, called at the end, shows those that have a place.
    // Without that call the pads would all stay hidden.
    for (auto* b : padButtons)
        b->setVisible (false);
    for (auto* b : versionButtons)
        b->setVisible (true);

    // The sound knobs, and START and END as bare faders.
    for (auto* s : {&gainSlider, &panSlider, &pitchSlider, &fineSlider, &widthSlider, &driveSlider, &punchSlider, &toneSlider})
    {
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s->setLookAndFeel (&looks->rotaryKnobLF);
        // With no text box the value would not be visible, so a popup shows it during a drag and
        // on hover, for 2000 milliseconds. The null parent gives the popup a window of its own,
        // not cut off by this component's edges.
        s->setPopupDisplayEnabled (true, true, nullptr, 2000);
        s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00bcd4));
        s->setVisible (true);
    }
    for (auto* s : {&startSlider, &endSlider})
    {
        // These faders carry the same values as the two markers on the waveform, so moving a
        // marker moves its fader.
        s->setSliderStyle (juce::Slider::LinearVertical);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s->setLookAndFeel (&looks->faderLF);
        s->setColour (juce::Slider::thumbColourId, juce::Colour (0xff66fcf1));
    }

    libraryHeaderLabel.setText ("SAMPLE LIBRARY", juce::dontSendNotification);
    inspectWaveformLabel.setText ("INSPECT WAVEFORM", juce::dontSendNotification);
    // The text is written only if it differs, which spares the button a repaint each time this
    // method runs again.
    if (runAnalysisButton.getButtonText() != "RUN AI ANALYSIS")
    {
        runAnalysisButton.setButtonText ("RUN AI ANALYSIS");
        runAnalysisButton.repaint();
    }
    runAnalysisButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff00e676));
    // Called by hand because a change of mode need not change the size, and then the framework
    // would not ask for a layout. The repaint follows because the painted panels may have moved
    // with it.
    resized();
    repaint();
}

//==============================================================================
// Layout.

void SampleExtractorComponent::resized()
{
    // All the arithmetic is done here from the size and the presentation; what follows only hands
    // out the boxes. A change of position therefore belongs in layOutExtractor, while a new
    // control also needs an entry below.
    const auto l = ext::layOutExtractor (getWidth(), getHeight(), summaryPresentation);

    // This area and the controls area are set in both presentations. The other panel rectangles
    // are set only in the full view.
    sampleWaveformArea = toRect (l.sampleWaveformArea);
    controlsArea = toRect (l.controlsArea);
    // Each slider is paired with its own box, so the order of the pairs does not matter, but a
    // slider missing from the list would keep its old bounds.
    for (auto [slider, box] : {std::pair{&gainSlider, l.gainSlider}, std::pair{&panSlider, l.panSlider},
                               std::pair{&pitchSlider, l.pitchSlider}, std::pair{&fineSlider, l.fineSlider},
                               std::pair{&widthSlider, l.widthSlider}, std::pair{&driveSlider, l.driveSlider},
                               std::pair{&punchSlider, l.punchSlider}, std::pair{&toneSlider, l.toneSlider}})
        slider->setBounds (toRect (box));
    // The knob look draws the names; the envelope is edited on the waveform.
    for (auto* c : std::initializer_list<juce::Component*>{&gainLabel, &panLabel, &pitchLabel, &fineLabel, &widthLabel,
                                                           &driveLabel, &punchLabel, &toneLabel, &delaySlider, &delayLabel,
                                                           &attackKnob, &attackLabel, &holdSlider, &holdLabel, &decaySlider,
                                                           &decayLabel, &sustainSlider, &sustainLabel, &releaseKnob,
                                                           &releaseLabel})
        c->setBounds ({});
    normalizeButton.setBounds (toRect (l.normalizeButton));
    reverseButton.setBounds (toRect (l.reverseButton));
    eqComponent.setBounds (toRect (l.eqComponent));
    eqTitleLabel.setBounds (toRect (l.eqTitleLabel));

    if (summaryPresentation)
    {
        // The layout's pads are indexed by button number, so it must hold a box for each pad
        // button. Only the bounds change here; whether a pad shows is left alone.
        for (int p = 0; p < padButtons.size(); ++p)
            padButtons[p]->setBounds (toRect (l.pads[(size_t)p]));
        inspectWaveformLabel.setVisible (false);
        // What only the full view places keeps no stale place here.
        for (auto* c : std::initializer_list<juce::Component*>{
                 &libraryHeaderLabel, &browserScrollBar, &hitBrowser, &inspectWaveformLabel, &timelineUndoButton,
                 &timelineRedoButton, &browseCaption, &browseFilterCombo, &validValueLabel, &validCaption, &totalValueLabel,
                 &totalCaption, &prevHitButton, &hitCounterLabel, &nextHitButton, &setAsRawButton, &downloadSampleButton,
                 &exportDragButton, &startSlider, &startLabel, &endSlider, &endLabel, &undoButton, &redoButton,
                 &selectedInstrumentCaption, &instrumentDisplay, &versionCaption, &versionDisplay, &lengthCaption,
                 &lengthDisplay, &downloadAllButton, &exportAllButton, &resetButton, &runAnalysisButton})
            c->setBounds ({});
        for (auto* b : versionButtons)
            b->setBounds ({});
        // Leaving here keeps the full view's rectangles, such as timelineArea and
        // inspectorWaveformArea, at their last values. This is why the mouse methods test
        // summaryPresentation before they use them.
        return;
    }

    // Placed by the window, or not shown in this view.
    for (auto* c : std::initializer_list<juce::Component*>{&undoButton, &redoButton, &resetButton, &instrumentCaptionLabel,
                                                           &instrumentCombo, &runAnalysisButton})
        c->setBounds ({});

    // These rectangles belong to no child component. They are stored because code outside this
    // method, such as the mouse handling, needs the same places the controls were laid out around.
    libraryPanelArea = toRect (l.libraryPanelArea);
    samplePanelArea = toRect (l.samplePanelArea);
    timelinePanelArea = toRect (l.timelinePanelArea);
    timelineTitleArea = toRect (l.timelineTitleArea);
    hitNavigatorArea = toRect (l.hitNavigatorArea);
    timelineArea = toRect (l.timelineArea);
    inspectorPanelArea = toRect (l.inspectorPanelArea);
    inspectorTitleArea = toRect (l.inspectorTitleArea);
    inspectorWaveformArea = toRect (l.inspectorWaveformArea);
    // The third card does not depend on the pad column, so it is set here, before the early return
    // below. The first two are set only once the column is known to exist.
    knobCardAreas[2] = toRect (l.knobCardAreas[2]);

    // The table is built again on each call from the fresh layout, and the loop below applies it.
    // A control appears here with its own box, so adding one to the full view takes one line.
    const std::pair<juce::Component*, ext::IntBox> placed[] = {
        {&libraryHeaderLabel, l.libraryHeaderLabel},
        {&browserScrollBar, l.browserScrollBar},
        {&hitBrowser, l.hitBrowser},
        {&inspectWaveformLabel, l.inspectWaveformLabel},
        {&timelineUndoButton, l.timelineUndoButton},
        {&timelineRedoButton, l.timelineRedoButton},
        {&browseCaption, l.browseCaption},
        {&browseFilterCombo, l.browseFilterCombo},
        {&validValueLabel, l.validValueLabel},
        {&validCaption, l.validCaption},
        {&totalValueLabel, l.totalValueLabel},
        {&totalCaption, l.totalCaption},
        {&prevHitButton, l.prevHitButton},
        {&hitCounterLabel, l.hitCounterLabel},
        {&nextHitButton, l.nextHitButton},
        {&setAsRawButton, l.setAsRawButton},
        {&downloadSampleButton, l.downloadSampleButton},
        {&exportDragButton, l.exportDragButton},
        {&startSlider, l.startSlider},
        {&startLabel, l.startLabel},
        {&endSlider, l.endSlider},
        {&endLabel, l.endLabel},
    };
    for (auto& [c, box] : placed)
        c->setBounds (toRect (box));
    for (auto* label : {&startLabel, &endLabel})
    {
        // The font and the alignment are changed only when they differ, so a window being resized
        // does not set them again at each step. The exact comparison works because the height is
        // set to the same 10.0f.
        if (label->getFont().getHeight() != 10.0f || label->getFont().isBold())
            label->setFont (juce::FontOptions (10.0f));
        if (label->getJustificationType() != juce::Justification::centred)
            label->setJustificationType (juce::Justification::centred);
    }
    // The strip is in this component's coordinates while the bar is placed from outside, so the
    // component's own position is added: at x 200, a strip starting at 10 is handed over as 210.
    if (placeOverviewBar)
        placeOverviewBar (toRect (l.overviewStrip).translated (getX(), getY()));

    // padColumn is optional, and this test has to come before it is read below.
    if (!l.padColumn)
    {
        // No room for the pad column: the pads go, the rest keeps its place.
        for (auto* b : padButtons)
            b->setVisible (false);
        return;
    }
    const auto& pc = *l.padColumn;
    for (int p = 0; p < padButtons.size(); ++p)
    {
        auto* b = padButtons[p];
        // Hiding first means a pad the layout leaves out does not stay visible at its old place;
        // only those with padShown set are turned on again.
        b->setVisible (false);
        if (!l.padShown[(size_t)p])
            continue;
        // Pads in the column use the same look as the compact panel, replacing the padGridLF that
        // applyPresentationLooks gives them outside the summary.
        b->setLookAndFeel (&looks->embeddedPadLF);
        b->setBounds (toRect (l.pads[(size_t)p]));
        b->setVisible (true);
    }
    knobCardAreas[0] = toRect (pc.padCard);
    knobCardAreas[1] = toRect (pc.versionCard);
    versionCardsArea = toRect (pc.versionCardsArea);
    inspectWaveformLabel.setJustificationType (juce::Justification::centred);
    // The undo and redo buttons were given empty bounds earlier and get their real place only
    // here, so they have none when the column is missing. The order matters: moving the earlier
    // step below this table would erase them.
    const std::pair<juce::Component*, ext::IntBox> column[] = {
        {&undoButton, pc.undoButton},
        {&redoButton, pc.redoButton},
        {&selectedInstrumentCaption, pc.selectedInstrumentCaption},
        {&instrumentDisplay, pc.instrumentDisplay},
        {&versionCaption, pc.versionCaption},
        {&versionDisplay, pc.versionDisplay},
        {&lengthCaption, pc.lengthCaption},
        {&lengthDisplay, pc.lengthDisplay},
        {&downloadAllButton, pc.downloadAllButton},
        {&exportAllButton, pc.exportAllButton},
    };
    for (auto& [c, box] : column)
        c->setBounds (toRect (box));
    // Bounded by both the buttons that exist and the four boxes used here, so fewer buttons are
    // fine and a fifth would get no place.
    for (int v = 0; v < versionButtons.size() && v < 4; ++v)
        versionButtons[v]->setBounds (toRect (pc.versionButtons[(size_t)v]));
}
