/*
 * Gives the shared statics their storage and fills one tuning record from a table row. Read
 * rejects nothing itself: GlobalContainer::OnFinish checks the reader's ok() afterwards and only
 * then publishes the record, so Instance is null until that table has finished.
 */
#include "config/Global.h"

namespace Core {

std::string Global::StringBuilder;
std::shared_ptr<nk::Material> Global::GrayMaterial;
std::shared_ptr<const Global> Global::Instance;

void Global::Read(RowFields& f) {
    f.Read("random_map", random_map);
    f.Read("reward_enemy", reward_enemy);
    f.Read("beat_back_distance", beat_back_distance);
    f.Read("beat_back_speed", beat_back_speed);
    f.Read("normal_enemy_idle_time", normal_enemy_idle_time);
    f.Read("boss_enemy_idle_time", boss_enemy_idle_time);
    f.Read("view_mesh_height", view_mesh_height);
    f.Read("fail_timer", fail_timer);
    f.Read("skin_base_price", skin_base_price);
    f.Read("skin_upper_price", skin_upper_price);
    f.Read("skin_ad_money", skin_ad_money);
    f.Read("skin_progress_up", skin_progress_up);
    f.Read("complete_ad_rate", complete_ad_rate);
    // The key has to match the table's spelling letter for letter; otherwise the member is not
    // found and the interval stays 0.
    f.Read("intersitial_ad_interval", intersitial_ad_interval);
}

}  // namespace Core
