# Included by the autoplay test scripts: ka_require_every_level_won(OUTPUT WHAT) fails unless the
# autoplay's output says won=true once for every level prefab in the content and never won=false.
# The count comes from the content, so a level added or lost is noticed. Nor may a level outgrow
# the physics pools the content sizes.
function(ka_require_every_level_won output what)
  file(GLOB prefabs ${KA_LEVELS_DIR}/level_*.json)
  list(LENGTH prefabs level_count)
  string(REGEX MATCHALL "won=true" won "${output}")
  string(REGEX MATCHALL "won=false" lost "${output}")
  list(LENGTH won won_count)
  list(LENGTH lost lost_count)
  if(level_count EQUAL 0 OR NOT won_count EQUAL level_count OR NOT lost_count EQUAL 0)
    message(FATAL_ERROR "autoplay ${what}: ${won_count} levels won, ${lost_count} lost, of ${level_count} levels")
  endif()
  # Bullet's pools are sized for the levels (content/physics/world.json): no level may outgrow them.
  string(FIND "${output}" "more touching pairs than Bullet's pools" overflow)
  if(NOT overflow EQUAL -1)
    message(FATAL_ERROR "autoplay ${what}: a level outgrew Bullet's pools (content/physics/world.json)")
  endif()
  set(won_count ${won_count} PARENT_SCOPE)
endfunction()
