/*
 * On Linux and BSD, a text record of the item's old path and the time is written to the Trash's
 * info folder, then the item itself is moved into the files folder under the same name. One lock
 * spans the choice of that name, the record and the move, and a failed move takes the record back.
 * On other systems the call goes straight to JUCE.
 */
#include "platform/Trash.h"

namespace tamril::platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
juce::File trashHome()
{
    if (const char* dataHome = std::getenv ("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != 0)
        return juce::File (juce::String::fromUTF8 (dataHome)).getChildFile ("Trash");
    return juce::File ("~/.local/share/Trash");
}

juce::String percentEncodePath (const juce::String& path)
{
    juce::String out;
    // A space becomes %20. The padding keeps two digits for small bytes, so a line break in a name
    // becomes %0A and cannot end the record's Path line early.
    for (auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char)*p;
        if (juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar)c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out << (char)c;
        else
            out << "%" << juce::String::toHexString ((int)c).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}

juce::CriticalSection& trashLock()
{
    static juce::CriticalSection lock;
    return lock;
}
} // namespace

bool moveToTrash (const juce::File& file)
{
    if (!file.exists())
        return true;

    // Held until the move is done, so two threads cannot both find the same name free.
    const juce::ScopedLock sl (trashLock());
    const auto trash = trashHome();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (!files.createDirectory() || !info.createDirectory())
        return false;

    // The record is written first and names the item, so a name is taken
    // only once even when two items of the same name are trashed.
    auto target = files.getNonexistentChildFile (file.getFileNameWithoutExtension(), file.getFileExtension(), false);
    auto record = info.getChildFile (target.getFileName() + ".trashinfo");
    // A record can be left over without its item. With only "kick.wav.trashinfo" present, the item
    // becomes "kick_.wav", and the loop goes on until item and record are both free.
    while (record.exists())
    {
        target = files.getNonexistentChildFile (target.getFileNameWithoutExtension() + "_", file.getFileExtension(), false);
        record = info.getChildFile (target.getFileName() + ".trashinfo");
    }

    const auto text = juce::String ("[Trash Info]\nPath=") + percentEncodePath (file.getFullPathName()) + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    if (!record.replaceWithText (text, false, false, "\n"))
        return false;

    if (file.moveFileTo (target))
        return true;

    record.deleteFile();
    return false;
}
#else
bool moveToTrash (const juce::File& file)
{
    return file.moveToTrash();
}
#endif
} // namespace tamril::platform
