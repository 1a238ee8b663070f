#pragma once
// One shared instance per service type, created by its first user and
// destroyed when its last user lets go.

#include <cstdint>
#include <mutex>

template <class T> class Singleton {
public:
    // Creates the instance when there is none; a constructor that throws
    // leaves nothing behind and its exception passes on to the caller.
    static T* acquire() {
        std::lock_guard<std::mutex> hold(referencecnt_critsect);
        if (!instance)
            instance = new T;
        ++referenceCnt;
        return instance;
    }

    // The last release destroys the instance; a release without a user
    // changes nothing.
    static void release() {
        std::lock_guard<std::mutex> hold(referencecnt_critsect);
        if (referenceCnt == 0)
            return;
        if (referenceCnt == 1) {
            delete instance;
            instance = nullptr;
            referenceCnt = 0;
            return;
        }
        --referenceCnt;
    }

    // Every use of a service is a scope: acquired at its start, released at
    // its end however the scope is left.
    class scoped {
    public:
        scoped() : service(acquire()) {}
        ~scoped() { release(); }
        scoped(const scoped&) = delete;
        scoped& operator=(const scoped&) = delete;

        T* operator->() const { return service; }
        T& operator*() const { return *service; }
        T* get() const { return service; }

    private:
        T* service;
    };

private:
    static inline T* instance = nullptr;
    static inline int16_t referenceCnt = 0;
    // std::mutex is constant-initialised, so the lock exists before any
    // static constructor of another file could acquire a service. The
    // service's constructor and destructor run under it; a service must not
    // acquire its own type from them.
    static inline std::mutex referencecnt_critsect;
};
