/*
 * Owns one sync object; moves hand it over and leave the source empty, and reset deletes it.
 */
#include "gl/zvt_glfence.h"

#include <utility>

zvt_glfence::zvt_glfence(zvt_glfence&& other) noexcept : sync(std::exchange(other.sync, nullptr)) {}

zvt_glfence& zvt_glfence::operator=(zvt_glfence&& other) noexcept {
    if (this != &other) {
        reset();
        sync = std::exchange(other.sync, nullptr);
    }
    return *this;
}

zvt_glfence zvt_glfence::insert() {
    zvt_glfence fence;
    // Without ARB_sync the fence stays null, which passed reports as done.
    if (GLEW_ARB_sync)
        fence.sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return fence;
}

bool zvt_glfence::passed() const {
    if (!sync)
        return true;
    // A timeout of 0 only polls; the flush bit sends pending commands.
    const GLenum status = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED;
}

void zvt_glfence::reset() {
    if (sync)
        glDeleteSync(sync);
    sync = nullptr;
}
