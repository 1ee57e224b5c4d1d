// The game's own car, pedestrian, traffic and effect templates with one field swapped for a value
// they cannot use: each is refused with one error naming the file, the object and the field,
// where before it loaded and left cars thrown away, undrivable or unwreckable and pedestrians
// that never move or never fall.
#include <cctype>
#include <fstream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "support/GameContentFixture.h"

namespace {

// One row of the table: a single edit to one template and the error it must cause. The members are
// bare pointers, so the text they point to has to outlive the tests. Literals do, and so does
// kLongName, which is defined above the table and is therefore built before the row that takes its
// c_str().
struct Swap {
  // Also becomes the test's name once other characters are turned into underscores, so two rows
  // must still differ after that.
  const char* what;
  const char* name;     // the template, as data names it
  // Components are addressed by their place in the array, so reordering them in a template means
  // changing the rows here.
  const char* pointer;  // JSON pointer into the template file
  // This text is parsed as JSON, so a string value carries its own quotes, as "cars/van" does in
  // the last row.
  const char* value;    // JSON text, or nullptr to remove the entry
  // Either Component.field, or the word field with a quoted name, as for the object's own
  // position, id, name and tag, or for a component whose needed neighbour was removed.
  const char* field;    // what the error names as the field
  const char* message;  // and what it says of it
};

// A name (or tag) one character longer than the limit. Every copy of a template carries its own
// name: a 10 MiB name in the traffic node, placed 578 times in level 3, took 6 GB.
const std::string kLongName = "\"" + std::string(201, 'N') + "\"";

// Sedan components: 0 Rigidbody, 2 VehicleControl, 3 AIVehicle, 4 Health; its wheels are the
// objects 11 to 14, the car itself is 10. Shopper: 2 NavMeshAgent, 3 CharacterMover, 4 Health.
const Swap kSwaps[] = {
    {"car mass 0", "cars/sedan", "/components/0/mass", "0", "Rigidbody.mass", "at least 0.01"},
    {"car mass negative", "cars/sedan", "/components/0/mass", "-1350", "Rigidbody.mass", "at least 0.01"},
    {"car mass 1e-30", "cars/sedan", "/components/0/mass", "1e-30", "Rigidbody.mass", "at least 0.01"},
    {"wheel radius 0", "cars/sedan", "/components/2/wheelRadius", "0", "VehicleControl.wheelRadius", "at least 0.05"},
    {"wheel radius 1e30", "cars/sedan", "/components/2/wheelRadius", "1e30", "VehicleControl.wheelRadius", "at most 5"},
    {"no wheels", "cars/sedan", "/components/2/carWheels", nullptr, "VehicleControl.carWheels.frontRight",
     "a car needs four wheels"},
    {"negative torque", "cars/sedan", "/components/2/maxTorque", "-320", "VehicleControl.maxTorque", "above 0"},
    {"torque 1e30", "cars/sedan", "/components/2/maxTorque", "1e30", "VehicleControl.maxTorque", "at most 100000"},
    {"negative speed limit", "cars/sedan", "/components/2/speedLimit", "-30", "VehicleControl.speedLimit", "above 0"},
    {"final drive 0", "cars/sedan", "/components/2/finalDrive", "0", "VehicleControl.finalDrive", "above 0"},
    {"no gears", "cars/sedan", "/components/2/gears", "[]", "VehicleControl.gears", "at least one forward gear"},
    {"a gear of 0", "cars/sedan", "/components/2/gears", "[3.3, 0, 1.5]", "VehicleControl.gears[1]", "above 0"},
    {"idle above the top", "cars/sedan", "/components/2/idleRPM", "7000", "VehicleControl.idleRPM",
     "idleRPM < peakRPM <= maxRPM"},
    {"shift up above the top", "cars/sedan", "/components/2/shiftUpRPM", "9000", "VehicleControl.shiftUpRPM",
     "shiftUpRPM <= maxRPM"},
    {"suspension 1e30", "cars/sedan", "/components/2/suspensionStiffness", "1e30", "VehicleControl.suspensionStiffness",
     "at most 1000"},
    {"negative suspension", "cars/sedan", "/components/2/suspensionRestLength", "-0.35",
     "VehicleControl.suspensionRestLength", "at least 0.01"},
    {"roll influence 1e30", "cars/sedan", "/components/2/rollInfluence", "1e30", "VehicleControl.rollInfluence",
     "at most 1"},
    {"four wheels, one object", "cars/sedan", "/components/2/carWheels",
     R"({"frontRight": {"ref": 11}, "frontLeft": {"ref": 11}, "backRight": {"ref": 11}, "backLeft": {"ref": 11}})",
     "VehicleControl.carWheels.frontLeft", "is also the frontRight wheel"},
    {"the car as its own wheel", "cars/sedan", "/components/2/carWheels/backLeft", R"({"ref": 10})",
     "VehicleControl.carWheels.backLeft", "a wheel must be an object below the car"},
    {"car health 0", "cars/sedan", "/components/4/maxHealth", "0", "Health.maxHealth", "above 0"},
    {"car health negative", "cars/sedan", "/components/4/maxHealth", "-5", "Health.maxHealth", "above 0"},
    {"status 99", "cars/sedan", "/components/3/vehicleStatus", "99", "AIVehicle.vehicleStatus",
     "expected a vehicle status (one of 0, 1, 2, 3), got 99"},
    {"a car without a body", "cars/sedan", "/components/0", nullptr, "field 'VehicleControl'",
     "a car needs a Rigidbody"},
    {"a car at 1e30", "cars/sedan", "/position", "[1e30, 0, 0]", "field 'position'", "beyond the world limit"},
    {"an id of 2^64 - 1", "cars/sedan", "/id", "18446744073709551615", "field 'id'",
     "expected an id from 0 to 9223372036854775807"},
    {"a negative id", "cars/sedan", "/id", "-1", "field 'id'", "expected an id from 0"},
    {"a reference to -1", "cars/sedan", "/components/2/crashSound", R"({"ref": -1})", "VehicleControl.crashSound",
     "expected a reference"},
    {"agent speed negative", "pedestrians/shopper", "/components/2/speed", "-1.6", "NavMeshAgent.speed", "above 0"},
    {"agent speed 1e30", "pedestrians/shopper", "/components/2/speed", "1e30", "NavMeshAgent.speed", "at most 100"},
    {"agent acceleration 0", "pedestrians/shopper", "/components/2/acceleration", "0", "NavMeshAgent.acceleration",
     "above 0"},
    {"no area to walk", "pedestrians/shopper", "/components/2/areaMask", "0", "NavMeshAgent.areaMask",
     "no area to walk on"},
    {"no agent", "pedestrians/shopper", "/components/2", nullptr, "field 'CharacterMover'",
     "needs a NavMeshAgent on its object"},
    {"pedestrian health 0", "pedestrians/shopper", "/components/4/maxHealth", "0", "Health.maxHealth", "above 0"},
    {"lane width 1e30", "city/traffic_node", "/components/1/widthDistance", "1e30", "TrafficNode.widthDistance",
     "at most 100"},
    {"a rocket whose blast is a car", "effects/rocket", "/components/0/explosionEffect", R"("cars/sedan")",
     "Rocket.explosionEffect", "'cars/sedan' is not an effect"},
    {"a node name of 201 characters", "city/traffic_node", "/name", kLongName.c_str(), "field 'name'",
     "a name of 201 characters is longer than 200 characters"},
    {"a node tag of 201 characters", "city/traffic_node", "/tag", kLongName.c_str(), "field 'tag'",
     "a tag of 201 characters is longer than 200 characters"},
    {"a car whose blast is a car", "cars/sedan", "/components/9/blast", R"("cars/van")", "CarExplosionFX.blast",
     "'cars/van' is not an effect"},
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside Swap. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const Swap& s, std::ostream* os) { *os << s.what; }

// The content fixture already brings in GoogleTest's Test base, so only the parameter interface is
// added; TestWithParam would bring in a second Test.
class BadTemplateFieldsTest : public testsupport::GameContentTest, public ::testing::WithParamInterface<Swap> {};

// Edits the shipped template in memory, writes the result under the same relative path, then loads
// it by name and checks the error's text.
TEST_P(BadTemplateFieldsTest, IsRefusedNamingTheFileAndTheField) {
  const Swap& s = GetParam();
  std::string relative = std::string("templates/") + s.name + ".json";
  // A missing or malformed shipped file throws here, outside the try below, and fails the test
  // instead of passing for a refusal.
  nlohmann::json j = nlohmann::json::parse(std::ifstream(std::string(CITYGAME_CONTENT_DIR) + "/" + relative));
  nlohmann::json::json_pointer at(s.pointer);
  // Only a removal needs the entry to exist. A swap may set a field the template leaves out,
  // because the assignment below creates a missing key.
  ASSERT_TRUE(j.contains(at) || s.value) << s.pointer << " is not in " << relative;
  if (s.value) {
    j[at] = nlohmann::json::parse(s.value);
  } else {
    // A pointer cannot erase its own target, so the removal goes through the parent. For
    // /components/0 the parent is an array and the last token, the text 0, becomes an index; the
    // later components then move down by one. For /components/2/carWheels the parent is an object
    // and the token is the key.
    nlohmann::json& parent = j[at.parent_pointer()];
    if (parent.is_array()) parent.erase(std::stoul(at.back()));
    else parent.erase(at.back());
  }
  std::string file = WriteContent(relative, j.dump(1));
  // Cleared after the write and before the load, so that a copy cached earlier cannot answer in
  // place of the edited file.
  eng::Content::ClearCache();
  try {
    // Both calls sit inside the try, so a refusal counts whichever of them raises it. An exception
    // of another type is not caught and fails the test.
    eng::TemplateRef::Named(s.name).Get().Prototype();
    ADD_FAILURE() << "the template loaded";
  } catch (const eng::SceneDataError& e) {
    std::string m = e.what();
    // rfind with position 0 can match only at the very start, so the message must begin with the
    // path of the written file.
    EXPECT_EQ(m.rfind(file, 0), 0u) << m;
    EXPECT_NE(m.find(s.field), std::string::npos) << m;
    EXPECT_NE(m.find(s.message), std::string::npos) << m;
  }
}

// The generator below names each test after its row, so one row can be run by itself with a
// filter.
INSTANTIATE_TEST_SUITE_P(Swaps, BadTemplateFieldsTest, ::testing::ValuesIn(kSwaps),
                         [](const ::testing::TestParamInfo<Swap>& i) {
                           std::string n;
                           // GoogleTest wants letters, digits and underscores in these names: "car
                           // mass 1e-30" becomes car_mass_1e_30. The cast is needed because
                           // isalnum is undefined for negative char values.
                           for (char c : std::string(i.param.what))
                             n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

// The shipped templates themselves pass every check.
class ShippedTemplatesTest : public testsupport::GameContentTest {};

// Runs the same load on unedited files. The list includes every template the table edits, so a
// row's refusal can be put down to its swap and not to a fault already in the file.
TEST_F(ShippedTemplatesTest, EveryCarPedestrianNodeAndRocketLoads) {
  for (const char* name : {"cars/sedan", "cars/compact", "cars/van", "pedestrians/shopper", "pedestrians/pensioner",
                           "pedestrians/office_worker", "effects/rocket", "city/traffic_node"})
    EXPECT_NO_THROW(eng::TemplateRef::Named(name).Get().Prototype()) << name;
}

}  // namespace
