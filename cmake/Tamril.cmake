# Warnings for our own code (JUCE's sources are compiled with -w).
set(TAMRIL_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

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
