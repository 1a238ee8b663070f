#pragma once
// Whether a movie file plays through the program's own FFmpeg decoding (true)
// or is left to the media that go through the frame cache (false). The
// answer comes from the file's own setting under "/media/mediafilesettings/",
// from the "prefer_external" preferences, or from the operator through the
// codec choice dialog, which is shown on the GUI thread only. A file FFmpeg
// cannot open is always refused, and nothing is stored for it; one it opens
// whose extension no frame-cache media takes ("mp4", "mkv", ...) is always
// accepted, as nothing else could open it.

#include <wx/filename.h>

bool ffmpeg_accepts_file(const wxFileName& file);
