# The Windows package: a zip of the program's folder, zandrel.exe and zandrel-convert.exe with
# the two tools and ffmpeg.exe, a read-me and the licence texts of all it holds. Built by the target
# zandrel_package, which fails with the reason when a part is not built.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(ZANDREL_PACKAGE_NAME zandrel-${PROJECT_VERSION}-win64)
  set(mingw_dev_package mingw-w64-x86-64-dev)
else()
  set(ZANDREL_PACKAGE_NAME zandrel-${PROJECT_VERSION}-win32)
  set(mingw_dev_package mingw-w64-i686-dev)
endif()

set(missing)
foreach(tool quorvex kestrune)
  if(NOT TARGET ${tool})
    list(APPEND missing "${tool}.dll (the tool is not built for Windows)")
  endif()
endforeach()
if(NOT ZANDREL_WINDOWS_MEDIA_PREFIX)
  list(APPEND missing "ffmpeg.exe (ZANDREL_WINDOWS_MEDIA_PREFIX is not set)")
endif()
if(missing)
  list(JOIN missing ", " missing)
  add_custom_target(zandrel_package
    COMMAND ${CMAKE_COMMAND} -E echo "Cannot make the Windows package, missing: ${missing}"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()

find_program(ZANDREL_ZIP zip REQUIRED)
# The mingw-w64 run-time (C run-time, winpthreads, libgcc, libstdc++) is linked into the
# executables; Debian's copyright files hold its licences.
set(mingw_licence /usr/share/doc/${mingw_dev_package}/copyright)
set(gcc_licence /usr/share/doc/gcc-mingw-w64-base/copyright)
foreach(file ${mingw_licence} ${gcc_licence})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The licence text of the mingw-w64 run-time is missing: ${file}")
  endif()
endforeach()

set(readme ${CMAKE_BINARY_DIR}/package_readme.txt)
configure_file(${PROJECT_SOURCE_DIR}/app/windows_readme.txt.in ${readme} @ONLY)
set(zip ${CMAKE_BINARY_DIR}/${ZANDREL_PACKAGE_NAME}.zip)
add_custom_command(
  OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND}
    -DZIP=${ZANDREL_ZIP}
    -DOUTPUT=${zip}
    -DFOLDER=${ZANDREL_PACKAGE_NAME}
    -DSTAGING=${CMAKE_BINARY_DIR}/package
    -DPROGRAM=$<TARGET_FILE:zandrel>
    -DCONSOLE_PROGRAM=$<TARGET_FILE:zandrel-convert>
    -DENCODER=$<TARGET_FILE:quorvex>
    -DTRANSCODER=$<TARGET_FILE:kestrune>
    -DFFMPEG=${ZANDREL_PROGRAM_DIR}/ffmpeg.exe
    -DREADME=${readme}
    -DMEDIA_LICENCES=${ZANDREL_WINDOWS_MEDIA_PREFIX}/share/licenses
    -DMINGW_LICENCE=${mingw_licence}
    -DGCC_LICENCE=${gcc_licence}
    -DPROGRAM_LICENCE=${PROJECT_SOURCE_DIR}/LICENSE
    -P ${CMAKE_CURRENT_LIST_DIR}/make_windows_package.cmake
  DEPENDS zandrel zandrel-convert quorvex kestrune ${ZANDREL_PROGRAM_DIR}/ffmpeg.exe ${readme}
    ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/make_windows_package.cmake
  COMMENT "Packing ${ZANDREL_PACKAGE_NAME}.zip"
  VERBATIM)
add_custom_target(zandrel_package DEPENDS ${zip})
