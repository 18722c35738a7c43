#include "grid/GridTimeMapper.h"

double GridTimeMapper::timeToBeat (double seconds) const
{
    return (seconds - offsetSec) / 60.0 * bpm;
}

double GridTimeMapper::beatToTime (double beat) const
{
    return beat / bpm * 60.0 + offsetSec;
}
