#pragma once

#include "lookandfeel/ActionPadButtonLF.h"
#include "lookandfeel/ArrowBtnLF.h"
#include "lookandfeel/CustomFaderLookAndFeel.h"
#include "lookandfeel/CustomRotaryKnobLookAndFeel.h"
#include "lookandfeel/EmbeddedPadLF.h"
#include "lookandfeel/ExportBtnLF.h"
#include "lookandfeel/ExtractorMenuLF.h"
#include "lookandfeel/HitBrowserComboLF.h"
#include "lookandfeel/HitBrowserDigitalScreenLF.h"
#include "lookandfeel/HitBrowserScreenBtnLF.h"
#include "lookandfeel/LeftScrollbarLF.h"
#include "lookandfeel/NoArrowTreeViewLF.h"
#include "lookandfeel/PadGridLF.h"
#include "lookandfeel/VectorArrowButtonLF.h"
#include "lookandfeel/VersionCardLF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Every look-and-feel object the sample extractor owns (the classes are the
// kit's, in lookandfeel/). The extractor holds one of these behind a pointer
// built before any of its controls, so its header names none of the look
// classes and a change to one of them rebuilds only the files that style
// controls with it. The extractor detaches every control from these before it
// lets them go.
struct ExtractorLooks
{
    SampleExtractorLooks::ExportBtnLF exportBtnLF;
    SampleExtractorLooks::ExtractorMenuLF extractorMenuLF;
    SampleExtractorLooks::VersionCardLF versionCardLF;
    SampleExtractorLooks::NoArrowTreeViewLF treeViewLF;
    SampleExtractorLooks::PadGridLF padGridLF;
    SampleExtractorLooks::EmbeddedPadLF embeddedPadLF;
    SampleExtractorLooks::VectorArrowButtonLF vectorArrowLF;
    TrackLaneLooks::CustomRotaryKnobLookAndFeel rotaryKnobLF;
    TrackLaneLooks::CustomFaderLookAndFeel faderLF;
    ActionPadButtonLF actionPadLF;
    SampleExtractorLooks::HitBrowserComboLF hitBrowserComboLF;
    SampleExtractorLooks::HitBrowserScreenBtnLF hitBrowserScreenBtnLF;
    SampleExtractorLooks::HitBrowserDigitalScreenLF hitBrowserScreenLF;
    SampleExtractorLooks::LeftScrollbarLF leftScrollbarLF;
    SampleExtractorLooks::ArrowBtnLF arrowBtnLF; // the small arrow-icon buttons

    // All of the above, for finding controls that still use one of them.
    std::vector<const juce::LookAndFeel*> all() const
    {
        return {&exportBtnLF, &extractorMenuLF, &versionCardLF, &treeViewLF, &padGridLF,
                &embeddedPadLF, &vectorArrowLF, &rotaryKnobLF, &faderLF, &actionPadLF,
                &hitBrowserComboLF, &hitBrowserScreenBtnLF, &hitBrowserScreenLF, &leftScrollbarLF,
                &arrowBtnLF};
    }
};
