#pragma once
// The player's whole persistent state: identity and A/B groups, balances, the position in
// the level chain, health and skins. Saved as one compact JSON object whose members carry
// these names, in this order. The balances' "curDict" keys are currency types in decimal,
// written plainly ("1"); any decimal form reads ("01"), and when two keys name the same
// type the first one counts and the other is dropped with a warning.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "progress/Currency.h"
#include "progress/LocalDateTime.h"

namespace Core {

// The first A/B group (`abType`): which map table the profile plays.
enum class ABType { A = 4, B = 5 };

// A fresh record holds a new profile's progress (level 1, node 1, skin 1 owned and worn), so a
// save that lacks one of these members still starts where a new player would.
class User {
public:
    std::string Uid;
    std::optional<std::string> Token;  // never set by the game: saved as null
    int abType = 0;
    bool IsA = false;  // second A/B flag: the lighting variant
    ::Core::Currency Currency;
    int Level = 1;
    int Node = 1;
    int RandomLevel = 0;  // 0 while no random level has started
    int RandomCount = 0;
    int RandomNode = 0;
    int TempMoney = 0;  // banked by the finished nodes of the current level
    int TempScore = 0;
    int Health = 0;
    int skin = 1;
    std::vector<int> unlockSkins = {1};  // in the order they were obtained
    float skinProgress = 0;              // full at 1; kept within 0..1 (see SkinProgressIn)
    LocalDateTime CreateTime;
    LocalDateTime LastLoginTime;
    // The highest configured level reached (the level select lists 1 to it); a save from
    // before it knows only its Level, which counts as reached too (see HighestLevel).
    int MaxLevel = 1;
    bool TutorialDone = false;  // the first level's hints have been followed through

    // `value` as a skin progress: within 0..1, and none for a NaN. Past 1 the bar is full and
    // the next step unlocks; a save or tuning far outside it would otherwise never come back.
    static float SkinProgressIn(float value);
    // The highest level reached: MaxLevel, or Level when that is further.
    int HighestLevel() const { return std::max(MaxLevel, Level); }

    const std::string& UserName() const;
    void SetUserName(std::string name) { userName = std::move(name); }

    std::string ToJson() const;
    // Members are matched by name. Missing and null ones keep a fresh record's value and
    // unknown ones are ignored, with a warning for each of these kinds naming them, and
    // `repaired` (when given) says whether there was any. Nothing, and `error` says why, when
    // the text is not a profile (bad JSON or a member of the wrong kind).
    static std::optional<User> FromJson(const std::string& text, std::string& error,
                                        bool* repaired = nullptr);

private:
    std::optional<std::string> userName;
};

}  // namespace Core
