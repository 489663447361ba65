# Runs the game headless on the showcase scene and checks that a PNG came out.
file(REMOVE ${OUT})
execute_process(COMMAND ${RUNNER} --headless --frames 20 --scene RenderShowcase --screenshot ${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "runner exited with ${rc}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
file(READ ${OUT} head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${OUT} is not a PNG")
endif()
