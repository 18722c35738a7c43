#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace tamril::cloud
{
// Unpacks a downloaded results archive into the library. The archive's
// entries carry paths relative to the library folder (category, song,
// project folder, file). The library is changed only when the whole archive
// could be unpacked: everything is first written into a staging folder inside
// the library root, and only then moved into place.
class ResultsUnpacker
{
public:
    struct Outcome
    {
        bool ok = false;
        bool stale = false;       // the job was superseded before anything was moved in
        juce::String error;       // why it failed (follows "Could not extract analysis archive: ")
        juce::File projectFolder; // the project folder named by the drums stem (may be none)
    };

    using MoveToTrash = std::function<bool (const juce::File&)>;
    using IsStale = std::function<bool()>;

    // drumsPath is the reply's "stems" "drums" text (may be empty). When it
    // names a file, its folder is the project folder: it must lie inside the
    // library at least three levels down (category, song, project), and an
    // existing project folder that the archive writes into is first moved to
    // the Trash (under the analysis-file write lock), so saved edits of an
    // earlier analysis of the same song are never overwritten.
    static Outcome unpack (const juce::File& archive, const juce::File& libraryFolder, const juce::String& drumsPath,
                           const MoveToTrash& moveToTrash, const IsStale& isStale = {});

    // The project folder a "drums" path names, or nothing when it lies outside
    // the library or too close to its root.
    static std::optional<juce::File> projectFolderFor (const juce::File& libraryFolder, const juce::String& drumsPath);
};
} // namespace tamril::cloud
