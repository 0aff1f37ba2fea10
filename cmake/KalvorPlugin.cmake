# The plug-in: one shared-code library (target Kalvor) holding all of the program's
# code and the JUCE modules it uses; the VST3 (and, where an AAX SDK is given, the
# AAX) module and every test executable link it.

set(kalvor_formats VST3)
if(KALVOR_AAX_SDK_PATH AND (WIN32 OR APPLE))
    juce_set_aax_sdk_path("${KALVOR_AAX_SDK_PATH}")
    list(APPEND kalvor_formats AAX)
endif()

# JUCE 7 knows the AAX categories only as ePlugInCategory_EQ and so on; JUCE 8 knows them only
# as AAX_ePlugInCategory_EQ and drops the old spelling with a warning. find_package gives the
# version here, a JUCE checkout added as a subdirectory only in its own directory's scope.
set(kalvor_juce_version "${JUCE_VERSION}")
if(KALVOR_JUCE_DIR)
    get_directory_property(kalvor_juce_version DIRECTORY "${KALVOR_JUCE_DIR}" DEFINITION JUCE_VERSION)
endif()
if(NOT kalvor_juce_version)
    message(FATAL_ERROR "Cannot tell which version of JUCE is in use")
endif()
set(kalvor_aax_categories EQ Dynamics Harmonic)
if(kalvor_juce_version VERSION_LESS 8)
    list(TRANSFORM kalvor_aax_categories PREPEND ePlugInCategory_)
else()
    list(TRANSFORM kalvor_aax_categories PREPEND AAX_ePlugInCategory_)
endif()

juce_add_plugin(Kalvor
    PRODUCT_NAME "Kalvor"
    COMPANY_NAME "Nerith Audio"
    # Given, since the default (com.<company name>.Kalvor) would hold the space in the company's
    # name, which no macOS bundle identifier may.
    BUNDLE_ID com.NerithAudio.Kalvor
    COMPANY_WEBSITE "https://nerith-audio.example"
    COMPANY_EMAIL "support@nerith-audio.example"
    DESCRIPTION "Kalvor"
    VERSION 1.0.1
    PLUGIN_MANUFACTURER_CODE Manu
    PLUGIN_CODE Xrxy
    FORMATS ${kalvor_formats}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Distortion Dynamics EQ Mastering
    AAX_IDENTIFIER com.NerithAudio.Kalvor
    AAX_CATEGORY ${kalvor_aax_categories})

file(GLOB_RECURSE kalvor_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/*.h")
target_sources(Kalvor PRIVATE ${kalvor_sources})

# Every sample the program computes is to be the same on every machine: a * b + c is never
# fused into one rounding step. Compilers do fuse it wherever the target has a fused
# multiply-add (x86-64-v3 and up, every arm64 build), and then the two-lane and the scalar
# filter paths, or a filter and its exact test reference, no longer agree, and even a
# parameter's default of 0 can come back from the framework's range arithmetic as 2e-7.
# MSVC fuses only when asked to (/fp:contract); clang-cl needs the clang option passed on.
# Public, so the JUCE modules compiled into Kalvor, the plug-in wrappers, the tests' exact
# references and the benchmarks' reference cascade all keep the same rule.
if(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
    target_compile_options(Kalvor PUBLIC /fp:precise)
elseif(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    target_compile_options(Kalvor PUBLIC /clang:-ffp-contract=off)
else()
    target_compile_options(Kalvor PUBLIC -ffp-contract=off)
endif()

# The warnings our own code is held to, here and in the tests, fuzzers and benchmarks:
# JUCE's recommended ones, and -Wfloat-equal, which JUCE 8 recommends but JUCE 7 does not,
# so that a build on either version is free of warnings. A comparison meant to be exact
# says so through exactlyEqual (dsp/ExactlyEqual.h).
add_library(KalvorWarnings INTERFACE)
target_link_libraries(KalvorWarnings INTERFACE juce::juce_recommended_warning_flags)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    # JUCE 7's own headers compare numbers exactly in many places. They are the framework's,
    # not ours, so our sources read them as system headers, where warnings stay quiet.
    if(KALVOR_JUCE_DIR)
        set(kalvor_juce_modules_dir "${KALVOR_JUCE_DIR}/modules")
    else()
        set(kalvor_juce_modules_dir "${JUCE_MODULES_DIR}")
    endif()
    target_compile_options(KalvorWarnings INTERFACE -Wfloat-equal "-isystem${kalvor_juce_modules_dir}")
endif()

# They apply to our own sources, not to the JUCE modules compiled alongside.
set_source_files_properties(${kalvor_sources} PROPERTIES
    COMPILE_OPTIONS "$<TARGET_PROPERTY:juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>;$<TARGET_PROPERTY:KalvorWarnings,INTERFACE_COMPILE_OPTIONS>")
target_include_directories(Kalvor PUBLIC "${PROJECT_SOURCE_DIR}/source")

# The editor's pictures, compiled into the namespace BinaryData.
file(GLOB kalvor_pictures CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*.png")
if(kalvor_pictures)
    juce_add_binary_data(KalvorPictures HEADER_NAME BinaryData.h NAMESPACE BinaryData SOURCES ${kalvor_pictures})
    set_target_properties(KalvorPictures PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(Kalvor PUBLIC KalvorPictures)
endif()

target_compile_definitions(Kalvor
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The JUCE modules are compiled once, into Kalvor itself. They are linked privately, so
# that nothing linking Kalvor compiles them a second time.
target_link_libraries(Kalvor
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags)

# What the tests, fuzzers and benchmarks link: Kalvor with the include paths and settings
# its own sources are compiled with, so they can use every class and JUCE's headers.
add_library(KalvorLibrary INTERFACE)
target_link_libraries(KalvorLibrary INTERFACE Kalvor)
target_include_directories(KalvorLibrary INTERFACE $<TARGET_PROPERTY:Kalvor,INCLUDE_DIRECTORIES>)
target_compile_definitions(KalvorLibrary INTERFACE $<TARGET_PROPERTY:Kalvor,COMPILE_DEFINITIONS>)

# Sanitized builds are for the unit tests and fuzzers: the plug-in module itself would
# need the sanitizer runtime inside the host, so it is left out there.
if(KALVOR_SANITIZE OR KALVOR_FUZZ OR KALVOR_TSAN)
    set_target_properties(Kalvor_VST3 PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
