/*
 * Turns a relative name into a path below the root, or refuses it with a reason. The text is
 * checked first, without touching the disk; then Resolve walks the parts that exist and looks for
 * links.
 */
#include "platform/content/ContentFolder.h"

namespace nk {

bool ContentFolder::IsPlainRelativePath(std::string_view relative, std::string& error) {
    if (relative.empty()) {
        error = "an empty path";
        return false;
    }
    if (relative.front() == '/') {
        error = "'" + std::string(relative) + "' is absolute";
        return false;
    }
    for (char c : relative) {
        // The cast matters where char is signed: UTF-8 bytes would be negative and pass for
        // control characters.
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            error = "'" + std::string(relative) + "' holds a backslash, colon or control character";
            return false;
        }
    }
    size_t start = 0;
    for (;;) {
        size_t slash = relative.find('/', start);
        std::string_view part = relative.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Catches "a//b" and a trailing slash as empty parts, and "a/../b" by its middle one.
        if (part.empty() || part == "." || part == "..") {
            error = "'" + std::string(relative) + "' has an empty, '.' or '..' part";
            return false;
        }
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::filesystem::path> ContentFolder::Resolve(std::string_view relative,
                                                            std::string& error) const {
    if (!IsPlainRelativePath(relative, error)) return std::nullopt;
    std::filesystem::path path = root_;
    // For "packages/x.pak" this looks at root/packages, then root/packages/x.pak.
    for (const std::filesystem::path& part : std::filesystem::path(relative)) {
        path /= part;
        std::error_code ec;
        std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
        // Tested before `ec`, which can also be set for a missing file. Nothing below a missing
        // part can exist, so the walk ends, and names of files yet to be written still resolve.
        if (status.type() == std::filesystem::file_type::not_found) break;
        if (ec) {
            error = "cannot look at '" + path.string() + "': " + ec.message();
            return std::nullopt;
        }
        if (status.type() == std::filesystem::file_type::symlink) {
            error = "'" + std::string(relative) + "' passes through the symbolic link '" +
                    path.string() + "'";
            return std::nullopt;
        }
    }
    return root_ / std::filesystem::path(relative);
}

}  // namespace nk
