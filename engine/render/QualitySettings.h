#pragma once
// Drawing quality choices the game makes at run time.

namespace eng {

enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

struct QualitySettings {
  // Enable and ForceEnable filter every mipmapped texture anisotropically where the device
  // offers it (textures make no choice of their own); Disable (the default) does not.
  static AnisotropicFiltering anisotropicFiltering;
  // The anisotropy the textures use now: 1 when off or not offered, else up to 16.
  static float MaxAnisotropy();
};

}  // namespace eng
