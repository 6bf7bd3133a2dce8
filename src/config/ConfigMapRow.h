#pragma once
// The columns shared by both map tables of the A/B test, so level code can treat the
// group's row alike whichever table it came from.

#include <string>

#include "config/RowFields.h"

namespace Core {

struct ConfigMapRow {
    int id = 0;       // map id, as named by a level's node_ids
    std::string res;  // asset key of the map's object template
    int money = 0;    // paid for clearing the node
    int score = 0;
    int renderer_id = 0;  // row of the lighting tables

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("res", res);
        f.Read("money", money);
        f.Read("score", score);
        f.Read("renderer_id", renderer_id);
    }
};

}  // namespace Core
