# The layers are separate targets, and each one compiles against an include root that
# holds only what it may include. An include root is a folder in the build tree with
# symbolic links to the allowed files and folders of the source tree, at their own
# relative paths, so "platform/types.h" names the same file from every layer while a
# forbidden include ("hosts/sim/sim_machine.h" from the pages, say) is not found.
#
#   vorkane_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <path>...)
#
# gives <target> an include root with the listed paths (files or folders, relative to
# the source tree) in the given scope. A layer library lists its own folder PUBLIC and
# links the layers it may use PRIVATE, so what it may include does not leak to its users.
function(vorkane_include_root target scope)
  string(TOLOWER ${scope} kind)
  set(root ${CMAKE_BINARY_DIR}/include/${target}/${kind})
  file(REMOVE_RECURSE ${root})
  foreach(path ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "vorkane_include_root(${target}): no ${path} in the source tree")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A static library of the sources under <folder> (recursively, minus EXCLUDE regexes).
# Code that differs between operating systems sits in files named *_posix.cpp and
# *_win32.cpp; each build takes its own system's.
#   vorkane_layer(<target> <folder> [EXCLUDE <regex>...])
function(vorkane_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  foreach(regex ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${regex}")
  endforeach()
  add_library(${target} STATIC ${sources})
endfunction()

# Tests that a layer's include root holds: each compiles (syntax only) a probe file that
# includes <header>, with the include directories <target> is compiled with.
#   vorkane_forbid_include(<target> <header>...)  the probe fails: "<header>" is not found
#   vorkane_allow_include(<target> <header>...)   the probe compiles (the control: the
#                                                 check sees the target's own headers)
# A header named here must exist in the source tree, so that "not found" means "not
# visible from <target>" and never "not there".
function(vorkane_include_probe target header expect)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
    message(FATAL_ERROR "vorkane_${expect}_include(${target}): no ${header} in the source tree")
  endif()
  string(MAKE_C_IDENTIFIER "${target}/${header}" probe)
  set(file ${CMAKE_BINARY_DIR}/include_probes/${probe}.cpp)
  file(WRITE ${file} "#include \"${header}\"\n")
  if(expect STREQUAL "forbid")
    set(name "layers/${target} cannot include ${header}")
  else()
    set(name "layers/${target} includes ${header}")
  endif()
  add_test(NAME "${name}"
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                   "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>" ${file}
           COMMAND_EXPAND_LISTS)
  if(expect STREQUAL "forbid")
    string(REPLACE "." "\\." pattern "${header}")
    set_tests_properties("${name}" PROPERTIES
      PASS_REGULAR_EXPRESSION "${pattern}(: No such file or directory|' file not found)")
  endif()
endfunction()

function(vorkane_forbid_include target)
  foreach(header ${ARGN})
    vorkane_include_probe(${target} ${header} forbid)
  endforeach()
endfunction()

function(vorkane_allow_include target)
  foreach(header ${ARGN})
    vorkane_include_probe(${target} ${header} allow)
  endforeach()
endfunction()
