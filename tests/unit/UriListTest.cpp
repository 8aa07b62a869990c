// The text/uri-list of a drop, as file managers write it, and the URIs the drag source of the
// end-to-end tests writes.
#include <gtest/gtest.h>

#include "platform/backend/x11/UriList.h"

using win16::x11::FileUriOfPath;
using win16::x11::LocalPathsOfUriList;

namespace {

struct UriCase {
    std::string list;
    std::vector<std::string> paths;
};

TEST(UriList, LocalPathsOfDrops)
{
    const UriCase cases[] = {
        {"file:///tmp/a.txt\r\nfile:///tmp/b.txt\r\n", {"/tmp/a.txt", "/tmp/b.txt"}},
        {"file:///tmp/a.txt\nfile:///tmp/b.txt", {"/tmp/a.txt", "/tmp/b.txt"}},
        {"file:///tmp/with%20space/caf%C3%A9.txt\r\n", {"/tmp/with space/caf\xC3\xA9.txt"}},
        {"file:///tmp/100%25.txt", {"/tmp/100%.txt"}},
        {"file:///tmp/bad%2.txt\r\nfile:///tmp/bad%zz", {"/tmp/bad%2.txt", "/tmp/bad%zz"}},
        {"file://localhost/etc/hosts", {"/etc/hosts"}},
        {"FILE://LOCALHOST/etc/hosts", {"/etc/hosts"}},
        {"file://thishost/etc/hosts", {"/etc/hosts"}},
        {"file://elsewhere/etc/hosts\r\nfile:///etc/passwd", {"/etc/passwd"}},
        {"file:/etc/hosts", {"/etc/hosts"}},
        {"# a comment\r\nhttp://example.org/x\r\nfile:///a\r\n", {"/a"}},
        {"file:///a\r\n\r\n\r\nfile:///b\r\n", {"/a", "/b"}},
        {std::string("file:///a\0", 10), {"/a"}},  // some sources end the list with a NUL
        {"file:///nul%00inside\r\nfile:///ok", {"/ok"}},
        {"file://", {}},
        {"", {}},
    };
    for (const UriCase& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(LocalPathsOfUriList(c.list, "thishost"), c.paths);
    }
}

TEST(UriList, FileUrisRoundTrip)
{
    EXPECT_EQ(FileUriOfPath("/tmp/a b/caf\xC3\xA9%.txt"), "file:///tmp/a%20b/caf%C3%A9%25.txt");
    for (const char* path : {"/plain/Name-1_2.~x", "/a b/#hash?/\\back", "/\x01\x7F\xFF"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LocalPathsOfUriList(FileUriOfPath(path) + "\r\n", ""), std::vector<std::string>{path});
    }
}

}  // namespace
