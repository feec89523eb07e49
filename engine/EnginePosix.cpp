#include "EnginePlatform.h"

#include <dlfcn.h>

namespace engine_platform {

void *loadLibrary(const std::string &path, std::string &error)
{
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
    if (!library) {
        error = dlerror();
    }
    return library;
}

void *findSymbol(void *library, const char *name)
{
    return dlsym(library, name);
}

// The host program names the application itself before it starts the engine.
void nameApplication() {}

// Text is drawn with FreeType, as the layouts are made and checked.
void prepareTextDrawing() {}

// The system's fontconfig has the fonts the interface needs; the application registers Amiri.
void prepareFonts(const std::string &) {}

} // namespace engine_platform
