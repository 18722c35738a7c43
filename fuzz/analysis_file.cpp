// A project's analysis file "analysis_data.json" as the service writes it and
// as it arrives in a results archive or lies in a library copied from
// elsewhere, read as the project loader reads it; and the same text as the
// final status reply of a job, which carries the same keys.

#include "FuzzSupport.h"

#include "cloud/StatusReply.h"
#include "session/AnalysisFile.h"

#include <cmath>

namespace
{
using namespace tamril;

bool isBoundedFiniteArray (const juce::Array<double>& values)
{
    if (values.size() > session::kMaxAnalysisArraySize)
        return false;
    for (auto v : values)
        if (!std::isfinite (v))
            return false;
    return true;
}

// What every reader of the analysis keys may rely on.
void checkAnalysis (const session::AnalysisData& a, const juce::File& library)
{
    TAMRIL_FUZZ_CHECK (isBoundedFiniteArray (a.rawPeaks));
    TAMRIL_FUZZ_CHECK (isBoundedFiniteArray (a.onsetEnvelope));
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        TAMRIL_FUZZ_CHECK (isBoundedFiniteArray (a.peaks[i]));
        TAMRIL_FUZZ_CHECK (isBoundedFiniteArray (a.onsets[i]));
    }
    TAMRIL_FUZZ_CHECK (isBoundedFiniteArray (a.grid));
    TAMRIL_FUZZ_CHECK (a.gridKey == session::AnalysisData::GridKey::array || a.grid.isEmpty());

    // A tempo is one a grid can be built from, or none at all.
    TAMRIL_FUZZ_CHECK (a.hasBpm ? (a.bpm > 0.0 && a.bpm <= session::kMaxAnalysisBpm) : a.bpm == 0.0);
    TAMRIL_FUZZ_CHECK (a.anchorTime == -1.0 || (std::isfinite (a.anchorTime) && a.anchorTime >= 0.0));

    // Whatever a stem names, what the program would open or write beside it
    // lies inside the library.
    for (int s = 0; s < (int)a.stems.size(); ++s)
    {
        const auto f = a.stemFileInLibrary (library, s);
        TAMRIL_FUZZ_CHECK (f == juce::File() || session::isInsideFolder (f, library));
    }
    TAMRIL_FUZZ_CHECK (a.analysisMode() == "FULL_MIX" || a.analysisMode() == "DRUMS_ONLY");
}

struct Library
{
    juce::File root, project, file;

    Library()
    {
        const auto scratch = fuzz::freshFolder ("analysis_file");
        root = scratch.getChildFile ("library");
        project = root.getChildFile ("Full_Mixes/Song/Whole_Song");
        file = project.getChildFile (session::kAnalysisFileName);
        // Stems a file may name: inside the project, beside the library
        // (outside it) and reached through a link that leads out.
        project.getChildFile ("separated_drums").createDirectory();
        for (auto* name : {"drums.flac", "bass.flac", "separated_drums/kick.flac", "separated_drums/snare.wav"})
            project.getChildFile (name).replaceWithText ("stem");
        scratch.getChildFile ("outside/drums.flac").create();
        scratch.getChildFile ("outside").createSymbolicLink (project.getChildFile ("elsewhere"), true);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const Library library;
    fuzz::writeInputFile (library.file, data, size);

    const auto read = session::readAnalysisFile (library.file);
    TAMRIL_FUZZ_CHECK (read.status != session::AnalysisFileRead::Status::missing);
    TAMRIL_FUZZ_CHECK ((read.status == session::AnalysisFileRead::Status::ok) == (read.root.getDynamicObject() != nullptr));
    checkAnalysis (session::readAnalysisData (read.root), library.root);

    for (const auto& stem : session::findDrumStems (library.project, library.root))
        TAMRIL_FUZZ_CHECK (stem.isEmpty() || session::isInsideFolder (juce::File (stem), library.root));

    // The same keys as the final status reply of a job; the rare instruments
    // it leaves out come from the project's file.
    auto reply = cloud::parseStatusReply (library.file.loadFileAsString());
    TAMRIL_FUZZ_CHECK (reply.isObject == (read.status == session::AnalysisFileRead::Status::ok));
    TAMRIL_FUZZ_CHECK (!std::isnan (reply.progress));
    checkAnalysis (reply, library.root);
    cloud::fillRareInstrumentsFromAnalysisFile (reply, library.file);
    checkAnalysis (reply, library.root);
    return 0;
}
