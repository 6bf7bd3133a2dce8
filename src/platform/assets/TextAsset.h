#pragma once
// A text asset of the catalogue: the whole file as text (tables, patches, plain data).

#include <string>

namespace nk {

struct TextAsset {
    std::string key;
    std::string text;
};

}  // namespace nk
