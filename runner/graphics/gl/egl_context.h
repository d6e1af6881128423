// An OpenGL 3.3 core context with no display and no surface (EGL on Mesa's surfaceless platform),
// for headless drawing and tests.
#pragma once

class EGLHeadlessContext {
public:
    EGLHeadlessContext() = default;
    ~EGLHeadlessContext();
    EGLHeadlessContext(const EGLHeadlessContext&) = delete;
    EGLHeadlessContext& operator=(const EGLHeadlessContext&) = delete;

    // Creates the context and makes it current on this thread; false (and a line on the debug
    // console) when the platform offers none, std::bad_alloc (with a line) when less room is left
    // than the driver needs for it (driver_room.h).
    bool Create();
    void Destroy();
    bool Valid() const { return context_ != nullptr; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

// In a sanitized build, keeps the OpenGL driver's modules loaded to the end of the process: what
// the driver holds at exit then stays reachable from its own data, where LeakSanitizer would
// report it as leaked once the module is gone, and ThreadSanitizer, whose suppressions name the
// driver, ends a process that unloads a module they name. Nothing otherwise.
void GL_KeepDriverLoaded();

