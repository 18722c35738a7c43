/*
 * Hosts the editor of a directly constructed processor in a plain juce::DocumentWindow that plays
 * the host's window. One test shows that window, lets messages run and then checks that its own
 * properties are unchanged; the other passes rectangles to the editor's constrainer without
 * resizing anything. setContentOwned gives the editor to the window, so clearContentComponent
 * deletes it while the processor it came from is still alive.
 */
#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Inside a plug-in host only the layout refresh happens: the host's window
// keeps its title, colour and buttons.
TEST (EditorGui, PluginHostWindowIsLeftAlone)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p; // not the standalone wrapper
    juce::DocumentWindow window ("Host Window", juce::Colours::red, juce::DocumentWindow::closeButton);
    juce::TextButton options ("Options");
    // The qualified call goes round ResizableWindow's own version, which asserts in debug builds
    // because children normally belong in the content component.
    window.Component::addAndMakeVisible (options);
    options.setBounds (4, 4, 60, 20);

    auto* editor = p.createEditor();
    window.setContentOwned (editor, true);
    window.setVisible (true);
    ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                          { return editor->isShowing(); }));
    // Changes made late would arrive through the message loop, so the checks below wait a little.
    tamril::test::pumpFor (50);

    EXPECT_EQ (window.getName(), "Host Window");
    EXPECT_EQ (window.findColour (juce::ResizableWindow::backgroundColourId), juce::Colours::red);
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_TRUE (options.isVisible());
    EXPECT_TRUE (options.isEnabled());

    tamril::test::saveScreenshot (*editor, "editor_in_plugin_host");
    window.clearContentComponent();
}

// A resize outside the limits is clamped to them.
TEST (EditorGui, ResizeIsClampedToTheLimits)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    juce::DocumentWindow window ("Host", juce::Colours::black, juce::DocumentWindow::closeButton);
    auto* editor = p.createEditor();
    window.setContentOwned (editor, true);
    window.setResizable (true, false);
    window.setVisible (true);

    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    juce::Rectangle<int> small (0, 0, 400, 300), large (0, 0, 4000, 3000);
    // checkBounds corrects the rectangle in place. With no edge marked as stretching it changes
    // the width and height directly, so 400 x 300 becomes 1000 x 650.
    limits->checkBounds (small, editor->getBounds(), {}, false, false, false, false);
    limits->checkBounds (large, editor->getBounds(), {}, false, false, false, false);
    EXPECT_EQ (small.getWidth(), 1000);
    EXPECT_EQ (small.getHeight(), 650);
    EXPECT_EQ (large.getWidth(), 2500);
    EXPECT_EQ (large.getHeight(), 1500);
    window.clearContentComponent();
}
