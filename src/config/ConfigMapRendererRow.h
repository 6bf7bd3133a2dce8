#pragma once
// The columns shared by both lighting tables: fog and light colours as HTML colour codes
// without the leading "#", the light's intensity, and the theme's materials for the floor,
// the walls, the wall tops and the pillars (asset keys; empty keeps the map template's own).

#include <string>

#include "config/RowFields.h"

namespace Core {

struct ConfigMapRendererRow {
    int id = 0;
    std::string fog_color;
    std::string light_color;
    float light_intensity = 0;
    std::string ground_material;
    std::string wall_material;
    std::string wall_top_material;
    std::string prop_material;

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("fog_color", fog_color);
        f.Read("light_color", light_color);
        f.Read("light_intensity", light_intensity);
        f.Read("ground_material", ground_material);
        f.Read("wall_material", wall_material);
        f.Read("wall_top_material", wall_top_material);
        f.Read("prop_material", prop_material);
    }
};

}  // namespace Core
