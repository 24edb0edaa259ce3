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
# leaves its temporary image, so that parallel builds never share one.
#
# The build shows nothing of a text that compiles; a refused text fails the
# build with the command's lines and its explanations. Any path works, spaces,
# |, \ and $ included, but one with a ';', which CMake cannot carry as one
# argument, is refused when the project is configured.

# The build runs this file (cmake -P) with the paths written beside it.
set(ORVANE_ADD_IMAGE_RUNNER "${CMAKE_CURRENT_LIST_FILE}")

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ORVANE_IMAGE_ARGUMENTS)
  # At build time: the command's lines are kept and shown only when it fails.
  include("${ORVANE_IMAGE_ARGUMENTS}")
  # The image's directory, made here: CMake's own ways to make one read a '\\'
  # in its name as a separator, and mkdir on a POSIX host does not.
  string(FIND "${orvane_output}" "/" slash REVERSE)
  string(SUBSTRING "${orvane_output}" 0 ${slash} orvane_output_dir)
  if(NOT IS_DIRECTORY "${orvane_output_dir}")
    if(CMAKE_HOST_UNIX)
      execute_process(COMMAND mkdir -p -- "${orvane_output_dir}")
    else()
      file(MAKE_DIRECTORY "${orvane_output_dir}")
    endif()
  endif()
  execute_process(COMMAND "${ORVANE_CLI}" ${orvane_arguments}
                  WORKING_DIRECTORY "${orvane_work}"
                  OUTPUT_VARIABLE orvane_said ERROR_VARIABLE orvane_said
                  RESULT_VARIABLE orvane_status)
  if(NOT orvane_status EQUAL 0)
    message("${orvane_said}")
    message(FATAL_ERROR "orvane could not compile ${orvane_source} into ${orvane_output} (exit status ${orvane_status})")
  endif()
  if(ORVANE_IMAGE_STAMP)
    file(TOUCH "${ORVANE_IMAGE_STAMP}")
  endif()
  return()
endif()

# Text in a bracket argument, which holds any character as it is.
function(_orvane_bracket out text)
  set(equals "=")
  while(text MATCHES "]${equals}]")
    string(APPEND equals "=")
  endwhile()
  set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

# Whether the generators can name `path` in a rule: Ninja takes no '|' in a
# path, both take a '\\' for a separator, '#' starts a comment in a Makefile,
# and "$<" a generator expression.
function(_orvane_rule_path out path)
  if(path MATCHES "[|\\\\#]" OR path MATCHES "[$]<")
    set(${out} OFF PARENT_SCOPE)
  else()
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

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
  foreach(keyword SOURCE OUTPUT HEADER_ID SHIFT FILL)
    if(arg_${keyword} MATCHES ";")
      string(REPLACE "\\;" ";" shown "${arg_${keyword}}")
      message(FATAL_ERROR "orvane_add_image(${name}): the ${keyword} '${shown}' holds a ';', which CMake "
                          "cannot carry in a path or a command; rename it without one")
    endif()
  endforeach()
  if(NOT TARGET orvane::cli)
    message(FATAL_ERROR "orvane_add_image(${name}): no target orvane::cli (find_package(orvane CONFIG) first)")
  endif()

  # cmake_path, unlike get_filename_component, keeps a '\' as part of a name.
  cmake_path(ABSOLUTE_PATH arg_SOURCE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE source)
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE OUTPUT_VARIABLE output)
  set(work "${CMAKE_CURRENT_BINARY_DIR}/orvane_add_image/${name}")
  file(MAKE_DIRECTORY "${work}")

  set(arguments -if "${source}" -ob "${output}")
  foreach(option HEADER_ID:-chd SHIFT:-off FILL:-fdb)
    string(REPLACE ":" ";" option "${option}")
    list(GET option 0 keyword)
    list(GET option 1 word)
    if(DEFINED arg_${keyword})
      list(APPEND arguments ${word} "${arg_${keyword}}")
    endif()
  endforeach()
  list(APPEND arguments -explain)
  # The paths go to the build in a file of their own, never through a command
  # line, where the generator and the shell would read their characters.
  set(script "")
  foreach(argument IN LISTS arguments)
    _orvane_bracket(quoted "${argument}")
    string(APPEND script "list(APPEND orvane_arguments ${quoted})\n")
  endforeach()
  foreach(variable source output work)
    _orvane_bracket(quoted "${${variable}}")
    string(APPEND script "set(orvane_${variable} ${quoted})\n")
  endforeach()
  # Rewritten only when it changes, so a new configure rebuilds nothing.
  file(WRITE "${work}/arguments.cmake.new" "${script}")
  configure_file("${work}/arguments.cmake.new" "${work}/arguments.cmake" COPYONLY)

  # A path that a rule cannot name is reached through one that it can: the
  # text through a link to it in the working directory (the build tools look
  # at what a link points to), the image through a stamp the build makes after
  # it; depend on the target <name> to have such an image made.
  set(depends "${source}")
  _orvane_rule_path(plain "${source}")
  if(NOT plain)
    set(depends "${work}/source")
    file(CREATE_LINK "${source}" "${depends}" SYMBOLIC)
  endif()
  set(outputs "${output}")
  set(byproducts "${work}/tmp.1st")
  set(stamp "")
  set(comment "Compiling the config text ${arg_SOURCE} into ${arg_OUTPUT}")
  _orvane_rule_path(plain "${output}")
  if(NOT plain)
    set(outputs "${work}/image.stamp")
    set(stamp "${outputs}")
  endif()
  _orvane_rule_path(plain "${arg_SOURCE}${arg_OUTPUT}")
  if(NOT plain)
    set(comment "Compiling the config text of ${name}")
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    BYPRODUCTS ${byproducts}
    COMMAND ${CMAKE_COMMAND} "-DORVANE_CLI=$<TARGET_FILE:orvane::cli>"
            "-DORVANE_IMAGE_ARGUMENTS=${work}/arguments.cmake" "-DORVANE_IMAGE_STAMP=${stamp}"
            -P "${ORVANE_ADD_IMAGE_RUNNER}"
    DEPENDS "${depends}" orvane::cli "${work}/arguments.cmake" "${ORVANE_ADD_IMAGE_RUNNER}"
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${outputs})
endfunction()
