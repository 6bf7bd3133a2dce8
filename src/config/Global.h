#pragma once
// The game's tuning record (the single row of the "Global" table) and the process-wide
// constants and shared objects that go with it.

#include <memory>
#include <string>
#include <vector>

#include "config/RowFields.h"
#include "platform/math/Color.h"

namespace nk {
class Material;
}

namespace Core {

struct Global {
    std::vector<int> random_map;  // level ids drawn from once the configured levels run out
    std::string reward_enemy;     // template of the fleeing bonus enemy of the waves
    int beat_back_distance = 0;
    float beat_back_speed = 0;
    float normal_enemy_idle_time = 0;
    float boss_enemy_idle_time = 0;
    float view_mesh_height = 0;
    int fail_timer = 0;
    int skin_base_price = 0;
    int skin_upper_price = 0;
    int skin_ad_money = 0;
    float skin_progress_up = 0;
    int complete_ad_rate = 0;
    int intersitial_ad_interval = 0;

    void Read(RowFields& f);

    // Scratch text shared by the file paths and report ids; main thread only.
    static std::string StringBuilder;
    static inline const std::string TEXT_SUFFIX = ".typ";
    static inline const std::string USER_SAVE_PATH = "data";
    static inline const std::string CACHE_MSG_PATH = "fail";
    static inline const std::string CACHE_AUDIO_PATH = "audio";
    // Set by the panel manager once its material has loaded.
    static std::shared_ptr<nk::Material> GrayMaterial;
    static constexpr nk::Color DisableColor{96 / 255.f, 96 / 255.f, 96 / 255.f, 1.f};
    // The tuning row; set when the "Global" table has loaded (to the defaults when it has
    // no readable row).
    static std::shared_ptr<const Global> Instance;
};

}  // namespace Core
