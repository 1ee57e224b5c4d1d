/*
 * Forwards scene queries and scene changes to the Engine and keeps no state itself; the build
 * index is -1 while no scene is active.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace eng {

void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestScene(buildIndex); }
int SceneManager::GetActiveSceneBuildIndex() {
  Scene* s = Engine::Get().activeScene();
  return s ? s->buildIndex() : -1;
}
int SceneManager::sceneCountInBuildSettings() { return Engine::Get().sceneCount(); }
Scene* SceneManager::activeScene() { return Engine::Get().activeScene(); }

}  // namespace eng
