#include "game/population/CreateAI.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/population/AIContoller.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/FarObjectRemover.h"
#include "packages/traffic/TrafficNode.h"

namespace game {

eng::Ref<CreateAI> CreateAI::manager;

namespace {
constexpr float kHumanSearchRadius = 200.0f;  // world units around the spawner a candidate is drawn from
constexpr float kHumanSampleRadius = 12.0f;   // world units from a candidate to the walkable point taken
constexpr float kDropHeight = 0.5f;           // a new car falls onto its wheels from this high

// True when the bounds lie wholly outside the main camera's view volume (with no main camera
// nothing is in view).
bool OutOfView(const eng::Bounds& b) {
  eng::Camera* cam = eng::Camera::main();
  return !cam || cam->frustum().Test(b) == eng::FrustumTest::Outside;
}

// The node's collider, and the room any car set down on the node can take: its lane lies the
// width distance to the side and the longest car reaches half its length either way, so a car
// never starts with its nose or tail in view while the node itself is out of it.
bool OutOfView(const eng::Collider& c, const traffic::TrafficNode& node) {
  constexpr float kLongestCarHalf = 2.6f, kCarHeight = 2.2f;
  float reach = std::fabs(node.widthDistance) + kLongestCarHalf;
  eng::Vec3 at = node.transform().position();
  return OutOfView(c.bounds()) &&
         OutOfView(eng::Bounds::FromCenterSize(at + eng::Vec3{0, kCarHeight / 2 - kDropHeight, 0},
                                               {2 * reach, kCarHeight + 2 * kDropHeight, 2 * reach}));
}

bool TaggedAny(const eng::GameObject& o, std::initializer_list<const char*> tags) {
  for (const char* t : tags)
    if (o.CompareTag(t)) return true;
  return false;
}
}  // namespace

void CreateAI::Awake() { manager = this; }

void CreateAI::Start() {
  if (eng::GameObject* hero = gameObject().scene()->FindWithTag("Player")) player = hero;
  if (createVehicles) CreateVehicles();
  if (createHumans) CreatPedestrians();
}

// Trigger colliders are included, so nodes may be marked by triggers. The result can also hold
// colliders without a TrafficNode, which is why the callers test for one. Shuffling keeps the fill
// from favouring the order in which physics returns them.
std::vector<eng::Collider*> CreateAI::CollectNodes() const {
  std::vector<eng::Collider*> nodes =
      eng::Physics::OverlapSphere(transform().position(), worldArea, nodeMask, eng::QueryTriggerInteraction::Collide);
  ShuffleNodes(nodes);
  return nodes;
}

void CreateAI::CreateVehicles() {
  std::vector<eng::Collider*> nodes = CollectNodes();
  if (std::none_of(nodes.begin(), nodes.end(),
                   [](eng::Collider* c) { return c->gameObject().GetComponent<traffic::TrafficNode>() != nullptr; }))
    eng::Log::Warning("spawner: the traffic network is empty (no traffic node within " + std::to_string(worldArea) +
                      " units): the level has no cars");
  for (eng::Collider* c : nodes) {
    auto* node = c->gameObject().GetComponent<traffic::TrafficNode>();
    if (node && !AIContoller::manager->vehiclesPrefabs.empty() && canCreateVehicle(node->transform().position()) &&
        OutOfView(*c, *node))
      InstantiateVehicle(node->gameObject());
    // The count is checked after each node, so even a maximum of 0 may get the first car.
    if (AIContoller::manager->currentVehicles >= AIContoller::manager->maxVehicles) break;
  }
}

void CreateAI::CreateVehicle() {
  std::vector<eng::Collider*> nodes = CollectNodes();
  for (eng::Collider* c : nodes) {
    auto* node = c->gameObject().GetComponent<traffic::TrafficNode>();
    if (!node) continue;
    eng::Vec3 p = node->transform().position();
    if (farFromPlayer(p) && canCreateVehicle(p) && OutOfView(*c, *node)) {
      InstantiateVehicle(node->gameObject());
      return;
    }
  }
}

void CreateAI::InstantiateVehicle(eng::GameObject& CurrentNode) {
  AIContoller& ai = *AIContoller::manager;
  if (ai.vehiclesPrefabs.empty()) return;
  AIVehicle =
      ai.vehiclesPrefabs[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(ai.vehiclesPrefabs.size())))];
  if (!AIVehicle) return;
  eng::Transform& nodeT = CurrentNode.transform();
  eng::GameObject* car = TryInstantiate(AIVehicle, nodeT.position() + eng::Vec3{0, kDropHeight, 0});
  if (!car) return;
  AiVehicleCreated = car;
  ai.CountCarMade();
  car->name = "AIVehicle";
  if (auto* remover = car->GetComponent<traffic::FarObjectRemover>()) {
    eng::Ref<AIContoller> owner = &ai;
    if (ai.player) remover->reference = ai.player;
    remover->onRemoved = [owner](eng::GameObject&) {
      if (owner) owner->CountCarGone();
    };
  }
  auto* driver = car->GetComponent<traffic::AIVehicle>();
  if (!driver) return;  // counted, but not set up
  auto* node = CurrentNode.GetComponent<traffic::TrafficNode>();
  eng::Transform& carT = car->transform();
  if (node->mode == traffic::NodeMode::TwoWay) {
    randomWay = eng::Random::Range(1, 3);
    if (randomWay == 1) {
      driver->laneSide = traffic::LaneSide::Left;
      driver->travelStatus = traffic::TravelStatus::NextPoint;
      if (node->previousNode) carT.LookAt(node->previousNode->transform().position());
      driver->currentNode = &CurrentNode;
      driver->nextNode = node->nextNode.Get();
    } else {
      driver->laneSide = traffic::LaneSide::Right;
      driver->travelStatus = traffic::TravelStatus::PreviousPoint;
      if (node->nextNode) carT.LookAt(node->nextNode->transform().position());
      driver->currentNode = &CurrentNode;
      driver->nextNode = node->previousNode.Get();
    }
    carT.SetPosition(carT.TransformPoint({node->widthDistance, 0, 0}));
  } else {
    driver->laneSide = traffic::LaneSide::Right;
    driver->travelStatus = traffic::TravelStatus::PreviousPoint;
    if (node->nextNode) carT.LookAt(node->nextNode->transform().position());
    driver->currentNode = &CurrentNode;
    driver->nextNode = node->nextNode.Get();
    float r = eng::Random::Range(-node->widthDistance, node->widthDistance);
    carT.SetPosition(carT.TransformPoint({0.5f * r, 0, 0}));
    eng::Log::Info(eng::EnumName(node->mode));
  }
}

void CreateAI::CreatPedestrians() {
  AIContoller& ai = *AIContoller::manager;
  if (ai.humansPrefabs.empty()) return;
  // Each failed draw is cheap, but a mesh too small or crowded for the maximum at this spacing
  // would never fill: give up after a bounded number of failures and say how many stand.
  int failures = 0;
  while (ai.currentHumans < ai.maxHumans) {
    CreatePedestrian();
    if (lastHumanPlaced_) continue;
    if (++failures >= maxFailedHumanAttempts) {
      eng::Log::Info(std::to_string(ai.currentHumans) + " of " + std::to_string(ai.maxHumans) +
                     " pedestrians placed: the city has no more walkable points " +
                     std::to_string(static_cast<int>(kHumanSpacing)) + " units from every person and car");
      break;
    }
  }
}

void CreateAI::CreatePedestrian() {
  AIContoller& ai = *AIContoller::manager;
  lastHumanPlaced_ = false;
  if (ai.humansPrefabs.empty()) return;
  const eng::TemplateRef& t =
      ai.humansPrefabs[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(ai.humansPrefabs.size())))];
  CeateAIHuman(t);
}

void CreateAI::CeateAIHuman(const eng::TemplateRef& AIHuman) {
  AIContoller& ai = *AIContoller::manager;
  lastHumanPlaced_ = false;
  // The candidate is drawn in the ball round the spawner and brought down to the spawner's height
  // (the streets' level), then the walkable point near it is taken: looking only nearby keeps
  // each attempt cheap, where a search as wide as the city visits all of its mesh every time.
  eng::Vec3 offset = eng::Random::insideUnitSphere() * kHumanSearchRadius;
  eng::Vec3 candidate = transform().position() + eng::Vec3{offset.x, 0, offset.z};
  eng::NavMeshHit hit;
  if (!eng::NavMesh::SamplePosition(candidate, hit, kHumanSampleRadius, eng::NavMesh::AllAreas)) return;
  if (eng::Physics::CheckSphere(hit.position, kHumanSpacing,
                                [](const eng::Collider& c) { return TaggedAny(c.gameObject(), {"Human", "Vehicle"}); }))
    return;
  if (ai.currentHumans >= ai.maxHumans) return;
  if (!AIHuman) return;
  eng::GameObject* human = TryInstantiate(AIHuman, hit.position);
  if (!human) return;
  ai.currentHumans += 1;
  lastHumanPlaced_ = true;
  human->name = "AIHuman";
  if (auto* remover = human->GetComponent<traffic::FarObjectRemover>()) {
    eng::Ref<AIContoller> owner = &ai;
    if (ai.player) remover->reference = ai.player;
    remover->onRemoved = [owner](eng::GameObject&) {
      if (owner) owner->currentHumans -= 1;
    };
  }
}

eng::GameObject* CreateAI::TryInstantiate(const eng::TemplateRef& t, const eng::Vec3& position) {
  if (unusableTemplates_.count(t.name)) return nullptr;
  try {
    return eng::Instantiate(t, position, eng::Quat::Identity());
  } catch (const std::exception& e) {  // a template that cannot be read or built
    unusableTemplates_.insert(t.name);
    eng::Log::Error("spawner: the template '" + t.name + "' cannot be used, the streets fill without it: " + e.what());
    return nullptr;
  }
}

// Swaps each entry from the last down to index 2 with an earlier one, never with entry 0. For a,
// b, c: i = 2 can only draw 1, giving a, c, b; i = 1 then swaps with itself, as Range(1, 1) would
// be an empty range.
void CreateAI::ShuffleNodes(std::vector<eng::Collider*>& array) {
  int n = static_cast<int>(array.size());
  for (int i = n - 1; i >= 1; --i) {
    int j = i == 1 ? 1 : eng::Random::Range(1, i);
    std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
  }
}

bool CreateAI::canCreateVehicle(const eng::Vec3& nodePosition) const {
  return !eng::Physics::CheckSphere(nodePosition, offsetDistance,
                                    [](const eng::Collider& c) { return c.gameObject().CompareTag("Vehicle"); });
}

// Needs the hero found in Start. The comparison is strict, so a node at exactly 100 units is still
// too near.
bool CreateAI::farFromPlayer(const eng::Vec3& nodePosition) const {
  return eng::Distance(nodePosition, player->transform().position()) > kReplacementDistance;
}

ENG_REGISTER_COMPONENT(CreateAI, "CreateAI") {
  c.Field("worldArea", &CreateAI::worldArea);
  c.Field("nodeMask", &CreateAI::nodeMask);
  c.Field("createVehicles", &CreateAI::createVehicles);
  c.Field("createHumans", &CreateAI::createHumans);
  c.Field("AiVehicleCreated", &CreateAI::AiVehicleCreated);
  c.Field("AIVehicle", &CreateAI::AIVehicle);
  c.Field("offsetDistance", &CreateAI::offsetDistance);
  c.Field("randomWay", &CreateAI::randomWay);
  c.Field("player", &CreateAI::player);
  c.Field("maxFailedHumanAttempts", &CreateAI::maxFailedHumanAttempts);
}

}  // namespace game
