/*
 * Checks the lookup between enum values and names through a small table specialised for Shade.
 * EnumName gives an empty name for a value the table lacks, and EnumFromName gives nullopt for an
 * unknown name.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/templates/EnumNames.h"

namespace {

// Values with gaps and one without a name, as tables written by hand have.
enum class Shade { Dark = 0, Light = 4, Unnamed = 7 };

}  // namespace

template <>
struct nk::EnumNames<Shade> {
    static constexpr std::pair<std::string_view, int> kValues[] = {{"Dark", 0}, {"Light", 4}};
};

namespace {

TEST(EnumNames, NamesAndValuesMapBothWaysAndWhatTheTableLacksMapsToNothing) {
    EXPECT_EQ(nk::EnumName(Shade::Dark), "Dark");
    EXPECT_EQ(nk::EnumName(Shade::Light), "Light");
    // Unnamed is a valid enumerator without a table row, so the lookup must go by rows and not by
    // the enum's range.
    EXPECT_EQ(nk::EnumName(Shade::Unnamed), "");
    EXPECT_EQ(nk::EnumFromName<Shade>("Dark"), Shade::Dark);
    EXPECT_EQ(nk::EnumFromName<Shade>("Light"), Shade::Light);
    EXPECT_EQ(nk::EnumFromName<Shade>("light"), std::nullopt) << "names are matched exactly";
    EXPECT_EQ(nk::EnumFromName<Shade>(""), std::nullopt);
    static_assert(nk::EnumName(Shade::Light) == "Light", "usable in constant expressions");
}

}  // namespace
