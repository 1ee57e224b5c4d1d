#pragma once
// Scene access as game code uses it: the active scene, the build list's size, and scene changes
// at the end of the frame.
namespace eng {

class Scene;

class SceneManager {
 public:
  static void LoadScene(int buildIndex);  // at the end of the frame
  static int GetActiveSceneBuildIndex();
  static int sceneCountInBuildSettings();
  static Scene* activeScene();
};

}  // namespace eng
