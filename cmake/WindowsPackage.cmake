# The Windows packages: a zip of the program's folder, zandrel.exe and zandrel-convert.exe with
# the two tools and ffmpeg.exe, a read-me and the licence texts of all it holds, built by the target
# zandrel_package, which fails with the reason when a part is not built; and the installer of the
# same folder, built by the target zandrel_installer.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(ZANDREL_PACKAGE_NAME zandrel-${PROJECT_VERSION}-win64)
  set(ZANDREL_PACKAGE_WINDOWS "64-bit Windows")
  set(mingw_dev_package mingw-w64-x86-64-dev)
else()
  set(ZANDREL_PACKAGE_NAME zandrel-${PROJECT_VERSION}-win32)
  set(ZANDREL_PACKAGE_WINDOWS "32-bit and 64-bit Windows")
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

# The installer of the same folder, as the zip's step lays it out, made with NSIS.
find_program(ZANDREL_MAKENSIS makensis)
set(installer ${CMAKE_BINARY_DIR}/${ZANDREL_PACKAGE_NAME}-setup.exe)
if(NOT ZANDREL_MAKENSIS)
  add_custom_target(zandrel_installer
    COMMAND ${CMAKE_COMMAND} -E echo
      "Cannot make the installer: makensis is missing (run scripts/install-package-deps.sh)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(bits 64)
else()
  set(bits 32)
endif()
list(JOIN ZANDREL_VERSION_NUMBERS "." version4)
set(installer_script ${PROJECT_SOURCE_DIR}/packaging/windows/zandrel.nsi)
add_custom_command(
  OUTPUT ${installer}
  COMMAND ${CMAKE_COMMAND}
    -DMAKENSIS=${ZANDREL_MAKENSIS}
    -DSCRIPT=${installer_script}
    -DFOLDER=${CMAKE_BINARY_DIR}/package/${ZANDREL_PACKAGE_NAME}
    -DWORK=${CMAKE_BINARY_DIR}/installer
    -DOUTPUT=${installer}
    -DVERSION=${PROJECT_VERSION}
    -DVERSION4=${version4}
    -DBITS=${bits}
    -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE
    -DICON=${PROJECT_SOURCE_DIR}/app/resources/zandrel.ico
    -DWEB_ADDRESS=${ZANDREL_WEB_ADDRESS}
    -P ${CMAKE_CURRENT_LIST_DIR}/make_windows_installer.cmake
  DEPENDS ${zip} ${installer_script} ${PROJECT_SOURCE_DIR}/LICENSE
    ${CMAKE_CURRENT_LIST_DIR}/make_windows_installer.cmake
  COMMENT "Making ${ZANDREL_PACKAGE_NAME}-setup.exe"
  VERBATIM)
add_custom_target(zandrel_installer DEPENDS ${installer})
