# Shared target settings: warnings, sanitizers, include roots.

set(SIXREALMS_ASSET_DIR "${PROJECT_SOURCE_DIR}/assets" CACHE PATH "Folder the game loads its assets from")

function(sixrealms_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual)
    if(SIXREALMS_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

if(SIXREALMS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SIXREALMS_FUZZ)
  # Everything runs under the sanitizers; only the engine, whose readers the targets fuzz, is instrumented for
  # coverage (clang 14 cannot instrument some of the game's routines), and only the fuzz programs link libFuzzer.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A library made of every source under a folder.
function(sixrealms_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  add_library(${target} STATIC ${sources})
  sixrealms_target_defaults(${target})
endfunction()

# A GoogleTest program made of every test source under a folder, registered with CTest.
function(add_game_test target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  add_executable(${target} ${sources})
  sixrealms_target_defaults(${target})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE SIXREALMS_ASSET_DIR="${SIXREALMS_ASSET_DIR}"
                                               SIXREALMS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
