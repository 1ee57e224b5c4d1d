#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The nesting limit is counted on the text before it is parsed: brackets inside strings (and
// after escaped quotes) are text, and the limit falls exactly where the parser would meet it.
TEST(JsonTextTest, NestingIsCountedOutsideStringsUpToTheLimit) {
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  };
  const std::string deepText = std::string(300, '[');
  const Case cases[] = {
      {"128 nested arrays", Nested(128), true},
      {"129 nested arrays", Nested(129), false},
      {"129 nested objects and arrays", "{\"a\": " + Nested(128) + "}", false},
      {"brackets in a string", "{\"name\": \"" + deepText + "\"}", true},
      {"brackets after an escaped quote", "{\"name\": \"\\\"" + deepText + "\"}", true},
      {"an escaped backslash ends before the quote", "{\"a\": \"\\\\\", \"b\": " + Nested(129) + "}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.parses) {
      EXPECT_NO_THROW(eng::ParseJsonText(c.text, "t.json"));
      continue;
    }
    try {
      eng::ParseJsonText(c.text, "t.json");
      ADD_FAILURE() << "parsed";
    } catch (const eng::JsonTextError& e) {
      EXPECT_EQ(std::string(e.what()), "t.json: arrays and objects are nested deeper than 128 levels");
    }
  }
}

TEST(JsonTextTest, BadTextNamesTheFile) {
  try {
    eng::ParseJsonText("{\"a\": [1, 2}", "t.json");
    ADD_FAILURE() << "parsed";
  } catch (const eng::JsonTextError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("t.json: not valid JSON (", 0), 0u) << e.what();
  }
}

}  // namespace
