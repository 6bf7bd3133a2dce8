#pragma once
// The columns shared by both lighting tables: fog and light colours as HTML colour codes
// without the leading "#", and the light's intensity.

#include <string>

#include "config/RowFields.h"

namespace Core {

struct ConfigMapRendererRow {
    int id = 0;
    std::string fog_color;
    std::string light_color;
    float light_intensity = 0;

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("fog_color", fog_color);
        f.Read("light_color", light_color);
        f.Read("light_intensity", light_intensity);
    }
};

}  // namespace Core
