# The framework's VST3 client copies each input bus's channel map (a struct
# holding a std::vector) for every block it processes: one allocation and one
# release on the audio thread per block. The fix is a single reference; it is
# kept as a patch and applied at configure time to a copy of the module in the
# build tree, which then replaces the installed module for every target here.
set(NEBULON_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")

# `module` names the module's folder; the targets whose sources are taken from
# the copy follow (by default the module's own target; the plug-in client's
# sources belong to one target per format).
function(nebulon_use_patched_juce_module module patch)
  set(targets ${ARGN})
  if(NOT targets)
    set(targets ${module})
  endif()
  set(source_dir "${JUCE_MODULES_DIR}/${module}")
  set(copy_dir "${NEBULON_PATCHED_JUCE_DIR}/${module}")
  set(stamp "${NEBULON_PATCHED_JUCE_DIR}/${module}.stamp")

  file(SHA256 "${patch}" patch_hash)
  set(wanted "${JUCE_VERSION} ${source_dir} ${patch_hash}")
  set(present "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" present)
  endif()

  # Copied and patched again only when JUCE or the patch changed, so the
  # module is not recompiled at every configure.
  if(NOT present STREQUAL wanted)
    file(REMOVE_RECURSE "${copy_dir}")
    file(COPY "${source_dir}" DESTINATION "${NEBULON_PATCHED_JUCE_DIR}")
    execute_process(COMMAND patch -p1 --batch --forward --input "${patch}"
                    WORKING_DIRECTORY "${NEBULON_PATCHED_JUCE_DIR}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "Could not apply ${patch} to ${module} of JUCE ${JUCE_VERSION}:\n${output}")
    endif()
    file(WRITE "${stamp}" "${wanted}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")

  # The module's own translation units come from the copy...
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${copy_dir}/")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
  endforeach()
endfunction()

# ...and its headers too, for every source that includes them by module path
# (the VST3 client among them): the copy's folder comes first on the path.
function(nebulon_include_patched_juce_modules target)
  target_include_directories(${target} BEFORE PUBLIC "${NEBULON_PATCHED_JUCE_DIR}")
endfunction()
