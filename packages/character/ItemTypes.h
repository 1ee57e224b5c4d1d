#pragma once
// The item types of the game, read from the content file items/items.json; the order of the
// weapons in the file is the switching order.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "packages/character/ItemType.h"

namespace character {

class ItemTypes {
 public:
  // The item types of the content folders (items/items.json), read on first use and kept
  // until the content folders change or their cache is cleared (eng::Content::Generation), so
  // that asking every frame touches no file. A bad file is logged (file, item and field
  // named) and leaves no item types, so pickups give nothing until it is fixed.
  static const ItemTypes& Content();

  // Parses a document; raises SceneDataError naming `file`, the item and the field.
  static ItemTypes Parse(const nlohmann::json& doc, const std::string& file);

  const ItemType* Find(const std::string& name) const;
  const std::vector<ItemType>& all() const { return items_; }

 private:
  std::vector<ItemType> items_;
};

}  // namespace character
