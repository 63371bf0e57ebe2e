// DialogSettings.cpp: the key of a speaker's line.
#include "Scripts/Character/DialogSettings.hpp"

#include "Scripts/Scenes/LevelProgressionX.hpp"

namespace sixrealms {

std::string DialogSettings::dialogKeyIn(std::string_view sceneName) const {
    std::string key = DialogLocalizationKey;
    if (DialogLocalizationKeyWithMapID) key += "_" + LevelProgressionX::sceneLevelPiece(sceneName);
    return key;
}

}  // namespace sixrealms
