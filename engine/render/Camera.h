#pragma once
// A perspective camera: looks along its object's +z, draws into the screen or a render texture.
// The main camera is the one on the object tagged "MainCamera", else the first enabled one.
#include "engine/core/Component.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

namespace eng {

enum class CameraClear { Sky, SolidColor, DepthOnly };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;  // cameras draw in increasing depth
  Color backgroundColor{0.55f, 0.7f, 0.88f, 1};
  CameraClear clearFlags = CameraClear::Sky;
  RenderTexture* targetTexture = nullptr;  // nullptr: the screen

  static Camera* main();

  // Pixel size of what it draws into.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Mat4::Scale({1,1,-1}) * inverse(world pose): our +z forward becomes GL's -z.
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;
  // Kept from the last call while the pose, the fields and the aspect are unchanged: the
  // visibility asked for between passes needs it for every renderer asked about.
  Frustum frustum() const;
  // Window pixel (origin top-left) of a world point; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& p) const;

 private:
  struct FrustumKey {
    const Transform* pose;
    uint32_t poseChange;
    float fieldOfView, nearClipPlane, farClipPlane, aspect;
    bool operator==(const FrustumKey&) const = default;
  };
  mutable bool frustumKept_ = false;
  mutable FrustumKey frustumKey_{};
  mutable Frustum frustum_;
};

}  // namespace eng
