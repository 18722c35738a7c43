// What the analysis error overlay looks like over the editor.

#include "cloud/CloudEditorRig.h"

#include <gtest/gtest.h>

using namespace tamril::test;

TEST (CloudGui, AnalysisErrorOverlayScreenshot)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    e.showAnalysisError ("TAMRIL-503-BUSY", "Servers are currently busy",
                         "All GPU analysis slots are busy. Please try again shortly.");
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.analysisErrorOverlay.isVisible(); }));

    // The support button as the pointer leaves it lit.
    e.analysisErrorOverlay.contactSupportButton.hoverAmount = 1.0f;
    const auto shot = saveScreenshot (e, "cloud_analysis_error_overlay");
    EXPECT_TRUE (shot.existsAsFile());
}
