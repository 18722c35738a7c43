// The application's entry: JUCE's standalone wrapper supplies main() and asks
// this hook for the application object.
#include "app/TamrilStandaloneFilterApp.h"

START_JUCE_APPLICATION (TamrilStandaloneFilterApp)
