// Profile files (WIN.INI, SYSTEM.INI, the programs' own INI files) as the rest of the platform
// reaches them besides the API of windows.h.
//
// Files are written whole and atomically (a temporary file in the same directory, synced, then
// renamed over the old one). New files and new lines use LF; a file that already uses CR LF
// keeps CR LF. Reads go through a small cache that is checked against the file's identity,
// size and times on every call, so a change made by another process is seen at once.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace win16 {

// Called after each write that changed a profile file, with the file's host path and the
// section written (USER sends WM_WININICHANGE when that file is WIN.INI).
void SetProfileWriteHook(void (*hook)(const char* hostPath, const char* section));

// The host path of a profile file named as the API names it: a DOS path, or a bare file name,
// which lies in the Windows directory. False when the path's drive has no mapping.
bool ProfileHostPath(const char* fileName, std::string* hostPath);

// The keys and values of one section of a file by host path, in file order. False when the
// file or the section is missing.
bool ReadIniSection(const std::string& hostPath, const char* section,
                    std::vector<std::pair<std::string, std::string>>* entries);

}  // namespace win16
