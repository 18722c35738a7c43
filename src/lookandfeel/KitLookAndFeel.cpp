/*
 * Constructing any derived look installs the program-wide font substitution.
 */
#include "lookandfeel/KitLookAndFeel.h"
#include "lookandfeel/FontSubstitution.h"

KitLookAndFeel::KitLookAndFeel()
{
    FontSubstitution::install();
}
