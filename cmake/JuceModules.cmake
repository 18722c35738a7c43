# JUCE's modules, compiled once into two static libraries:
#   juce_core_modules: what needs no display (core, events, data structures,
#                      audio basics and formats, dsp); the core library and the
#                      analysis service link only this.
#   juce_gui_modules:  graphics, components, devices and the plug-in host layer.
# The module .cpp files are compiled directly rather than through JUCE's
# interface targets, whose transitive sources would compile juce_core once
# more into every library that links a GUI module.

if(NOT EXISTS "${TAMRIL_JUCE_MODULES_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR
    "JUCE modules not found in ${TAMRIL_JUCE_MODULES_DIR}.\n"
    "Run scripts/bootstrap.sh, or point TAMRIL_JUCE_MODULES_DIR at a JUCE 8 modules folder.")
endif()

find_package(PkgConfig REQUIRED)

function(tamril_module_sources out)
  set(files)
  foreach(module IN LISTS ARGN)
    file(GLOB module_cpp LIST_DIRECTORIES FALSE "${TAMRIL_JUCE_MODULES_DIR}/${module}/${module}*.cpp" "${TAMRIL_JUCE_MODULES_DIR}/${module}/${module}*.c")
    foreach(f IN LISTS module_cpp)
      get_filename_component(stem "${f}" NAME_WE)
      string(TOLOWER "${stem}" stem)
      if(stem MATCHES "_(android|ios|mac|osx|windows)$")
        continue()
      endif()
      if(NOT (CMAKE_SYSTEM_NAME MATCHES "Linux|BSD") AND stem MATCHES "_linux$")
        continue()
      endif()
      list(APPEND files "${f}")
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

set(TAMRIL_JUCE_CORE_MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp)
set(TAMRIL_JUCE_GUI_MODULES juce_graphics juce_gui_basics juce_gui_extra juce_audio_devices juce_audio_processors juce_audio_utils)

tamril_module_sources(juce_core_sources ${TAMRIL_JUCE_CORE_MODULES})
add_library(juce_core_modules STATIC ${juce_core_sources})
target_include_directories(juce_core_modules SYSTEM PUBLIC "${TAMRIL_JUCE_MODULES_DIR}")
target_compile_definitions(juce_core_modules PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_USE_MP3AUDIOFORMAT=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
  $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>
  # Debug builds send assertions through juce::Logger, where the test main
  # turns each one into a failure of the test that raised it.
  $<$<CONFIG:Debug>:JUCE_LOG_ASSERTIONS=1>)
foreach(module IN LISTS TAMRIL_JUCE_CORE_MODULES)
  target_compile_definitions(juce_core_modules PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_compile_options(juce_core_modules PRIVATE -w)
set_target_properties(juce_core_modules PROPERTIES POSITION_INDEPENDENT_CODE ON)

if(CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  pkg_check_modules(TAMRIL_CORE_SYSLIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisfile vorbisenc ogg libcurl zlib)
  target_compile_definitions(juce_core_modules PUBLIC LINUX=1)
  target_link_libraries(juce_core_modules PUBLIC PkgConfig::TAMRIL_CORE_SYSLIBS Threads::Threads dl rt)
endif()

tamril_module_sources(juce_gui_sources ${TAMRIL_JUCE_GUI_MODULES})
add_library(juce_gui_modules STATIC ${juce_gui_sources})
target_link_libraries(juce_gui_modules PUBLIC juce_core_modules)
foreach(module IN LISTS TAMRIL_JUCE_GUI_MODULES)
  target_compile_definitions(juce_gui_modules PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
# The program is a standalone plug-in: JUCE's standalone host wraps our processor.
target_compile_definitions(juce_gui_modules PUBLIC
  JucePlugin_Build_Standalone=1
  JucePlugin_Build_VST=0 JucePlugin_Build_VST3=0 JucePlugin_Build_AU=0
  JucePlugin_Build_AUv3=0 JucePlugin_Build_AAX=0 JucePlugin_Build_LV2=0
  JucePlugin_Build_Unity=0
  JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
  JucePlugin_Name="TAMRIL"
  JucePlugin_Desc="TAMRIL"
  JucePlugin_Manufacturer="TAMRIL"
  JucePlugin_ManufacturerCode=0x54616d72
  JucePlugin_PluginCode=0x546d726c
  JucePlugin_IsSynth=0
  JucePlugin_WantsMidiInput=1
  JucePlugin_ProducesMidiOutput=0
  JucePlugin_IsMidiEffect=0
  JucePlugin_EditorRequiresKeyboardFocus=1
  JucePlugin_VersionString="1.0.0"
  JucePlugin_VersionCode=0x10000
  JucePlugin_Version=1.0.0
  JUCE_JACK=0
  JUCE_ALSA=1
  JUCE_USE_XRANDR=1
  JUCE_USE_XINERAMA=1
  JUCE_USE_XSHM=1
  JUCE_USE_XRENDER=0
  JUCE_USE_XCURSOR=1)
target_compile_options(juce_gui_modules PRIVATE -w)
set_target_properties(juce_gui_modules PROPERTIES POSITION_INDEPENDENT_CODE ON)
if(CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  pkg_check_modules(TAMRIL_GUI_SYSLIBS REQUIRED IMPORTED_TARGET
    alsa freetype2 fontconfig libpng libjpeg)
  target_link_libraries(juce_gui_modules PUBLIC PkgConfig::TAMRIL_GUI_SYSLIBS)
endif()
