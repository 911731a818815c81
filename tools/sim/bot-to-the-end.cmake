# One level played by the greedy bot to a result popup: the victory popup, or the game-over
# popup reached through the last-chance popup's end-game button. Anything else fails: a
# stuck board, a refused move, a sanitizer report, any other line of the simulator.
# Usage: cmake -DSIM=path -DLEVEL=n -DSCRIPT=bot-to-the-end.txt -P bot-to-the-end.cmake
execute_process(COMMAND ${SIM} --level ${LEVEL} --seed 1 ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REGEX MATCHALL "\"popups\":\\[[^]]*\\]" popups "${out}")
list(LENGTH popups dumps)
set(first "")
set(second "")
if(dumps GREATER 0)
  list(GET popups 0 first)
endif()
if(dumps GREATER 1)
  list(GET popups 1 second)
endif()
set(missing_button "button: no button showing the picture 'shop/end_game.png'")
string(FIND "${err}" "${missing_button}" at)
string(REGEX REPLACE "[^\n]*${missing_button}[^\n]*\n?" "" other "${err}")
if(first MATCHES "\"victory\"" AND rc EQUAL 2 AND at GREATER -1 AND other STREQUAL "")
  message(STATUS "level ${LEVEL}: victory")
elseif(first MATCHES "\"lastChance\"" AND second MATCHES "\"gameOver\"" AND rc EQUAL 0 AND err STREQUAL "")
  message(STATUS "level ${LEVEL}: game over")
else()
  message(FATAL_ERROR "level ${LEVEL}: no result popup (exit ${rc})\n${err}\npopups: ${popups}")
endif()
