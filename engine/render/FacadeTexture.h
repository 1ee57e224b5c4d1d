#pragma once
// "builtin:facade": the city's one texture, a facade atlas that buildings and every other part of
// the city share, so a whole area of the city still merges into one static batch.
//
// Layout: kFacadeStyles bands stacked down the atlas, one per kind of building (FacadeStyle),
// each kFacadeFloors storeys tall and kFacadeBays bays across. A box face's texture v starts at 0
// on its top edge, so both kinds of storey hang from the top of their band: the upper storeys
// run down from the band's first pixel row (up to kFacadeFloors - 1 of them), and the ground
// storey (shop fronts, doors, loading doors, a lobby) is the band's last pixel rows, reached
// upwards by a negative tiling from the band's end. So a box of B bays and F upper storeys of
// style s takes the tiling [B / kFacadeBays, F / kFacadeRows] and the offset [0, s /
// kFacadeStyles]; its ground-storey box the tiling [B / kFacadeBays, -1 / kFacadeRows] and the
// offset [0, (s + 1) / kFacadeStyles]. The four corner texels are plain wall (white), so a part
// with the tiling [0, 0] and no offset reads as its plain colour.
//
// The alpha channel is the night mask: 0 on panes that are lit after dark (about two windows in
// five, every shop window), 1 elsewhere. The lit program adds the scene's window light there when
// the scene's lights are on (RenderSettings::lightsOn).
#include <memory>

namespace eng {

class Texture2D;

enum class FacadeStyle {
  Classic,     // framed windows with sills and blinds; shop windows and doors below
  OldTown,     // tall narrow windows between shutters; arched doors and small shop windows
  Glass,       // a curtain wall of glass and spandrel bands; a glass lobby below
  Industrial,  // ribbed panels under a strip of high windows; roller-shutter loading doors
};

constexpr int kFacadeBays = 4;
constexpr int kFacadeFloors = 16;  // storeys per style band, the ground storey included
constexpr int kFacadeStyles = 4;
constexpr int kFacadeRows = kFacadeFloors * kFacadeStyles;  // storeys down the whole atlas

std::shared_ptr<Texture2D> MakeFacadeTexture();

}  // namespace eng
