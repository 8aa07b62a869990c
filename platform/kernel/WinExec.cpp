// WinExec: starts a host program from a Windows command line, without a shell, in the current
// directory of the current drive, and answers in the Windows way: a value of 32 or more for a
// started program, an error code below 32 otherwise.
#include "WinExec.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Dos.h"
#include "platform/backend/Backend.h"

extern char** environ;

namespace win16 {
namespace {

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool startsWith(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Ours, with the show command and the platform's home for a child that is a program of the
// platform too, and PWD naming the directory it starts in, which shells trust.
std::vector<std::string> childEnvironment(UINT nCmdShow, const std::string& dir)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (!startsWith(*e, "WIN16_CMDSHOW=") && !startsWith(*e, "WIN16_HOME=") && !startsWith(*e, "PWD="))
            env.push_back(*e);
    }
    env.push_back("WIN16_CMDSHOW=" + std::to_string(nCmdShow));
    env.push_back("WIN16_HOME=" + Win16Home());
    env.push_back("PWD=" + dir);
    return env;
}

UINT errorOfStart(int err, const std::string& program)
{
    switch (err) {
    case ENOENT: {
        // The file was there a moment ago: what is missing is its interpreter or loader.
        struct stat st;
        return stat(program.c_str(), &st) == 0 ? 11 : 2;
    }
    case EACCES:
    case EPERM:
    case ETXTBSY: return 5;
    case ENOEXEC:
    case ELIBBAD:
    case EISDIR: return 11;
    case ENOMEM:
    case EAGAIN: return 8;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    default: return 0;
    }
}

bool isShowForChild(UINT nCmdShow)
{
    return nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE ||
           nCmdShow == SW_SHOWMINNOACTIVE || nCmdShow == SW_SHOWMAXIMIZED;
}

}  // namespace
}  // namespace win16

UINT WinExec(LPCSTR lpCmdLine, UINT nCmdShow)
{
    using namespace win16;
    std::vector<std::string> words = SplitCommandLine(lpCmdLine);
    if (words.empty())
        return 2;
    std::string program;
    if (UINT error = FindProgram(words[0], &program))
        return error;
    std::string dir = CurrentHostDir();
    if (!isDirectory(dir))
        return 3;

    std::vector<std::string> args{program};
    for (size_t i = 1; i < words.size(); ++i)
        args.push_back(TranslateArgument(words[i]));

    int pid = 0;
    if (int err = SpawnChild(program, args, childEnvironment(nCmdShow, dir), dir, &pid))
        return errorOfStart(err, program);
    if (isShowForChild(nCmdShow))
        CurrentBackend().ApplyShowToChild(pid, nCmdShow);
    return static_cast<UINT>(32 + pid % (65536 - 32));
}
