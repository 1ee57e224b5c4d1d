/*
 * Turns theme JSON into a checked CityTheme, or raises CityDataError at the first problem found.
 * Load resolves the content name and reads the text, then Parse builds a line index and the JSON
 * tree from that same text. A ThemeReader converts the values, and each of its methods takes the
 * value with its dotted path, so that a failure can be traced back to a line. Template and rule
 * names are looked up during the read, so those rules must already be registered when a theme is
 * parsed.
 */
#include "packages/city/CityTheme.h"

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/ContentFile.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/JsonText.h"
#include "packages/city/CityRuleRegistry.h"
#include "packages/city/JsonLines.h"

namespace city {
namespace {

// Borrows the file name and the line index by reference, so both must outlive the reader; Parse
// keeps all three within one call.
struct ThemeReader {
  const std::string& file;
  const JsonLines& lines;

  // Never returns, which lets callers use a value straight after its check without an else branch.
  // The path serves twice: as the key for the line lookup and as the field name in the message.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw CityDataError(file + ":" + std::to_string(lines.LineOf(path)) + ": field '" + path + "': " + what);
  }
  eng::Vec3 ReadVec3(const nlohmann::json& j, const std::string& path) const {
    if (!j.is_array() || j.size() != 3 || !eng::IsStorableFloat(j[0]) || !eng::IsStorableFloat(j[1]) ||
        !eng::IsStorableFloat(j[2]))
      Fail(path, "expected [x, y, z], got " + eng::ShortDump(j));
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  }
  // Accepts either an object whose sole key is "euler" or a four-number array. The array is
  // normalized, so [0, 0, 0, 2] gives the same rotation as [0, 0, 0, 1].
  eng::Quat ReadRotation(const nlohmann::json& j, const std::string& path) const {
    if (j.is_object() && j.size() == 1 && j.contains("euler"))
      return eng::Quat::Euler(ReadVec3(j["euler"], path + ".euler"));
    if (j.is_array() && j.size() == 4) {
      float q[4];
      for (int k = 0; k < 4; ++k) {
        if (!eng::IsStorableFloat(j[k]))
          Fail(path, "expected [x, y, z, w] or {\"euler\": [x, y, z]}, got " + eng::ShortDump(j));
        q[k] = j[k].get<float>();
      }
      return eng::Quat{q[0], q[1], q[2], q[3]}.Normalized();
    }
    Fail(path, "expected [x, y, z, w] or {\"euler\": [x, y, z]}, got " + eng::ShortDump(j));
  }
  std::string ReadString(const nlohmann::json& j, const std::string& path) const {
    if (!j.is_string()) Fail(path, "expected a string, got " + eng::ShortDump(j));
    return j.get<std::string>();
  }

  float ReadPositive(const nlohmann::json& j, const std::string& path) const {
    if (!j.is_number() || !eng::IsStorableFloat(j)) Fail(path, "expected a number of world units, got " + eng::ShortDump(j));
    float v = j.get<float>();
    // Tested on the converted float, the value that is stored, and written as a negation so that
    // NaN would fail as well.
    if (!(v > 0)) Fail(path, "must be above 0 world units, got " + eng::ShortDump(j));
    return v;
  }
  StreetProfile ReadStreet(const nlohmann::json& j) const {
    if (!j.is_object() || !j.contains("cellSize") || !j.contains("carriageway"))
      Fail("street", "expected {\"cellSize\": world units, \"carriageway\": world units}, got " + eng::ShortDump(j));
    StreetProfile s;
    // Both required keys are known to be present here, so after the loop both sizes are set and
    // can be compared whatever their order in the file.
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string p = "street." + it.key();
      if (it.key() == "cellSize") s.cellSize = ReadPositive(it.value(), p);
      else if (it.key() == "carriageway") s.carriageway = ReadPositive(it.value(), p);
      else Fail(p, "unknown street key (expected cellSize, carriageway)");
    }
    // Equal sizes fail too: a cell of 14 takes a carriageway of 9.8 but not one of 14.
    if (s.carriageway >= s.cellSize)
      Fail("street.carriageway", "the asphalt between the kerbs must be narrower than the cell (" +
                                     eng::ShortDump(j["cellSize"]) + "), got " + eng::ShortDump(j["carriageway"]));
    return s;
  }

  ThemeVisual ReadVisual(const nlohmann::json& v, const std::string& path) const {
    if (!v.is_object()) Fail(path, "a visual must be an object, got " + eng::ShortDump(v));
    ThemeVisual out;
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& k = it.key();
      std::string p = path + "." + k;
      if (k == "template") {
        out.templateName = ReadString(it.value(), p);
        // Resolving the template now reports a bad name with its line in the theme, instead of
        // later during placement.
        try {
          out.templateRef = eng::TemplateRef::Named(out.templateName);
        } catch (const eng::SceneDataError& e) { Fail(p, std::string("unknown template: ") + e.what()); }
      } else if (k == "selectionRule") {
        out.selectionRule = ReadString(it.value(), p);
        if (!SelectionRuleRegistry::Has(out.selectionRule))
          Fail(p, "no selection rule class named '" + out.selectionRule + "' is registered");
      } else if (k == "transformRule") {
        out.transformRule = ReadString(it.value(), p);
        if (!TransformRuleRegistry::Has(out.transformRule))
          Fail(p, "no transform rule class named '" + out.transformRule + "' is registered");
      } else if (k == "chance") {
        if (!it.value().is_number()) Fail(p, "expected a number in [0, 1], got " + eng::ShortDump(it.value()));
        out.chance = it.value().get<float>();
        if (out.chance < 0 || out.chance > 1)
          Fail(p, "the placement chance must lie in [0, 1], got " + eng::ShortDump(it.value()));
      } else if (k == "consume") {
        if (!it.value().is_boolean()) Fail(p, "expected true or false, got " + eng::ShortDump(it.value()));
        out.consume = it.value().get<bool>();
      } else if (k == "offset") {
        if (!it.value().is_object()) Fail(p, "expected {\"position\", \"rotation\", \"scale\"}");
        // Each offset key is optional; an absent one keeps the ThemeVisual default, which for
        // scale is one on every axis.
        for (auto o = it.value().begin(); o != it.value().end(); ++o) {
          std::string op = p + "." + o.key();
          if (o.key() == "position") out.offsetPosition = ReadVec3(o.value(), op);
          else if (o.key() == "rotation") out.offsetRotation = ReadRotation(o.value(), op);
          else if (o.key() == "scale") out.offsetScale = ReadVec3(o.value(), op);
          else Fail(op, "unknown offset key (expected position, rotation or scale)");
        }
      } else if (k == "comment") {
        // free text for the designer
      } else {
        Fail(p, "unknown visual key (expected template, offset, selectionRule, transformRule, chance, consume)");
      }
    }
    // Checked after the loop because "template" is the only required key; the other fields have
    // usable defaults.
    if (out.templateName.empty()) Fail(path, "a visual needs a \"template\"");
    return out;
  }
};

}  // namespace

CityTheme CityTheme::Parse(const std::string& text, const std::string& file) {
  // Indexed from the raw text, since the parsed tree does not carry line numbers for its values.
  JsonLines lines(text);
  ThemeReader r{file, lines};
  nlohmann::json j;
  try {
    j = eng::ParseJsonText(text, file);
  } catch (const eng::JsonTextError& e) { throw CityDataError(e.what()); }
  if (!j.is_object() || !j.contains("markers") || !j["markers"].is_object())
    r.Fail("markers", "a theme needs \"markers\": {marker name: [visuals]}");
  // Rejecting unknown keys makes a misspelt optional key such as "lightning" an error rather than
  // a setting silently lost. "name" and "comment" are accepted but not stored.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "markers" && it.key() != "name" && it.key() != "comment" && it.key() != "lighting" &&
        it.key() != "street")
      r.Fail(it.key(), "unknown theme key (expected markers, lighting, street, name, comment)");
  CityTheme theme;
  theme.file = file;
  if (j.contains("street")) theme.street = r.ReadStreet(j["street"]);
  if (j.contains("lighting")) {
    theme.lighting = r.ReadString(j["lighting"], "lighting");
    try {
      // The result is dropped on purpose: the call only proves that the template exists, and the
      // theme keeps the name.
      eng::TemplateRef::Named(theme.lighting);
    } catch (const eng::SceneDataError& e) { r.Fail("lighting", std::string("unknown template: ") + e.what()); }
  }
  for (auto it = j["markers"].begin(); it != j["markers"].end(); ++it) {
    std::string p = "markers." + it.key();
    if (!it.value().is_array()) r.Fail(p, "expected an array of visuals");
    // Creates the entry even for an empty array, so a marker listed with no visuals is still
    // present in the map.
    std::vector<ThemeVisual>& list = theme.markers[it.key()];
    // Array order is kept because "consume" depends on it. The second visual of Road_S gets the
    // path "markers.Road_S[1]", and its chance "markers.Road_S[1].chance".
    for (size_t i = 0; i < it.value().size(); ++i)
      list.push_back(r.ReadVisual(it.value()[i], p + "[" + std::to_string(i) + "]"));
  }
  return theme;
}

// Name lookup and read failures are both turned into CityDataError, so callers handle one
// exception type for bad themes.
CityTheme CityTheme::Load(const std::string& contentName) {
  std::string file;
  try {
    file = eng::Content::PathOf(contentName);
  } catch (const eng::SceneDataError& e) { throw CityDataError(e.what()); }
  std::string text, error;
  if (!eng::ReadContentFile(file, eng::kMaxJsonFileBytes, text, error)) throw CityDataError(error);
  return Parse(text, file);
}

}  // namespace city
