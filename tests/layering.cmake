cmake_minimum_required(VERSION 3.20)
# The rooms of src/ in layers: a room includes only itself and the rooms below
# it (base, then io and image, then config, which writes images, then cli), so
# that translating (image/, config/) never reaches for files (io/) or the
# command (cli/). Run by ctest as Layering.RoomsIncludeOnlyRoomsBelow:
#   cmake -DSOURCE_DIR=<src> -P layering.cmake
set(allowed_base base)
set(allowed_io base io)
set(allowed_image base image)
set(allowed_config base image config)  # the compilation writes the image layout
set(allowed_cli base io image config cli)
set(allowed_api base io image config api)  # the library, beside the command

set(failures "")
foreach(room base io image config cli api)
  file(GLOB sources "${SOURCE_DIR}/${room}/*.h" "${SOURCE_DIR}/${room}/*.cpp")
  if(NOT sources)
    string(APPEND failures "  no sources in ${room}/\n")
  endif()
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" included "${line}")
      if(NOT included IN_LIST allowed_${room})
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        string(APPEND failures "  ${name}: ${line} (${room}/ may include only: ${allowed_${room}})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "includes that cross the layers:\n${failures}")
endif()
