#pragma once
// Draws the mesh renderers under its object (its own included) in one draw per texture and
// lighting instead of one draw each: put on the root of a car or a character made of separate
// pieces. Members are the opaque mesh renderers that are on and not static; their colours,
// tiling, offset, gloss and emission are baked into a part-merged mesh (PartMesh) that follows every member's
// own pose each frame, so wheels turn and weapons swing without a rebuild. The merged meshes are
// made again when the members, a member's mesh or its material change. The render system draws
// a group when a camera (or the sun's shadow) would draw one of its members, and refreshes it
// when a renderer is made under it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PartMesh.h"

namespace eng {

class DrawGroup : public Component {
 public:
  struct Draw {
    PartMesh mesh;
    MaterialRef material;                  // the members' texture and lighting; the rest is in the vertices
    std::vector<Ref<MeshRenderer>> parts;  // part i of the mesh
  };

  void OnEnable() override { Refresh(); }
  void OnDisable() override { Release(); }
  void OnDestroy() override { Release(); }

  // Brings the members and the merged meshes up to date; cheap when nothing changed. Members
  // that left (switched off, moved out from under the object, see-through now) are drawn on
  // their own again.
  void Refresh();
  const std::vector<std::unique_ptr<Draw>>& draws() const { return draws_; }
  long long refreshedFrame = -1;  // the render system's note: refreshed in this frame
  long long drawnStamp = -1;      // the render system's note: listed in this draw list

 private:
  // A member as it was merged: what its part of the mesh was made from.
  struct Member {
    MeshRenderer* renderer;
    const Mesh* mesh;
    const Material* material;
    Color color;
    Vec2 tiling;
    Texture2D* texture;
    bool lit;
    float glossiness;
    Vec2 offset;
    float emission;
    bool operator==(const Member&) const = default;
  };
  void Release();
  std::vector<Member> CurrentMembers();
  std::vector<Member> members_;
  std::vector<Ref<MeshRenderer>> marked_;  // renderers whose group_ points here
  std::vector<std::unique_ptr<Draw>> draws_;
};

}  // namespace eng
