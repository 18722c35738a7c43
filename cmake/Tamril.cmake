# Warnings for our own code (JUCE's sources are compiled with -w). A new
# warning fails the build, so none slips in unread; a compiler we have not
# tried the code on may switch that off with -DTAMRIL_WARNINGS_AS_ERRORS=OFF.
option(TAMRIL_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)
set(TAMRIL_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(TAMRIL_WARNINGS_AS_ERRORS)
  list(APPEND TAMRIL_WARNINGS -Werror)
endif()

function(tamril_warnings target)
  target_compile_options(${target} PRIVATE ${TAMRIL_WARNINGS})
endfunction()

# Embedded data: every file under assets/ (except licences and notes) becomes
# a byte array in the generated BinaryData namespace, e.g. BinaryData::kick_png.
function(tamril_add_binary_data target)
  set(options)
  set(one NAMESPACE OUTPUT_DIR)
  set(multi FILES)
  cmake_parse_arguments(ARG "${options}" "${one}" "${multi}" ${ARGN})
  set(header "${ARG_OUTPUT_DIR}/BinaryData.h")
  set(source "${ARG_OUTPUT_DIR}/BinaryData.cpp")
  add_custom_command(
    OUTPUT "${header}" "${source}"
    COMMAND ${CMAKE_COMMAND} -DOUT_DIR=${ARG_OUTPUT_DIR} "-DFILES=${ARG_FILES}"
            -P "${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    DEPENDS ${ARG_FILES} "${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake"
    COMMENT "Embedding ${target} data"
    VERBATIM)
  add_library(${target} STATIC "${source}" "${header}")
  target_include_directories(${target} PUBLIC "${ARG_OUTPUT_DIR}")
endfunction()

# Precompiled headers. JUCE's module headers are most of what each of our
# source files parses, so every library parses them once, with the standard
# headers our code uses most, and the programs, tests and benchmarks built on
# a library reuse its copy. Only headers that never change go in here: a
# project header in a precompiled header would rebuild everything it touches.
option(TAMRIL_PRECOMPILE_HEADERS "Precompile JUCE's and the standard library's headers" ON)

set(TAMRIL_PCH_CORE
  <algorithm> <array> <atomic> <cmath> <functional> <map> <memory> <mutex> <optional> <thread> <vector>
  <juce_core/juce_core.h>
  <juce_events/juce_events.h>
  <juce_data_structures/juce_data_structures.h>
  <juce_audio_basics/juce_audio_basics.h>
  <juce_audio_formats/juce_audio_formats.h>)
set(TAMRIL_PCH_GUI
  ${TAMRIL_PCH_CORE}
  <juce_graphics/juce_graphics.h>
  <juce_gui_basics/juce_gui_basics.h>
  <juce_gui_extra/juce_gui_extra.h>
  <juce_audio_devices/juce_audio_devices.h>
  <juce_audio_processors/juce_audio_processors.h>
  <juce_audio_utils/juce_audio_utils.h>)

# tamril_precompile(<target> <header>...): the target's own precompiled header.
function(tamril_precompile target)
  if(TAMRIL_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# tamril_reuse_precompiled(<target> <from>): the target compiles with the
# precompiled header of <from>, whose flags it shares.
function(tamril_reuse_precompiled target from)
  if(TAMRIL_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
