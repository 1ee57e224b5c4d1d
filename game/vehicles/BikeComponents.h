#pragma once
// On the root of a two-wheeler. A two-wheeler is boarded and ridden as a car is (its handlebar
// is the door handle, the saddle the seat, its rider the driver figure), so it carries the car's
// parts and everything that looks for a car's parts (boarding, traffic, wrecks, impacts) finds
// them; the boarding check also records it as the two-wheeler touched last.
#include "game/vehicles/CarComponents.h"

namespace game {

class BikeComponents : public CarComponents {};

}  // namespace game
