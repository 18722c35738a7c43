/*
 * Gives tests a private environment and the tools to drive and inspect the program in it.
 * Temporary folders, HOME, TMPDIR and the file size limit are changed by objects that undo the
 * change in their destructors, while isolateProcessHome() and ignoreXErrors() act for the rest of
 * the process. The other functions pump the message loop, make, write and read audio, run
 * commands, and paint components into images whose pixels can be checked. Environment and limits
 * belong to the whole process, so overlapping scopes must end in reverse order.
 */
#include "support/TestSupport.h"
#include "platform/AudioFormats.h"
#include "support/TestTime.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

namespace tamril::test
{
TempDir::TempDir (const juce::String& prefix)
{
    // This only picks an unused name; the folder does not exist until createDirectory() below.
    dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
              .getNonexistentChildFile (prefix + "_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()), {}, false);
    dir.createDirectory();
}

TempDir::~TempDir()
{
    dir.deleteRecursively();
}

static void setEnv (const char* name, const juce::String& value)
{
    ::setenv (name, value.toRawUTF8(), 1);
}

ScopedTestHome::ScopedTestHome()
{
    // The old values are read before anything is overwritten. The flags tell an unset variable
    // from an empty one, so the destructor can unset it again.
    if (const char* h = std::getenv ("HOME"))
    {
        hadHome = true;
        oldHome = h;
    }
    if (const char* t = std::getenv ("TMPDIR"))
    {
        hadTmp = true;
        oldTmp = t;
    }
    // These paths derive from root, not from HOME, so the folders can be made before the variables
    // point at them.
    home().createDirectory();
    config().createDirectory();
    music().createDirectory();
    desktop().createDirectory();
    temp().createDirectory();
    setEnv ("HOME", home().getFullPathName());
    setEnv ("TMPDIR", temp().getFullPathName());
}

ScopedTestHome::~ScopedTestHome()
{
    // This body runs before root is destroyed, so the variables no longer name the folder when it
    // is deleted.
    if (hadHome)
        setEnv ("HOME", oldHome);
    else
        ::unsetenv ("HOME");
    if (hadTmp)
        setEnv ("TMPDIR", oldTmp);
    else
        ::unsetenv ("TMPDIR");
}

void isolateProcessHome()
{
    // Being static, the folder outlasts this call and goes when the process's statics are
    // destroyed; a second call would reuse it.
    static TempDir processRoot ("tamril_tests");
    auto home = processRoot.get().getChildFile ("home");
    auto tmp = processRoot.get().getChildFile ("tmp");
    home.getChildFile (".config").createDirectory();
    tmp.createDirectory();
    // Moving HOME is not enough: a set XDG_CONFIG_HOME would still lead to the real settings, so
    // it is removed below.
    setEnv ("HOME", home.getFullPathName());
    setEnv ("TMPDIR", tmp.getFullPathName());
    ::unsetenv ("XDG_CONFIG_HOME");
    ::unsetenv ("TAMRIL_SERVER_URL");
    ::unsetenv ("TAMRIL_PREVIEW_ERROR");
}

void ignoreXErrors()
{
#if JUCE_LINUX
    // A top-level window under Xvfb without a window manager asks for window
    // manager atoms that do not exist, and Xlib's default error handler then
    // ends the process. The standalone application installs JUCE's forgiving
    // handler; test processes install an equally forgiving one here.
    juce::Desktop::getInstance(); // makes JUCE load libX11
    // RTLD_NOLOAD gives a handle only if the library is already loaded, hence the Desktop call
    // first. The two void pointers stand in for Xlib's display and event types, which avoids its
    // headers.
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto set = (SetHandler)dlsym (x11, "XSetErrorHandler"))
            set ([] (void*, void*)
                 { return 0; });
    }
#endif
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    auto* mm = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounterHiRes() + scaledTimeout (timeoutMs);
    // The condition is tested before the clock, so one that already holds returns true without
    // pumping, and one met during the last 5 ms slice still counts. Call this on the message
    // thread.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        mm->runDispatchLoopUntil (5);
    }
    return true;
}

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::AudioBuffer<float> makeSine (double frequency, double seconds, double sampleRate, int numChannels, float amplitude)
{
    // Rounds to the nearest sample: 0.01 s at 22050 Hz is 220.5, which gives 221.
    const int n = (int)std::llround (seconds * sampleRate);
    juce::AudioBuffer<float> b (numChannels, n);
    for (int i = 0; i < n; ++i)
    {
        // The phase comes from the index, so no rounding error builds up. At 441 Hz and 44100 Hz a
        // cycle takes 100 samples, with its peak at sample 25.
        const auto v = amplitude * (float)std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        for (int ch = 0; ch < numChannels; ++ch)
            b.setSample (ch, i, v);
    }
    return b;
}

juce::AudioBuffer<float> makeConstant (float value, int numSamples, int numChannels)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, numSamples);
    return b;
}

bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so an old one must go first.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, (unsigned int)buffer.getNumChannels(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    // A created writer owns the stream, so the unique_ptr must let go or it would be deleted
    // twice. If creation failed, the unique_ptr still frees it.
    stream.release();
    // The writer's destructor finishes the header and closes the file as this returns.
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> readAudioFile (const juce::File& file, double* sampleRateOut)
{
    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    // If no format can read the file, sampleRateOut is left untouched.
    std::unique_ptr<juce::AudioFormatReader> reader (fm.createReaderFor (file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> b ((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read (&b, 0, (int)reader->lengthInSamples, 0, true, true);
    if (sampleRateOut != nullptr)
        *sampleRateOut = reader->sampleRate;
    return b;
}

bool runCommand (const juce::StringArray& args, int timeoutMs)
{
    juce::ChildProcess p;
    if (!p.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    // Draining the output first keeps a talkative child from blocking on a full pipe and never
    // exiting.
    p.readAllProcessOutput();
    if (!p.waitForProcessToFinish (timeoutMs))
    {
        p.kill();
        return false;
    }
    return p.getExitCode() == 0;
}

// The folder the test run was started from. CTest starts each test program in
// a folder of its own but leaves PWD as the shell that started the run had it,
// so PWD names the same folder to every test of a run; a test program started
// by hand has it as its working folder anyway.
static juce::File runStartFolder()
{
    if (const char* pwd = std::getenv ("PWD"))
    {
        const auto path = juce::String::fromUTF8 (pwd);
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return juce::File (path);
    }
    return juce::File::getCurrentWorkingDirectory();
}

juce::File saveScreenshot (juce::Component& component, const juce::String& name)
{
    // A relative folder means one under the run's start, not under each test
    // program's own folder (and juce::File takes only absolute paths).
    const auto named = juce::String::fromUTF8 (std::getenv ("TAMRIL_SCREENSHOT_DIR"));
    // An unset variable and an empty one both select the default folder. getChildFile() returns an
    // absolute path as it is, so only relative names land under the run's start.
    const auto dir = named.isEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots")
                                     : runStartFolder().getChildFile (named);
    dir.createDirectory();
    auto file = dir.getChildFile (name + ".png");
    // Without this, the new PNG would be appended to the old one.
    file.deleteFile();
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    juce::PNGImageFormat png;
    juce::FileOutputStream out (file);
    if (out.openedOk())
        png.writeImageToStream (image, out);
    // The file is returned even if it could not be opened for writing.
    return file;
}
juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& matches)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // getPixelColour() does not clip, so the loops must stay inside the image.
    const auto clipped = area.getIntersection (image.getBounds());
    int n = 0;
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (matches (data.getPixelColour (x, y)))
                ++n;
    return n;
}

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Alpha is ignored. With a tolerance of 24, a red of 200 matches 224 but not 225.
    return std::abs ((int)actual.getRed() - (int)expected.getRed()) <= tolerance && std::abs ((int)actual.getGreen() - (int)expected.getGreen()) <= tolerance && std::abs ((int)actual.getBlue() - (int)expected.getBlue()) <= tolerance;
}

bool regionDiffers (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // Only the part both images share is compared, exactly and with alpha. For widths 100 and 80,
    // columns 80 to 99 are skipped; with no overlap the result is false.
    const auto clipped = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}

ScopedFileSizeLimit::ScopedFileSizeLimit (juce::int64 bytes)
{
    // The signal's default action ends the process; ignored, an oversized write fails with an
    // error instead. It stays ignored after this object goes.
    std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit (RLIMIT_FSIZE, &limit);
    previous = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays, which lets the destructor raise the soft
    // one again without privileges.
    limit.rlim_cur = (rlim_t)bytes;
    setrlimit (RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    // Reads the limits again so that the current hard limit is passed back unchanged.
    getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (rlim_t)previous;
    setrlimit (RLIMIT_FSIZE, &limit);
}
} // namespace tamril::test
