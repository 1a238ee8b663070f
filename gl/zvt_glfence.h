#pragma once
// A fence after the commands sent so far, owned: asked whether the driver
// has carried them out without waiting for it, so a read-back into a pixel
// buffer is mapped only once it is there and the mapping never stalls.
// Without sync objects every fence counts as passed, and a mapping waits as
// it would without fences. Movable, not copyable; made, asked and deleted
// with the context current.

#include <GL/glew.h>

class zvt_glfence {
public:
    // Holds no fence; counts as passed.
    zvt_glfence() = default;
    ~zvt_glfence() { reset(); }
    zvt_glfence(zvt_glfence&& other) noexcept;
    zvt_glfence& operator=(zvt_glfence&& other) noexcept;
    zvt_glfence(const zvt_glfence&) = delete;
    zvt_glfence& operator=(const zvt_glfence&) = delete;

    // After every command sent until now.
    static zvt_glfence insert();
    // Whether the commands before it are done; it also sends them on, so
    // a fence asked again is reached without further commands.
    bool passed() const;

    void reset();

private:
    GLsync sync = nullptr;
};
