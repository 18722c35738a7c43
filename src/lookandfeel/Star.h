#pragma once

// One particle of the start page's starfield, also one sparkle of a stem
// meter: position as fractions of the area, size, speed, brightness and a
// unit direction of drift.
struct Star
{
    float x, y, size, speed, brightness, dirX, dirY;
};
