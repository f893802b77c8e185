# Every build tree compiles through ccache when it is installed (WEICHEN_CCACHE=OFF: never),
# in ccache's own folder: CCACHE_DIR, else $XDG_CACHE_HOME/ccache (~/.cache/ccache). The
# paths below the checkout are hashed relative to it, so that another clone in another
# folder, and the package's clean clones, find what this one compiled. A launcher given
# on the command line or in the environment (CMAKE_CXX_COMPILER_LAUNCHER) is left as it is.

option(WEICHEN_CCACHE "Compile through ccache, when it is installed" ON)
if(WEICHEN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(WEICHEN_CCACHE_PROGRAM ccache)
  if(WEICHEN_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${WEICHEN_CCACHE_PROGRAM})
  endif()
endif()
