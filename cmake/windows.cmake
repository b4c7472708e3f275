# The Windows build, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake) and tried under
# Wine against the Linux virtual reader (scripts/test-windows.sh). Every program links the C++
# run-time in, so bin/ holds all that runs.
add_subdirectory(examples)
target_link_options(read_card PRIVATE -static)
# xervctl.exe over the two DLLs. CLI11 and nlohmann-json are header-only: their Debian headers
# are given to the cross compiler through a folder of their own that holds those two alone, so
# that no other Linux header is found in /usr/include.
set(XERV_HOST_INCLUDE /usr/include CACHE PATH "Where CLI/ and nlohmann/ are found")
set(xerv_host_headers ${PROJECT_BINARY_DIR}/host-headers)
foreach(dir CLI nlohmann)
  if(NOT EXISTS ${XERV_HOST_INCLUDE}/${dir})
    message(FATAL_ERROR "${XERV_HOST_INCLUDE}/${dir} not found (CLI11 and nlohmann-json)")
  endif()
  file(MAKE_DIRECTORY ${xerv_host_headers})
  file(CREATE_LINK ${XERV_HOST_INCLUDE}/${dir} ${xerv_host_headers}/${dir} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${xerv_host_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${xerv_host_headers})
add_subdirectory(${PROJECT_SOURCE_DIR}/tool ${PROJECT_BINARY_DIR}/tool)

# The link figures under Wine (docs/performance.md).
add_executable(wine_link_bench ${PROJECT_SOURCE_DIR}/bench/wine_link_bench.cpp)
target_link_libraries(wine_link_bench PRIVATE xerv3com)
target_link_options(wine_link_bench PRIVATE -static)

if(XERV_BUILD_TESTS)
  # GoogleTest from Debian's sources, built with the cross compiler.
  set(XERV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${XERV_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # One test program per library, from the same sources; each needs the virtual reader on the
  # Linux side, so scripts/test-windows.sh runs them rather than ctest.
  file(GLOB wine_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/wine/*.cpp)
  foreach(lib IN ITEMS xerv3com xerv1)
    add_executable(wine_${lib}_tests ${wine_test_sources})
    target_link_libraries(wine_${lib}_tests PRIVATE ${lib} gtest)
    target_link_options(wine_${lib}_tests PRIVATE -static)
    if(lib STREQUAL "xerv1")
      target_compile_definitions(wine_${lib}_tests PRIVATE WINE_XERV1)
    endif()
  endforeach()
  # The pieces above the platform layer, tried with the same test sources as on Linux: frames
  # and their checks, both libraries' command builders and reply decoders, and the protocol
  # decoder with its meanings files (read through Wine's Z: drive, the Linux root). They need no
  # reader, so each is one program that scripts/test-windows.sh runs.
  function(xerv_wine_unit_tests folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    add_executable(wine_${folder}_unit_tests ${sources} ${PROJECT_SOURCE_DIR}/tests/support/wire_bytes.cpp)
    target_include_directories(wine_${folder}_unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(wine_${folder}_unit_tests PRIVATE ${ARGN} gtest_main)
    target_link_options(wine_${folder}_unit_tests PRIVATE -static)
    list(APPEND wine_unit_tests wine_${folder}_unit_tests)
    set(wine_unit_tests ${wine_unit_tests} PARENT_SCOPE)
  endfunction()
  set(wine_unit_tests)
  xerv_wine_unit_tests(core devlink_core)
  xerv_wine_unit_tests(xerv3 xerv3com_core)
  xerv_wine_unit_tests(xerv1 xerv1_core)
  xerv_wine_unit_tests(protocol xervtool_protocol devlink_core)
  target_compile_definitions(wine_protocol_unit_tests PRIVATE
                             XERV_TOOL_DATA_DIR="Z:${PROJECT_SOURCE_DIR}/tool/data")
  # The Linux suites of the link engine and of both libraries end to end, from the same sources,
  # over the scripted reader whose line the Linux relay makes (tests/support/windows/): each is one
  # program that scripts/test-windows.sh runs with the relay beside it. lib3's test of the example
  # program is left out: it runs the Linux build of read_card through fork and /proc, and
  # scripts/test-windows.sh runs read_card.exe itself.
  add_library(wine_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/pty_reader.cpp
              ${PROJECT_SOURCE_DIR}/tests/support/windows/pty_reader_windows.cpp
              ${PROJECT_SOURCE_DIR}/tests/support/wire_bytes.cpp)
  target_include_directories(wine_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(wine_test_support PUBLIC devlink_core gtest ws2_32)
  set(wine_suites)
  set(suite_folders link lib3 lib1)
  set(suite_libraries devlink_core xerv3com xerv1)
  foreach(folder lib IN ZIP_LISTS suite_folders suite_libraries)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/read_card_example_test\\.cpp$")
    add_executable(wine_${folder}_tests ${sources})
    target_link_libraries(wine_${folder}_tests PRIVATE ${lib} wine_test_support gtest_main)
    target_link_options(wine_${folder}_tests PRIVATE -static)
    list(APPEND wine_suites wine_${folder}_tests)
  endforeach()
  # The tool's library binding with its Windows loader, bound to both DLLs (xerv3com's program;
  # its reader answers the XERV3 query).
  add_library(xervtool_binding STATIC ${PROJECT_SOURCE_DIR}/tool/dispatch/library_binding.cpp
              ${PROJECT_SOURCE_DIR}/tool/dispatch/windows/library_loader_windows.cpp)
  target_include_directories(xervtool_binding PUBLIC ${PROJECT_SOURCE_DIR}/tool/dispatch
                             ${PROJECT_SOURCE_DIR}/tool/dispatch/windows)
  target_compile_definitions(xervtool_binding PRIVATE XTOOL_BIN_TO_LIBDIR="."
                             XTOOL_INSTALL_LIBDIR=".")
  target_sources(wine_xerv3com_tests PRIVATE
                 ${PROJECT_SOURCE_DIR}/tests/wine/binding/library_binding_test.cpp)
  target_link_libraries(wine_xerv3com_tests PRIVATE xervtool_binding)
  add_dependencies(wine_xerv3com_tests xerv1)
  add_custom_target(wine_tests DEPENDS wine_xerv3com_tests wine_xerv1_tests ${wine_unit_tests}
                    ${wine_suites}
                    xerv3com xerv1 read_card xervctl)
endif()

# The zip (cpack -G ZIP, or the target windows_zip): DLLs with their import libraries and export
# lists, the headers, the example, xervctl.exe and a read-me.
install(TARGETS xerv3com xerv1 read_card xervctl RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES $<TARGET_FILE_DIR:xerv3com>/xerv3com.def $<TARGET_FILE_DIR:xerv1>/xerv1.def
        DESTINATION lib)
install(FILES ${PROJECT_SOURCE_DIR}/tool/data/EnglishMeanings.nlf
  ${PROJECT_SOURCE_DIR}/tool/data/JapaneseMeanings.nlf DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/xerv DESTINATION include)
install(FILES ${PROJECT_SOURCE_DIR}/examples/read_card.c DESTINATION examples)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows-readme.txt DESTINATION . RENAME README.txt)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME xerv)
set(CPACK_PACKAGE_FILE_NAME xerv-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
add_custom_target(windows_zip COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config
                  ${PROJECT_BINARY_DIR}/CPackConfig.cmake WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                  DEPENDS xerv3com xerv1 read_card xervctl)
