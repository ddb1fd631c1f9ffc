# Compiling and linking are most of the time a fresh build and test run
# take, so every target compiles its sources in batches (a unity build:
# the headers a batch shares are parsed once) and links with lld where
# the compiler can use it.
option(MARROWFEN_UNITY "Compile each target's sources in batches (unity build)" ON)
# 0 puts each target's files into one batch, which shows every clash of
# file-local names a later split of the batches could meet.
set(MARROWFEN_UNITY_BATCH 16 CACHE STRING "Files per unity batch (0: the whole target)")
if(MARROWFEN_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${MARROWFEN_UNITY_BATCH})
endif()

# A file that switches the instruction set with target pragmas compiles
# alone: a header it is the first to include would otherwise have its
# inline functions compiled for that set, and used by the whole batch.
function(marrowfen_unity_exclusions)
  foreach(src ${ARGN})
    file(STRINGS ${src} pragmas REGEX "^#pragma GCC target")
    if(pragmas)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Files that define the same file-local helper or constant as another file
# of their target, kept out of the batches until the copies become one.
set(MARROWFEN_UNITY_SKIP
  src/engine/render/device/PPPone.cpp
  src/engine/render/device/Shaders.cpp
  src/engine/render/homemenu/HomeMenuOverlay.cpp
  src/formats/SurfaceTables.cpp
  src/game/actiontree/tracks/TrackTable.cpp
  src/game/anim/AnimPlayControl.cpp
  src/game/anim/AnimTrackPose.cpp
  src/game/collision/CollisionGeometry.cpp
  src/game/script/commands/CommandTables.cpp
  src/game/collision/CollisionModels.cpp
  src/game/render/VisibilityPlugins.cpp
  src/game/streaming/PedModelInfo.cpp
  src/game/streaming/StreamingLoad.cpp
  src/game/streaming/StreamingLoadConvert.cpp
  src/game/streaming/StreamingRemoval.cpp
  src/game/streaming/StreamingRequests.cpp
  src/game/streaming/StreamingUpdate.cpp
  src/game/streaming/WeaponModelInfo.cpp
  src/game/peds/AccessoryManager.cpp
  src/game/world/ColStoreLoading.cpp
  src/game/physics/Object.cpp
  src/game/physics/Physical.cpp
  src/game/physics/PhysicalRecords.cpp
  src/game/areas/PointList.cpp
  src/game/physics/Projectile.cpp
  src/game/areas/Trigger.cpp
  src/game/world/WorldProcess.cpp
  src/game/world/WorldQueries.cpp
  src/host/gx/TexCodec.cpp
  tools/writers/actiontree/SampleActionTrees.cpp
  tools/writers/formats/SampleLoadingScreens.cpp
  tools/writers/formats/SamplePlacements.cpp
  tools/writers/formats/TownMesh.cpp
  tools/writers/formats/TownModels.cpp)
foreach(src ${MARROWFEN_UNITY_SKIP})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${src})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld MARROWFEN_HAVE_LLD)
if(MARROWFEN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
