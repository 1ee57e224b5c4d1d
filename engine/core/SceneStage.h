#pragma once
// The order in which the scene systems run. Every scene gets one system per registered stage and
// calls each hook (see SceneSystem) in the order below; no two systems share a stage.
namespace eng {

enum class SceneStage : int {
  // Steps the rigid bodies and reports contacts (Simulate); first, so later stages see this step's poses.
  Physics,
  // Culls and draws the cameras (UpdateVisibility, Render, EndOfFrame); it shares no hook with
  // physics, and comes before everything that only runs in LateUpdate.
  Render,
  // Evaluates the animators (LateUpdate) on the parameters the frame's game code just set.
  Animation,
  // Moves the navigation agents and obstacles (LateUpdate), after the animators as it always has.
  Navigation,
  // Routes pointer input to the interface (ProcessInput) and draws it (DrawInterface).
  Interface,
  // Smooths the drawn character bodies (LateUpdate) after the animators posed them.
  BodySmoothing,
  // Lays the aim pose over the animated, smoothed body (LateUpdate).
  AimPose,
  // Mixes and plays the audio sources (LateUpdate) once every object has moved this frame.
  Audio,
  // Advances the ad provider on real time (LateUpdate), whichever scene is running.
  Ads,
  // Puts the ad overlay into the scene (LateUpdate) once the ad provider shows something this frame.
  AdsOverlay,
};

}  // namespace eng
