# The host SDK the plug-ins build against: the project's stand-in (standin/),
# or, with -DVNT_HOST_SDK=DIR, a host's own SDK (headers in DIR/include,
# libDDImage in DIR/lib or DIR). Plug-ins link the interface target VntHostSdk
# and reach the SDK's headers only through plugins/common/HostSdk.h.

set(VNT_HOST_SDK "" CACHE PATH
  "Build the plug-ins against this host SDK instead of the stand-in; the stand-in, vnthost and what needs them are skipped")

add_library(VntHostSdk INTERFACE)
if(VNT_HOST_SDK)
  set(VNT_HOST_SDK_INCLUDE "${VNT_HOST_SDK}/include")
  if(NOT IS_DIRECTORY "${VNT_HOST_SDK_INCLUDE}")
    set(VNT_HOST_SDK_INCLUDE "${VNT_HOST_SDK}")
  endif()
  find_library(VNT_HOST_SDK_LIBRARY DDImage PATHS "${VNT_HOST_SDK}/lib" "${VNT_HOST_SDK}" NO_DEFAULT_PATH)
  if(NOT VNT_HOST_SDK_LIBRARY)
    message(FATAL_ERROR "VNT_HOST_SDK=${VNT_HOST_SDK} holds no libDDImage (looked in lib/ and the folder itself)")
  endif()
  target_include_directories(VntHostSdk SYSTEM INTERFACE "${VNT_HOST_SDK_INCLUDE}")
  target_link_libraries(VntHostSdk INTERFACE "${VNT_HOST_SDK_LIBRARY}")
  message(STATUS "Plug-ins build against the host SDK in ${VNT_HOST_SDK}")
else()
  # The stand-in's DDImage target is defined in standin/.
  target_link_libraries(VntHostSdk INTERFACE DDImage)
endif()

# vnt_add_plugin(<target> <sources...>)
# A plug-in as the host loads it: <target>.so in the plug-in folder, run path
# its own folder, nothing exported (the host reaches it only through the
# records it registers), every symbol resolved at link time, and only the
# SDK's headers on its include path. Add further libraries (Kalvio) with
# target_link_libraries(<target> PRIVATE ...).
function(vnt_add_plugin target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VNT_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  # clang puts the sanitizer runtime in the executable alone, so a fuzz
  # build's plug-ins resolve those symbols only when loaded.
  if(NOT VNT_FUZZ)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
  target_link_libraries(${target} PRIVATE VntHostSdk)
endfunction()
