#pragma once
// The player's choice of language, kept in the local file "language.typ" ("CN", "EN" or
// "TW"); without one the game follows the device. Applying a choice redraws the texts and
// the language art of everything loaded, closed panels included; texts a panel fills in code
// follow at its next opening.
//
//   Core::LanguageChoice::Save(Core::LanguageType::TW);
//   Core::LanguageChoice::Apply(Core::LanguageType::TW);

#include <string>

#include "core/LanguageType.h"

namespace Core {

class LanguageChoice {
public:
    static inline const std::string kFileName = "language";
    static inline const std::string kSuffix = ".typ";

    // None when the player has not chosen (or the file cannot be read: one warning).
    static LanguageType Saved();
    static void Save(LanguageType type);
    // Makes `type` the current language and redraws what shows a localised text or image.
    static void Apply(LanguageType type);
    // The language after `type` in the settings panel's round: CN, TW, EN.
    static LanguageType Next(LanguageType type);
};

}  // namespace Core
