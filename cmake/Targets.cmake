function(academy_target_options target)
  target_compile_options(${target} PRIVATE ${ACADEMY_WARNINGS} ${ACADEMY_SAN_FLAGS})
  target_link_options(${target} PUBLIC ${ACADEMY_SAN_FLAGS})
endfunction()

# Every executable gets the engine and the global allocation operators.
function(academy_executable name)
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:engine_newdelete>)
  target_link_libraries(${name} PRIVATE engine)
  academy_target_options(${name})
endfunction()
