// What the analysis error overlay looks like over the editor.

#include "cloud/CloudEditorRig.h"

#include <gtest/gtest.h>

using namespace tamril::test;

TEST (CloudGui, AnalysisErrorOverlayShowsItsTextsAndButtonsOverTheEditor)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    e.showAnalysisError ("TAMRIL-503-BUSY", "Servers are currently busy",
                         "All GPU analysis slots are busy. Please try again shortly.");
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.analysisErrorOverlay.isVisible(); }));
    auto& overlay = e.analysisErrorOverlay;

    // The support button as the pointer leaves it lit.
    overlay.contactSupportButton.hoverAmount = 1.0f;
    EXPECT_TRUE (saveScreenshot (e, "cloud_analysis_error_overlay").existsAsFile());
    const auto shown = snapshot (e);

    // The four buttons, by their captions, are visible inside the panel.
    const auto panel = overlay.panelBounds + overlay.getPosition();
    juce::StringArray captions;
    for (auto* child : overlay.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->isVisible())
        {
            captions.add (b->getButtonText());
            EXPECT_TRUE (panel.contains (b->getBounds() + overlay.getPosition())) << b->getButtonText();
        }
    for (auto* caption : {"Copy", "Contact Support", "Retry", "Close"})
        EXPECT_TRUE (captions.contains (caption)) << caption;

    // The editor stays undimmed around the panel (the error is about what
    // it shows); the code box is filled.
    EXPECT_FALSE (overlay.drawsBackdrop);
    overlay.setVisible (false);
    const auto behind = snapshot (e);
    overlay.setVisible (true);
    const juce::Rectangle<int> leftOfPanel (0, 0, panel.getX(), e.getHeight());
    EXPECT_FALSE (regionDiffers (shown, behind, leftOfPanel));
    const auto geo = AnalysisErrorOverlay::geometryFor (overlay.panelBounds);
    const auto box = geo.codeBox + overlay.getPosition();
    EXPECT_TRUE (isNear (shown.getPixelAt (box.getRight() - 8, box.getY() + 3), juce::Colour (0xff07090d), 4));
    // "WARNING" in red beside the title.
    const auto warning = geo.warningRow.withWidth (86) + overlay.getPosition();
    EXPECT_GT (countPixels (shown, warning, [] (juce::Colour c)
                            { return isNear (c, juce::Colour (0xffff2e3b), 40); }),
               10);

    // A second error replaces the title, the message and the code in place;
    // the button row stays as it was.
    e.showAnalysisError ("TAMRIL-408-TIMEOUT", "Analysis timed out", "The server took too long to respond. Please try again.");
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.errorCode == "TAMRIL-408-TIMEOUT" && overlay.isVisible(); }));
    overlay.contactSupportButton.hoverAmount = 1.0f;
    const auto second = snapshot (e);
    for (auto area : {geo.warningRow.withTrimmedLeft (90), geo.messageArea, geo.codeRow.withTrimmedLeft (40).withTrimmedRight (60)})
        EXPECT_TRUE (regionDiffers (shown, second, area + overlay.getPosition())) << area.toString();
    EXPECT_FALSE (regionDiffers (shown, second, overlay.retryButton.getBounds() + overlay.getPosition()));
}
