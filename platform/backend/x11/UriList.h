// The text/uri-list of a drop: which host files it names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win16::x11 {

// The local paths of the file: URIs in the list (lines separated by CRLF or LF, '#' lines are
// comments), percent-decoded. Only URIs without a host, or for "localhost" or `hostName`, are
// local; others are left out.
std::vector<std::string> LocalPathsOfUriList(std::string_view list, std::string_view hostName);

// A path as a file:// URI, percent-encoding everything but unreserved characters and '/'.
std::string FileUriOfPath(std::string_view path);

}  // namespace win16::x11
