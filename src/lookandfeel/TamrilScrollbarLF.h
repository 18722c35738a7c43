#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace EditorLooks
{
// The slim scroll bars of the library tables and the drum editor's lanes: a
// 6-px rounded track with a translucent cyan thumb that brightens under the
// pointer. The main window declares it as its nested TamrilScrollbarLF.
class TamrilScrollbarLF : public KitLookAndFeel
{
public:
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};
} // namespace EditorLooks
