#pragma once
// A folder whose files are named from outside (a downloaded catalogue, a URL's path): turns
// such a name into a path under the folder and refuses every name that could lead out of it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nk {

class ContentFolder {
public:
    explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // A plain relative path: '/'-separated parts, none of them empty, "." or "..", with no
    // backslash, colon or control character (names that mean another place on some system).
    // False with the reason in `error` otherwise.
    static bool IsPlainRelativePath(std::string_view relative, std::string& error);

    // root/relative, or nothing with the reason in `error` when `relative` is not plain or
    // one of its parts that already exists under the root is a symbolic link, which could
    // point anywhere.
    std::optional<std::filesystem::path> Resolve(std::string_view relative,
                                                 std::string& error) const;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace nk
