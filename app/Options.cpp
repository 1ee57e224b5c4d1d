/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * words once from left to right; an option either sets a flag or takes the next word, and numbers,
 * sizes and quality levels are checked before they are stored. The first wrong word ends the walk
 * with a message in ParseResult::error, while the options read before it keep their values.
 * Nothing is printed or opened here: the caller acts on the error, and a file name is passed on as
 * typed.
 */
#include "app/Options.h"

#include <cstdio>

#include "app/Numbers.h"

#include <stdexcept>

namespace app {

std::string Usage() {
  // Written by hand apart from the parser, so a new option or a changed default has to be entered
  // here as well as in ParseOptions.
  return "usage: citygame [options]\n"
         "  --headless          run without a window (the default when there is no display)\n"
         "  --data-dir DIR      folder for preferences and screenshots (default: the per-user data folder)\n"
         "  --content DIR       content folder (default: this build's content/)\n"
         "  --seed N            seed of the random stream (default 1)\n"
         "  --scene INDEX       build index of the first scene (default 0, the menu)\n"
         "  --seconds S         end the run after S seconds of game time\n"
         "  --frame-dt DT       frame time of headless runs in seconds (default 1/60)\n"
         "  --autoplay          let the bot play the level (exit 0 won, 1 lost, 3 out of time; default 900 s)\n"
         "  --level-file FILE   start on this scene file instead of a build index (test levels)\n"
         "  --script FILE       run a scenario file (see docs/scenarios.md); exit code 1 if an expectation fails\n"
         "  --screenshot FILE   write a PNG of what the main camera sees when the run ends\n"
         "  --report S          every S seconds print a line of what the player's view shows (the hero,\n"
         "                      driving and the dial, GET IN, the hook and its target, the pause panel)\n"
         "  --quality LEVEL     drawing quality: low, high or auto (software renderers get low;\n"
         "                      default: the \"quality\" preference, else auto)\n"
         "  --window WxH        window size in pixels, e.g. 1560x720 for a 19.5:9 phone (default 1280x720)\n"
         "  --help              show this text\n"
         "SIGTERM or SIGINT ends any run at the end of the frame with exit 130.\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Starts at the first word, so the caller passes the arguments without the program name, which
  // would be refused as an unknown option.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the word after the option and moves the outer loop past it, since i is captured by
    // reference. The word is taken even if it looks like an option: "--script --headless" makes
    // the script "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Help does not end the walk, so a wrong word after it still produces an error.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return r;
    } else if (a == "--script") {
      if (!value(o.script)) return r;
    } else if (a == "--level-file") {
      if (!value(o.levelFile)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--seed") {
      long long n = 0;
      if (!value(v)) return r;
      // The sign is tested before the cast, because -1 as a uint64_t would become a huge seed.
      if (!ParseWholeInteger(v, n) || n < 0) {
        r.error = "--seed needs a non-negative integer, got '" + v + "'";
        return r;
      }
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--scene") {
      long long n = 0;
      if (!value(v)) return r;
      if (!ParseWholeInteger(v, n) || n < 0) {
        r.error = "--scene needs a build index (0 or more), got '" + v + "'";
        return r;
      }
      o.scene = static_cast<int>(n);
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return r;
      // Zero is accepted and stays distinct from an unset option, which leaves the optional empty.
      if (!ParseWholeDouble(v, s) || s < 0) {
        r.error = "--seconds needs a number of seconds (0 or more), got '" + v + "'";
        return r;
      }
      o.seconds = s;
    } else if (a == "--frame-dt") {
      double s = 0;
      if (!value(v)) return r;
      // Zero is refused because such frames would never move the game time on; 1 itself is
      // allowed.
      if (!ParseWholeDouble(v, s) || s <= 0 || s > 1) {
        r.error = "--frame-dt needs seconds in (0, 1], got '" + v + "'";
        return r;
      }
      o.frameDt = static_cast<float>(s);
    } else if (a == "--report") {
      double s = 0;
      if (!value(v)) return r;
      if (!ParseWholeDouble(v, s) || s <= 0) {
        r.error = "--report needs seconds above 0, got '" + v + "'";
        return r;
      }
      o.report = s;
    } else if (a == "--quality") {
      if (!value(v)) return r;
      if (v == "auto") o.quality = 0;
      else if (v == "low") o.quality = 1;
      else if (v == "high") o.quality = 2;
      else {
        r.error = "--quality needs low, high or auto, got '" + v + "'";
        return r;
      }
    } else if (a == "--window") {
      if (!value(v)) return r;
      int w = 0, h = 0;
      char x = 0, rest = 0;
      // Exactly three conversions must succeed: "1560x720" gives 3, "1560" gives 1, and
      // "1560x720p" gives 4 because the last %c catches the extra letter. Both limits are
      // inclusive.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 320 || h < 240 || w > 8192 ||
          h > 8192) {
        r.error = "--window needs a size such as 1560x720 (320x240 to 8192x8192), got '" + v + "'";
        return r;
      }
      o.window = std::make_pair(w, h);
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace app
