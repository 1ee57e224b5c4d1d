// citybake RECIPE -o OUT_DIR [--report FILE] [--map FILE.png] [--content DIR]
// Bakes a level recipe into the level scene, its navigation data, a report and a map picture.
#include <unistd.h>

#include <iostream>
#include <string>

#include "engine/core/Registry.h"
#include "tools/citybake/Bake.h"

#ifndef CITYGAME_CONTENT_DIR
// Used when the build defines no directory; --content replaces either one.
#define CITYGAME_CONTENT_DIR "content"
#endif

namespace {

const char* kUsage =
    "usage: citybake RECIPE -o OUT_DIR [--report FILE] [--map FILE.png] [--content DIR]\n"
    "  writes OUT_DIR/levels/NAME.json (the level scene) and its navigation data\n";

}  // namespace

int main(int argc, char** argv) {
  citybake::BakeOptions o;
  o.contentDir = CITYGAME_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, so the loop does not
    // read it again. The value is not examined: in "-o --map", "--map" becomes the output
    // directory. At the end of the line it returns false and leaves `out` unchanged.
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
    else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "citybake: unknown option " << a << "\n" << kUsage;
      // Command line errors exit with 2, while asking for help exits with 0.
      return 2;
    } else if (o.recipe.empty()) o.recipe = a;
    else {
      std::cerr << "citybake: only one recipe at a time\n" << kUsage;
      return 2;
    }
    if (!ok) {
      std::cerr << "citybake: " << a << " needs a value\n" << kUsage;
      return 2;
    }
  }
  if (o.recipe.empty() || o.outDir.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // Off when stderr goes to a file or a pipe.
  o.progress = isatty(STDERR_FILENO) != 0;
  return citybake::RunBake(o, std::cout, std::cerr);
}
