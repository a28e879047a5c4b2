# floors_check.cmake — run as a script (cmake -P) before a floor of the bar is
# compiled: every include of a bar folder in the floor's sources must name
# the floor itself or one below it. FLOOR is the floor, SEEN the folders it
# may include (comma-separated), ALL every floor, ROOT the source root,
# STAMP the file written when all is well.
cmake_policy(VERSION 3.20)  # a script has no project to set the policies
string(REPLACE "," ";" seen "${SEEN}")
file(GLOB_RECURSE files ${ROOT}/${FLOOR}/*.cpp ${ROOT}/${FLOOR}/*.h)
set(climbs "")
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" dir "${line}")
    list(FIND ALL ${dir} is_floor)
    list(FIND seen ${dir} is_seen)
    if(is_floor GREATER -1 AND is_seen EQUAL -1)
      file(RELATIVE_PATH rel ${ROOT} ${f})
      string(STRIP "${line}" line)
      string(APPEND climbs "  ${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(climbs)
  list(REMOVE_ITEM seen resources)
  string(REPLACE ";" ", " below "${seen}")
  message(FATAL_ERROR "${FLOOR}/ includes a higher floor of the bar:\n${climbs}"
          "${FLOOR}/ may include only ${below} (see the floors in app/CMakeLists.txt); "
          "move what both need down a floor.")
endif()
file(WRITE ${STAMP} "")
