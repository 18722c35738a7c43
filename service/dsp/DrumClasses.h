#pragma once

// The service numbers its nine drum classes as plain indices in the analysis
// file's instrument order: its per-class arrays, model tables and results are
// indexed by these numbers throughout.

#include "drums/DrumInstruments.h"

namespace tamril::service
{
inline constexpr int analysisKick = drums::indexOf (drums::AnalysisInstrument::kick);
inline constexpr int analysisSnare = drums::indexOf (drums::AnalysisInstrument::snare);
inline constexpr int analysisHiHats = drums::indexOf (drums::AnalysisInstrument::hiHats);
inline constexpr int analysisToms = drums::indexOf (drums::AnalysisInstrument::toms);
inline constexpr int analysisOpenHats = drums::indexOf (drums::AnalysisInstrument::openHats);
inline constexpr int analysisRide = drums::indexOf (drums::AnalysisInstrument::ride);
inline constexpr int analysisClaps = drums::indexOf (drums::AnalysisInstrument::claps);
inline constexpr int analysisCrash = drums::indexOf (drums::AnalysisInstrument::crash);
inline constexpr int analysisShaker = drums::indexOf (drums::AnalysisInstrument::shaker);
} // namespace tamril::service
