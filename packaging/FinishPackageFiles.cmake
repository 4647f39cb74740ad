# Run by CPack on the package's files after they are installed into its
# staging folder: ELF files are stripped as Debian's tools strip them, and
# the manual pages and changelog compressed as Debian's policy asks.
find_program(NEBULON_STRIP strip REQUIRED)
find_program(NEBULON_GZIP gzip REQUIRED)

file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    if(file MATCHES "\\.so$")
      execute_process(COMMAND ${NEBULON_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded "${file}"
        COMMAND_ERROR_IS_FATAL ANY)
    else()
      execute_process(COMMAND ${NEBULON_STRIP} --remove-section=.comment --remove-section=.note "${file}"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  elseif(file MATCHES "/share/man/man[1-9]/[^/]+\\.[1-9]$" OR file MATCHES "/share/doc/nebulon/changelog$")
    # -n keeps the name and time out of the file, so the package comes out the same.
    execute_process(COMMAND ${NEBULON_GZIP} -9n "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
