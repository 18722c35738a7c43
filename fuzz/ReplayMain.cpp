// The replay program of a fuzz target in builds without libFuzzer: runs the
// target once on every file named on the command line, and on every file in
// every folder named there (in name order), so the committed corpus is
// checked by the normal test run. A broken invariant aborts, a crash is a
// crash: either fails the test. Finding no input at all fails too, so a
// corpus that went missing is not taken for one that passed.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    juce::Array<juce::File> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File item (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[i])));
        if (item.isDirectory())
        {
            auto files = item.findChildFiles (juce::File::findFiles, false, "*");
            files.sort();
            inputs.addArray (files);
        }
        else if (item.existsAsFile())
        {
            inputs.add (item);
        }
        else
        {
            std::fprintf (stderr, "replay: no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.isEmpty())
    {
        std::fprintf (stderr, "replay: no inputs (usage: %s FILE_OR_FOLDER...)\n", argc > 0 ? argv[0] : "replay");
        return 2;
    }

    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "replay: cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 2;
        }
        std::fprintf (stderr, "replay: %s (%zu bytes)\n", file.getFileName().toRawUTF8(), bytes.getSize());
        // A copy of exactly the input's size, so that reading past its end is
        // the same fault it would be under the fuzzer.
        std::vector<std::uint8_t> copy ((const std::uint8_t*)bytes.getData(), (const std::uint8_t*)bytes.getData() + bytes.getSize());
        LLVMFuzzerTestOneInput (copy.data(), copy.size());
    }
    std::fprintf (stderr, "replay: %d inputs passed\n", inputs.size());
    return 0;
}
