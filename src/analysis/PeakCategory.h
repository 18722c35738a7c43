#pragma once

// How good one detected hit is as sample material.
struct PeakCategory
{
    double time = 0.0;    // seconds
    int category = 0;     // 0 clean strong hit, 1 below the loudness threshold, 2 doubtful
    bool flagged = false; // too close to a neighbour, or coincides with a competing instrument
};
