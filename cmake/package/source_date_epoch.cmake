# Read by cpack before it packs. Every time in the package (its files', its archives') is
# SOURCE_DATE_EPOCH; when that is not set, it is the time of the last commit, and outside a
# git checkout the time of the changelog's entry. So a commit gives the same package
# whenever it is built.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_WEICHEN_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND dpkg-parsechangelog --file "${CPACK_WEICHEN_CHANGELOG}"
                            --show-field Timestamp
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no time for the package: set SOURCE_DATE_EPOCH, as seconds since "
                        "1970, or pack from a git checkout")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
