/*
 * Builds road scenes in code on top of the engine fixture: each test gets a new scene, and the
 * helpers put boxes, drivable cars and road networks into it. Nodes and junctions are placed first
 * and wired afterwards with Link and Ways, so a ring can close on a node made later. AICar takes
 * its pose from two placed nodes and builds on Car, while Drive feeds a car its input and steps
 * the engine itself.
 */
#pragma once
// Small worlds for the car tests: flat ground, cars built in code the way the car templates are
// built (a Rigidbody and box collider on the root, four wheel objects, the physics control), and
// rings of traffic nodes.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/AIVehicle.h"
#include "packages/traffic/JunctionController.h"
#include "packages/traffic/TrafficNode.h"
#include "packages/traffic/VehicleControl.h"
#include "support/EngineFixture.h"

namespace testsupport {

class TrafficTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
  }

  // The box is 1 thick and centred half a unit down, which puts its top at y = 0.
  eng::GameObject* Ground(float size = 400) {
    eng::GameObject* g = scene->CreateGameObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<eng::BoxCollider>()->size = {size, 1, size};
    return g;
  }

  eng::GameObject* Wall(const eng::Vec3& at, const eng::Vec3& size) {
    eng::GameObject* w = scene->CreateGameObject("Wall");
    w->transform().SetPosition(at);
    w->AddComponent<eng::BoxCollider>()->size = size;
    return w;
  }

  // A compact car: 1000 kg, 1.8 x 0.8 x 4.2 body, wheels 0.85 to the side and 1.4 fore and aft.
  traffic::VehicleControl* Car(const eng::Vec3& at, float headingDeg = 0, float mass = 1000) {
    eng::GameObject* car = scene->CreateGameObject("Car");
    car->tag = "Vehicle";
    car->transform().SetPositionAndRotation(at, eng::Quat::Euler(0, headingDeg, 0));
    auto* body = car->AddComponent<eng::Rigidbody>();
    body->mass = mass;
    auto* box = car->AddComponent<eng::BoxCollider>();
    box->size = {1.8f, 0.8f, 4.2f};
    // With a height of 0.8 this centre makes the body span 0.05 to 0.85 above the root, just clear
    // of the wheel objects at local y = 0.
    box->center = {0, 0.45f, 0};
    // Names, spots and carWheels share one order, so a change to one list has to be made in the
    // others.
    const char* names[4] = {"WheelFR", "WheelFL", "WheelBR", "WheelBL"};
    const eng::Vec3 spots[4] = {{0.85f, 0, 1.4f}, {-0.85f, 0, 1.4f}, {0.85f, 0, -1.4f}, {-0.85f, 0, -1.4f}};
    eng::GameObject* wheels[4];
    for (int i = 0; i < 4; ++i) {
      wheels[i] = scene->CreateGameObject(names[i], &car->transform());
      wheels[i]->transform().SetLocalPosition(spots[i]);
    }
    auto* control = car->AddComponent<traffic::VehicleControl>();
    control->carWheels = {wheels[0], wheels[1], wheels[2], wheels[3]};
    return control;
  }

  traffic::AIVehicle* AICar(eng::GameObject& from, eng::GameObject& to, traffic::LaneSide side) {
    eng::Vec3 a = from.transform().position(), b = to.transform().position();
    // Height is dropped to keep the heading level: from (0, 0, 0) to (10, 3, 0) gives (1, 0, 0), a
    // heading of 90. The two nodes must differ in x or z, or there is no direction to face.
    eng::Vec3 dir = eng::Vec3{b.x - a.x, 0, b.z - a.z}.Normalized();
    float heading = eng::YawDegrees(dir);
    traffic::VehicleControl* control = Car({a.x, 0.6f, a.z}, heading);
    auto* ai = control->gameObject().AddComponent<traffic::AIVehicle>();
    ai->currentNode = &from;
    ai->nextNode = &to;
    ai->laneSide = side;
    return ai;
  }

  eng::GameObject* Node(const std::string& name, const eng::Vec3& at, float width = 2.5f) {
    eng::GameObject* n = scene->CreateGameObject(name);
    n->transform().SetPosition(at);
    n->AddComponent<traffic::TrafficNode>()->widthDistance = width;
    return n;
  }

  eng::GameObject* Junction(const std::string& name, const eng::Vec3& at) {
    eng::GameObject* j = scene->CreateGameObject(name);
    j->transform().SetPosition(at);
    j->AddComponent<traffic::JunctionController>();
    return j;
  }

  // Writes this node's side alone; the neighbours need calls of their own, so a ring of three
  // takes three.
  static void Link(eng::GameObject& node, eng::GameObject* previous, eng::GameObject* next) {
    auto* n = node.GetComponent<traffic::TrafficNode>();
    n->previousNode = previous;
    n->nextNode = next;
  }
  static void Ways(eng::GameObject& junction, std::vector<eng::GameObject*> ways) {
    auto* j = junction.GetComponent<traffic::JunctionController>();
    j->wayCount = static_cast<int>(ways.size());
    // There are four slots, so a caller may pass at most four ways. With two, way1 and way2 are
    // set and the other slots keep what they had.
    eng::Ref<eng::GameObject>* slots[4] = {&j->way1, &j->way2, &j->way3, &j->way4};
    for (size_t i = 0; i < ways.size(); ++i) *slots[i] = ways[i];
  }

  // Heading in degrees: 0 along +z, 90 along +x (turned right).
  static float Heading(const eng::GameObject& o) {
    eng::Vec3 f = o.transform().forward();
    return eng::YawDegrees(f);
  }

  void Drive(traffic::VehicleControl& car, traffic::DriveInput input, float seconds) {
    // At 0.02 s a frame, 1.5 s makes 75 frames. Rounding keeps a product that lands just under a
    // whole number from losing a frame.
    int frames = static_cast<int>(std::lround(seconds * 50));
    for (int i = 0; i < frames; ++i) {
      car.SetDriveInput(input);
      Step(1, 0.02f);
    }
  }

  eng::Scene* scene = nullptr;
};

}  // namespace testsupport
