// The text of a profile (INI) file, parsed the way Windows reads one, and edited so that every
// line the edit does not touch stays as it was, byte for byte.
//
// A section starts at a line whose first non-blank character is '['; its name runs to the ']'.
// A key line is "key = value" inside a section; blanks (spaces, tabs) around both are not part
// of them, and a value in matching quotes loses the quotes. Lines starting with ';', lines
// without '=' and lines before the first section are kept but mean nothing. Names of sections
// and keys are compared without regard to case; the first of two equal names counts.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win16 {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string text);

    const std::string& Text() const { return text_; }

    // The value of a key, or nullptr when the section or the key is missing.
    const std::string* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    std::vector<std::string> SectionNames() const;
    // The key names of a section in file order (empty when the section is missing).
    std::vector<std::string> KeyNames(std::string_view section) const;

    // Edits. Each gives the new text; the object itself is left alone.
    std::string WithValue(std::string_view section, std::string_view key, std::string_view value) const;
    std::string WithoutKey(std::string_view section, std::string_view key) const;
    std::string WithoutSection(std::string_view section) const;

private:
    struct Line {
        size_t begin = 0, end = 0, next = 0;  // text, without and with the line ending
        bool blank = true;
    };
    struct Entry {
        std::string key, value;
        size_t line = 0;
    };
    struct Section {
        std::string name;
        size_t header = 0;   // line of "[name]"
        size_t endLine = 0;  // first line after the section
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> byKey;  // folded key -> entries index
    };

    const Section* findSection(std::string_view section) const;
    std::string eol() const;

    std::string text_;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> bySection_;  // folded name -> sections_ index
};

// Upper-case ASCII form used to compare names without regard to case.
std::string FoldName(std::string_view name);

}  // namespace win16
