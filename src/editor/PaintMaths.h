#pragma once

#include <juce_core/juce_core.h>

// The arithmetic behind the editor's painting, apart from any drawing so that
// it can be checked on its own.
namespace tamril::editor
{
// One step of the start page's drop animation clock. position is the
// fractional frame (0 <= position < frameCount), lastTime the seconds of the
// previous step (0: none, the step then starts the clock and moves nothing).
// A gap is counted as at most 0.1 s, so a stalled message loop never jumps
// the animation. The animation plays at 60 frames a second, easing down to
// 20 at the middle frame (a cosine dip over the middle half of the loop).
// Returns the frame to show.
int stepDropAnimation (double& position, double& lastTime, double nowSeconds, int frameCount = 400);

//==============================================================================
// The animated background.

// Where a star of the starfield is drawn: its seeded place (fractions x, y of
// the area) drifted along its direction by 20 units a clock unit across and
// 11 down, scaled by its speed, and wrapped into [0, width) x [0, height).
struct StarPoint
{
    float x = 0.0f, y = 0.0f;
};
StarPoint starPosition (float x, float y, float speed, float dirX, float dirY, float width, float height, float clock);

// One ambient orb (index 0..3) away from the stem meters: its centre circles
// the middle of the area, and it breathes with the clock; energy (0..1, the
// analysis) enlarges and speeds it up.
struct OrbShape
{
    float centreX = 0.0f, centreY = 0.0f;
    float alpha = 0.0f;  // of the sprite
    float radius = 0.0f; // before the elliptic stretch
};
OrbShape ambientOrb (int index, float width, float height, float clock, float energy);
// An orb that sits on a stem meter of the given bounds and level.
OrbShape meterOrb (float meterX, float meterY, float meterWidth, float meterHeight, float level);
// The elliptic stretch of every orb.
inline float orbStretchX (float energy)
{
    return 2.0f + 0.8f * energy;
}
inline float orbStretchY (float energy)
{
    return 0.85f + 0.1f * energy;
}

// Whether a sparkle meter drawn at one phase and level would look different
// at another: its fastest sparkle (speed fastestSpeed, 20 pixels a phase
// unit) has moved half a pixel, the level has changed a sparkle's size or
// opacity by a visible step, or it has crossed the level the halos show at.
bool sparkleMeterChanged (float shownPhase, float shownLevel, float phase, float level, float fastestSpeed);

//==============================================================================
// The analysis progress card.

// The status line under the progress bar: the stage the shown progress has
// reached, or the connection notice while the service cannot be reached
// (a negative reported progress).
juce::String analysisStatusLine (float reportedProgress, float shownProgress);
// "ERR" while the service cannot be reached, else the shown progress as a
// whole percentage with "%".
juce::String analysisPercentText (float reportedProgress, float shownProgress);
// The filled width of the progress bar on a track trackWidth long, or -1
// where no fill is drawn (nothing to show yet, or no connection).
float analysisBarFill (float reportedProgress, float shownProgress, float trackWidth);
// Whether the card's progress line (the percentage, the bar's fill and the
// status line) looks different at shownAfter than at shownBefore: the eased
// progress creeps on every tick, the line changes only when a text or the
// bar's end (in quarter pixels) does.
bool analysisProgressLineChanged (float reportedProgress, float shownBefore, float shownAfter, float trackWidth);
// The title the card shows: the track's title tag, else the loaded file's
// name without extension, else the job's song name. A fallback name loses a
// prefix of 1 to 12 characters up to its first "_" (the service's job
// prefix); every "__SPACE__" in the result becomes a blank.
juce::String analysisCardTitle (const juce::String& trackTitle, const juce::String& loadedFilePath,
                                const juce::String& activeSongName);
} // namespace tamril::editor
