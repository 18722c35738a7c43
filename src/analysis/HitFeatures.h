#pragma once

#include <vector>

// One analysed hit: what it sounds like, how loud its body is, and the groups
// the smart split puts it in.
//
// features, in order: attack zero-crossing rate x 5, attack RMS x 2, mel
// cepstral coefficients c0..c12 of the body, body spectral centroid (kHz),
// tail RMS x 4, tail 85 % roll-off (kHz).
struct HitFeatures
{
    static constexpr int numFeatures = 18;

    double time = 0.0;           // seconds
    std::vector<float> features; // numFeatures values
    float weight = 0.0f;         // body RMS: the hit's share in an averaged sample
    int group = 0;               // sound group from the smart split
    int subGroup = 0;            // loudness class from the smart split: 1 soft, 2 medium, 3 loud
};
