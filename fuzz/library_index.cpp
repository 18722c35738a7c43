// The library index "library_index.json" at the library root, read at the
// start of every scan (a library copied from elsewhere brings its own).

#include "FuzzSupport.h"

#include "library/LibraryIndex.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto scratch = tamril::fuzz::freshFolder ("library_index");
    const auto library = scratch.getChildFile ("library");
    const auto rewritten = scratch.getChildFile ("rewritten");
    library.createDirectory();
    rewritten.createDirectory();
    tamril::fuzz::writeInputFile (library.getChildFile (tamril::library::kLibraryIndexFileName), data, size);

    const auto index = tamril::library::readLibraryIndex (library);

    // Every text came out of the file: none is longer than the file.
    for (const auto& [path, r] : index)
    {
        TAMRIL_FUZZ_CHECK ((size_t)path.length() <= size);
        for (const auto* text : {&r.bpm, &r.key, &r.time, &r.artist, &r.album})
            TAMRIL_FUZZ_CHECK ((size_t)text->length() <= size);
    }

    // A scan writes the index it keeps; read again, it is the same index.
    TAMRIL_FUZZ_CHECK (tamril::library::writeLibraryIndex (rewritten, index));
    TAMRIL_FUZZ_CHECK (tamril::library::readLibraryIndex (rewritten) == index);
    return 0;
}
