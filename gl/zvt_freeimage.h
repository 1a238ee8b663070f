#pragma once
// FreeImage, for every source that calls it. Its header defines Windows type
// stand-ins under the mark _WINDOWS_, and every toolkit header included
// while the mark stands takes the build for a Windows one and fails. The
// mark goes again here, so this header may stand anywhere among a source's
// includes, and the sources after it in a unity batch are safe too.

#include <FreeImage.h>
#undef _WINDOWS_
