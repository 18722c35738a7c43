/*
 * Packs a project folder into a ZIP file, and builds small or deliberately damaged archives in
 * memory for fault injection. The file version goes through a temporary file, so the target is
 * replaced once the archive is complete. The bad archives start from a given archive, or from a
 * one-entry placeholder when that is empty.
 */
#include "ResultsArchive.h"

namespace tamril::service
{
namespace
{
// Flac and other compressed audio gains nothing from deflate.
int compressionFor (const juce::File& f)
{
    // Level 0 stores the bytes as they are.
    return f.hasFileExtension ("json;txt") ? 6 : 0;
}

juce::MemoryBlock toMemory (const juce::ZipFile::Builder& builder)
{
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock placeholderArchive()
{
    juce::ZipFile::Builder builder;
    // The builder reads its streams when the archive is written, after this temporary block is
    // gone, so the stream keeps its own copy.
    builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock ("{}", 2), true), 6,
                      "Full_Mixes/Placeholder/Whole_Song/analysis_data.json", juce::Time::getCurrentTime());
    return toMemory (builder);
}
} // namespace

juce::Result ResultsArchive::write (const juce::File& libraryRoot, const juce::File& projectFolder, const juce::File& target)
{
    // This also refuses the library root itself, which is not its own child.
    if (!projectFolder.isAChildOf (libraryRoot))
        return juce::Result::fail ("The project folder lies outside the library folder");

    juce::ZipFile::Builder builder;
    auto files = projectFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    // Folder listings come in no fixed order; sorting keeps the entry order the same from run to
    // run.
    files.sort();
    for (const auto& f : files)
    {
        // The search does not descend into linked folders, but it can still list the links
        // themselves.
        if (f.isSymbolicLink())
            continue;
        auto relative = f.getRelativePathFrom (libraryRoot).replaceCharacter ('\\', '/');
        if (relative.startsWith ("..") || relative.startsWithChar ('/'))
            continue;
        // This notes the path; the content is read in writeToStream, so the files must stay in
        // place until then.
        builder.addFile (f, compressionFor (f), relative);
    }

    juce::TemporaryFile temp (target);
    {
        // The inner scope closes the stream before the file is moved. On an early return the
        // TemporaryFile removes what was written.
        juce::FileOutputStream out (temp.getFile());
        if (!out.openedOk())
            return juce::Result::fail ("Could not create " + temp.getFile().getFullPathName());
        if (!builder.writeToStream (out, nullptr))
            return juce::Result::fail ("Could not write the results archive");
        // Bytes may still sit in the stream's buffer; flushing first lets a late error, such as a
        // full disk, show in the status.
        out.flush();
        if (out.getStatus().failed())
            return out.getStatus();
    }
    if (!temp.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("Could not move the results archive into place");
    return juce::Result::ok();
}

juce::MemoryBlock ResultsArchive::emptyArchive()
{
    return toMemory (juce::ZipFile::Builder());
}

juce::MemoryBlock ResultsArchive::hostileArchive (const juce::MemoryBlock& original)
{
    const auto source = original.isEmpty() ? placeholderArchive() : original;
    // The stream reads straight from source, which must therefore outlive zip; zip deletes the
    // stream.
    juce::ZipFile zip (new juce::MemoryInputStream (source, false), true);

    juce::ZipFile::Builder builder;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (entry == nullptr || in == nullptr)
            continue;
        juce::MemoryBlock data;
        in->readIntoMemoryBlock (data);
        // The copy is needed because data ends with this pass of the loop.
        builder.addEntry (new juce::MemoryInputStream (data, true), 0, entry->filename, entry->fileTime);
    }
    const juce::String text ("written outside the extraction folder");
    builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 0,
                      "../TAMRIL_escaped.txt", juce::Time::getCurrentTime());
    // The first ".." cancels "Full_Mixes" and the second leaves the root, so a check of the path's
    // start alone would miss it.
    builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 0,
                      "Full_Mixes/../../TAMRIL_escaped_deeper.txt", juce::Time::getCurrentTime());
    return toMemory (builder);
}

juce::MemoryBlock ResultsArchive::brokenArchive (const juce::MemoryBlock& original)
{
    const auto source = original.isEmpty() ? placeholderArchive() : original;
    // A ZIP's directory is at its end, so the first half lacks it: 1001 bytes become 500. The
    // result has at least one byte.
    return juce::MemoryBlock (source.getData(), juce::jmax ((size_t)1, source.getSize() / 2));
}
} // namespace tamril::service
