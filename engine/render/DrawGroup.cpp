/*
 * Merges the opaque, non-static mesh renderers under an object into shared draws. Refresh compares
 * a new snapshot from CurrentMembers with the one last merged, and on a difference it releases
 * everything and rebuilds. While a renderer is merged, its group_ points here; Release takes that
 * mark back.
 */
#include "engine/render/DrawGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(DrawGroup, "DrawGroup") {}

std::vector<DrawGroup::Member> DrawGroup::CurrentMembers() {
  std::vector<Member> out;
  // Static, so the pointer kept in members_ for a renderer without a material stays valid and
  // compares equal on the next call.
  static const Material kDefault;
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
    if (!r->isActiveAndEnabled() || r->gameObject().isStatic()) continue;
    const std::shared_ptr<Mesh>& mesh = r->sharedMesh();
    const Material* m = r->sharedMaterial() ? r->sharedMaterial().get() : &kDefault;
    if (!mesh || m->color.a < 1) continue;  // see-through surfaces are drawn one by one, sorted
    out.push_back({r, mesh.get(), m, m->color, m->tiling, m->mainTexture.get(), m->lit, m->glossiness, m->offset,
                   m->emission});
  }
  return out;
}

void DrawGroup::Refresh() {
  std::vector<Member> now = CurrentMembers();
  if (now == members_ && marked_.size() == now.size()) return;
  // Release empties members_, so it has to run before the new snapshot is moved in.
  Release();
  members_ = std::move(now);
  std::vector<std::vector<PartMesh::Part>> parts;
  for (const Member& m : members_) {
    size_t i = 0;
    // First fit: a full draw is passed over, so one texture and lighting can span several draws.
    while (i < draws_.size() && !(draws_[i]->material->mainTexture.get() == m.texture &&
                                  draws_[i]->material->lit == m.lit &&
                                  draws_[i]->parts.size() < PartMesh::kMaxParts))
      ++i;
    if (i == draws_.size()) {
      draws_.push_back(std::make_unique<Draw>());
      draws_.back()->material = m.material->Clone();
      draws_.back()->material->color = Color::White();
      draws_.back()->material->tiling = {1, 1};
      draws_.back()->material->glossiness = 1;
      draws_.back()->material->offset = {0, 0};
      draws_.back()->material->emission = 1;
      parts.emplace_back();
    }
    // Both lists grow together, so a renderer's index here is also its part number in the mesh.
    draws_[i]->parts.push_back(Ref<MeshRenderer>(m.renderer));
    parts[i].push_back({m.renderer->sharedMesh(), {m.color, m.tiling, m.glossiness, m.offset, m.emission}});
    m.renderer->group_ = this;
    marked_.push_back(Ref<MeshRenderer>(m.renderer));
  }
  for (size_t i = 0; i < draws_.size(); ++i) draws_[i]->mesh.Build(parts[i]);
}

void DrawGroup::Release() {
  // A renderer may be gone by now, or marked by another group, whose mark must stay.
  for (const Ref<MeshRenderer>& r : marked_)
    if (MeshRenderer* m = r.Get(); m && m->group_ == this) m->group_ = nullptr;
  marked_.clear();
  members_.clear();
  draws_.clear();
}

}  // namespace eng
