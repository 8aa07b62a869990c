// Where the programs of one session meet. The last component is a hash, not the home path and
// display name themselves, so that "<dir>/<pid>.sock" stays well inside the 108 bytes a unix
// socket path may have.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Dos.h"
#include "Session.h"
#include "platform/backend/Backend.h"

namespace win16 {
namespace {

struct Cached {
    std::string key;
    std::string dir;
};

Cached& cached()
{
    static Cached* c = new Cached;
    return *c;
}

uint64_t fnv1a(const std::string& s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A directory of ours, made if missing. Anything else at that place (another user's directory,
// a symbolic link, a file) is refused: the session's sockets and locks must not be reachable by
// others.
bool ownDirectory(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "win16: cannot create the session directory %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        std::fprintf(stderr, "win16: %s is not a directory of this user; running outside the session\n",
                     path.c_str());
        return false;
    }
    if ((st.st_mode & 0077) != 0)
        chmod(path.c_str(), 0700);
    return true;
}

std::string homeKey()
{
    const std::string& home = Win16Home();
    std::string key = home;
    if (char* real = realpath(home.c_str(), nullptr)) {
        key = real;
        std::free(real);
    }
    return key;
}

}  // namespace

std::string SessionDir()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && runtime[0] == '/' ? runtime : "/tmp";
    std::string key = homeKey() + '\n' + CurrentBackend().DisplayName();
    Cached& c = cached();
    if (c.key == base + '\n' + key)
        return c.dir;
    c.key = base + '\n' + key;
    c.dir.clear();

    std::string top = base + "/win16-" + std::to_string(getuid());
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, fnv1a(key));
    std::string dir = top + "/" + hash;
    if (ownDirectory(top) && ownDirectory(dir))
        c.dir = dir;
    return c.dir;
}

}  // namespace win16
