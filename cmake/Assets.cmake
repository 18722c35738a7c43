# The program's embedded assets. The repository holds only their sources:
# the title font (with its licence) and vector drawings under assets/. The
# raster images are rendered here, at build time, by our own generator:
#   - the ten pad and metronome icons, rasterised from assets/icons/*.svg;
#   - the start page's drop animation, drawn in code and written straight
#     into a C++ source in the chunk layout the editor reads.
# Everything ends up in two static libraries that tamril_app links.

set(TAMRIL_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets")
set(TAMRIL_GENERATED_ASSETS_DIR "${CMAKE_BINARY_DIR}/generated/assets")

add_executable(tamril_assetgen
  "${TAMRIL_ASSETS_DIR}/generators/AssetGenerator.cpp"
  "${TAMRIL_ASSETS_DIR}/generators/DropAnimation.cpp")
target_link_libraries(tamril_assetgen PRIVATE juce_gui_modules)
tamril_warnings(tamril_assetgen)

# name, SVG source, width, height. The names are those of the BinaryData
# entries (the metronome keeps the name it has always had in the program).
set(TAMRIL_ICONS
  "kick.png|kick.svg|512|512"
  "snare.png|snare.svg|512|512"
  "hihat.png|hihat.svg|512|512"
  "open_hat.png|open_hat.svg|512|512"
  "tom.png|tom.svg|512|513"
  "clap.png|clap.svg|512|512"
  "maracas.png|maracas.svg|512|512"
  "crash.png|crash.svg|512|512"
  "perc.png|perc.svg|512|512"
  "temp_binary_data_2|metronome.svg|512|512")

set(TAMRIL_EMBEDDED_FILES "${TAMRIL_ASSETS_DIR}/fonts/Blankenburg_UNZ1A.ttf")
foreach(entry IN LISTS TAMRIL_ICONS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 svg)
  list(GET parts 2 width)
  list(GET parts 3 height)
  set(png "${TAMRIL_GENERATED_ASSETS_DIR}/icons/${name}")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND tamril_assetgen icon "${TAMRIL_ASSETS_DIR}/icons/${svg}" "${png}" ${width} ${height}
    DEPENDS tamril_assetgen "${TAMRIL_ASSETS_DIR}/icons/${svg}"
    COMMENT "Rendering icon ${name}"
    VERBATIM)
  list(APPEND TAMRIL_EMBEDDED_FILES "${png}")
endforeach()

tamril_add_binary_data(tamril_binary_data
  OUTPUT_DIR "${TAMRIL_GENERATED_ASSETS_DIR}/binary"
  FILES ${TAMRIL_EMBEDDED_FILES})

set(TAMRIL_DROP_ANIMATION_SOURCE "${TAMRIL_GENERATED_ASSETS_DIR}/DropItAnimFrames.cpp")
add_custom_command(
  OUTPUT "${TAMRIL_DROP_ANIMATION_SOURCE}"
  COMMAND tamril_assetgen drop-animation "${TAMRIL_DROP_ANIMATION_SOURCE}"
  DEPENDS tamril_assetgen
  COMMENT "Rendering the drop animation"
  VERBATIM)
add_library(tamril_drop_animation_data STATIC "${TAMRIL_DROP_ANIMATION_SOURCE}")
target_include_directories(tamril_drop_animation_data PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(tamril_drop_animation_data PUBLIC juce_core_modules)
# A few megabytes of string literals: optimising them buys nothing.
target_compile_options(tamril_drop_animation_data PRIVATE -O0 -g0)
