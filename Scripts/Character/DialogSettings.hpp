// DialogSettings.hpp: what a level sets on a piece that speaks: whether it does, its bubble's side, its line.
#pragma once

#include <string>
#include <string_view>

#include "Scripts/Extensions/LocalizationTable.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// A base of the pieces with a speech bubble (the characters and the follower): the same fields under the same
/// names in their scene files, meaning the same in both.
class DialogSettings {
public:
    /// The bubble goes this long after the line shows, with DialogTimeLimit.
    static constexpr float dialogTimeLimitSeconds = 5.0f;
    /// Where the speech bubble sits from the speaker's position.
    static constexpr engine::Vector3 rightBubbleOffset{7.0f, 3.0f, 9.0f};
    static constexpr engine::Vector3 leftBubbleOffset{-6.0f, 3.0f, 9.0f};

    bool Dialog = false;
    bool IsDialogRight = false;
    LocalizationTable DialogLocalizationTable = LocalizationTable::MainTable;
    std::string DialogLocalizationKey;
    /// The key gets "_" and the level piece of the scene name ("_07") appended.
    bool DialogLocalizationKeyWithMapID = false;
    /// The bubble goes dialogTimeLimitSeconds after the line shows.
    bool DialogTimeLimit = false;

    /// Adds these fields, in this order, to a speaker's own.
    template <class Speaker>
    static void describeDialog(engine::Fields<Speaker>& f) {
        f("Dialog", &Speaker::Dialog)("IsDialogRight", &Speaker::IsDialogRight)(
            "DialogLocalizationTable", &Speaker::DialogLocalizationTable)(
            "DialogLocalizationKey", &Speaker::DialogLocalizationKey)(
            "DialogLocalizationKeyWithMapID", &Speaker::DialogLocalizationKeyWithMapID)(
            "DialogTimeLimit", &Speaker::DialogTimeLimit);
    }

    /// The line's key in the named scene: DialogLocalizationKey, with "_" and the scene's level piece appended
    /// when DialogLocalizationKeyWithMapID (nothing more than "_" where the name has no level piece).
    std::string dialogKeyIn(std::string_view sceneName) const;
};

}  // namespace sixrealms
