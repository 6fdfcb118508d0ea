// Pictures for the demo's sample files, drawn here so that no picture file
// needs to be kept in the repository: a dusk sky for Powerdusk's window, a
// window icon for it, and a star for a shortcut's custom picture.
#pragma once

#include <string>

namespace shots {

// Writes folder\dusk.jpg (355 x 73), folder\powerdusk.ico (32 and 16 pixels)
// and folder\star.png (64 x 64, transparent around the star). False when one
// could not be written.
bool WriteSamplePictures(const std::wstring& folder);

}  // namespace shots
