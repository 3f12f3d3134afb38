// game/assets/pictures.h — every picture the demo game names, painted and written as PNG
// files below the system and script folders of the staging area.
#pragma once

#include <string>
#include <vector>

#include "parallel.h"
#include "screen_pictures.h"

struct XmlNode;

namespace orvessa {

// The pictures that need nothing but themselves (story pictures, layers, characters): one
// job each.  Full-screen story pictures are also kept in `library` (filled by this call,
// painted by the jobs) for the thumbnails and screens made of them.
std::vector<Job> StoryPictureJobs(const std::string& scriptFolder, PictureLibrary& library);
// The interface and screen pictures, one job each, to run after the story jobs (they use
// the library).  `config` is the parsed config.xml (album and replay layouts, the number
// of ending pictures); the jobs use it and the library while they run.
std::vector<Job> ScreenPictureJobs(const std::string& systemFolder, const std::string& scriptFolder,
                                   const XmlNode* config, const PictureLibrary& library);

}  // namespace orvessa
