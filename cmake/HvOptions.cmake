# One interface target carries the language level, warnings and sanitizer flags for every target, and the Qt
# settings that make every text from 8-bit data and every URL from a text an explicit conversion.
option(HV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HV_BUILD_BENCH "Build the benchmarks in bench/" ON)

add_library(hv_options INTERFACE)
target_compile_features(hv_options INTERFACE cxx_std_20)
target_compile_options(hv_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
target_compile_definitions(hv_options INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_ASCII
                                                   QT_NO_URL_CAST_FROM_STRING)
if(HV_SANITIZE)
  target_compile_options(hv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined)
  target_link_options(hv_options INTERFACE -fsanitize=address,undefined)
endif()

# Every unit test executable, so that the sanitizer build can build just those.
add_custom_target(hv_unit_tests)

# hv_add_test(NAME SOURCES... LIBS ... [GUI] [SERIAL] [LABELS ...])
# GUI tests need a display (the test command runs ctest under xvfb-run) and Qt WebEngine flags;
# the others are plain unit tests that the sanitizer build also runs. SERIAL tests type and click
# on the display all GUI tests share: they run alone, so that no key lands in another test's window.
function(hv_add_test name)
  cmake_parse_arguments(T "GUI;SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE hv_options GTest::gtest GTest::gmock ${T_LIBS})
  if(NOT T_SOURCES MATCHES "main\\.cpp" AND NOT "hv_test_gui_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(T_GUI)
    set(labels gui ${T_LABELS})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu;HV_SOURCE_DIR=${PROJECT_SOURCE_DIR};HV_BINARY_DIR=${PROJECT_BINARY_DIR}")
  else()
    set(labels unit ${T_LABELS})
    add_dependencies(hv_unit_tests ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "HV_SOURCE_DIR=${PROJECT_SOURCE_DIR};HV_BINARY_DIR=${PROJECT_BINARY_DIR}")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
