#pragma once
// A UI binding to a public handler: target object, component class, handler name and an
// optional integer argument, as scene data writes it:
//   {"target": {"ref": 4}, "component": "MainMenu", "handler": "PlayButtonEvent"}
//   {"target": {"ref": 9}, "component": "LevelSelect", "handler": "SelectLevel", "arg": 2}
#include <string>

#include "engine/core/FieldCodec.h"

namespace eng {

struct HandlerBinding {
  Ref<GameObject> target;
  std::string component;
  std::string handler;
  int argument = 0;
  bool hasArgument = false;

  // Calls the handler; a missing target, component or handler is logged. Errors escaping the
  // handler are logged too (the handler ends, the game goes on). True when it was called.
  bool Invoke() const;
};

template <>
struct FieldCodec<HandlerBinding> {
  static void Load(HandlerBinding& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const HandlerBinding& v);
  static void Copy(HandlerBinding& d, const HandlerBinding& s, CopyContext& ctx);
};

}  // namespace eng
