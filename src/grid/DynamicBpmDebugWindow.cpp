#include "grid/DynamicBpmDebugWindow.h"

void DynamicBpmDebugWindow::ContentComponent::setPlayheadTime (double seconds)
{
    playheadTime = seconds;
    repaint();
}

DynamicBpmDebugWindow::DynamicBpmDebugWindow()
    : juce::DocumentWindow ("TAMRIL - Dynamic BPM Debugger", juce::Colours::black, juce::DocumentWindow::allButtons)
{
    setContentOwned (new ContentComponent(), false);
}

void DynamicBpmDebugWindow::closeButtonPressed()
{
    setVisible (false);
    if (onClosed)
        onClosed();
}
