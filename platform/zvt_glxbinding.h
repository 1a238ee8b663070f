#pragma once
// The calling thread's current GLX context together with its drawable, kept
// so that code which must make another drawable current can put the earlier
// binding back afterwards (or leave none current when there was none).

class zvt_glxbinding {
public:
    static zvt_glxbinding current();
    // Makes the kept binding current again.
    void restore() const;

private:
    zvt_glxbinding() = default;

    void* display = nullptr;
    unsigned long drawable = 0;
    void* context = nullptr;
};
