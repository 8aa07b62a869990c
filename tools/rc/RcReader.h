// Reads a program's resource sources (the text format of FORMAT.md) into rc::Resources.
#pragma once

#include <stdexcept>
#include <string>

#include "RcModel.h"

namespace rc {

// A mistake in a source file, with the place it was found ("strings.txt:12: ...").
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(Resources* out) : out_(out) {}
    // Adds the resources of one source text; `fileName` is used in error messages only.
    void readText(const std::string& text, const std::string& fileName);
    // Adds a file, or every *.txt file of a folder (but CMakeLists.txt) in the order of their names.
    void readPath(const std::string& path);
    // Checks what can only be checked once everything is read (duplicate names across files).
    void finish();

private:
    Resources* out_;
};

// The built-in legend of the pictures: the 16 VGA colours and '-' for transparent.
// False for a character the legend does not know.
bool LegendColor(char c, uint32_t* rgb, bool* opaque);
// The 16 VGA colours in palette order (the order of the standard 16-colour palette).
extern const uint32_t kVgaPalette[16];

}  // namespace rc
