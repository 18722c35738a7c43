#pragma once

#include "cloud/SongFolderCompletion.h"

namespace tamril::library
{
// The cover ("cover.jpg", JPEG at quality 0.92) and the waveform thumbnail
// ("waveform.png") a finished analysis adds to its project folder.
cloud::SongFolderPictures songFolderPictures();
} // namespace tamril::library
