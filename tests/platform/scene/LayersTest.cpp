/*
 * Checks the table that maps layer numbers to names in both directions. The table is reached
 * through static calls and outlives a single test, so the fixture resets it before and after;
 * otherwise a name registered by one test would change the outcome of the next.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Layers.h"

using namespace nk;

namespace {

class LayersTest : public ::testing::Test {
protected:
    LayersTest() { Layers::ResetForTests(); }
    ~LayersTest() override { Layers::ResetForTests(); }
};

TEST_F(LayersTest, TheEngineNamesItsOwnLayersAndTheGameNamesTheRest) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Wall"), -1) << "the engine names no game layer";
    EXPECT_EQ(Layers::LayerToName(8), "");

    EXPECT_TRUE(Layers::Register(8, "Wall"));
    EXPECT_TRUE(Layers::Register(31, "Last"));
    EXPECT_TRUE(Layers::Register(8, "Wall")) << "naming a layer again as it is named";
    EXPECT_EQ(Layers::NameToLayer("Wall"), 8);
    EXPECT_EQ(Layers::LayerToName(31), "Last");

    // A reset drops the game's names but must bring back the engine's own, such as Default at 0.
    Layers::ResetForTests();
    EXPECT_EQ(Layers::NameToLayer("Wall"), -1);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
}

TEST_F(LayersTest, RefusedNamesLeaveTheTableAsItWasAndSayWhy) {
    ASSERT_TRUE(Layers::Register(8, "Wall"));
    struct Case {
        int layer;
        const char* name;
        const char* why;
    };
    // Layers 3, 32 and -1 fall outside the range a game may name. The remaining rows are in range
    // but have an empty name, a name held by another layer, or a layer already named otherwise.
    const Case cases[] = {
        {3, "Fence", "only layers 8-31"},  {32, "Fence", "only layers 8-31"},
        {-1, "Fence", "only layers 8-31"}, {9, "", "needs a name"},
        {9, "Wall", "layer 8's"},          {9, "Default", "layer 0's"},
        {8, "Fence", "is named \"Wall\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.name);
        // A fresh capture per case keeps an earlier refusal's message from satisfying a later
        // check.
        LogCapture log;
        EXPECT_FALSE(Layers::Register(c.layer, c.name));
        EXPECT_TRUE(log.Contains(c.why));
    }
    EXPECT_EQ(Layers::NameToLayer("Wall"), 8);
    EXPECT_EQ(Layers::NameToLayer("Fence"), -1);
    EXPECT_EQ(Layers::LayerToName(9), "");
    EXPECT_EQ(Layers::LayerToName(3), "");
}

}  // namespace
