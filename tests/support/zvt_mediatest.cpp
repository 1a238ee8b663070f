/*
 * Saves a one-colour picture of the given size in the test's temporary folder and returns its full
 * path.
 */
#include "zvt_mediatest.h"

#include "zvt_testpicture.h"

std::string zvt_mediatest::picture(const std::string& name, int width, int height, unsigned char r,
                                   unsigned char g, unsigned char b) {
    const std::string path = folder + name;
    zvt_testpicture(width, height, {r, g, b}).save(path);
    return path;
}
