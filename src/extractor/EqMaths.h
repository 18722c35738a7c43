#pragma once

#include <array>

// The arithmetic of the extractor's three-band equaliser display: the
// logarithmic frequency axis from 20 Hz to 20 kHz, the +/-15 dB gain axis,
// the spacing the band nodes keep, the spectrum's display levels with their
// decay, and the response curve drawn over them (a display model only).
namespace tamril::extractor::eq
{
inline constexpr float minFrequency = 20.0f, maxFrequency = 20000.0f;
inline constexpr float maxGainDb = 15.0f;
inline constexpr float nodeSpacingHz = 50.0f;
inline constexpr int spectrumSize = 128;
inline constexpr int fftSize = 2048;

float frequencyToX (float frequency, float width);
float xToFrequency (float x, float width);
float gainToY (float gainDb, float height);
float yToGain (float y, float height);

// A dragged band's frequency within its neighbours: the low shelf at least
// 20 Hz and 50 Hz below the peak, the peak 50 Hz clear of both shelves, the
// high shelf 50 Hz above the peak and at most 20 kHz. Where the two limits
// cross the lower one wins.
float limitBandFrequency (int band, float frequency, const std::array<float, 3>& frequencies);

// The band whose node lies within 20 pixels of the mouse, the lowest index
// first; -1 for none.
int bandAt (const std::array<float, 3>& frequencies, const std::array<float, 3>& gains, float width, float height,
            float mouseX, float mouseY);

// The display level (0 to 1) of display bin i from 2048 bin magnitudes of a
// 44.1 kHz block.
float spectrumLevel (const float* magnitudes, int i);

// One tick of the display's fall: a level shrinks by a tenth and is 0 once
// below 0.005. Returns true when it changed.
bool decayLevel (float& level);

// The summed response of the three bands at a frequency, in dB.
float responseGain (float frequency, const std::array<float, 3>& frequencies, const std::array<float, 3>& gains);
} // namespace tamril::extractor::eq
