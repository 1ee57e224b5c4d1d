#pragma once
// "builtin:facade": the city's one texture, a facade atlas that buildings and every other part of
// the city share, so a whole area of the city still merges into one static batch.
//
// Layout: kFacadeBays bays across. A box face's texture v starts at 0 on its top edge, so both
// kinds of storey hang from v = 0: the upper storeys run down from the first pixel row (up to
// kFacadeFloors - 1 of them, framed windows with sills, some blinds down), and the shop-front
// storey (glass, doors in every other bay, a sign band) is the last pixel rows, reached upwards
// by a negative tiling. So a box of B bays and F upper storeys takes the tiling
// [B / kFacadeBays, F / kFacadeFloors], and the ground-storey box [B / kFacadeBays,
// -1 / kFacadeFloors]. The four corner texels are plain wall (white), so a part with the tiling
// [0, 0] reads as its plain colour.
#include <memory>

namespace eng {

class Texture2D;

constexpr int kFacadeBays = 4;
constexpr int kFacadeFloors = 16;

std::shared_ptr<Texture2D> MakeFacadeTexture();

}  // namespace eng
