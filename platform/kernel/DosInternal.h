// What the kernel's own files use of the DOS layer beyond Dos.h.
#pragma once

#include <sys/stat.h>

#include <string>

namespace win16 {

// DosToHost that also gives the status of the host file (`found` false when there is none),
// for callers that would stat it next anyway.
bool DosToHostStat(const char* dosPath, std::string* hostPath, struct stat* st, bool* found);

}  // namespace win16
