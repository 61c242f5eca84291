# The Windows media build (scripts/build-windows-media.sh): ffmpeg.exe, which the tools run from
# the program's folder, and the static libraries it is made of.
set(ZANDREL_WINDOWS_MEDIA_PREFIX "" CACHE PATH
    "Folder of the Windows media build: bin/ffmpeg.exe, lib/, include/, share/licenses/")
if(NOT ZANDREL_WINDOWS_MEDIA_PREFIX)
  return()
endif()

set(ZANDREL_WINDOWS_FFMPEG ${ZANDREL_WINDOWS_MEDIA_PREFIX}/bin/ffmpeg.exe)
if(NOT EXISTS ${ZANDREL_WINDOWS_FFMPEG})
  message(FATAL_ERROR "No ffmpeg.exe in ZANDREL_WINDOWS_MEDIA_PREFIX"
                      " (${ZANDREL_WINDOWS_MEDIA_PREFIX}):"
                      " build it with scripts/build-windows-media.sh")
endif()

# Copied beside the program and its tools whenever the media build changes.
add_custom_command(
  OUTPUT ${ZANDREL_PROGRAM_DIR}/ffmpeg.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${ZANDREL_WINDOWS_FFMPEG} ${ZANDREL_PROGRAM_DIR}/ffmpeg.exe
  DEPENDS ${ZANDREL_WINDOWS_FFMPEG}
  COMMENT "Copying ffmpeg.exe into the program's folder"
  VERBATIM)
add_custom_target(zandrel_windows_ffmpeg ALL DEPENDS ${ZANDREL_PROGRAM_DIR}/ffmpeg.exe)

# The libraries in link order, users before what they use, then the Windows libraries they call.
add_library(zandrel_windows_media INTERFACE)
target_include_directories(zandrel_windows_media SYSTEM INTERFACE ${ZANDREL_WINDOWS_MEDIA_PREFIX}/include)
foreach(library avfilter avformat avcodec swscale swresample avutil x264 mp3lame)
  target_link_libraries(zandrel_windows_media
    INTERFACE ${ZANDREL_WINDOWS_MEDIA_PREFIX}/lib/lib${library}.a)
endforeach()
# What their pkg-config files list besides themselves.
target_link_libraries(zandrel_windows_media INTERFACE ole32 user32 bcrypt atomic)
