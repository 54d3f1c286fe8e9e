# The folders of src/ depend on each other one way only, run as a test:
#   cmake -DSRC=<source folder> -P DependencyRules.cmake
#
#   platform, vcl <- imagepack <- forms <- mytools <- subsystems <- app <- programs
#
# A file of a folder may include (#include "folder/...") only what its row
# below allows; no folder but app and programs includes src/app. A row lists
# the folders below it that it needs, and the few edges between subsystems
# that their libraries link (src/CMakeLists.txt). A new folder needs a row.
set(_low platform vcl)
set(_base mytools forms imagepack ${_low})

set(_allow_vcl "")
set(_allow_platform vcl)
set(_allow_imagepack ${_low})
set(_allow_forms imagepack ${_low})
set(_allow_mytools forms imagepack ${_low})
# Subsystems 2-11; the edges between two of them follow their libraries' links.
set(_allow_layers ${_base})
set(_allow_tools ${_base})
set(_allow_adjust ${_base} layers filters)  # the filter dialog runs the pixel effects
set(_allow_filters ${_base} layers)
set(_allow_fxengine ${_base})
set(_allow_text ${_base} layers)
set(_allow_browser ${_base} layers)
set(_allow_print ${_base} layers)
set(_allow_video ${_base} layers fxengine)  # the player's brightness routine
set(_allow_views ${_base} text)             # the test chart's 3D title
# The libraries of the programs of their own.
set(_allow_filterhost imagepack ${_low})
set(_allow_plughost filterhost imagepack ${_low})
set(_allow_rawdev adjust ${_base})
set(_allow_companions fxengine ${_base})
# The main program over everything but the other programs' own libraries.
set(_allow_app layers tools adjust filters fxengine text browser print video views filterhost plughost ${_base})

file(GLOB _folders LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
set(_dirs "")
foreach(_d ${_folders})
  if(IS_DIRECTORY ${SRC}/${_d})
    list(APPEND _dirs ${_d})
  endif()
endforeach()
string(JOIN "|" _dir_alternatives ${_dirs})

set(_found "")
foreach(_d ${_dirs})
  if(_d STREQUAL "programs")
    continue()
  endif()
  if(NOT DEFINED _allow_${_d})
    string(APPEND _found "\n  src/${_d}/ has no row in tests/DependencyRules.cmake")
    continue()
  endif()
  file(GLOB_RECURSE _files ${SRC}/${_d}/*.cpp ${SRC}/${_d}/*.h)
  foreach(_f ${_files})
    file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${_dir_alternatives})/")
    foreach(_l ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^/]+)/.*$" "\\1" _to "${_l}")
      if(_to STREQUAL _d)
        continue()
      endif()
      list(FIND _allow_${_d} ${_to} _at)
      if(_at EQUAL -1)
        file(RELATIVE_PATH _rel ${SRC} ${_f})
        string(STRIP "${_l}" _l)
        string(APPEND _found "\n  ${_rel}: ${_l}  (${_d} may not include ${_to})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "Includes against the one-way order of the folders:${_found}")
endif()
