# Helpers that keep one library per folder and the layering rules of the tree.
include(GoogleTest)
#
# korvane_library(NAME [STDLIB_ONLY] DEPS dep...)
#   Builds every .cpp of the calling folder (and its own non-target subfolders
#   listed in SUBDIRS) into a static library. STDLIB_ONLY marks a library that
#   may use only the standard library, POSIX and other STDLIB_ONLY libraries;
#   korvane_check_stdlib_only() enforces that at configure time, and since Qt's
#   include folders reach a target only through Qt's own targets, a Qt include
#   in such a library fails to compile.
#   Libraries are defined bottom layer first; korvane_check_layers() refuses a
#   library that links one defined after it, so every arrow points down.
set_property(GLOBAL PROPERTY KORVANE_LIBRARIES "")

function(korvane_library name)
  cmake_parse_arguments(KL "STDLIB_ONLY" "" "DEPS;SUBDIRS;EXTRA_SOURCES" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS KL_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources AND NOT KL_EXTRA_SOURCES)
    # A folder that has no code yet still gives a (empty) library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    list(APPEND sources ${empty})
  endif()
  add_library(${name} STATIC ${sources} ${KL_EXTRA_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KL_DEPS})
  if(KL_STDLIB_ONLY)
    set_property(TARGET ${name} PROPERTY KORVANE_STDLIB_ONLY TRUE)
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVANE_LIBRARIES ${name})
endfunction()

function(korvane_check_layers)
  get_property(libs GLOBAL PROPERTY KORVANE_LIBRARIES)
  set(below "")
  foreach(lib IN LISTS libs)
    get_target_property(deps ${lib} LINK_LIBRARIES)
    if(NOT deps)
      set(deps "")
    endif()
    foreach(dep IN LISTS deps)
      if(dep IN_LIST libs AND NOT dep IN_LIST below)
        message(FATAL_ERROR "${lib} links ${dep}, which lies in a layer above it")
      endif()
    endforeach()
    list(APPEND below ${lib})
    get_target_property(only ${lib} KORVANE_STDLIB_ONLY)
    if(NOT only)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(dep MATCHES "^Qt" OR NOT TARGET ${dep})
        message(FATAL_ERROR "${lib} may use only the standard library, yet links ${dep}")
      endif()
      get_target_property(dep_only ${dep} KORVANE_STDLIB_ONLY)
      if(NOT dep_only)
        message(FATAL_ERROR "${lib} may use only the standard library, yet links ${dep}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Tests that read our output back through an outside program (LibreOffice,
# pdftotext) take most of the suite's time; they carry this ctest label so
# that `ctest -LE readback` runs the rest. Qt Test programs (the screens)
# carry the label qt: `ctest -L qt` runs them alone.
set(KORVANE_READBACK_LABEL readback)
# A walk that damages every byte of a family file, case by case, takes
# minutes: its cases (each named with "ByteWalk": "WholeByteWalk", the
# Check/Repair walks over the roles and kinds of bytes, "CheckRepairByteWalk"
# and "CheckRepairKindByteWalk") carry this label, and the test script leaves
# them out unless asked (`ctest -L bytewalk`).
set(KORVANE_BYTEWALK_LABEL bytewalk)
# The generator's realistic families of 100,000 people, imported, checked,
# exported and imported again, take minutes each: their cases (named
# "RealisticFamily") carry this label and run only when asked too
# (`ctest -L realistic`).
set(KORVANE_REALISTIC_LABEL realistic)
set(KORVANE_QT_LABEL qt)
# A read-back test function's limits (Qt Test's in milliseconds, ctest's in
# seconds): three times what the slowest (ten minutes) takes on a machine
# busy with builds and tests on every core.
set(KORVANE_READBACK_FUNCTION_MS 1680000)
set(KORVANE_READBACK_TIMEOUT 1800)

# korvane_gtest(NAME DEPS dep...): one GoogleTest program from every
# *_test.cpp of the calling folder, its cases registered with ctest. Cases
# whose name holds "LibreOffice" are the read-back ones. The other cases,
# neither walks nor realistic families, carry the program's name as their
# label (`ctest -L '^gedcom_tests$'` runs them alone). Each program works in a
# temporary folder of its own, removed at its end (tests/support/OwnTempFolder.cpp).
function(korvane_gtest name)
  cmake_parse_arguments(KT "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
  if(NOT sources)
    return()  # no tests in this folder yet
  endif()
  if(NOT TARGET korvane_gtest_folder)
    add_library(korvane_gtest_folder OBJECT ${PROJECT_SOURCE_DIR}/tests/support/OwnTempFolder.cpp)
  endif()
  add_executable(${name} ${sources} ${helpers})
  target_link_libraries(${name} PRIVATE ${KT_DEPS} GTest::gtest GTest::gtest_main korvane_gtest_folder)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
  # A parameterised case is named by its suite's name generator alone: the
  # printed parameter value (bytes of a struct) would make the name change
  # from build to build.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES TEST_FILTER "-*LibreOffice*:*ByteWalk*:*RealisticFamily*"
                       PROPERTIES LABELS ${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES TEST_FILTER "*LibreOffice*"
                       PROPERTIES LABELS ${KORVANE_READBACK_LABEL})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES TEST_FILTER "*ByteWalk*"
                       PROPERTIES LABELS ${KORVANE_BYTEWALK_LABEL} TIMEOUT 3600)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES TEST_FILTER "*RealisticFamily*"
                       PROPERTIES LABELS ${KORVANE_REALISTIC_LABEL} TIMEOUT 3600)
endfunction()

# korvane_qtest(NAME SOURCE src DEPS dep...): one Qt Test program, run
# headless. Each program makes settings, data and runtime folders of its own
# when it starts (tests/support/OwnUserFolders.cpp), through ctest or not, so
# that it never reaches a Korvane the user has open. A program whose sources
# run pdftotext or LibreOffice is a read-back test.
function(korvane_qtest name)
  cmake_parse_arguments(KQ "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET korvane_qtest_folders)
    add_library(korvane_qtest_folders OBJECT ${PROJECT_SOURCE_DIR}/tests/support/OwnUserFolders.cpp)
  endif()
  add_executable(${name} ${KQ_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${KQ_DEPS} Qt6::Test korvane_qtest_folders)
  # One target builds every Qt Test program (with what they start), so that
  # a run of the screens' tests alone need not build the rest.
  if(NOT TARGET korvane_qt_tests)
    add_custom_target(korvane_qt_tests)
  endif()
  add_dependencies(korvane_qt_tests ${name})
  set(readback FALSE)
  foreach(src IN LISTS KQ_SOURCES)
    file(STRINGS ${src} readers REGEX "pdftotext|ConvertWithLibreOffice|soffice")
    if(readers)
      set(readback TRUE)
      break()
    endif()
  endforeach()
  if(NOT readback)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
                                             LABELS ${KORVANE_QT_LABEL})
    return()
  endif()
  # LibreOffice's conversions take minutes per test function on a busy
  # machine: each function is a test of its own (NAME.function), listed by
  # the program once it is built, so that they run side by side and each
  # gets a limit that fits one function. Qt Test's own limit comes first, so
  # that a hang is told with the function's name.
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${name}_functions.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D NAME=${name} -D OUT=${listed}
            -D LABELS=${KORVANE_QT_LABEL},${KORVANE_READBACK_LABEL}
            -D ENVIRONMENT=QT_QPA_PLATFORM=offscreen,QTEST_FUNCTION_TIMEOUT=${KORVANE_READBACK_FUNCTION_MS}
            -D TIMEOUT=${KORVANE_READBACK_TIMEOUT}
            -P ${PROJECT_SOURCE_DIR}/cmake/QtTestFunctions.cmake
    VERBATIM)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include}
       "if(EXISTS [=[${listed}]=])\n  include([=[${listed}]=])\n"
       "else()\n  add_test([=[${name}_NOT_BUILT]=] [=[${name}_NOT_BUILT]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
