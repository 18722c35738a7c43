#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tamril::test
{
// A fresh folder, deleted with everything in it when this object goes.
class TempDir
{
public:
    explicit TempDir (const juce::String& prefix = "tamril_test");
    ~TempDir();
    TempDir (const TempDir&) = delete;
    TempDir& operator= (const TempDir&) = delete;

    const juce::File& get() const noexcept { return dir; }
    juce::File operator[] (const juce::String& relativePath) const { return dir.getChildFile (relativePath); }

private:
    juce::File dir;
};

// Points HOME (and with it ~/.config, ~/Music, ~/Desktop) and TMPDIR at a
// fresh temporary folder for the lifetime of this object, then restores them.
class ScopedTestHome
{
public:
    ScopedTestHome();
    ~ScopedTestHome();
    ScopedTestHome (const ScopedTestHome&) = delete;
    ScopedTestHome& operator= (const ScopedTestHome&) = delete;

    juce::File home() const { return root.get().getChildFile ("home"); }
    juce::File config() const { return home().getChildFile (".config"); }
    juce::File music() const { return home().getChildFile ("Music"); }
    juce::File desktop() const { return home().getChildFile ("Desktop"); }
    juce::File temp() const { return root.get().getChildFile ("tmp"); }

private:
    TempDir root{"tamril_home"};
    juce::String oldHome, oldTmp;
    bool hadHome = false, hadTmp = false;
};

// Called once by the test main: the whole test process runs with a private
// HOME so no test can touch a developer's real settings or library.
void isolateProcessHome();

// Called once by the test main: keeps X errors of windows under Xvfb (no
// window manager) from ending the test process.
void ignoreXErrors();

// Runs the message loop until the condition holds or the time-out passes
// (stretched by testTimeScale()); returns whether the condition held.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

// Runs the message loop for a while (for work that has no observable end).
void pumpFor (int milliseconds);

// Audio fixtures, generated at test time.
juce::AudioBuffer<float> makeSine (double frequency, double seconds, double sampleRate,
                                   int numChannels = 2, float amplitude = 0.5f);
juce::AudioBuffer<float> makeConstant (float value, int numSamples, int numChannels = 2);

// Writes a WAV (or FLAC when the file ends in ".flac"); returns success.
bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                     double sampleRate, int bitsPerSample = 24);

// Reads a whole audio file with the program's formats; empty on failure.
juce::AudioBuffer<float> readAudioFile (const juce::File& file, double* sampleRateOut = nullptr);

// Runs a command-line program (e.g. ffmpeg) and returns whether it exited 0.
bool runCommand (const juce::StringArray& args, int timeoutMs = 60000);

// Paints a component into an image and saves it as PNG in the screenshot
// folder (TAMRIL_SCREENSHOT_DIR, or "screenshots" in the working folder).
juce::File saveScreenshot (juce::Component& component, const juce::String& name);

// Probes for drawing tests. snapshot paints a component (with its children)
// into an image at its own size.
juce::Image snapshot (juce::Component& component);
// The number of pixels inside area (clipped to the image) that match.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& matches);
// Whether a colour lies within tolerance of another in each of R, G and B.
bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 24);
// Whether any pixel inside area differs between two images.
bool regionDiffers (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

// Lowers the largest file this process may write (as a full disk would stop
// writes), for the lifetime of this object. Writes beyond it fail.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (juce::int64 bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    unsigned long long previous = 0;
};
} // namespace tamril::test
