# Rules of the source tree that no compiler checks, run as a test:
#   cmake -DSRC=<source folder> -P SourceRules.cmake
#
# Undo steps outside the picture library are made by edit scopes
# (imagepack/TIEEditScope.h) only, so that no command keeps a step of a
# change that failed half-way: nothing outside src/imagepack records a step
# with the processing object's or the canvas's own recording calls.
file(GLOB_RECURSE _files ${SRC}/*.cpp ${SRC}/*.h)
set(_found "")
foreach(_f ${_files})
  file(RELATIVE_PATH _rel ${SRC} ${_f})
  if(_rel MATCHES "^(imagepack|platform|vcl)/")
    continue()
  endif()
  file(STRINGS ${_f} _lines REGEX "(^|[^A-Za-z0-9_])Save(Undo|Redo)(Captioned)?[ ]*\\(")
  foreach(_l ${_lines})
    if(NOT _l MATCHES "^[ ]*//")
      string(STRIP "${_l}" _l)
      string(APPEND _found "\n  ${_rel}: ${_l}")
    endif()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "Undo steps recorded without an edit scope (use TIEEditScope):${_found}")
endif()
