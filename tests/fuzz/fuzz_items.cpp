// The item types file (weapons, ammunition, armour, health).
#include "engine/core/JsonText.h"
#include "fuzz/FuzzSupport.h"
#include "packages/character/ItemTypes.h"

// Input bytes become text, then JSON, then item types; malformed JSON and bad item data count as
// ordinary rejections, while other exceptions escape and end the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEngine();
  try {
    character::ItemTypes::Parse(eng::ParseJsonText(fuzzsupport::AsText(data, size), "items/items.json"),
                                "items/items.json");
  } catch (const eng::JsonTextError&) {
  } catch (const eng::SceneDataError&) {}
  return 0;
}
