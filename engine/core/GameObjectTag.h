#pragma once
// The tag of a GameObject ("Player", "Enemy", "MainCamera"). Reads like a string; assigning
// one tells the object's scene, which keeps its objects indexed by tag.
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class GameObject;

class GameObjectTag {
 public:
  explicit GameObjectTag(GameObject& owner) : owner_(owner) {}
  GameObjectTag(const GameObjectTag&) = delete;
  GameObjectTag& operator=(const GameObjectTag& other) {
    Set(other.value_);
    return *this;
  }
  GameObjectTag& operator=(std::string_view tag) {
    Set(tag);
    return *this;
  }

  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }
  operator std::string_view() const { return value_; }
  const char* c_str() const { return value_.c_str(); }
  bool empty() const { return value_.empty(); }

  friend bool operator==(const GameObjectTag& a, std::string_view b) { return a.value_ == b; }
  friend bool operator==(const GameObjectTag& a, const GameObjectTag& b) { return a.value_ == b.value_; }
  friend std::ostream& operator<<(std::ostream& out, const GameObjectTag& t) { return out << t.value_; }

 private:
  void Set(std::string_view tag);

  GameObject& owner_;
  std::string value_ = "Untagged";
};

void to_json(nlohmann::json& j, const GameObjectTag& t);

}  // namespace eng
