// A host library that only some of the platform's features need (FreeType for the fallback faces,
// libpng for icon theme images, libXRes to find a started program's window, libSM and libICE
// for the session manager), opened with dlopen when the feature is first used: a program that
// never uses it never maps it, nor what it brings along, at its start.
//
//     SharedLibrary so("libpng16.so.16");
//     bool loaded = so.Bind("png_image_free", &lib.free).Bind(...).Complete();
//
// The library stays mapped for the process's life once opened: the functions bound from it are
// kept in statics.
#pragma once

#include <string>

namespace win16 {

class SharedLibrary {
public:
    // soname: the file name of the ABI the caller's declarations describe ("libSM.so.6").
    explicit SharedLibrary(const char* soname);

    // Looks `name` up into *fn; a missing library or symbol leaves *fn null and the whole
    // load incomplete.
    template <typename F>
    SharedLibrary& Bind(const char* name, F* fn)
    {
        *fn = reinterpret_cast<F>(Symbol(name));
        complete_ = complete_ && *fn != nullptr;
        return *this;
    }
    // Opened, and every symbol asked for found.
    bool Complete() const { return complete_; }
    // Why it is not: the loader's own words, for the caller's message.
    const std::string& Error() const { return error_; }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    bool complete_ = false;
    std::string error_;
};

}  // namespace win16
