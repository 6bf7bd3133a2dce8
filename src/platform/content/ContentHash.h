#pragma once
// The hash that ties a release's packages to its signed catalogue.

#include <string>
#include <string_view>

namespace nk {

// SHA-256 of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace nk
