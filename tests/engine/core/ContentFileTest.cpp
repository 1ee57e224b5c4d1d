// Content files are read only when they are regular files: a pipe, a device or a folder in a
// content file's place is an error naming the path at once (a pipe opened for reading would
// block the game until someone writes to it).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/ContentFile.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMeshAsset.h"
#include "support/EngineFixture.h"

namespace {

class ContentFileTest : public testsupport::EngineTest {};

TEST_F(ContentFileTest, OnlyRegularFilesAreRead) {
  std::string pipe = dataDir + "/pipe.json", folder = dataDir + "/folder.json", plain = dataDir + "/plain.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  std::ofstream(plain) << "{}";
  struct Case {
    std::string path;
    const char* message;
  };
  for (const Case& c : {Case{pipe, "not a regular file (a pipe)"}, Case{folder, "not a regular file (a folder)"},
                        Case{"/dev/zero", "not a regular file (a device or socket)"},
                        Case{dataDir + "/missing.json", "cannot open the file (No such file or directory)"}}) {
    std::string bytes, error;
    EXPECT_FALSE(eng::ReadContentFile(c.path, 1 << 20, bytes, error)) << c.path;
    EXPECT_EQ(error, c.path + ": " + c.message);
  }
  std::string bytes, error;
  EXPECT_TRUE(eng::ReadContentFile(plain, 1 << 20, bytes, error)) << error;
  EXPECT_EQ(bytes, "{}");
  EXPECT_FALSE(eng::ReadContentFile(plain, 1, bytes, error));
  EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
}

// The loaders that once blocked on a pipe: a template and a navigation mesh.
TEST_F(ContentFileTest, APipeInPlaceOfATemplateOrANavigationMeshIsAnErrorNamingIt) {
  std::filesystem::create_directories(dataDir + "/templates");
  std::string templateFile = dataDir + "/templates/piped.json", meshFile = dataDir + "/piped.navmesh";
  ASSERT_EQ(::mkfifo(templateFile.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(meshFile.c_str(), 0600), 0);
  eng::Content::SetRoots({dataDir});
  try {
    eng::TemplateRef::Named("piped").Get().Prototype();
    ADD_FAILURE() << "a pipe was read as a template";
  } catch (const eng::SceneDataError& e) {
    EXPECT_NE(std::string(e.what()).find(templateFile + ": not a regular file (a pipe)"), std::string::npos)
        << e.what();
  }
  std::string error;
  EXPECT_EQ(eng::NavMeshAsset::Load(meshFile, error), nullptr);
  EXPECT_EQ(error, meshFile + ": not a regular file (a pipe)");
}

}  // namespace
