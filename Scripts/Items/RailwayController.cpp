// RailwayController.cpp: what a rider reads from a railway tile.
#include "Scripts/Items/RailwayController.hpp"

namespace sixrealms {

engine::Vector2 RailwayController::firstAutorization() const {
    return Autorizations.empty() ? engine::Vector2::zero() : Autorizations.front();
}

}  // namespace sixrealms
