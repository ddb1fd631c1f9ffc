function(academy_target_options target)
  target_compile_options(${target} PRIVATE ${ACADEMY_WARNINGS} ${ACADEMY_FP_FLAGS} ${ACADEMY_SAN_FLAGS})
  target_link_options(${target} PUBLIC ${ACADEMY_SAN_FLAGS})
endfunction()

# A subsystem library; its name is recorded in ENGINE_LIBS of the caller.
macro(academy_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  academy_target_options(${name})
  list(APPEND ENGINE_LIBS ${name})
endmacro()

# An executable linked with the given engine libraries and the global
# allocation operators.
function(academy_executable_with name libs)
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:engine_newdelete>)
  target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,${libs}>")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  academy_target_options(${name})
endfunction()

# An executable linked with every engine library.
function(academy_executable name)
  academy_executable_with(${name} "${ENGINE_LIBS}" ${ARGN})
endfunction()
