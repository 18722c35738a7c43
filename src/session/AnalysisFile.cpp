/*
 * Turns analysis JSON into plain numbers and arrays, and decides which of the audio paths it names
 * may be used. Reading goes in two steps: the file is checked for size and for an object at the
 * top, then the known keys are copied out, with defaults for unusable values. Stem paths are
 * stored as given and checked only when asked for. That check compares real locations, because a
 * link or ".." can lead a path out of the library although its text begins inside it.
 */
#include "session/AnalysisFile.h"
#include "platform/JsonText.h"

#include <cmath>

#if !JUCE_WINDOWS
#include <climits>
#include <cstdlib>
#endif

namespace tamril::session
{
double analysisNumber (const juce::var& value)
{
    const auto d = (double)value;
    return std::isfinite (d) ? d : 0.0;
}

int analysisInteger (const juce::var& value)
{
    // Limited before the cast, since converting a double outside the int range is undefined. 3e9
    // gives 2147483647, and 2.9 is cut to 2.
    return (int)juce::jlimit (-2147483647.0, 2147483647.0, analysisNumber (value));
}

void readAnalysisArray (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target)
{
    // Emptied first because the fill below leaves a non-empty array alone; a missing key therefore
    // ends as an empty array, not as old values.
    target.clearQuick();
    fillAnalysisArrayIfEmpty (json, key, target);
}

void fillAnalysisArrayIfEmpty (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target)
{
    if (!target.isEmpty() || json.getDynamicObject() == nullptr)
        return;
    if (auto* values = json.getProperty (key, {}).getArray())
    {
        const int n = juce::jmin (values->size(), kMaxAnalysisArraySize);
        target.ensureStorageAllocated (n);
        // An unusable element is added as 0 and not skipped, so the later ones keep their index
        // and with it their place in time.
        for (int i = 0; i < n; ++i)
            target.add (analysisNumber (values->getReference (i)));
    }
}

//==============================================================================
juce::File AnalysisData::stemFile (const juce::File& libraryFolder, int stemIndex) const
{
    if (!juce::isPositiveAndBelow (stemIndex, (int)stems.size()))
        return {};
    // An empty entry needs its own case: as a child path it would give the library folder itself.
    const auto& path = stems[(size_t)stemIndex];
    return path.isEmpty() ? juce::File() : libraryFolder.getChildFile (path);
}

juce::File AnalysisData::stemFileInLibrary (const juce::File& libraryFolder, int stemIndex) const
{
    if (!juce::isPositiveAndBelow (stemIndex, (int)stems.size()))
        return {};
    return resolveInsideLibrary (libraryFolder, stems[(size_t)stemIndex]);
}

juce::String AnalysisData::analysisMode() const
{
    // Only the names count here; whether the files exist is not checked.
    return stems[stemBass].isNotEmpty() || stems[stemOther].isNotEmpty() || stems[stemVocals].isNotEmpty()
               ? "FULL_MIX"
               : "DRUMS_ONLY";
}

AnalysisData readAnalysisData (const juce::var& json)
{
    AnalysisData data;
    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return data;

    readAnalysisArray (json, "raw_peaks", data.rawPeaks);
    readAnalysisArray (json, "onset_env", data.onsetEnvelope);
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
        readAnalysisArray (json, juce::String (drums::kAnalysisKeyStems[i]) + "_peaks", data.peaks[i]);
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
        readAnalysisArray (json, juce::String (drums::kAnalysisKeyStems[i]) + "_onset", data.onsets[i]);

    // A tempo that is no number, not positive or above kMaxAnalysisBpm is
    // taken as absent: it would only stall the grid and the metronome.
    if (object->hasProperty ("bpm"))
    {
        // Values that are no finite number arrive here as 0 and fail the range test, which leaves
        // hasBpm false.
        const auto bpm = analysisNumber (object->getProperty ("bpm"));
        if (bpm > 0.0 && bpm <= kMaxAnalysisBpm)
        {
            data.hasBpm = true;
            data.bpm = bpm;
        }
    }

    if (object->hasProperty ("grid"))
    {
        // A "grid" of null or text counts as notArray, which empties the grid, whereas a missing
        // key keeps it.
        data.gridKey = object->getProperty ("grid").isArray() ? AnalysisData::GridKey::array : AnalysisData::GridKey::notArray;
        readAnalysisArray (json, "grid", data.grid);
    }

    if (object->hasProperty ("anchor_time"))
    {
        // -0.3 becomes -1.0. Text that is no number reads as 0.0, so it gives an anchor at the
        // start, not an absent one.
        const auto anchor = analysisNumber (object->getProperty ("anchor_time"));
        data.anchorTime = anchor < 0.0 ? -1.0 : anchor;
    }

    if (object->hasProperty ("stems"))
    {
        // Set by the key alone: when "stems" is no object, all four entries are empty but hasStems
        // is still true.
        data.hasStems = true;
        const auto stems = object->getProperty ("stems");
        // Same order as StemIndex, which indexes the array filled here.
        const char* names[] = {"drums", "bass", "other", "vocals"};
        for (size_t i = 0; i < data.stems.size(); ++i)
            data.stems[i] = stems.getDynamicObject() != nullptr ? stems.getProperty (names[i], {}).toString() : juce::String();
    }

    return data;
}

AnalysisFileRead readAnalysisFile (const juce::File& analysisFile)
{
    AnalysisFileRead result;
    if (!analysisFile.existsAsFile())
        return result;

    // From here on the file exists, so every early return reports invalid until all checks have
    // passed.
    result.status = AnalysisFileRead::Status::invalid;
    if (analysisFile.getSize() > kMaxAnalysisFileBytes)
        return result;

    juce::String text;
    {
        juce::FileInputStream in (analysisFile);
        if (!in.openedOk())
            return result;
        text = in.readEntireStreamAsString();
    }

    juce::var parsed;
    if (!platform::parseJson (text, parsed).wasOk() || parsed.getDynamicObject() == nullptr)
        return result;

    result.status = AnalysisFileRead::Status::ok;
    result.root = parsed;
    return result;
}

//==============================================================================
juce::String findDrumStemFile (const juce::File& folder, const juce::String& name, const juce::String& alternative)
{
    const juce::String candidates[] = {name + ".flac", alternative + ".flac", name + ".wav",
                                       name + ".mp3", alternative + ".wav", alternative + ".mp3"};
    for (auto& c : candidates)
    {
        const auto f = folder.getChildFile (c);
        if (f.existsAsFile())
            return f.getFullPathName();
    }
    return {};
}

namespace
{
// "." and ".." taken out of an absolute path by its text alone.
juce::String lexicallyNormalised (const juce::String& absolutePath)
{
    // "/lib/a/../b/./c" becomes "/lib/b/c". A ".." with nothing left to remove is dropped, so
    // "/../x" becomes "/x".
    juce::StringArray parts;
    parts.addTokens (absolutePath, juce::File::getSeparatorString(), {});
    juce::StringArray kept;
    for (auto& p : parts)
    {
        if (p.isEmpty() || p == ".")
            continue;
        if (p == "..")
        {
            if (!kept.isEmpty())
                kept.remove (kept.size() - 1);
            continue;
        }
        kept.add (p);
    }
    return juce::File::getSeparatorString() + kept.joinIntoString (juce::File::getSeparatorString());
}

juce::String realPathOf (const juce::String& path)
{
#if JUCE_WINDOWS
    return {};
#else
    // realpath fails for a path that does not exist; the empty result tells resolved() to work
    // from a parent folder.
    char buffer[PATH_MAX + 1] = {};
    if (::realpath (path.toRawUTF8(), buffer) == nullptr)
        return {};
    return juce::String::fromUTF8 (buffer);
#endif
}

// Where a path really leads: an existing path through the file system's own
// resolution (links followed); a path that does not exist yet through the
// resolution of its deepest existing folder plus the rest of its text.
juce::File resolved (const juce::File& f)
{
    if (f == juce::File())
        return {};

    const auto real = realPathOf (f.getFullPathName());
    if (real.isNotEmpty())
        return juce::File (real);

    // The ".." parts go first, because the tail collected below is added back as plain text and
    // never resolved.
    juce::File existing (lexicallyNormalised (f.getFullPathName()));
    juce::String tail;
    // If /lib links to /data/lib, then for "/lib/new/x.wav" the walk stops at /lib with the tail
    // "/new/x.wav", giving /data/lib/new/x.wav. The root is its own parent, which ends the loop.
    while (!existing.exists() && existing.getParentDirectory() != existing)
    {
        tail = juce::File::getSeparatorString() + existing.getFileName() + tail;
        existing = existing.getParentDirectory();
    }
    const auto realBase = realPathOf (existing.getFullPathName());
    return juce::File ((realBase.isNotEmpty() ? realBase : existing.getFullPathName()) + tail);
}
} // namespace

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    // Both sides are resolved, since the folder may itself be reached through a link. The folder
    // does not count as inside itself.
    const auto f = resolved (file);
    const auto d = resolved (folder);
    return f != juce::File() && d != juce::File() && f.isAChildOf (d);
}

juce::File resolveInsideLibrary (const juce::File& libraryFolder, const juce::String& path)
{
    if (path.isEmpty() || libraryFolder == juce::File())
        return {};
    const auto file = libraryFolder.getChildFile (path);
    // The path is returned as built from the library folder, not in its resolved form.
    return isInsideFolder (file, libraryFolder) ? file : juce::File();
}

drums::ByAnalysis<juce::String> findDrumStems (const juce::File& drumsStemFolder, const juce::File& libraryFolder)
{
    drums::ByAnalysis<juce::String> paths;
    const auto folder = drumsStemFolder.getChildFile (kSeparatedDrumsFolderName);
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        const auto path = findDrumStemFile (folder, drums::kDrumStemFileWords[i][0], drums::kDrumStemFileWords[i][1]);
        // Checked for each file, as the subfolder or the file may be a link leading out. The
        // search has already settled on the first existing candidate, so if that one lies outside,
        // the entry stays empty and no other is tried.
        if (path.isNotEmpty() && isInsideFolder (juce::File (path), libraryFolder))
            paths[i] = path;
    }
    return paths;
}
} // namespace tamril::session
