# orvane_add_image(<name> SOURCE <text> OUTPUT <image>
#                  [HEADER_ID <value>] [SHIFT <count>] [FILL <value>])
#
# Compiles the config text <text> into the autoload image <image> at build time
# with the orvane command (the target orvane::cli): a custom command that
# depends on the text and the command, and a target <name> (built by default)
# that depends on the image, so make -j and Ninja rebuild exactly the images
# whose text changed. HEADER_ID, SHIFT and FILL are the command's -chd, -off and
# -fdb. A relative SOURCE is taken from the current source directory, a relative
# OUTPUT in the current binary directory. Each image is made in a working
# directory of its own (<binary dir>/orvane_add_image/<name>), where the command
# leaves its temporary image, so that parallel builds never share one. A refused
# text fails the build, with the command's trace on standard output and its
# explanation on standard error.

function(orvane_add_image name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;OUTPUT;HEADER_ID;SHIFT;FILL" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvane_add_image(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(required SOURCE OUTPUT)
    if(NOT DEFINED arg_${required} OR arg_${required} STREQUAL "")
      message(FATAL_ERROR "orvane_add_image(${name}): ${required} is required")
    endif()
  endforeach()
  if(NOT TARGET orvane::cli)
    message(FATAL_ERROR "orvane_add_image(${name}): no target orvane::cli (find_package(orvane CONFIG) first)")
  endif()

  get_filename_component(source "${arg_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/orvane_add_image/${name}")
  file(MAKE_DIRECTORY "${work}")

  set(options "")
  if(DEFINED arg_HEADER_ID)
    list(APPEND options -chd "${arg_HEADER_ID}")
  endif()
  if(DEFINED arg_SHIFT)
    list(APPEND options -off "${arg_SHIFT}")
  endif()
  if(DEFINED arg_FILL)
    list(APPEND options -fdb "${arg_FILL}")
  endif()

  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    BYPRODUCTS "${work}/tmp.1st"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
    COMMAND orvane::cli -if "${source}" -ob "${output}" ${options} -explain
    DEPENDS "${source}" orvane::cli
    WORKING_DIRECTORY "${work}"
    COMMENT "Compiling the config text ${arg_SOURCE} into ${arg_OUTPUT}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${output}")
endfunction()
