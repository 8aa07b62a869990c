#include "SharedLibrary.h"

#include <dlfcn.h>

namespace win16 {

SharedLibrary::SharedLibrary(const char* soname)
{
    // RTLD_LOCAL: the library's symbols serve only the pointers bound from it, so that two
    // libraries opened so cannot bind each other's by accident.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    complete_ = handle_ != nullptr;
    if (!handle_)
        if (const char* why = dlerror())
            error_ = why;
}

void* SharedLibrary::Symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    void* symbol = dlsym(handle_, name);
    if (!symbol)
        error_ = "a function is missing";
    return symbol;
}

}  // namespace win16
