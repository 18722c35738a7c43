#pragma once

#include "lookandfeel/ActionPadButtonLF.h"
#include "lookandfeel/CustomMenuLF.h"
#include "lookandfeel/CustomRotaryKnobLookAndFeel.h"
#include "lookandfeel/CustomTooltipLF.h"
#include "lookandfeel/DiamondLabelLF.h"
#include "lookandfeel/DigitalScreenLF.h"
#include "lookandfeel/GridChannelButtonLF.h"
#include "lookandfeel/MediaButtonStyleLF.h"
#include "lookandfeel/MenuBarButtonStyleLF.h"
#include "lookandfeel/MixerFaderLookAndFeel.h"
#include "lookandfeel/RerunAnalysisButtonLF.h"
#include "lookandfeel/ResetGridButtonLF.h"
#include "lookandfeel/ScreenButtonStyleLF.h"
#include "lookandfeel/SiliconeToggleLF.h"
#include "lookandfeel/SquareButtonLookAndFeel.h"
#include "lookandfeel/StemButtonLookAndFeel.h"
#include "lookandfeel/TabButtonStyleLF.h"
#include "lookandfeel/TamrilScrollbarLF.h"
#include "lookandfeel/TimeSigComboLF.h"
#include "lookandfeel/ToggleSwitchLF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Every look-and-feel object the main window owns (the classes are the kit's,
// in lookandfeel/). The editor holds one of these behind a pointer, so its
// header names none of the look classes and a change to one of them rebuilds
// only the files that style controls with it.
// The editor builds this first and destroys it last: every control that
// points at one of these looks has let go of it by then.
struct MainWindowLooks
{
    // The library tables' and the lane view's scroll bars.
    using TamrilScrollbarLF = EditorLooks::TamrilScrollbarLF;

    MixerFaderLookAndFeel mixerFaderLF;
    TamrilScrollbarLF libraryScrollbarLF;
    CustomTooltipLF tooltipLF;
    SquareButtonLookAndFeel squareButtonLF;
    GridChannelButtonLF gridChannelButtonLF;
    ResetGridButtonLF resetGridButtonLF;
    RerunAnalysisButtonLF rerunAnalysisButtonLF;
    ActionPadButtonLF actionPadButtonLF;
    TrackLaneLooks::CustomRotaryKnobLookAndFeel rotaryKnobLF;
    StemButtonLookAndFeel stemButtonLF;
    TimeSigComboLF timeSigComboLF;
    SiliconeToggleLF siliconeToggleLF;
    ToggleSwitchLF toggleSwitchLF;
    DigitalScreenLF digitalScreenLF;
    DiamondLabelLF titleLabelLF;
    MediaButtonStyleLF mediaButtonLF;
    ScreenButtonStyleLF screenButtonLF;
    MenuBarButtonStyleLF menuBarButtonLF;
    TabButtonStyleLF tabButtonLF;
    CustomMenuLF menuLF;

    // All of the above, for finding controls that still use one of them.
    std::vector<const juce::LookAndFeel*> all() const
    {
        return {&mixerFaderLF, &libraryScrollbarLF, &tooltipLF, &squareButtonLF, &gridChannelButtonLF,
                &resetGridButtonLF, &rerunAnalysisButtonLF, &actionPadButtonLF, &rotaryKnobLF, &stemButtonLF,
                &timeSigComboLF, &siliconeToggleLF, &toggleSwitchLF, &digitalScreenLF, &titleLabelLF,
                &mediaButtonLF, &screenButtonLF, &menuBarButtonLF, &tabButtonLF, &menuLF};
    }
};
