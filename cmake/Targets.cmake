# Target helpers: every target gets the warnings, the floating-point flags
# and (in the sanitizer build) the sanitizers.
function(marrowfen_target_options target)
  target_compile_options(${target} PRIVATE ${MARROWFEN_WARNINGS} ${MARROWFEN_FP_FLAGS} ${MARROWFEN_SAN_FLAGS})
  target_link_options(${target} PUBLIC ${MARROWFEN_SAN_FLAGS})
endfunction()

# Each tier publishes an include root that holds only its own folder
# (build/include/<tier>/<tier> -> src/<tier>), so a library sees the headers of
# its own tier and of the tiers it links, never those above it.
function(marrowfen_tier_root tier)
  set(root ${CMAKE_BINARY_DIR}/include/${tier})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${tier})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${tier} ${root}/${tier} SYMBOLIC)
  endif()
endfunction()

# A static library of a tier from the sources under the given folders
# (relative to src/, searched recursively unless FLAT is given).
#   marrowfen_library(name TIER tier DIRS dir... [FLAT dir...] [EXCLUDE regex...] LINKS lib...)
function(marrowfen_library name)
  cmake_parse_arguments(ARG "" "TIER" "DIRS;FLAT;EXCLUDE;LINKS" ${ARGN})
  set(srcs "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(dir ${ARG_FLAT})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(regex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${regex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  marrowfen_unity_exclusions(${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/include/${ARG_TIER})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  marrowfen_target_options(${name})
endfunction()

# An executable linked with libs and, unless it stays below base
# (HOST_ONLY), with the global allocation operators of the memory manager.
function(marrowfen_executable name)
  cmake_parse_arguments(ARG "HOST_ONLY" "" "SOURCES;LINKS" ${ARGN})
  if(ARG_HOST_ONLY)
    add_executable(${name} ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:base_newdelete>)
  endif()
  # The C++ library before our archives: the standard library's symbols that
  # an archive met later (GoogleTest's) still needs then come from it, not
  # from a weak copy in one of our archives' members, which would pull that
  # member and everything it needs (the movie decoder, FFmpeg) in.
  target_link_libraries(${name} PRIVATE "-Wl,--push-state,--as-needed,-lstdc++,--pop-state")
  if(NOT ARG_HOST_ONLY)
    target_link_libraries(${name} PRIVATE base)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  marrowfen_target_options(${name})
endfunction()
