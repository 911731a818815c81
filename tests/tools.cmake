# Tests of the tools beside the game. A tool keeps everything but its main() in a static
# library named <tool>_core so that its tests can link it.
foreach(tool levels assetgen sim)
  set(extra)
  if(TARGET ${tool}_core)
    list(APPEND extra ${tool}_core)
  endif()
  if(tool STREQUAL "sim" AND TARGET game)
    list(APPEND extra game)
  endif()
  # The level checker's tutorial model is compared with the real level scene.
  if(tool STREQUAL "levels" AND TARGET sim_core)
    list(APPEND extra sim_core)
  endif()
  pq_test_dir(tools/${tool} ${extra})
endforeach()

# The balance report plays levels, so its tests link the game through it.
if(TARGET levels_balance)
  pq_test_dir(tools/balance levels_balance)
endif()
