// citybake RECIPE -o OUT_DIR [--report FILE] [--map FILE.png] [--content DIR]
// Bakes a level recipe into the level scene, its navigation data, a report and a map picture.
#include <unistd.h>

#include <iostream>
#include <string>

#include "engine/core/Registry.h"
#include "tools/citybake/Bake.h"

#ifndef CITYGAME_CONTENT_DIR
#define CITYGAME_CONTENT_DIR "content"
#endif

namespace {

// The drawing and physics modules provide MeshRenderer and BoxCollider. Where this build has
// none yet, plain data holders with the same names and fields let the templates load; a real
// class, when present, is registered first and is the one used.
struct MeshRendererData : eng::Component {
  std::string mesh = "box";
  eng::Color color;
};
struct BoxColliderData : eng::Component {
  eng::Vec3 center;
  eng::Vec3 size = eng::Vec3::One();
  bool isTrigger = false;
};

void RegisterMissingVisualClasses() {
  auto& r = eng::ClassRegistry::Instance();
  if (!r.Find("MeshRenderer"))
    eng::RegisterComponentClass<MeshRendererData>("MeshRenderer", [](eng::ClassBuilder<MeshRendererData>& c) {
      c.Field("mesh", &MeshRendererData::mesh);
      c.Field("color", &MeshRendererData::color);
    });
  if (!r.Find("BoxCollider"))
    eng::RegisterComponentClass<BoxColliderData>("BoxCollider", [](eng::ClassBuilder<BoxColliderData>& c) {
      c.Field("center", &BoxColliderData::center);
      c.Field("size", &BoxColliderData::size);
      c.Field("isTrigger", &BoxColliderData::isTrigger);
    });
}

const char* kUsage =
    "usage: citybake RECIPE -o OUT_DIR [--report FILE] [--map FILE.png] [--content DIR]\n"
    "  writes OUT_DIR/levels/NAME.json (the level scene) and its navigation data\n";

}  // namespace

int main(int argc, char** argv) {
  citybake::BakeOptions o;
  o.contentDir = CITYGAME_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "-o" || a == "--out") ok = value(o.outDir);
    else if (a == "--report") ok = value(o.reportFile);
    else if (a == "--map") ok = value(o.mapFile);
    else if (a == "--content") ok = value(o.contentDir);
    else if (a == "-h" || a == "--help") { std::cout << kUsage; return 0; }
    else if (!a.empty() && a[0] == '-') { std::cerr << "citybake: unknown option " << a << "\n" << kUsage; return 2; }
    else if (o.recipe.empty()) o.recipe = a;
    else { std::cerr << "citybake: only one recipe at a time\n" << kUsage; return 2; }
    if (!ok) { std::cerr << "citybake: " << a << " needs a value\n" << kUsage; return 2; }
  }
  if (o.recipe.empty() || o.outDir.empty()) { std::cerr << kUsage; return 2; }
  o.progress = isatty(STDERR_FILENO) != 0;
  RegisterMissingVisualClasses();
  return citybake::RunBake(o, std::cout, std::cerr);
}
