// The recent tracks file "TAMRIL_Recent.txt" (or the earlier product's
// "Vexlor_Recent.txt", moved to the new name when only it exists) in the
// user application-data folder: read for the file menu, rewritten when a
// track is loaded.
//
// Input: the first byte picks which file holds the text and which project is
// loaded next; the rest is the file's text, where "$LIB" stands for the path
// of a small library made for the run (three projects, a folder without an
// analysis file, a plain file), so the fuzzer can name real folders.

#include "FuzzSupport.h"

#include "library/RecentTracks.h"
#include "platform/TextFile.h"
#include "session/AnalysisFile.h"

#include <string>

namespace
{
using namespace tamril;

struct Library
{
    juce::File root;
    juce::Array<juce::File> projects;

    Library()
    {
        root = fuzz::freshFolder ("recent_tracks_library");
        for (auto* path : {"Full_Mixes/Song One/Whole_Song", "Full_Mixes/Song One/Range_10.00s-40.00s", "Isolated_Drums/Loop/Whole_Song"})
        {
            const auto project = root.getChildFile (path);
            project.getChildFile (session::kAnalysisFileName).create();
            projects.add (project);
        }
        root.getChildFile ("Full_Mixes/No Analysis/Whole_Song").createDirectory();
        root.getChildFile ("Full_Mixes/plain.txt").create();
    }
};

// The file's lines as the program reads them.
juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (platform::readTextFile (file));
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const Library library;
    fuzz::InputReader input (data, size);
    const auto choice = input.takeByte();

    // "$LIB" becomes the library's path, byte for byte.
    std::string text (reinterpret_cast<const char*> (input.restData()), input.restSize());
    const std::string libraryPath = library.root.getFullPathName().toStdString();
    for (size_t at = text.find ("$LIB"); at != std::string::npos; at = text.find ("$LIB", at + libraryPath.size()))
        text.replace (at, 4, libraryPath);

    const auto dataDir = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    dataDir.createDirectory();
    const auto current = dataDir.getChildFile ("TAMRIL_Recent.txt");
    const auto legacy = dataDir.getChildFile ("Vexlor_Recent.txt");
    current.deleteFile();
    legacy.deleteFile();
    fuzz::writeInputFile ((choice & 1) != 0 ? legacy : current, text.data(), text.size());

    // The menu lists existing projects only, each once.
    const auto tracks = library::readRecentTracks();
    TAMRIL_FUZZ_CHECK (current.existsAsFile() && !legacy.exists());
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        const auto& folder = tracks[i].projectFolder;
        TAMRIL_FUZZ_CHECK (folder.isDirectory() && folder.getChildFile (session::kAnalysisFileName).existsAsFile());
        for (size_t j = 0; j < i; ++j)
            TAMRIL_FUZZ_CHECK (tracks[j].projectFolder != folder);
        TAMRIL_FUZZ_CHECK (fuzz::isCleanText (tracks[i].title, size));
    }

    // Loading a project puts it first; the other lines keep their order
    // (blank ones and other spellings of the same path go), at most eight.
    const auto before = linesOf (current);
    const auto& loaded = library.projects[(choice >> 1) % library.projects.size()];
    TAMRIL_FUZZ_CHECK (library::addRecentTrack (loaded));
    const auto after = linesOf (current);
    TAMRIL_FUZZ_CHECK (after.size() >= 1 && after.size() <= library::kMaxRecentTracks);
    TAMRIL_FUZZ_CHECK (after[0] == loaded.getFullPathName());
    int next = 0;
    for (int i = 1; i < after.size(); ++i)
    {
        TAMRIL_FUZZ_CHECK (after[i].trim().isNotEmpty());
        TAMRIL_FUZZ_CHECK (!after[i].trim().equalsIgnoreCase (loaded.getFullPathName()));
        while (next < before.size() && before[next] != after[i])
            ++next;
        TAMRIL_FUZZ_CHECK_SAYING (next < before.size(), "before:\n" + before.joinIntoString ("|\n") + "\nafter:\n" + after.joinIntoString ("|\n"));
        ++next;
    }
    const auto menu = library::readRecentTracks();
    TAMRIL_FUZZ_CHECK (!menu.empty() && menu.front().projectFolder == loaded);

    // A folder that is no project changes nothing.
    const auto unchanged = current.loadFileAsString();
    TAMRIL_FUZZ_CHECK (!library::addRecentTrack (library.root.getChildFile ("Full_Mixes/No Analysis/Whole_Song")));
    TAMRIL_FUZZ_CHECK (current.loadFileAsString() == unchanged);
    return 0;
}
