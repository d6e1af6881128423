# The libX11 the runner's desktop code needs: 1.7 or later, the first with
# XSetIOErrorExitHandler, through which a lost display ends the game saved rather than the
# process (runner/window/sdl/x11_desktop.cpp). With an older one the build would stop at that
# call with a compiler's error, and a runner built on a newer one does not start on it: the
# configure stops first, naming the libX11 it found. Read through pkg-config's x11, as the build
# finds the other libraries (tests/support/libx11_check_test.cmake).
set(RUNNER_LIBX11_LEAST 1.7)
find_package(PkgConfig REQUIRED)
pkg_check_modules(RUNNER_LIBX11 QUIET x11)
if(NOT RUNNER_LIBX11_FOUND)
  message(FATAL_ERROR "libX11 was not found (pkg-config x11): the runner needs libX11 ${RUNNER_LIBX11_LEAST} or later "
                      "(Debian's libx11-dev, which scripts/setup installs)")
elseif(RUNNER_LIBX11_VERSION VERSION_LESS RUNNER_LIBX11_LEAST)
  message(FATAL_ERROR "libX11 ${RUNNER_LIBX11_VERSION} is older than ${RUNNER_LIBX11_LEAST}, which the runner needs "
                      "(XSetIOErrorExitHandler): install libX11 ${RUNNER_LIBX11_LEAST} or later")
endif()
