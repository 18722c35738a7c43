#pragma once

#include "extractor/SampleExtractorComponent.h"

#include <array>
#include <functional>

// What the extractor's sound controls, hit navigation and instrument combo
// do when used, and which versions of an instrument it may offer. Plain
// functions of the extractor: the arithmetic itself is in ControlMaths and
// TimelineMaths.
namespace tamril::extractor
{
// Binds the sliders, RESET, NORMALIZE, the instrument combo, the hit filter
// and the previous/next hit buttons. Called once by the constructor.
void bindControlCallbacks (SampleExtractorComponent& x);

void onCropChanged (SampleExtractorComponent& x, bool startMoved); // START/END keep 9 ms apart
void onKnobChanged (SampleExtractorComponent& x);
void enforceEnvelopeBounds (SampleExtractorComponent& x);
void onResetClicked (SampleExtractorComponent& x);
void onNormalizeClicked (SampleExtractorComponent& x);
void onInstrumentComboChanged (SampleExtractorComponent& x);
void onHitFilterChanged (SampleExtractorComponent& x);
void stepToHit (SampleExtractorComponent& x, int direction);

// The hit nearest to t becomes current after the view [a, b] moved; false
// without hits.
bool snapCurrentPeakToTime (SampleExtractorComponent& x, double t, double a, double b);

// Which versions of an instrument exist, slot by slot, as the main window
// tells them; a missing V3 hides no V4.
using VersionSlotsQuery = std::function<std::array<bool, 4> (const juce::String& instrument)>;
void setVersionSlotsQuery (SampleExtractorComponent& x, VersionSlotsQuery query);

// Whether version v (0..3) of the instrument may be chosen: by slot where
// the window's slots agree with the count it reports, else the first
// `getVersionCountForInstrument` versions. Without a count, or for an empty
// name when `emptyNameHasAll`, all four.
bool isVersionAvailable (const SampleExtractorComponent& x, const juce::String& name, int version,
                         bool emptyNameHasAll = true);
} // namespace tamril::extractor
