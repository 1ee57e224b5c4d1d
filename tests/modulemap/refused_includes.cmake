# The module map's include check on a made-up tree: a package that includes a Bullet or GL header,
# an engine header that brings Bullet in, an engine module's internal header or a module not on
# its line is refused, with its line of the map and each include in the message; a package that
# keeps to the engine's public headers passes, and so does an engine module using its own
# internal header.
#   cmake -DCHECK=<cmake/CheckIncludes.cmake> -DWORK=<scratch folder> -P refused_includes.cmake
set(root "${WORK}/tree")
file(REMOVE_RECURSE "${root}")
file(WRITE "${root}/engine/physics/internal/BulletAccess.h" "#pragma once\n#include <btBulletDynamicsCommon.h>\n")
file(WRITE "${root}/engine/physics/RaycastVehicle.h" "#pragma once\n#include <BulletDynamics/Vehicle/btRaycastVehicle.h>\n")
file(WRITE "${root}/engine/physics/Physics.h" "#pragma once\n#include <vector>\n#include \"engine/core/Math.h\"\n")
file(WRITE "${root}/engine/core/Math.h" "#pragma once\n#include <cmath>\n")
file(WRITE "${root}/engine/physics/PhysicsWorld.cpp" "#include \"engine/physics/internal/BulletAccess.h\"\n")
file(WRITE "${root}/engine/render/Mesh.cpp" "#include <GLES3/gl3.h>\n#include \"engine/physics/internal/BulletAccess.h\"\n")
file(WRITE "${root}/packages/minimap/Bad.cpp"
     "#include <btBulletDynamicsCommon.h>\n"
     "#include <GLES3/gl3.h>\n"
     "#include \"engine/physics/RaycastVehicle.h\"\n"
     "#include \"engine/physics/internal/BulletAccess.h\"\n"
     "#include \"packages/traffic/VehicleControl.h\"\n")
file(WRITE "${root}/packages/minimap/Good.cpp"
     "#include <vector>\n#include <unistd.h>\n#include <nlohmann/json.hpp>\n#include \"engine/physics/Physics.h\"\n")

function(check name module allowed libraries line files expect_pass)
  list(TRANSFORM files PREPEND "${root}/")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DMODULE=${module}" "-DALLOWED=${allowed}" "-DLIBRARIES=${libraries}"
                          "-DMAPLINE=${line}" "-DROOT=${root}" "-DFILES=${files}" "-DSTAMP=${WORK}/${name}.stamp"
                          -P ${CHECK}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(expect_pass AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: refused, but its includes are allowed:\n${err}")
  elseif(NOT expect_pass AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: passed, but its includes are not allowed")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

check(good packages/minimap engine "" "packages/minimap    engine" "packages/minimap/Good.cpp" TRUE)
check(engine engine "" "Bullet;Recast;SDL;GL;stb" "engine              ; Bullet, Recast, SDL, GL, stb"
      "engine/physics/PhysicsWorld.cpp" TRUE)
check(traffic packages/traffic engine "Bullet" "packages/traffic    engine; Bullet"
      "engine/physics/RaycastVehicle.h" TRUE)

check(bad packages/minimap engine "" "packages/minimap    engine" "packages/minimap/Bad.cpp" FALSE)
message(STATUS "the refusal reads:\n${err}")
foreach(wanted
    "packages/minimap: its line in the module map (CMakeLists.txt)"
    "    packages/minimap    engine\n"
    "packages/minimap/Bad.cpp: includes <btBulletDynamicsCommon.h>, a header of Bullet"
    "packages/minimap/Bad.cpp: includes <GLES3/gl3.h>, a header of GL"
    "packages/minimap/Bad.cpp: includes \"engine/physics/RaycastVehicle.h\", which brings in Bullet"
    "packages/minimap/Bad.cpp: includes \"engine/physics/internal/BulletAccess.h\", internal to engine/physics"
    "packages/minimap/Bad.cpp: includes \"packages/traffic/VehicleControl.h\", of a module not on the line")
  string(FIND "${err}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the refusal does not say \"${wanted}\":\n${err}")
  endif()
endforeach()

# One engine module may not use another's internal header.
check(render engine "" "Bullet;Recast;SDL;GL;stb" "engine              ; Bullet, Recast, SDL, GL, stb"
      "engine/render/Mesh.cpp" FALSE)
string(FIND "${err}" "engine/render/Mesh.cpp: includes \"engine/physics/internal/BulletAccess.h\", internal to engine/physics" at)
if(at LESS 0)
  message(FATAL_ERROR "the refusal of another module's internal header does not say so:\n${err}")
endif()
